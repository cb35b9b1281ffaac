#include "Game/Objects/Controllable/SoldierTemplate.h"

#include "Animation/BoneAnimation/AnimationSystem.h"
#include "Animation/BoneAnimation/Skeleton.h"
#include "Core/Debug.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

SoldierTemplate::SoldierTemplate() {
    setCollisionGroups(getCollisionGroups() | 0x10);
    initAnimation();
}

SoldierTemplate::~SoldierTemplate() { releaseAnimation(); }

IBase* SoldierTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_ISoldierTemplate) return static_cast<ISoldierTemplate*>(this);
    return BundleTemplate::queryInterface(iid);
}

void* SoldierTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_SoldierTemplate) return static_cast<SoldierTemplate*>(this);
    return BundleTemplate::queryImplementation(cid);
}

void SoldierTemplate::templateInitialize() {
    for (const char* name : {"Death", "Revive", "Swim", "Swim_Still", "Swim_Sprint"}) addSoundTemplate(name);
}

IObject* SoldierTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new Soldier(this);
}

bool SoldierTemplate::makeScript(io::IStream*) {
    KZR_LOG << "SoldierTemplate doesn't have makeScript implemented. Save failed...";
    return false;
}

void SoldierTemplate::setInventorySize(unsigned int size) {
    if (size > static_cast<unsigned int>(MaxInventorySize)) {
        KZR_INFO << "Soldier " << getName() << ": inventorySize " << size << " is more than "
                 << MaxInventorySize << "; " << MaxInventorySize << " is kept";
        size = MaxInventorySize;
    }
    m_inventorySize = static_cast<int>(size);
}

void SoldierTemplate::skeleton1P(const std::string& file) {
    bool ok = false;
    m_views[0].skeleton = std::make_unique<anim::Skeleton>(file, &ok, nullptr);
    const anim::Skeleton::Bone* root = m_views[0].skeleton->getBone(0);
    if (!root) {
        // Without a first bone there is nothing to invert: the first-person root stays put.
        KZR_LOG << "Soldier " << getName() << ": skeleton1P " << file << " has no bones";
        m_firstPersonRootInverse = Mat4::getIdentity();
        return;
    }
    m_firstPersonRootInverse.setInverse(root->matrix);
}

void SoldierTemplate::skeleton3P(const std::string& file) {
    bool ok = false;
    m_views[1].skeleton = std::make_unique<anim::Skeleton>(file, &ok, nullptr);
}

void SoldierTemplate::setAnimationSystem(View& view, const std::string& name) {
    anim::AnimationSystemTemplateManager& manager = anim::animationSystemTemplateManager();
    anim::IAnimationSystemTemplate* loaded = manager.load(name);
    manager.release(view.animationSystem);
    view.animationSystem = loaded;
}

void SoldierTemplate::animationSystem1P(const std::string& name) { setAnimationSystem(m_views[0], name); }
void SoldierTemplate::animationSystem3P(const std::string& name) { setAnimationSystem(m_views[1], name); }

void SoldierTemplate::poseCameraPosition(int pose, const Vec3& position) {
    if (pose < 0 || pose > 3) {
        KZR_INFO << "Soldier " << getName() << ": poseCameraPosition for pose " << pose
                 << " ignored (poses are 0 to 3)";
        return;
    }
    m_poseCameraPositions[pose] = Vec3(0.0f, position.y, 0.0f);
}

const Vec3& SoldierTemplate::getPoseCameraPosition(int pose) const {
    return m_poseCameraPositions[pose >= 0 && pose <= 3 ? pose : 0];
}

void SoldierTemplate::setSkeletonCollisionBone(const std::string& bone, int part, const Vec3& offset, float length,
                                               float radius) {
    if (m_views[1].skeleton) m_views[1].skeleton->setSkeletonCollisionBone(bone, part, offset, length, radius);
}

void SoldierTemplate::initAnimation() {
    for (View& v : m_views) {
        v.skeleton.reset();
        v.animationSystem = nullptr;
    }
    m_firstPersonRootInverse = Mat4::getIdentity();
    IObjectTemplate* falling = objectTemplateManager ? objectTemplateManager->getTemplate("fallingWeapon") : nullptr;
    m_fallingWeaponTemplate = falling ? falling->getWeakPtr() : WeakPtr<IObjectTemplate>();
    if (falling) falling->updateFlags(0x40, 0);
}

void SoldierTemplate::releaseAnimation() {
    m_views[0].skeleton.reset();
    m_views[1].skeleton.reset();
    anim::AnimationSystemTemplateManager& manager = anim::animationSystemTemplateManager();
    manager.release(m_views[0].animationSystem);
    manager.release(m_views[1].animationSystem);
    m_views[0].animationSystem = nullptr;
    m_views[1].animationSystem = nullptr;
}

} // namespace kelo::ruv::world
