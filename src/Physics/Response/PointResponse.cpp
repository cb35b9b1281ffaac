#include "Physics/Response/PointResponse.h"

#include "Physics/Collision/CollisionStats.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Response/ResponseManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

unsigned int templateClassOf(IObject* object) {
    IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    return t ? t->getClassID() : 0;
}

IPhysicsNode* rootNodeOf(IObject* object) {
    IObject* root = object ? getRootParent(object) : nullptr;
    return root ? root->physicsNode : nullptr;
}

IPlayer* shooterOf(IObject* object) {
    auto* projectile = object ? static_cast<IProjectileObject*>(object->queryInterface(IID_IProjectileObject)) : nullptr;
    return projectile ? projectile->getPlayer() : nullptr;
}

PointResponsePhysics::~PointResponsePhysics() {
    // A response that goes while still listed is unlinked, so the manager's lists never
    // hold a freed response.
    if (isInList()) ResponsePhysicsManager::forgetResponse(this);
}

void PointResponsePhysics::storeContact(float distanceSq, IObject* other, const Vec3& point, const Vec3& ownPosition,
                                        const Vec3& otherPosition, const Vec3& relativeSpeed, float depth,
                                        const Vec3& normal, int otherMaterial) {
    m_contactDistanceSq = distanceSq;
    if (other) m_contactObject = other->getWeakPtr();
    else m_contactObject.reset();
    m_contactHadObject = other != nullptr;
    m_contactPoint = point;
    m_contactOwnPosition = ownPosition;
    m_contactOtherPosition = otherPosition;
    m_contactRelativeSpeed = relativeSpeed;
    m_contactDepth = depth;
    m_contactNormal = normal;
    m_ownMaterial = 0;
    m_otherMaterial = otherMaterial;
    m_hasFaceInfo = false;
}

void PointResponsePhysics::checkObjectVsObject(IObject* self, IObject* other, float dt, bool) {
    if (!m_enabled || !self || !other) return;
    // A projectile never hits the tree that its shooter sits in.
    IPlayer* shooter = shooterOf(self);
    if (shooter) {
        IObject* vehicle = shooter->getVehicle();
        if (vehicle && getRootParent(vehicle) == getRootParent(other)) return;
    }
    if (!other->responsePhysics || !other->hasCollisionLod(0) || !other->collisionMesh) return;
    IPhysicsNode* n = self->physicsNode;
    if (!n) return;
    bumpCollisionStat(2);
    const Vec3 d = n->getLinearIntegrationVelocity() * dt;
    const Vec3 end = n->getAbsolutePosition();
    const Vec3 start = end - d;

    Mat4 T, inverse;
    IPhysicsNode* otherNode = other->physicsNode;
    if (LatencyCompensation::m_isEnabled && otherNode && otherNode->hasLatencyCompensation()) {
        const float latency = shooter ? LatencyCompensation::getLatency(shooter) : 0.0f;
        T = otherNode->getLatencyCompensatedTransformation(latency, nullptr);
        inverse.setInverse(T);
    } else {
        T = other->getAbsoluteTransformation();
        inverse = other->getInvAbsoluteTransformation();
    }

    Vec3 normal, point;
    float depth = 0.0f, back = 0.0f;
    int material = 0;
    CollisionFaceInfo face;
    if (!other->collisionMesh->getDistance(0, false, T, inverse, start, d, normal, point, depth, back, &material, &face,
                                           true, false))
        return;
    IPhysicsNode* otherRoot = rootNodeOf(other);
    const Vec3 w = otherRoot ? otherRoot->getTangentSpeed(point) : Vec3();
    doResponse(self, other, point, depth, normal, material, &face, n->getPositionalSpeed() - w, otherRoot);
}

