// The soldier response's shape and contact tests: other soldiers, meshes, bullets and the
// terrain with water.
#include "Physics/Response/SoldierResponse.h"

#include <cmath>
#include <deque>

#include "Animation/BoneAnimation/ISkeleton.h"
#include "Core/Debug.h"
#include "Physics/Collision/CollisionStats.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Physics/Response/SoldierTunables.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

constexpr float SoldierEpsilon = 0.00000011920929f;

// The contact lists of one mesh test (storage kept between tests).
struct SoldierMeshContacts {
    std::vector<Vec3> normals, points;
    std::vector<float> depths, values;
    std::vector<int> materials;
    void clear() {
        normals.clear();
        points.clear();
        depths.clear();
        values.clear();
        materials.clear();
    }
};
// One set of lists per nesting level: a handler called from a test may start another test.
std::deque<SoldierMeshContacts> soldierMeshContactPool;
int soldierMeshTestDepth = 0;

Vec3 unitOrZero(const Vec3& v) {
    const float sq = v.lengthSq();
    if (std::fabs(sq - 1.0f) <= SoldierEpsilon) return v;
    if (sq < SoldierEpsilon || !std::isfinite(sq)) return Vec3();
    return v / std::sqrt(sq);
}

SoldierResponsePhysics* soldierResponseOf(IObject* o) {
    IResponsePhysics* r = o ? o->responsePhysics : nullptr;
    return r && r->getClassID() == CID_SoldierResponsePhysics ? dynamic_cast<SoldierResponsePhysics*>(r) : nullptr;
}

} // namespace

const SoldierTunables& soldierTunables() {
    static const SoldierTunables t;
    return t;
}
// Registered at start-up so that the console lists them before first use.
[[maybe_unused]] const SoldierTunables& soldierTunablesAtStartUp = soldierTunables();

bool checkRayEntersSphere(Vec3* entry, Vec3* direction, const Vec3& start, const Vec3& end, const Vec3& centre,
                          float radius) {
    const Vec3 s = start - centre;
    const float c = s.lengthSq() - radius * radius;
    if (!(c > 0.0f)) return false;
    const Vec3 d = end - start;
    const float b = 2.0f * d.dot(s);
    const float a = d.lengthSq();
    const float disc = b * b - 4.0f * a * c;
    if (!(disc > 0.0f) || !(a > 0.0f)) return false;
    const float root = std::sqrt(disc);
    const float t = b < 0.0f ? (-b - root) / (2.0f * a) : (root - b) / (2.0f * a);
    if (!(t < 1.0f) || t < 0.0f) return false;
    if (entry) *entry = start + d * t;
    if (direction) *direction = unitOrZero(-d);
    return true;
}

SoldierResponsePhysics::SoldierResponsePhysics() { reset(); }

ISoldier* SoldierResponsePhysics::soldier() const {
    return m_object ? static_cast<ISoldier*>(m_object->queryInterface(IID_ISoldier)) : nullptr;
}

float SoldierResponsePhysics::soldierRadius() const {
    ISoldier* s = soldier();
    const float r = s ? s->getSoldierRadius() : 0.25f;
    return std::isfinite(r) && r > 0.0f ? r : 0.25f;
}

Vec3 SoldierResponsePhysics::sphereCentre(const Vec3& p, int k, float spacing) const {
    const float r = soldierRadius();
    return Vec3(p.x, p.y - *soldierTunables().pivotHeight + r + static_cast<float>(k) * spacing, p.z);
}

void SoldierResponsePhysics::reset() {
    m_positionalAdjust = Vec3();
    m_impulse = Vec3();
    m_meanContactSpeed = Vec3();
    m_contactCount = 0;
    m_onGround = false;
    m_groundNormal = Vec3(0.0f, *soldierTunables().feetContactNormal, 0.0f);
}

void SoldierResponsePhysics::setSurfacePositionalSpeed(const Vec3& v) {
    if (std::isfinite(v.x + v.y + v.z)) m_surfacePositionalSpeed = v;
}

