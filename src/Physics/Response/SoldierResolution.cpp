// The soldier response's resolution of one tick, the crush rules, the ground friction with
// its grip state, and the pose and placement tests.
#include <cmath>
#include <vector>

#include "Core/Debug.h"
#include "IO/Network/INetworkable.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Physics/Response/SoldierResponse.h"
#include "Physics/Response/SoldierTunables.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

// The nesting depth of solveImpulse, shared by all soldiers.
int impulse_recursiveCallCount = 0;
constexpr float ResolutionStep = 0.033333335f;

// The flags of the search, leaving out projectiles.
class SoldierSearchPredicate : public ObjectFlagPredicator {
public:
    using ObjectFlagPredicator::ObjectFlagPredicator;
    bool predicate(IObject* o) override {
        return ObjectFlagPredicator::predicate(o) && !o->queryInterface(IID_IProjectileObject);
    }
};

// Candidate lists of the resolution, the crush and the placement tests (storage kept).
std::vector<IObject*> soldierResolutionCandidates;
std::vector<IObject*> soldierCrushCandidates;
std::vector<IObject*> soldierPlacementCandidates;
// Contact lists of the sphere tests here, which only ask whether there is a contact.
struct SoldierSphereLists {
    std::vector<Vec3> normals, points;
    std::vector<float> depths, values;
    void clear() {
        normals.clear();
        points.clear();
        depths.clear();
        values.clear();
    }
} soldierSphereLists;

// Whether the part counts: level 2, not the soldier's own response, not a point, and (in
// resolution and crush) not in collision group 0x10.
bool soldierPartCounts(IResponsePhysics* r, IResponsePhysics* own, bool groupRule) {
    if (!r || r == own) return false;
    const unsigned int c = r->getClassID();
    if (c == CID_PointResponsePhysics || c == CID_RotationalPointResponsePhysics) return false;
    if (groupRule && (r->getCollisionGroups() & 0x10)) return false;
    IObject* part = r->getObject();
    return part && part->hasCollisionLod(2) && part->collisionMesh && !part->isObjectDestroyed();
}

bool isHeavyMover(IPhysicsNode* n, bool atLeast) {
    if (!n || n->getIsSleeping()) return false;
    return atLeast ? n->getMass() >= 100.0f : n->getMass() > 100.0f;
}

bool movesFastEnough(IPhysicsNode* n) {
    const SoldierTunables& t = soldierTunables();
    return n->getPositionalSpeed().lengthSq() > *t.crushMinPosSpeedSqr ||
           n->getRotationalSpeed().lengthSq() > *t.crushMinRotSpeedSqr;
}

void crushDamage(IObject* soldier, IObject* crusher) {
    if (gameLogicState)
        gameLogicState->giveDamage(soldier, 1000.0f, nullptr, crusher, soldier->getAbsolutePosition(), Vec3(0, 1, 0),
                                   78);
}

} // namespace

void SoldierResponsePhysics::hitByMovingObject(const Vec3& speed) {
    if (ISoldier* s = soldier()) s->setHitByVehicleSpeed(speed * *soldierTunables().overrunImpactModifier);
}

