#pragma once
// The motion state of a world object (component id 50210): the node's operations in their
// fixed slot order. Positions, speeds and accelerations are world-space; "local" ones are in
// the object's frame. Getters that hand out a reference keep it valid until the node changes.
// The interface also carries the node's place in the node manager's list: the manager links
// registered nodes through these fields, so registration allocates nothing.
#include <cstdlib>

#include "Core/Base.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IResponsePhysics.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/PhysicsIds.h"

namespace kelo::ruv::world {

class IObject;

class IPhysicsNode : public IBase {
public:
    // Ends the process when the node is still registered: its owner must remove it first,
    // or the next tick would step freed memory.
    ~IPhysicsNode() override {
        if (m_registered) std::abort();
    }

    virtual void setEnabled(bool enabled) = 0;
    virtual bool getEnabled() = 0;
    virtual void setIsDamaged(bool damaged) = 0;
    virtual bool getIsDamaged() = 0;
    virtual void setObject(IObject* object) = 0;
    virtual IObject* getObject() = 0;
    virtual void setParent(IPhysicsNode* parent) = 0;
    virtual IPhysicsNode* getParent() = 0;
    virtual float getBoundingRadius() = 0;

    virtual const Mat4& getAbsoluteTransformation() = 0;
    virtual void setAbsoluteTransformation(const Mat4& m) = 0;
    virtual const Mat4& getRelativeTransformation() = 0;
    virtual Vec3 getAbsolutePosition() = 0;
    virtual void setAbsolutePosition(const Vec3& position) = 0;
    virtual const Mat4& getPrevTransformation() = 0;
    virtual void setPrevTransformation(const Mat4& m) = 0;
    virtual void setOldPosition(const Vec3& position) = 0;
    virtual Vec3 getRelativePosition() = 0;

    virtual const Vec3& getPositionalSpeed() = 0;
    virtual const Vec3& getRotationalSpeed() = 0;
    virtual void setPositionalSpeed(const Vec3& v) = 0;
    virtual void setRotationalSpeed(const Vec3& v) = 0;
    virtual void addPositionalSpeed(const Vec3& v) = 0;
    virtual void addRotationalSpeed(const Vec3& v) = 0;
    virtual void setPositionalAcceleration(const Vec3& v) = 0;
    virtual void setRotationalAcceleration(const Vec3& v) = 0;
    virtual void setPositionalFriction(const Vec3& v) = 0;
    virtual void setRotationalFriction(const Vec3& v) = 0;

    virtual void addSpeedAtAbsolutePosition(const Vec3& position, const Vec3& speed) = 0;
    virtual void addSpeedAtRelativePosition(const Vec3& position, const Vec3& speed) = 0;
    virtual void addAccelerationAtAbsolutePosition(const Vec3& position, const Vec3& acceleration) = 0;
    virtual void addAccelerationAtRelativePosition(const Vec3& position, const Vec3& acceleration) = 0;
    virtual void addFrictionAtAbsolutePosition(const Vec3& position, const Vec3& friction) = 0;
    // Speed and acceleration of the body's material point at a world position.
    virtual Vec3 getTangentSpeed(const Vec3& position) = 0;
    virtual Vec3 getTangentAcceleration(const Vec3& position) = 0;

    virtual const Vec3& getPositionalAcceleration() = 0;
    virtual const Vec3& getRotationalAcceleration() = 0;
    virtual const Vec3& getPositionalFriction() = 0;
    virtual const Vec3& getRotationalFriction() = 0;

    // One integration step.
    virtual void updatePhysics(float dt) = 0;

