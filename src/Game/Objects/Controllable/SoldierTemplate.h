#pragma once
// The shared, script-set description of one kind of soldier: first- and third-person
// skeletons, animation systems and geometry names, the camera height of each pose, the
// inventory size, sprint constants, the camera offsets while down, the rag doll's landing
// delay and the sound filter. Soldiers read these through their template for their whole
// life; the template outlives them.
#include <memory>
#include <string>

#include "Core/WeakPtr.h"
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Math/Matrix.h"

namespace kelo::ruv::anim {
class IAnimationSystemTemplate;
class Skeleton;
} // namespace kelo::ruv::anim

namespace kelo::ruv::world {

class ISoldierTemplate : public IBase {
public:
    virtual int getInventorySize() = 0;
};

class SoldierTemplate : public BundleTemplate, public ISoldierTemplate {
public:
    // One view (0 first person, 1 third person): its skeleton (none until loaded), its
    // animation system (none until loaded or when it did not load) and its geometry name.
    struct View {
        std::unique_ptr<anim::Skeleton> skeleton;
        anim::IAnimationSystemTemplate* animationSystem = nullptr;
        std::string geometry;
    };
    // Inventory places beyond this are refused (the soldier keeps one slot per place).
    static constexpr int MaxInventorySize = 64;

    SoldierTemplate();
    ~SoldierTemplate() override;

    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_SoldierTemplate; }
    void* queryImplementation(unsigned int cid) override;
    // Declares the soldier's sounds ("Death", "Revive", "Swim", "Swim_Still", "Swim_Sprint").
    void templateInitialize() override;
    IObject* createObject() override;
    // Soldier templates are not written back: logs and writes nothing.
    bool makeScript(io::IStream* stream) override;

    virtual void setNameTagOffset(const Vec3& v) { m_nameTagOffset = v; }
    virtual const Vec3& getNameTagOffset() const { return m_nameTagOffset; }
    virtual void setRidingWithOffset(const Vec3& v) { m_ridingWithOffset = v; }
    virtual const Vec3& getRidingWithOffset() const { return m_ridingWithOffset; }
    virtual void setRidingWithDistMod(float v) { m_ridingWithDistMod = v; }
    virtual float getRidingWithDistMod() const { return m_ridingWithDistMod; }
    virtual void setManDownCameraOffsetInDof(float v) { m_manDownCameraOffsetInDof = v; }
    virtual float getManDownCameraOffsetInDof() const { return m_manDownCameraOffsetInDof; }
    virtual void setManDownCameraOffsetInUp(float v) { m_manDownCameraOffsetInUp = v; }
    virtual float getManDownCameraOffsetInUp() const { return m_manDownCameraOffsetInUp; }
    int getInventorySize() override { return m_inventorySize; }
    // A soldier has no listener obstruction of its own: always 0, a set is ignored.
    virtual float getListenerObstruction() const { return 0.0f; }
    virtual void setListenerObstruction(float) {}

    // Clamped to [0, MaxInventorySize].
    void setInventorySize(unsigned int size);
    int getInventorySizeValue() const { return m_inventorySize; }

    void geometry1P(const std::string& name) { m_views[0].geometry = name; }
    void geometry3P(const std::string& name) { m_views[1].geometry = name; }
    // Load a skeleton in place of the view's earlier one; the first-person one also gives
    // the inverse of its first bone's matrix.
    void skeleton1P(const std::string& file);
    void skeleton3P(const std::string& file);
    // The view's animation system in place of the earlier one (none when it does not load).
    void animationSystem1P(const std::string& name);
    void animationSystem3P(const std::string& name);
    // Keeps only the height; a pose outside 0-3 is refused with a message.
    void poseCameraPosition(int pose, const Vec3& position);
    const Vec3& getPoseCameraPosition(int pose) const;
    // Forwarded to the third-person skeleton; without one nothing happens.
    void setSkeletonCollisionBone(const std::string& bone, int part, const Vec3& offset, float length, float radius);
    const std::string& getSoundFilter() const { return m_soundFilter; }
    void setSoundFilter(const std::string& name) { m_soundFilter = name; }

    float getSprintRecoverTime() const { return m_sprintRecoverTime; }
    void setSprintRecoverTime(float v) { m_sprintRecoverTime = v; }
    float getSprintDissipationTime() const { return m_sprintDissipationTime; }
    void setSprintDissipationTime(float v) { m_sprintDissipationTime = v; }
    float getSprintLimit() const { return m_sprintLimit; }
    void setSprintLimit(float v) { m_sprintLimit = v; }
    float getSprintLossAtJump() const { return m_sprintLossAtJump; }
    void setSprintLossAtJump(float v) { m_sprintLossAtJump = v; }
    float getRagdollLandedDelay() const { return m_ragdollLandedDelay; }
    void setRagdollLandedDelay(float v) { m_ragdollLandedDelay = v; }
    int getItemContainerType() const { return m_itemContainerType; }

    const View& getView(int index) const { return m_views[index == 0 ? 0 : 1]; }
    const std::string& getGeometry1P() const { return m_views[0].geometry; }
    const std::string& getGeometry3P() const { return m_views[1].geometry; }
    const Mat4& getFirstPersonRootInverse() const { return m_firstPersonRootInverse; }
    IObjectTemplate* getFallingWeaponTemplate() const { return m_fallingWeaponTemplate.get(); }

    // Clears the skeletons and animation systems and looks up the "fallingWeapon" template.
    void initAnimation();
    void releaseAnimation();

private:
    void setAnimationSystem(View& view, const std::string& name);

    float m_ridingWithDistMod = 1.0f;
    Vec3 m_ridingWithOffset;
    Vec3 m_nameTagOffset{0.0f, 0.7f, 0.0f};
    int m_itemContainerType = -1;
    int m_inventorySize = 6;
    Vec3 m_poseCameraPositions[4] = {Vec3(), Vec3(), Vec3(), Vec3(0.0f, 0.3f, 0.0f)};
    float m_manDownCameraOffsetInDof = 0.06f;
    float m_manDownCameraOffsetInUp = 0.05f;
    float m_sprintRecoverTime = 30.0f;
    float m_sprintDissipationTime = 20.0f;
    float m_sprintLimit = 0.2f;
    float m_sprintLossAtJump = 0.0f;
    View m_views[2];
    Mat4 m_firstPersonRootInverse;
    WeakPtr<IObjectTemplate> m_fallingWeaponTemplate;
    float m_ragdollLandedDelay = 4.0f;
    std::string m_soundFilter;
};

} // namespace kelo::ruv::world