void SoldierResponsePhysics::solveImpulse(IPhysicsNode* node) {
    if (!m_enabled || !node || !m_object) return;
    const SoldierTunables& tun = soldierTunables();
    ++impulse_recursiveCallCount;
    const Mat4 prev = node->getPrevTransformation();
    const Vec3 I = m_impulse;
    const float e = m_elasticity;
    const Vec3 p = node->getAbsolutePosition() + m_positionalAdjust;
    node->setAbsolutePosition(p);
    m_positionalAdjust = Vec3();
    m_impulse = Vec3();
    IObject* self = m_object;
    WeakPtr<IObject> keep = self->getWeakPtr();

    const int setting = *tun.collisionTestCount;
    const int testCount = setting < MaxCollisionTestCount ? setting : MaxCollisionTestCount;
    io::INetworkable* net = self->getNetworkable();
    const bool clientGhost = net && net->ghostActive && gameLogicState && !gameLogicState->isServer();
    if (clientGhost || testCount < 1 || impulse_recursiveCallCount != 1) {
        if (setting == 0 && I.lengthSq() > 0.0f) node->addRelativeImpulse(p, I * ((1.0f + e) * *tun.impulseMod));
    } else {
        const Vec3 keptSpeed = m_meanContactSpeed;
        const int keptCount = m_contactCount;
        Vec3 restoreSpeed = keptSpeed;
        int restoreCount = keptCount;
        std::vector<IObject*>& list = soldierResolutionCandidates;
        list.clear();
        SoldierSearchPredicate predicate(OFCollision | OFRoot);
        if (objectManager)
            objectManager->getObjectsFromGrid(node->getAbsolutePosition(), self->getPhysicBoundingRadius(), list,
                                              &predicate);
        const float m = *tun.collisionTestRadiusModifier;
        float minDepth = 0.0f;
        bool heavyNear = false, freed = false;
        IObject* crusher = nullptr;
        Vec3 crushSpeed;
        for (int i = 0; i < testCount; ++i) {
            m_contactCount = 0;
            m_meanContactSpeed = Vec3();
            const bool backOff = i < *tun.collisionTestCountBackOff;
            for (IObject* O : list) {
                if (O->isObjectDestroyed() || !O->responsePhysics) continue;
                for (IResponsePhysics* R = O->responsePhysics; R; R = R->getNextToCheck()) {
                    if (!keep.get()) break;
                    if (!soldierPartCounts(R, this, true)) continue;
                    IObject* part = R->getObject();
                    IPhysicsNode* N = O->physicsNode;
                    if (isHeavyMover(N, false)) {
                        heavyNear = true;
                        crushSpeed = N->getPositionalSpeed();
                        if (movesFastEnough(N)) crusher = O;
                    }
                    if (R->getClassID() == CID_SoldierResponsePhysics) {
                        checkSoldierVsSoldier(self, part, ResolutionStep, m);
                    } else if (!(R->getCollisionGroups() & m_collisionGroups)) {
                        const float d = checkSoldierVsMesh(self, part, ResolutionStep, m, backOff);
                        minDepth = d < minDepth ? d : minDepth;
                    }
                }
            }
            if (!keep.get() || self->responsePhysics != this) {
                --impulse_recursiveCallCount;
                return;
            }
            const float d = internal_checkVsTerrain(ResolutionStep, m);
            if (!backOff) minDepth = d < minDepth ? d : minDepth;
            if (m_contactCount == 0) {
                freed = true;
                break;
            }
            solveImpulse(node);
        }
        if (!freed) {
            // Stuck: back to where the last resolution left it, all speed removed, standing.
            node->reset(false);
            m_groundNormal = Vec3(0.0f, 1.0f, 0.0f);
            m_onGround = true;
            restoreCount = 1;
            restoreSpeed = Vec3();
            node->setAbsolutePosition(prev.getTranslation());
            if (heavyNear && crusher && minDepth <= -*tun.crushDepth) {
                hitByMovingObject(crushSpeed);
                crushDamage(self, crusher);
            } else {
                checkIfCrushedByVehicle();
            }
        } else {
            if (I.lengthSq() > 0.0f) node->addRelativeImpulse(p, I * ((1.0f + e) * *tun.impulseMod));
            checkIfCrushedByVehicle();
        }
        if (keep.get() && self->responsePhysics == this) {
            m_contactCount = restoreCount;
            m_meanContactSpeed = restoreSpeed;
        }
    }
    --impulse_recursiveCallCount;
    if (impulse_recursiveCallCount == 0 && keep.get() && self->physicsNode == node)
        node->setPrevTransformation(self->getAbsoluteTransformation());
}

