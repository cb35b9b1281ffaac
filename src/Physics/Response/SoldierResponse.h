#pragma once
// The collision response of every soldier. The soldier collides as a vertical column of
// spheres of its radius standing on its feet (five standing, three crouching or swimming,
// one lying). Each tick the tests gather contacts against other soldiers, meshes, bullets
// (with the fly-by notice and the latency-compensated skeleton test) and the terrain and
// water; solveImpulse pushes the soldier out and re-tests up to a bounded number of times,
// and a soldier that cannot be freed goes back to where it was and may be crushed by a heavy
// moving object; addFriction brings the soldier's ground speed towards its walking speed
// with a grip state; the pose and placement tests say whether the shape fits.
#include <vector>

#include "Physics/Response/PointResponse.h"

namespace kelo::ruv::world {

class ISoldier;

// Whether the segment enters the sphere (a start inside or on it does not); the entry point
// and the direction opposite to the motion when asked.
bool checkRayEntersSphere(Vec3* entry, Vec3* direction, const Vec3& start, const Vec3& end, const Vec3& centre,
                          float radius);

class SoldierResponsePhysics : public PointResponsePhysics {
public:
    // Iterations of one resolution are at most this many, whatever the setting says.
    static constexpr int MaxCollisionTestCount = 32;

    SoldierResponsePhysics();

    unsigned int getClassID() override { return CID_SoldierResponsePhysics; }
    void reset() override;
    void checkObjectVsObject(IObject* self, IObject* other, float dt, bool flag) override;
    void checkVsTerrain(float dt) override { internal_checkVsTerrain(dt, 1.0f); }
    void impulseOn(Vec3 position, Vec3 relativeSpeed, Vec3 normal, float depth, int ownMaterial,
                   int otherMaterial) override;
    void solveImpulse(IPhysicsNode* node) override;
    void addFriction(IPhysicsNode* node) override;
    bool getIsIntersectingTerrain(Vec3& out) override {
        out = m_meanTerrainContactPoint;
        return m_terrainContact;
    }
    unsigned char getPermanentGrip() override { return m_permanentGrip; }
    void setPermanentGrip(unsigned char grip) override { m_permanentGrip = grip; }
    void setSurfacePositionalSpeed(const Vec3& v) override;
    const Vec3& getSurfacePositionalSpeed() override { return m_surfacePositionalSpeed; }
    const Vec3& getPositionalAdjusts() override { return m_positionalAdjust; }
    bool poseChangeTest(IObject* soldier, IObject* other, float dt) override;
    bool testIfValidTransformation(const Mat4& placement, bool onlyMobile) override;

    // The shape of the current pose: the height, and the sphere count and spacing.
    float getSoldierHeight(int* count, float* spacing);
    void internalImpulseOn(const Vec3& speed, const Vec3& normal, float depth, int ownMaterial, int otherMaterial,
                           bool underFeet);
    static void checkSoldierVsSoldier(IObject* a, IObject* b, float dt, float radiusModifier);
    float checkSoldierVsMesh(IObject* self, IObject* other, float dt, float radiusModifier, bool useMeshNormal);
    void checkSoldierVsPoint(IObject* self, IObject* point, float dt);
    float internal_checkVsTerrain(float dt, float radiusModifier);
    void hitByMovingObject(const Vec3& speed);
    void checkIfCrushedByVehicle();
    bool expandSoldierCollision(const Vec3& from, const Vec3& to, float radius, IObject* other, float dt);
    bool soldierPoseChangeCheckVsSoldier(const Vec3&, const Vec3&, float, IObject*, float) { return true; }
    bool soldierPoseChangeCheckVsMesh(const Vec3& from, const Vec3& to, float radius, IObject* other, float dt);

    const Vec3& getImpulse() const { return m_impulse; }
    const Vec3& getGroundNormal() const { return m_groundNormal; }
    const Vec3& getMeanContactSpeed() const { return m_meanContactSpeed; }
    int getContactCount() const { return m_contactCount; }
    bool getOnGround() const { return m_onGround; }
    bool getFloating() const { return m_floating; }
    unsigned char getGripState() const { return m_gripState; }
    float getFriction() const { return m_friction; }
    // The contact state as a physics step leaves it (a soldier is driven without a physics
    // step in tests and replays).
    void setContactState(bool onGround, bool floating, const Vec3& groundNormal) {
        m_onGround = onGround;
        m_floating = floating;
        m_groundNormal = groundNormal;
    }

private:
    ISoldier* soldier() const;
    float soldierRadius() const;
    // The sphere centre k of the current shape for a soldier whose position is p.
    Vec3 sphereCentre(const Vec3& p, int k, float spacing) const;

    Vec3 m_positionalAdjust;
    Vec3 m_impulse;
    Vec3 m_surfacePositionalSpeed;
    Vec3 m_meanContactSpeed;
    Vec3 m_groundNormal;
    int m_contactCount = 0;
    float m_friction = 1.0f;
    float m_elasticity = 0.0f;
    float m_resistance = 0.0f;
    unsigned char m_gripState = 0;
    unsigned char m_permanentGrip = 1;
    Vec3 m_meanTerrainContactPoint;
    bool m_terrainContact = false;
    bool m_onGround = false;
    bool m_floating = false;
    bool m_reportedPose = false;
};

} // namespace kelo::ruv::world