    virtual void setDrag(float drag) = 0;
    virtual float getDrag() = 0;
    virtual void setDragOffset(const Vec3& v) = 0;
    virtual const Vec3& getDragOffset() = 0;
    virtual void setDragModifier(const Vec3& v) = 0;
    virtual const Vec3& getDragModifier() = 0;
    virtual void setMass(float mass) = 0;
    virtual float getMass() = 0;
    virtual void setCenterOfMassOffset(const Vec3& v) = 0;
    virtual const Vec3& getCenterOfMassOffset() = 0;
    virtual void setCenterOfCollisionOffset(const Vec3& v) = 0;
    virtual const Vec3& getCenterOfCollisionOffset() = 0;
    virtual void setInertiaModifier(const Vec3& v) = 0;
    virtual const Vec3& getInertiaModifier() = 0;
    virtual void setGravityModifier(float modifier) = 0;
    virtual float getGravityModifier() = 0;
    virtual void setHasSeparatePhysicsUpdate(bool on) = 0;
    virtual bool getHasSeparatePhysicsUpdate() = 0;
    virtual void setUnderWater(float depth) = 0;
    virtual float getUnderWater() = 0;

    virtual void reset(bool full) = 0;
    virtual bool getIsSleeping() = 0;
    virtual void setIsSleeping() = 0;
    virtual void setSleepiness(int sleepiness) = 0;
    virtual int getSleepiness() = 0;
    virtual void setIsSleepier() = 0;
    virtual void setIsAwake() = 0;
    virtual bool getIsMobile() = 0;
    virtual bool getIsPoint() = 0;

    virtual void initLatencyCompensation() = 0;
    virtual bool hasLatencyCompensation() = 0;
    virtual void updateLatencyState() = 0;
    // The transformation the object had latency seconds ago; a node that records poses
    // also writes the pose of that moment through pose (when given).
    virtual Mat4 getLatencyCompensatedTransformation(float latency, int* pose) = 0;

    // Measured from the change of position.
    virtual const Vec3& getAbsolutePositionalSpeed() = 0;
    virtual IPhysicsNode* getRootNode() = 0;
    virtual void setHandleCollisionSpeed(float speed) = 0;
    virtual float getHandleCollisionSpeed() = 0;
    virtual const Vec3& getInverseInertia() = 0;
    virtual void addRelativeImpulse(const Vec3& position, const Vec3& speed) = 0;
    virtual void setFloaterMod(float mod) = 0;
    virtual float getFloaterMod() = 0;
    virtual const Vec3& getLinearIntegrationVelocity() = 0;
    virtual void setLinearIntegrationVelocity(const Vec3& v) = 0;
    virtual const Vec3& getAngularIntegrationVelocity() = 0;
    virtual void setAngularIntegrationVelocity(const Vec3& v) = 0;
    virtual void setTreeCollisionRadius(float radius) = 0;
    virtual float getTreeCollisionRadius() = 0;
    virtual void postFrameUpdate() = 0;
    virtual void setLocalLinearSpeed(const Vec3& v) = 0;
    virtual const Vec3& getLocalLinearSpeed() = 0;
    virtual void setLocalAngularSpeed(const Vec3& v) = 0;
    virtual const Vec3& getLocalAngularSpeed() = 0;
    virtual void setOtherCollisionLod(int lod) = 0;
    virtual int getOtherCollisionLod() = 0;
    virtual bool getShouldGravityCompensateOnContact() = 0;
    virtual void setHasContact(bool on) = 0;
    virtual bool getHasContact() = 0;
    virtual void setIsInAir(bool on) = 0;
    virtual bool getIsInAir() = 0;
    virtual void setSleepTimeout(int frames) = 0;

    // True while the node is in the node manager's list.
    bool isRegistered() const { return m_registered; }

private:
    friend class PhysicsNodeList;
    friend class PhysicsNodeManager;
    IPhysicsNode* m_listPrev = nullptr;
    IPhysicsNode* m_listNext = nullptr;
    bool m_registered = false;
    // Set by the node manager on registration: which built-in node class the node is exactly
    // (0 for any other), so its tick can step it without dispatching through the interface.
    unsigned char m_tickKind = 0;
};

} // namespace kelo::ruv::world