void SoldierResponsePhysics::checkIfCrushedByVehicle() {
    if (!m_object || !objectManager) return;
    const Vec3 P = m_object->getAbsoluteTransformation().getTranslation();
    const float r = soldierRadius();
    std::vector<IObject*>& list = soldierCrushCandidates;
    list.clear();
    SoldierSearchPredicate predicate(OFCollision | OFMobile | OFRoot);
    objectManager->getObjectsFromGrid(P, m_object->getPhysicBoundingRadius(), list, &predicate);
    int count = 5;
    float spacing = 0.0f;
    getSoldierHeight(&count, &spacing);
    SoldierSphereLists& l = soldierSphereLists;
    std::vector<Vec3>& normals = l.normals;
    std::vector<Vec3>& points = l.points;
    std::vector<float>& depths = l.depths;
    std::vector<float>& values = l.values;
    for (IObject* O : list) {
        if (O->isObjectDestroyed() || !O->responsePhysics) continue;
        IPhysicsNode* N = O->physicsNode;
        for (IResponsePhysics* R = O->responsePhysics; R; R = R->getNextToCheck()) {
            if (!soldierPartCounts(R, this, true) || !isHeavyMover(N, true)) continue;
            IObject* part = R->getObject();
            for (int k = 0; k < count; ++k) {
                l.clear();
                const Vec3 c = sphereCentre(P, k, spacing);
                if (part->collisionMesh->getDistanceToSphere(2, false, part->getAbsoluteTransformation(),
                                                             part->getInvAbsoluteTransformation(), c, Vec3(), r * 0.5f,
                                                             normals, points, depths, values, nullptr) &&
                    movesFastEnough(N)) {
                    crushDamage(m_object, O);
                    return;
                }
            }
        }
    }
}

void SoldierResponsePhysics::addFriction(IPhysicsNode* node) {
    if (!m_enabled || !node) return;
    // Ground friction needs a contact gathered since the last clear: without one the mean
    // contact speed is no speed of the soldier, and an on-ground flag left from an earlier
    // tick would drive a soldier in the air towards its walking speed again every tick, so
    // that it speeds up without bound once it leaves a crest.
    const bool touchesGround = m_onGround && m_contactCount > 0 && getPermanentGrip() != 0;
    if (!(touchesGround || m_floating)) {
        m_gripState = 1;
        return;
    }
    const float g = m_groundNormal.y;
    const float g5 = g * g * g * g * g;
    const float slide = 4.8f * 9.82f * m_friction * g5 / 30.0f;
    const float grip = 7.2f * 9.82f * m_friction * g5 / 30.0f;
    Vec3 v = m_meanContactSpeed - m_surfacePositionalSpeed;
    v.y += basicPhysicsGravity() / 30.0f;
    const Vec3& n = m_groundNormal;
    const float nn = n.lengthSq();
    const Vec3 vt = nn > 0.00000011920929f ? v - n * (v.dot(n) / nn) : v;
    if (m_resistance > 0.0f) node->addAccelerationAtRelativePosition(Vec3(), vt * -m_resistance);
    Vec3 f = -vt;
    const float fsq = f.lengthSq();
    auto scaled = [&](float limit) {
        const float len = std::sqrt(fsq);
        return len > 0.0f ? f * (limit / len) : Vec3();
    };
    if (!(m_gripState & 0x40)) {
        if (fsq <= slide * slide || fsq <= 0.0000010000001f) m_gripState |= 0x40;
        else f = scaled(slide);
    } else if (fsq > grip * grip && fsq > 0.0000010000001f) {
        m_gripState &= static_cast<unsigned char>(~0x40);
        f = scaled(slide);
    }
    if (std::isfinite(f.x + f.y + f.z)) node->addFrictionAtAbsolutePosition(node->getAbsolutePosition(), f * 30.0f);
    m_contactCount = 0;
    m_surfacePositionalSpeed = Vec3();
    m_meanContactSpeed = Vec3();
}