float SoldierResponsePhysics::getSoldierHeight(int* count, float* spacing) {
    const SoldierTunables& t = soldierTunables();
    ISoldier* s = soldier();
    const int pose = s ? s->getPose() : 0;
    const float r = soldierRadius();
    const float standing = s ? s->getStandingHeight() : 1.7f;
    float height = standing;
    int n = 5;
    switch (pose) {
    case 0: break;
    case 1:
    case 3:
        height = *t.crouchHeight;
        n = 3;
        break;
    case 2:
        height = *t.proneHeight;
        n = 1;
        break;
    default:
        // An unknown pose collides as standing.
        if (!m_reportedPose) {
            m_reportedPose = true;
            KZR_LOG << "Pose does not exist";
        }
        break;
    }
    if (!std::isfinite(height)) height = standing;
    if (count) {
        *count = n;
        if (spacing) *spacing = n > 1 ? (height - 2.0f * r) / static_cast<float>(n - 1) : 0.0f;
    }
    return height;
}

void SoldierResponsePhysics::internalImpulseOn(const Vec3& speed, const Vec3& normal, float depth, int ownMaterial,
                                               int otherMaterial, bool) {
    if (!m_enabled) return;
    if (!std::isfinite(speed.x + speed.y + speed.z + normal.x + normal.y + normal.z + depth)) return;
    const float nn = normal.lengthSq();
    const Vec3 impulse = nn > SoldierEpsilon ? normal * (-speed.dot(normal) / nn) : Vec3();
    const Vec3 adjust = normal * -depth;
    setAdjustVector(&m_positionalAdjust, &adjust);
    setAdjustVector(&m_impulse, &impulse);
    m_contactCount = addAdjustVector(&m_meanContactSpeed, &speed, m_contactCount);
    m_gripState = static_cast<unsigned char>((m_gripState & 0x40) | getPermanentGrip());
    if (ownMaterial != 0) {
        m_friction = otherMaterial == 7001 ? 0.0f : (materialFriction(ownMaterial) + materialFriction(otherMaterial)) * 0.5f;
        m_elasticity = (materialElasticity(ownMaterial) + materialElasticity(otherMaterial)) * 0.5f;
        m_resistance = (materialResistance(ownMaterial) + materialResistance(otherMaterial)) * 0.5f;
    }
}

void SoldierResponsePhysics::impulseOn(Vec3, Vec3 relativeSpeed, Vec3 normal, float depth, int ownMaterial,
                                       int otherMaterial) {
    if (m_enabled) internalImpulseOn(relativeSpeed, normal, depth, ownMaterial, otherMaterial, false);
}

void SoldierResponsePhysics::checkObjectVsObject(IObject* self, IObject* other, float dt, bool) {
    if (!self || !other || !other->responsePhysics) return;
    const unsigned int c = other->responsePhysics->getClassID();
    const bool point = c == CID_PointResponsePhysics || c == CID_RotationalPointResponsePhysics;
    if (!m_enabled) {
        // A soldier that is down is only hit by projectiles that hurt soldiers that are down.
        auto* projectile = static_cast<IProjectileObject*>(other->queryInterface(IID_IProjectileObject));
        if (point && projectile && projectile->getDamageMandownSoldiers()) checkSoldierVsPoint(self, other, dt);
        return;
    }
    if (c == CID_SoldierResponsePhysics) checkSoldierVsSoldier(self, other, dt, 1.0f);
    else if (point) checkSoldierVsPoint(self, other, dt);
    else if (c == CID_ResponsePhysics || c == CID_StaticResponsePhysics) checkSoldierVsMesh(self, other, dt, 1.0f, true);
    else KZR_LOG << "Unknown response physics class";
}

