#pragma once
// The soldier's motion: a point mass with drag that depends on the body's orientation
// (stronger sideways than along it), a damping that blends from out-of-water to under-water,
// friction fed in by the collision response as a running mean, a yaw-only spin, no sleep,
// a previous transformation for the response's sweep, and a 16-frame history of position,
// rotation and pose from which hit tests place the soldier as it was a latency ago.
#include <cstdint>

#include "Math/Quat.h"
#include "Physics/Nodes/PointPhysicsNode.h"

namespace kelo::ruv::world {

class SoldierPhysicsNode : public PointPhysicsNode {
public:
    static constexpr int HistorySize = 16;
    // How many reads one colliding-mesh speed serves.
    static constexpr int CollidingMeshSpeedReads = 20;

    struct LatencySample {
        Vec3 position;
        Quat rotation;
        std::uint8_t pose = 0;
    };

    SoldierPhysicsNode();
    ~SoldierPhysicsNode() override;
    SoldierPhysicsNode(const SoldierPhysicsNode&) = delete;
    SoldierPhysicsNode& operator=(const SoldierPhysicsNode&) = delete;

    IPhysicsNode* getParent() override { return StaticPhysicsNode::getParent(); }
    IPhysicsNode* getRootNode() override;
    bool getIsPoint() override { return false; }

    const Mat4& getPrevTransformation() override;
    void setPrevTransformation(const Mat4& m) override;
    const Vec3& getPositionalSpeed() override;
    const Vec3& getRotationalSpeed() override;
    void setRotationalSpeed(const Vec3& v) override;
    void addRotationalSpeed(const Vec3& v) override;
    void setPositionalFriction(const Vec3& f) override;
    const Vec3& getPositionalFriction() override { return m_positionalFriction; }
    void addFrictionAtAbsolutePosition(const Vec3& position, const Vec3& f) override;
    Vec3 getTangentSpeed(const Vec3& position) override;

    void updatePhysics(float dt) override;
    void updatePositionalPhysics(float dt) override;
    void reset(bool full) override;

    // Never asleep.
    bool getIsSleeping() override { return false; }
    void setIsSleeping() override {}
    void setSleepiness(int) override {}
    int getSleepiness() override { return 1; }
    void setIsSleepier() override {}

    void initLatencyCompensation() override;
    bool hasLatencyCompensation() override { return m_history != nullptr; }
    void updateLatencyState() override;
    // Writes the pose of that moment, or -1 when the current placement is answered.
    Mat4 getLatencyCompensatedTransformation(float latency, int* pose) override;

    static float getDragMod(float u) { return 25.0f * u + 1.0f - u; }
    // Drag factors along the body's z (forward), y (up) and x (side) axes.
    void updatePositionalDragAdvanced(float zFactor, float yFactor, float xFactor, float speedModifier);
    void updatePositionalDragSimple(float radius, float speedModifier) override;

    // The speed of the surface the soldier stands on; one setting serves 20 reads.
    void setCollidingMeshTangentSpeed(const Vec3& v);
    void getCollidingMeshTangentSpeed(Vec3& out);
    void printDebug() {}

private:
    Vec3 m_rotationalSpeed;
    Vec3 m_positionalFriction;
    int m_frictionCount = 0;
    Vec3 m_collidingMeshTangentSpeed;
    int m_collidingMeshTangentSpeedCountdown = 0;
    Mat4 m_prevTransformation;
    bool m_prevTransformationUnset = true;
    LatencySample* m_history = nullptr;
    int m_historyIndex = 0;
};

} // namespace kelo::ruv::world
