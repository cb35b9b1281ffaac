#pragma once
// Animation systems as the objects reach them: a shared, reference-counted template per
// animation system script, loaded by path through the template manager, and the instances
// an object plays (trigger bits select animations). Also the camera spring that a template
// may carry for the first-person view.
#include <string>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::anim {

// The first-person camera's spring constants; all zero by default.
struct CameraSpring {
    Vec3 positionSpring;
    Vec3 positionDamping;
    Vec3 rotationSpring;
    Vec3 rotationDamping;
    float fovSpring = 0.0f;
    float fovDamping = 0.0f;
    // Takes every value of the other spring that is set (non-zero).
    void merge(const CameraSpring* other);
};

// One playing animation system of an object.
class IAnimationSystem {
public:
    virtual ~IAnimationSystem() = default;
    // Held trigger bits select animations; one-shot bits play once; 0xffff clears all.
    virtual void setTriggerMessage(unsigned int bits) = 0;
    virtual void setTriggerOnceMessage(unsigned int bits) = 0;
    virtual void clearTriggerMessage(unsigned int bits) = 0;
    // Forces the normalised time of the playing animation.
    virtual void setForceTime(float t) = 0;
    virtual void reset() = 0;
    // True when the named trigger exists.
    virtual bool playTrigger(const std::string& name, bool once) = 0;
    virtual void setTriggerPose(int pose) = 0;
    virtual void disable(bool off) = 0;
    virtual void update(float dt) = 0;
};

// The shared description behind animation systems of one script.
class IAnimationSystemTemplate : public IBase {
public:
    // A new instance (the caller owns it), or null.
    virtual IAnimationSystem* makeInstance() = 0;
    // The template's camera spring, or null when it has none.
    virtual const CameraSpring* getCameraSpring() const = 0;
};

// Loads animation system templates by path: one shared template per path.
class AnimationSystemTemplateManager {
public:
    virtual ~AnimationSystemTemplateManager() = default;
    // A template with one reference for the caller, or null when its script does not load.
    virtual IAnimationSystemTemplate* load(const std::string& path) = 0;
    // Drops one reference (null allowed).
    virtual void release(IAnimationSystemTemplate* t) = 0;
    // The path a template was loaded from; empty for null.
    virtual std::string getPath(const IAnimationSystemTemplate* t) const = 0;
};

// The process's manager (never null: the stand-in until the animation library exists).
AnimationSystemTemplateManager& animationSystemTemplateManager();
// Replaces the manager (tests); null restores the built-in one.
void setAnimationSystemTemplateManager(AnimationSystemTemplateManager* manager);

} // namespace kelo::ruv::anim