void SoldierResponsePhysics::checkSoldierVsSoldier(IObject* a, IObject* b, float, float m) {
    if (!a || !b || a == b || a->getParent() || b->getParent()) return;
    if (!a->physicsNode || !b->physicsNode || !a->physicsNode->getEnabled() || !b->physicsNode->getEnabled()) return;
    SoldierResponsePhysics* ra = soldierResponseOf(a);
    SoldierResponsePhysics* rb = soldierResponseOf(b);
    if (!ra || !rb) return;
    bumpCollisionStat(6);
    const Vec3 pa = a->getAbsoluteTransformation().getTranslation();
    const Vec3 pb = b->getAbsoluteTransformation().getTranslation();
    const float ha = ra->getSoldierHeight(nullptr, nullptr);
    const float hb = rb->getSoldierHeight(nullptr, nullptr);
    const float v = *soldierTunables().pivotHeight;
    // Each soldier's feet are not above the other's head.
    if (!(pa.y - v <= pb.y - v + hb && pb.y - v <= pa.y - v + ha)) return;
    const Vec3 d(pb.x - pa.x, 0.0f, pb.z - pa.z);
    const float R = 2.0f * ra->soldierRadius() * m;
    if (d.lengthSq() > R * R) return;
    const float dist = d.length();
    const Vec3 n = dist >= 0.01f ? d / dist : Vec3(0.0f, 0.0f, 1.0f);
    const float depth = R - dist;
    ra->internalImpulseOn(Vec3(), n, depth, 47, 47, false);
    rb->internalImpulseOn(Vec3(), -n, depth, 47, 47, false);
}

float SoldierResponsePhysics::checkSoldierVsMesh(IObject* self, IObject* other, float dt, float m, bool useMeshNormal) {
    if (!m_enabled || !self || !other || self->getParent()) return 0.0f;
    if (!self->hasCollisionLod(1) || !other->hasCollisionLod(2) || !other->collisionMesh) return 0.0f;
    IPhysicsNode* node = self->physicsNode;
    if (!node) return 0.0f;
    bumpCollisionStat(5);
    const SoldierTunables& tun = soldierTunables();
    const Mat4& T = other->getAbsoluteTransformation();
    const Mat4& Tinv = other->getInvAbsoluteTransformation();
    const Vec3 p0 = node->getPrevTransformation().getTranslation();
    Vec3 carry;
    if (other->responsePhysics && other->responsePhysics->getClassID() == CID_ResponsePhysics && other->physicsNode) {
        // How far the other body moved the point where the soldier stood.
        Mat4 prevInverse;
        prevInverse.setInverse(other->physicsNode->getPrevTransformation());
        carry = transformPoint(transformPoint(p0, prevInverse), T) - p0;
    }
    const Vec3 position = self->getAbsolutePosition();
    const Vec3 move = (position - p0) - carry;
    const Vec3 start = position - move;
    int count = 5;
    float spacing = 0.0f;
    getSoldierHeight(&count, &spacing);
    const float r = soldierRadius();
    const float v = *tun.pivotHeight;
    const Vec3 dir = unitOrZero(move);
    const float e = r * 0.5f * m * *tun.extendRay;
    if (static_cast<int>(soldierMeshContactPool.size()) <= soldierMeshTestDepth) soldierMeshContactPool.emplace_back();
    SoldierMeshContacts& lists = soldierMeshContactPool[soldierMeshTestDepth];
    lists.clear();
    struct DepthGuard {
        DepthGuard() { ++soldierMeshTestDepth; }
        ~DepthGuard() { --soldierMeshTestDepth; }
    } depthGuard;
    for (int k = 0; k < count; ++k) {
        const Vec3 c(start.x, start.y - v + r + static_cast<float>(k) * spacing, start.z);
        other->collisionMesh->getDistanceToSphere(2, false, T, Tinv, c - dir * e, dir * e + move, r * m, lists.normals,
                                                  lists.points, lists.depths, lists.values, &lists.materials);
    }
    float minDepth = 0.0f;
    IPhysicsNode* otherRoot = rootNodeOf(other);
    WeakPtr<IObject> keepSelf = self->getWeakPtr(), keepOther = other->getWeakPtr();
    const std::vector<Vec3>& normals = lists.normals;
    const std::vector<Vec3>& points = lists.points;
    const std::vector<float>& depths = lists.depths;
    const std::vector<float>& values = lists.values;
    const std::vector<int>& materials = lists.materials;
    const int firstMaterial = materials.empty() ? 0 : materials[0];
    for (std::size_t j = 0; j < depths.size() && j < normals.size() && j < points.size(); ++j) {
        const float s = depths[j];
        if (!(s < 0.0f)) continue;
        minDepth = s < minDepth ? s : minDepth;
        float depth = useMeshNormal ? s : (j < values.size() ? values[j] : s);
        const Vec3 normal = useMeshNormal ? normals[j] : -dir;
        if (m < 1.0f) depth *= *tun.collisionAdjustModifier / m;
        bool underFeet = false;
        Vec3 surface, rel;
        int ownMaterial = 0;
        const int otherMaterial = firstMaterial;
        const Vec3& point = points[j];
        if (m >= 1.0f) {
            ownMaterial = self->collisionMesh ? self->collisionMesh->getMaterialForVertex(1, 0) : 0;
            surface = otherRoot ? otherRoot->getTangentSpeed(point) : Vec3();
            rel = node->getTangentSpeed(point) - surface;
            if ((rel.lengthSq() > 0.0f || otherMaterial == 666) && *tun.takeFallDamage != 0) {
                if (!self->handleCollision(other, rel, normal, point - position, ownMaterial, otherMaterial, nullptr,
                                           nullptr))
                    return minDepth;
                if (!keepSelf.get() || !keepOther.get()) return minDepth;
                if (rel.lengthSq() > 1.0f) hitByMovingObject(surface);
                if (!other->handleCollision(self, -rel, normal, point - other->getAbsolutePosition(), otherMaterial,
                                            ownMaterial, nullptr, nullptr))
                    return minDepth;
                if (!keepSelf.get() || !keepOther.get()) return minDepth;
            }
            if (point.y < start.y - v + r + *tun.feetLevel) {
                underFeet = true;
                if (auto* soldierNode = dynamic_cast<SoldierPhysicsNode*>(node))
                    soldierNode->setCollidingMeshTangentSpeed(surface);
            }
        }
        if (templateClassOf(other) == tcid::GenericProjectile && other->responsePhysics) {
            other->responsePhysics->impulseOn(point - other->getAbsolutePosition(), -rel, normal, -depth, ownMaterial,
                                              otherMaterial);
        } else {
            internalImpulseOn(rel, normal, depth, ownMaterial, otherMaterial, underFeet);
            if (underFeet && normal.y > m_groundNormal.y) {
                m_groundNormal = normal;
                m_onGround = true;
            }
        }
    }
    return minDepth;
}

