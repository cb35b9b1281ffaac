#pragma once
// A point mass that also spins (thrown or launched objects that tumble, bounce and come to
// rest): an angular speed about world axes turned by torque-like inputs of a spherical
// shell of radius 0.1 m, a simple drag that grows under water, and an offset of the
// collision centre from the object's position. Created awake.
#include "Physics/Nodes/PointPhysicsNode.h"

namespace kelo::ruv::world {

class RotationalPointPhysicsNode : public PointPhysicsNode {
public:
    RotationalPointPhysicsNode();

    const Vec3& getRotationalSpeed() override { return m_rotationalSpeed; }
    void setRotationalSpeed(const Vec3& v) override;
    void addRotationalSpeed(const Vec3& v) override;
    void setRotationalAcceleration(const Vec3& v) override;
    void setPositionalFriction(const Vec3& v) override;
    void setRotationalFriction(const Vec3& v) override;
    const Vec3& getRotationalAcceleration() override { return m_rotationalAcceleration; }
    const Vec3& getPositionalFriction() override { return m_positionalFriction; }
    const Vec3& getRotationalFriction() override { return m_rotationalFriction; }
    void updatePhysics(float dt) override;
    // Stored as given (only a finite offset is taken).
    void setCenterOfCollisionOffset(const Vec3& v) override;
    const Vec3& getCenterOfCollisionOffset() override { return m_centerOfCollisionOffset; }
    // The point node's reset, and the spin state cleared; the collision offset stays.
    void reset(bool full) override;

    void updateRotationalPhysics(float dt);
    void updateRotationalDragSimple(float radius, float factor);
    const Vec3& getAverageRotationalSpeed() const { return m_averageRotationalSpeed; }

private:
    // Stores v with components below 1e-6 set to 0; a non-finite v is refused.
    void storeClean(Vec3& field, const Vec3& v);

    Vec3 m_rotationalSpeed;
    Vec3 m_averageRotationalSpeed;
    Vec3 m_rotationalAcceleration;
    Vec3 m_positionalFriction;
    Vec3 m_rotationalFriction;
    Vec3 m_centerOfCollisionOffset;
    bool m_reportedMass = false;
};

} // namespace kelo::ruv::world
