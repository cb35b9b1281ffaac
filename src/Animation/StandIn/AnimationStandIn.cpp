// Until the animation library exists: no animation system script loads (templates keep
// none), and skeleton files are not read (skeletons have no bones, so there is no collision
// skeleton and no rag doll).
#include "Animation/BoneAnimation/AnimationSystem.h"
#include "Animation/BoneAnimation/Skeleton.h"
#include "Core/Debug.h"

namespace kelo::ruv::anim {

namespace {

class NoAnimationSystems : public AnimationSystemTemplateManager {
public:
    IAnimationSystemTemplate* load(const std::string&) override { return nullptr; }
    void release(IAnimationSystemTemplate* t) override {
        if (t) t->release();
    }
    std::string getPath(const IAnimationSystemTemplate*) const override { return {}; }
};

NoAnimationSystems g_noAnimationSystems;
AnimationSystemTemplateManager* g_animationManager = nullptr;

} // namespace

AnimationSystemTemplateManager& animationSystemTemplateManager() {
    return g_animationManager ? *g_animationManager : g_noAnimationSystems;
}

void setAnimationSystemTemplateManager(AnimationSystemTemplateManager* manager) { g_animationManager = manager; }

Skeleton::Skeleton(const std::string&, bool* ok, io::IStream*) {
    if (ok) *ok = false;
}

bool Skeleton::setSkeletonCollisionBone(const std::string&, int, const Vec3&, float, float) {
    KZR_INFO << "setSkeletonCollisionBone, bone not found.";
    return false;
}

} // namespace kelo::ruv::anim