void SoldierResponsePhysics::checkSoldierVsPoint(IObject* self, IObject* point, float dt) {
    if (!self || !point || !point->physicsNode || !self->physicsNode) return;
    IPlayer* player = shooterOf(point);
    if (player) {
        IObject* vehicle = player->getVehicle();
        if (vehicle && getRootParent(vehicle) == getRootParent(self)) return;
    }
    auto* armour = self->armorComp ? static_cast<IArmorGLComp*>(self->armorComp->queryInterface(IID_IArmorGLComp))
                                   : nullptr;
    if (!armour) return;
    IPhysicsNode* pointNode = point->physicsNode;
    const Vec3 p1 = pointNode->getAbsolutePosition();
    const Vec3 p0 = p1 - pointNode->getLinearIntegrationVelocity() * dt;
    ISoldier* s = soldier();
    Vec3 entry, direction;
    if (s && checkRayEntersSphere(&entry, &direction, p0, p1, self->getAbsolutePosition(), 2.0f))
        s->bulletFlyBy(point, entry, direction);
    const float latency =
        LatencyCompensation::m_isEnabled && player ? LatencyCompensation::getLatency(player) : 0.0f;
    int pose = -1;
    const Mat4 T = self->physicsNode->getLatencyCompensatedTransformation(latency, &pose);
    anim::ISkeleton* skeleton = s ? s->getCollisionSkeleton(pose) : nullptr;
    if (!skeleton) return;
    bumpCollisionStat(4);
    Vec3 hit, hitNormal;
    int material = 0, bone = 0;
    float fraction = 0.0f;
    if (!skeleton->checkRayVsSkeleton(&hit, &hitNormal, &material, &bone, &fraction, p0, p1, T)) return;
    armour->setLastHitBoneIndex(bone, true);
    armour->setLastHitDirection(p1 - p0, true);
    const Vec3 rel = pointNode->getPositionalSpeed() - self->physicsNode->getPositionalSpeed();
    if (auto* pointResponse = dynamic_cast<PointResponsePhysics*>(point->responsePhysics))
        pointResponse->doResponse(point, self, hit, 0.0f, hitNormal, material, nullptr, rel, self->physicsNode);
}

