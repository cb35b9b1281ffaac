#pragma once
// The collision response of objects that collide with their own collision mesh (vehicles,
// their parts, mobile rigid bodies). The contact tests report each contact with impulseOn;
// solveImpulse turns the contacts of one step into a push-out of the body and one impulse
// per contact, then plays the pending collision effects. addFriction gives spring objects
// (a suspension with its wheel) their grip. The push-out helpers are shared with the
// soldier response.
#include <vector>

#include "Core/WeakPtr.h"
#include "Physics/PhysicsGripFlags.h"
#include "Physics/Response/PointResponse.h"

namespace kelo::ruv::world {

class ISoundObject;
class IWheelEngine;
class IWheelSpring;

// Depth-first search for the first enabled object of the template class: the object, its
// later siblings, then their children; a stop class ends a branch.
IObject* internalFindFirstChildOfCID(IObject* object, unsigned int classId, unsigned int stopClassId);

// Per axis the deepest push in each direction wins, opposite pushes add.
void setAdjust(float& value, float sample);
void setAdjustVector(Vec3* value, const Vec3* sample);
// Folds sample into the running mean of count samples; returns count + 1.
int addAdjustVector(Vec3* mean, const Vec3* sample, int count);

// The friction curve of the wheels: rises linearly to 1 at the peak slip, falls to
// minDynamic at slip 1 and stays there; odd in x. A peak at 0 or 1 is guarded.
float frictionCurve(float x, float peakAt, float minDynamic);
// A wheel's angular speed after torque and braking over dt; braking never reverses it.
float computeWheelSpeed(float wheelSpeed, float torque, float brakeTorque, float inertia, float dt);
float computeSlopeTorque(const Vec3& normal, const Vec3& forward, float radius, float mass);
inline float addTorque(float a, float b) { return a + b; }
struct WheelDriveValues;
// The newer model's friction of a wheel with that slip: along the wheel and across it by
// the template's curves, weighted by how flat the ground is (n.y to the fourth) and mu.
// longitudinal and lateral get the unscaled curve values (either may be null).
void computeFriction(Vec3* force, float* longitudinal, float* lateral, const WheelDriveValues& values,
                     const Vec3& slip, float forwardSpeed, const Vec3& forward, const Vec3& side, bool driven,
                     const Vec3& normal, float mu);


// One effect and one sound at a time, each followed by a quiet time.
struct CollisionEffectSlot {
    int state = 0; // 0 free, 1 pending, 2 played
    int material1 = -1;
    int material2 = -1;
    ISoundObject* sound = nullptr;
    float strength = 0.0f;
    float timeLeft = 0.0f;
    Vec3 position;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 direction{0.0f, -1.0f, 0.0f};
};

class ResponsePhysics : public PointResponsePhysics {
public:
    static constexpr float g_cFric = 1.0f;
    static constexpr float g_cRest = 1.0f;
    static constexpr float g_maxImpulseMagnitude = 1000.0f;
    static constexpr int g_contactAdjustGravityCount = 2;
    static constexpr int g_projSpringOnUpAxis = 1;
    static constexpr float g_phyDamageScaleLimit = 0.5f;
    static constexpr int g_phyDamageFrameCount = 3;
    static constexpr float g_phyDamageScale = 100.0f;
    // Contact tests.
    static constexpr int g_coll_vel_dot_normal = 0;
    static constexpr float g_sepFiftyFifty = 10.0f;
    static constexpr float g_impulseWakeUpMagnitude = 1.0f;
    static constexpr float g_impulseLimit = 0.05f;
    static constexpr float g_collNormalLimit = 0.1f;
    static constexpr float g_collDepth = 3.0f;
    static constexpr int g_collEdge = 1;
    static constexpr int g_staticVertexLimit = 20;

    struct Contact {
        Vec3 position;
        Vec3 normal;
        Vec3 separatingSpeed;
        float approachSpeed;
        float elasticity;
        float friction;
    };