bool SoldierResponsePhysics::poseChangeTest(IObject* soldierObject, IObject* other, float dt) {
    if (!m_enabled || !soldierObject) return true;
    ISoldier* s = static_cast<ISoldier*>(soldierObject->queryInterface(IID_ISoldier));
    if (!s) return true;
    const int cur = s->getPose();
    if (cur == 3) return false; // swimmers keep their pose
    const SoldierTunables& tun = soldierTunables();
    const float r = soldierRadius();
    const float H = s->getStandingHeight();
    const float v = *tun.pivotHeight;
    const Vec3 P = soldierObject->getAbsolutePosition();
    const Vec3 feet(P.x, P.y - v, P.z);
    const int req = s->getRequestedPose();
    switch (req) {
    case 1:
        if (cur == 0) return true;
        return expandSoldierCollision(feet, Vec3(P.x, P.y - v + *tun.crouchHeight - r, P.z), r, other, dt) || cur == 1;
    case 0: return expandSoldierCollision(feet, Vec3(P.x, P.y - v + H - r, P.z), r, other, dt) || cur == 0;
    case 2: return true;
    default:
        KZR_LOG << "Requested pose does not exist";
        return cur == req;
    }
}

bool SoldierResponsePhysics::expandSoldierCollision(const Vec3& from, const Vec3& to, float radius, IObject* other,
                                                    float dt) {
    if (!m_enabled || !other || !other->responsePhysics || other->responsePhysics == this) return true;
    const unsigned int c = other->responsePhysics->getClassID();
    if (c == CID_SoldierResponsePhysics) return soldierPoseChangeCheckVsSoldier(from, to, radius, other, dt);
    if (c == CID_ResponsePhysics || c == CID_StaticResponsePhysics)
        return soldierPoseChangeCheckVsMesh(from, to, radius, other, dt);
    return true;
}

bool SoldierResponsePhysics::soldierPoseChangeCheckVsMesh(const Vec3& from, const Vec3& to, float radius,
                                                          IObject* other, float) {
    if (!m_enabled || !other->hasCollisionLod(2) || !other->collisionMesh) return true;
    soldierSphereLists.clear();
    SoldierSphereLists& l = soldierSphereLists;
    std::vector<Vec3>& normals = l.normals;
    std::vector<Vec3>& points = l.points;
    std::vector<float>& depths = l.depths;
    std::vector<float>& values = l.values;
    return !other->collisionMesh->getDistanceToSphere(2, false, other->getAbsoluteTransformation(),
                                                      other->getInvAbsoluteTransformation(), from, to - from,
                                                      radius * 0.95f, normals, points, depths, values, nullptr);
}

bool SoldierResponsePhysics::testIfValidTransformation(const Mat4& placement, bool onlyMobile) {
    if (!objectManager || !m_object) return true;
    const Vec3 Q = placement.getTranslation();
    std::vector<IObject*>& list = soldierPlacementCandidates;
    list.clear();
    SoldierSearchPredicate predicate(OFCollision | OFRoot | (onlyMobile ? OFMobile : 0u));
    objectManager->getObjectsFromGrid(Q, m_object->getPhysicBoundingRadius(), list, &predicate);
    int count = 5;
    float spacing = 0.0f;
    getSoldierHeight(&count, &spacing);
    const float r = soldierRadius();
    SoldierSphereLists& l = soldierSphereLists;
    std::vector<Vec3>& normals = l.normals;
    std::vector<Vec3>& points = l.points;
    std::vector<float>& depths = l.depths;
    std::vector<float>& values = l.values;
    for (IObject* O : list) {
        if (O->isObjectDestroyed() || !O->responsePhysics) continue;
        for (IResponsePhysics* R = O->responsePhysics; R; R = R->getNextToCheck()) {
            if (!soldierPartCounts(R, this, false)) continue;
            IObject* part = R->getObject();
            for (int k = 0; k < count; ++k) {
                l.clear();
                if (part->collisionMesh->getDistanceToSphere(2, false, part->getAbsoluteTransformation(),
                                                             part->getInvAbsoluteTransformation(),
                                                             sphereCentre(Q, k, spacing), Vec3(), r, normals, points,
                                                             depths, values, nullptr))
                    return false;
            }
        }
    }
    return true;
}

} // namespace kelo::ruv::world
