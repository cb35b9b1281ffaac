#pragma once
// The physics node of an object that never moves: a body at rest that ignores every attempt
// to move it and answers position queries from its object. Base of every other node.
#include "Memory/RecycledBlocks.h"
#include "Physics/IPhysicsNode.h"

namespace kelo::ruv::world {

class StaticPhysicsNode : public IPhysicsNode {
    KZR_IMPLEMENT_REFCOUNT
public:
    KZR_RECYCLED_ALLOCATION
    IBase* queryInterface(unsigned int iid) override;

    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool getEnabled() override { return m_enabled; }
    void setIsDamaged(bool) override {}
    bool getIsDamaged() override { return false; }
    void setObject(IObject* object) override;
    IObject* getObject() override { return m_object; }
    void setParent(IPhysicsNode*) override {}
    IPhysicsNode* getParent() override;
    float getBoundingRadius() override;

    const Mat4& getAbsoluteTransformation() override;
    void setAbsoluteTransformation(const Mat4& m) override;
    const Mat4& getRelativeTransformation() override;
    Vec3 getAbsolutePosition() override;
    void setAbsolutePosition(const Vec3& position) override;
    const Mat4& getPrevTransformation() override;
    void setPrevTransformation(const Mat4&) override {}
    void setOldPosition(const Vec3&) override {}
    Vec3 getRelativePosition() override;

    const Vec3& getPositionalSpeed() override { return Vec3::getZero(); }
    const Vec3& getRotationalSpeed() override { return Vec3::getZero(); }
    void setPositionalSpeed(const Vec3&) override {}
    void setRotationalSpeed(const Vec3&) override {}
    void addPositionalSpeed(const Vec3&) override {}
    void addRotationalSpeed(const Vec3&) override {}
    void setPositionalAcceleration(const Vec3&) override {}
    void setRotationalAcceleration(const Vec3&) override {}
    void setPositionalFriction(const Vec3&) override {}
    void setRotationalFriction(const Vec3&) override {}

    void addSpeedAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    void addSpeedAtRelativePosition(const Vec3&, const Vec3&) override {}
    void addAccelerationAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    void addAccelerationAtRelativePosition(const Vec3&, const Vec3&) override {}
    void addFrictionAtAbsolutePosition(const Vec3&, const Vec3&) override {}
    Vec3 getTangentSpeed(const Vec3&) override { return Vec3::getZero(); }
    Vec3 getTangentAcceleration(const Vec3&) override { return Vec3::getZero(); }

    const Vec3& getPositionalAcceleration() override { return Vec3::getZero(); }
    const Vec3& getRotationalAcceleration() override { return Vec3::getZero(); }
    const Vec3& getPositionalFriction() override { return Vec3::getZero(); }
    const Vec3& getRotationalFriction() override { return Vec3::getZero(); }

    void updatePhysics(float) override {}

    void setDrag(float) override {}
    float getDrag() override { return 0.0f; }
    void setDragOffset(const Vec3&) override {}
    const Vec3& getDragOffset() override { return Vec3::getZero(); }
    void setDragModifier(const Vec3&) override {}
    const Vec3& getDragModifier() override { return Vec3::getZero(); }
    void setMass(float) override {}
    // Infinitely heavy: the largest finite float.
    float getMass() override { return 3.4028235e38f; }
    void setCenterOfMassOffset(const Vec3&) override {}
    const Vec3& getCenterOfMassOffset() override { return Vec3::getZero(); }
    void setCenterOfCollisionOffset(const Vec3&) override {}
    const Vec3& getCenterOfCollisionOffset() override { return Vec3::getZero(); }
    void setInertiaModifier(const Vec3&) override {}
    const Vec3& getInertiaModifier() override { return Vec3::getIdentity(); }
    void setGravityModifier(float) override {}
    float getGravityModifier() override { return 1.0f; }
    void setHasSeparatePhysicsUpdate(bool) override {}
    bool getHasSeparatePhysicsUpdate() override { return false; }
    void setUnderWater(float) override {}
    float getUnderWater() override { return 0.0f; }

    void reset(bool) override {}
    bool getIsSleeping() override { return true; }
    void setIsSleeping() override {}
    void setSleepiness(int) override {}
    int getSleepiness() override { return -1; }
    void setIsSleepier() override {}
    void setIsAwake() override {}
    bool getIsMobile() override { return false; }
    bool getIsPoint() override { return false; }

    void initLatencyCompensation() override {}
    bool hasLatencyCompensation() override { return false; }
    void updateLatencyState() override {}
    Mat4 getLatencyCompensatedTransformation(float, int*) override { return getAbsoluteTransformation(); }

    const Vec3& getAbsolutePositionalSpeed() override { return Vec3::getZero(); }
    IPhysicsNode* getRootNode() override;
    void setHandleCollisionSpeed(float speed) override { m_handleCollisionSpeed = speed; }
    float getHandleCollisionSpeed() override { return m_handleCollisionSpeed; }
    const Vec3& getInverseInertia() override { return Vec3::getZero(); }
    void addRelativeImpulse(const Vec3&, const Vec3&) override {}
    void setFloaterMod(float) override {}
    float getFloaterMod() override { return 0.0f; }
    const Vec3& getLinearIntegrationVelocity() override { return Vec3::getZero(); }
    void setLinearIntegrationVelocity(const Vec3&) override {}
    const Vec3& getAngularIntegrationVelocity() override { return Vec3::getZero(); }
    void setAngularIntegrationVelocity(const Vec3&) override {}
    void setTreeCollisionRadius(float radius) override { m_treeCollisionRadius = radius; }
    float getTreeCollisionRadius() override { return m_treeCollisionRadius; }
    void postFrameUpdate() override {}
    void setLocalLinearSpeed(const Vec3&) override {}
    const Vec3& getLocalLinearSpeed() override { return Vec3::getZero(); }
    void setLocalAngularSpeed(const Vec3&) override {}
    const Vec3& getLocalAngularSpeed() override { return Vec3::getZero(); }
    void setOtherCollisionLod(int) override {}
    int getOtherCollisionLod() override { return 1; }
    bool getShouldGravityCompensateOnContact() override { return false; }
    void setHasContact(bool) override {}
    bool getHasContact() override { return false; }
    void setIsInAir(bool) override {}
    bool getIsInAir() override { return false; }
    void setSleepTimeout(int) override {}

protected:
    bool m_enabled = true;
    // Whether m_object is a scene Object: a step may then read and move it through that
    // class's inline placement functions. Kept by StaticPhysicsNode::setObject; a class that
    // sets m_object itself (the rigid body) leaves it false.
    bool m_objectIsSceneObject = false;
    IObject* m_object = nullptr;
    float m_handleCollisionSpeed = 1.0f;
    float m_treeCollisionRadius = 0.0f;
};

} // namespace kelo::ruv::world