float SoldierResponsePhysics::internal_checkVsTerrain(float, float m) {
    if (!m_enabled || (m_collisionGroups & 0x1) || !m_object) return 0.0f;
    bumpCollisionStat(7);
    ICollisionMesh* mesh = m_object->collisionMesh;
    if (!mesh || !mesh->hasLod(1) || !heightmapCluster) return 0.0f;
    IPhysicsNode* node = m_object->physicsNode;
    if (!node) return 0.0f;
    const SoldierTunables& tun = soldierTunables();
    const Vec3 P = m_object->getAbsolutePosition();
    const Mat4& T = m_object->getAbsoluteTransformation();
    float minDepth = 0.0f, lowest = 3.4028235e38f;
    bool any = false;
    Vec3 C, meanContact;
    int meanCount = 0;
    const int probes = mesh->getVertexCount(1) < 5 ? mesh->getVertexCount(1) : 5;
    const Vec3* vertices = mesh->getVertexVector(1);
    WeakPtr<IObject> keep = m_object->getWeakPtr();
    for (int i = 0; i < probes; ++i) {
        const Vec3 w = P + transformVector(vertices[i] * m, T);
        Vec3 n;
        unsigned char t = 0;
        const float h = heightmapCluster->getHeightAndNormalInWorldCoords(w.x, w.z, n, t);
        float d = w.y - h;
        if (d <= 0.0f) {
            minDepth = d < minDepth ? d : minDepth;
            if (m < 1.0f) d *= *tun.collisionAdjustModifier / m;
            C = Vec3(w.x, h, w.z);
            any = true;
            const Vec3 speed = node->getTangentSpeed(C);
            const int ownMaterial = mesh->getMaterialForVertex(1, i);
            if (speed.lengthSq() > 0.1f && *tun.takeFallDamage != 0) {
                // Landing and fall damage reach the soldier here.
                m_object->handleCollision(nullptr, speed, n, C - P, ownMaterial, t, nullptr, nullptr);
                if (!keep.get() || m_object->isObjectDestroyed()) return minDepth;
            }
            internalImpulseOn(speed, n, d * n.y, ownMaterial, t, i == 0);
            // Every probe that touches counts, not only the foot centre: on a sharp crest or in a
            // narrow valley the soldier rests on its outer probes with the centre just clear of the
            // ground, and without ground under it it could not walk off (as any foot contact with
            // a mesh counts, the flattest touching normal is the ground's).
            if (n.y > m_groundNormal.y) {
                m_onGround = true;
                m_groundNormal = n;
            }
            meanCount = addAdjustVector(&meanContact, &C, meanCount);
        }
        lowest = w.y < lowest ? w.y : lowest;
    }
    if (m < 1.0f) return minDepth;
    const float s = lowest - heightmapCluster->getWaterLevelInWorldCoords(P.x, P.z);
    if (!(s < 0.0f)) {
        node->setUnderWater(0.0f);
        m_floating = false;
    } else {
        if (node->getUnderWater() <= 0.0f) {
            const float water = heightmapCluster->getWaterLevelInWorldCoords(P.x, P.z);
            m_object->handleCollision(nullptr, node->getPositionalSpeed(), Vec3(0, 1, 0), Vec3(0, water - P.y, 0),
                                      mesh->getMaterialForVertex(1, 0), 1, nullptr, nullptr);
            if (!keep.get() || m_object->isObjectDestroyed()) return minDepth;
        }
        node->setUnderWater(-s);
        if (s < -0.3f) {
            const float k = s > -1.0f ? -std::fmin(s * s, 1.0f) : s;
            node->addAccelerationAtRelativePosition(
                Vec3(), Vec3(0.0f, k * basicPhysicsGravity() * node->getGravityModifier(), 0.0f));
        }
        if (-s >= *tun.startFloat) m_floating = true;
        else if (-s < *tun.stopFloat) m_floating = false;
        if (m_floating) {
            m_groundNormal = Vec3(0.0f, 1.0f, 0.0f);
            m_friction = 1.0f;
            m_meanContactSpeed = node->getTangentSpeed(C);
        }
    }
    m_meanTerrainContactPoint = meanContact;
    m_terrainContact = any;
    return minDepth;
}

} // namespace kelo::ruv::world