    unsigned int getClassID() override { return CID_ResponsePhysics; }
    void reset() override;
    void checkObjectVsObject(IObject* object, IObject* other, float dt, bool treeTestOnly) override;
    void checkVsTerrain(float dt) override;
    void impulseOn(Vec3 position, Vec3 relativeSpeed, Vec3 normal, float depth, int material1, int material2) override;
    void solveImpulse(IPhysicsNode* node) override;
    void addFriction(IPhysicsNode* node) override;
    // The second car drive model's friction (engines of type bit 0x80).
    void addFrictionNew(IPhysicsNode* node, IWheelSpring* spring, IWheelEngine* engine);
    bool getIsIntersectingTerrain(Vec3& position) override {
        position = m_terrainContactPosition;
        return m_touchingTerrain;
    }
    unsigned char getPermanentGrip() override { return m_permanentGrip; }
    void setPermanentGrip(unsigned char grip) override { m_permanentGrip = grip; }
    const Vec3& getPositionalAdjusts() override { return m_positionalAdjust; }
    void updateEffect(float dt) override;

    // Offers a collision effect (see CollisionEffectSlot).
    void addEffect(int material1, int material2, Vec3 direction, float strength, const Vec3& position,
                   const Vec3& normal);
    // Plays an effect template; the server shows nothing.
    void playCollisionEffect(const Vec3&, const void*, const Vec3&, const Vec3&) {}
    // Whether the first engine below the root is a helicopter's (cached once found).
    bool getShouldTestDeathMaterial();

    // The last heavier object hit, which the rigid body watches while it sleeps: whether a
    // reference is held, the object (null once gone), and forgetting it.
    bool holdsHeavierObjectHit() const { return m_holdsHeavierObjectHit; }
    IObject* getHeavierObjectHit() const { return m_heavierObjectHit.get(); }
    void setHeavierObjectHit(IObject* object);
    void forgetHeavierObjectHit() {
        m_heavierObjectHit.reset();
        m_holdsHeavierObjectHit = false;
    }

    const std::vector<Contact>& getContacts() const { return m_contacts; }
    int getContactCount() const { return m_contactCount; }
    float getCollisionDamageBoost() const { return m_collisionDamageBoost; }
    unsigned char getContactGripFlags() const { return m_contactGripFlags; }
    const CollisionEffectSlot& getEffectSlot() const { return m_effectSlot; }
    const CollisionEffectSlot& getSoundEffectSlot() const { return m_soundEffectSlot; }

protected:
    void clearMeans();
    void playPendingEffects();
    // The contact handling of the vertex pass: the game rules, the effect, shares and the
    // impulses on both bodies. False when a handler refused it.
    void handleContact(IObject* A, IObject* B, bool staticA, bool staticB, bool particlePair, const Vec3& P,
                       const Vec3& N, float depth, int materialA, int materialB, const CollisionFaceInfo* faceB,
                       bool requireSeparating);

    Vec3 m_positionalAdjust;
    Vec3 m_rootPositionalAdjust;
    Vec3 m_averageNormal;
    Vec3 m_averageRelativeSpeed;
    Vec3 m_averageContactPosition;
    int m_contactCount = 0;
    float m_friction = 1.0f;
    float m_elasticity = 0.0f;
    float m_resistance = 0.0f;
    unsigned char m_contactGripFlags = 0;
    unsigned char m_permanentGrip = PGFNoGrip;
    WeakPtr<IObject> m_heavierObjectHit;
    bool m_holdsHeavierObjectHit = false;
    Vec3 m_terrainContactPosition;
    bool m_touchingTerrain = false;
    int m_deathMaterialTest = -1;
    float m_maxPushOutSquared = 0.0f;
    int m_pushOutCounter = -1;
    float m_collisionDamageBoost = 0.0f;
    std::vector<Contact> m_contacts;
    CollisionEffectSlot m_effectSlot;
    CollisionEffectSlot m_soundEffectSlot;
};

} // namespace kelo::ruv::world
