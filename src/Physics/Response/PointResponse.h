#pragma once
// The collision response of an object that collides as one point (bullets and other small
// projectiles): each tick it sweeps the segment the point travelled against nearby meshes
// and the terrain, keeps the earliest contact along the path, and on solving reports it to
// the object, hands the underwater depth to the node and pushes light mobile objects hit.
// Base of the mesh, rotational-point and soldier responses.
#include "Core/WeakPtr.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Nodes/StaticResponse.h"

namespace kelo::ruv::world {

class IPlayer;

// Template class ids the responses test (a namespace of their own: other areas name some
// of them too).
namespace tcid {
constexpr unsigned int Soldier = 38035;
constexpr unsigned int GenericProjectile = 38201;
constexpr unsigned int Particle = 38011;
constexpr unsigned int Spring = 38017;
constexpr unsigned int Engine = 38006;
constexpr unsigned int Ladder = 40000;
constexpr unsigned int PlayerControlObject = 50370;
constexpr unsigned int Parachute = 50600;
} // namespace tcid

// The template class id of an object (0 without a template).
unsigned int templateClassOf(IObject* object);
// The physics node of the object's root, or null.
IPhysicsNode* rootNodeOf(IObject* object);
// The player who fired the object when it is a projectile, else null.
IPlayer* shooterOf(IObject* object);

class PointResponsePhysics : public StaticResponsePhysics {
public:
    static constexpr float g_impulseWakeUpMagnitude = 0.01f;
    static constexpr float g_shootMagnitude = 10.0f;

    PointResponsePhysics() = default;
    ~PointResponsePhysics() override;
    PointResponsePhysics(const PointResponsePhysics&) = delete;
    PointResponsePhysics& operator=(const PointResponsePhysics&) = delete;

    unsigned int getClassID() override { return CID_PointResponsePhysics; }
    void checkObjectVsObject(IObject* self, IObject* other, float dt, bool flag) override;
    void checkVsTerrain(float dt) override;
    void solveImpulse(IPhysicsNode* node) override;
    void setCollisionChecked(unsigned int stamp) override { m_collisionChecked = stamp; }
    unsigned int getCollisionChecked() override { return m_collisionChecked; }

    // Offers a contact: it replaces the pending one when it lies farther from the object's
    // current position (earlier along the path swept this tick).
    void doResponse(IObject* self, IObject* other, const Vec3& point, float depth, const Vec3& normal, int material,
                    const CollisionFaceInfo* faceInfo, const Vec3& relativeSpeed, IPhysicsNode* otherRootNode);

    // The pending contact (tests and the derived responses read it).
    bool hasContact() const { return m_contactDistanceSq >= 0.0f; }
    float getContactDistanceSq() const { return m_contactDistanceSq; }
    const Vec3& getContactPoint() const { return m_contactPoint; }
    const Vec3& getContactNormal() const { return m_contactNormal; }
    int getOtherMaterial() const { return m_otherMaterial; }
    float getUnderWaterDepth() const { return m_underWaterDepth; }
    // The object hit, or null for the terrain or when the object has gone since.
    IObject* getContactObject() const { return m_contactObject.get(); }

protected:
    void clearContact() {
        m_contactDistanceSq = -1.0f;
        m_contactObject.reset();
        m_contactHadObject = false;
    }
    // Stores a contact with another object (or none for the terrain).
    void storeContact(float distanceSq, IObject* other, const Vec3& point, const Vec3& ownPosition,
                      const Vec3& otherPosition, const Vec3& relativeSpeed, float depth, const Vec3& normal,
                      int otherMaterial);

    unsigned int m_collisionChecked = 0;
    float m_contactDistanceSq = -1.0f;
    // Held weakly: a pending contact may outlive the object it names until the next solve.
    WeakPtr<IObject> m_contactObject;
    bool m_contactHadObject = false;
    Vec3 m_contactPoint;
    Vec3 m_contactOwnPosition;
    Vec3 m_contactOtherPosition;
    Vec3 m_contactRelativeSpeed;
    float m_contactDepth = 0.0f;
    Vec3 m_contactNormal;
    int m_ownMaterial = 0;
    int m_otherMaterial = 0;
    bool m_hasFaceInfo = false;
    CollisionFaceInfo m_faceInfo;
    float m_underWaterDepth = 0.0f;
};

} // namespace kelo::ruv::world