void PointResponsePhysics::doResponse(IObject* self, IObject* other, const Vec3& point, float depth,
                                      const Vec3& normal, int material, const CollisionFaceInfo* faceInfo,
                                      const Vec3& relativeSpeed, IPhysicsNode*) {
    const Vec3 q = self->getAbsolutePosition();
    const float s = (point - q).lengthSq();
    if (!(s > m_contactDistanceSq)) return;
    storeContact(s, other, point, q, other ? other->getAbsolutePosition() : Vec3(), relativeSpeed, depth, normal,
                 material);
    if (faceInfo) {
        m_hasFaceInfo = true;
        m_faceInfo = *faceInfo;
    }
}

void PointResponsePhysics::checkVsTerrain(float dt) {
    if (!m_enabled || (m_collisionGroups & 0x1) || !m_object || !heightmapCluster) return;
    IPhysicsNode* n = m_object->physicsNode;
    if (!n) return;
    bumpCollisionStat(3);
    const Vec3 q = m_object->getAbsolutePosition();
    const Vec3 d = n->getLinearIntegrationVelocity() * dt;
    const Vec3 start = q - d;
    Vec3 point, normal;
    float depth = 0.0f;
    unsigned char material = 0;
    if (!heightmapCluster->intersectRayInWorldCoords(start, q, point, depth, normal, material, true)) return;
    const float s = (point - q).lengthSq();
    if (!(s > m_contactDistanceSq)) return;
    storeContact(s, nullptr, point, q, Vec3(), n->getPositionalSpeed(), depth, normal, material);
    if (material == 1) {
        // The water surface: a point falling in is just below it, one rising out just above.
        if (d.y <= 0.0f) {
            m_underWaterDepth = 0.001f;
            m_contactPoint.y -= 0.001f;
        } else {
            m_underWaterDepth = 0.0f;
            m_contactPoint.y += 0.001f;
        }
        return;
    }
    const float w = heightmapCluster->getWaterLevelInWorldCoords(m_contactPoint);
    m_underWaterDepth = w - m_contactPoint.y > 0.0f ? w - m_contactPoint.y : 0.0f;
    n->setUnderWater(m_underWaterDepth);
}

void PointResponsePhysics::solveImpulse(IPhysicsNode* node) {
    if (!m_enabled || m_contactDistanceSq < 0.0f || !m_object) return;
    // The object hit is held weakly: when it went since the test, the contact is reported
    // without it and nothing is pushed.
    IObject* other = m_contactObject.get();
    const Vec3 relativeSpeed = m_contactRelativeSpeed;
    const Vec3 normal = m_contactNormal;
    const Vec3 point = m_contactPoint;
    m_contactDistanceSq = -1.0f;
    m_contactObject.reset();
    m_contactHadObject = false;
    // The handler may destroy objects, this one included; what follows only uses copies
    // and looks the object hit up again.
    WeakPtr<IObject> keepOther = other ? other->getWeakPtr() : WeakPtr<IObject>();
    m_object->handleCollision(other, relativeSpeed, normal, point - m_contactOwnPosition, m_ownMaterial,
                              m_otherMaterial, nullptr, m_hasFaceInfo ? &m_faceInfo : nullptr);
    if (node) node->setUnderWater(m_underWaterDepth);

    other = keepOther.get();
    if (!other || other->isObjectDestroyed()) return;
    const unsigned int cls = templateClassOf(other);
    if (cls == tcid::Spring || cls == tcid::Soldier) return;
    IPhysicsNode* R = rootNodeOf(other);
    if (!R || !R->getIsMobile() || !(R->getMass() < 100.0f) || !(R->getMass() > 0.0f)) return;
    if (R->getIsSleeping()) {
        if (-normal.dot(relativeSpeed) > g_impulseWakeUpMagnitude) R->setIsAwake();
        if (R->getIsSleeping()) return;
    }
    Vec3 u = -relativeSpeed;
    if (u.lengthSq() < 1.1920929e-07f) u = Vec3();
    else u.normalize();
    if (other->responsePhysics)
        other->responsePhysics->impulseOn(point - other->getAbsolutePosition(), u * (g_shootMagnitude / R->getMass()),
                                          -u, 0.0f, 0, 0);
}

} // namespace kelo::ruv::world
