#include "Physics/Response/RotationalPointResponse.h"

#include <cmath>

#include "Physics/Collision/CollisionStats.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

namespace {

Vec3 cleanSmall(Vec3 v) {
    for (float* c : {&v.x, &v.y, &v.z})
        if (std::fabs(*c) < 0.000001f) *c = 0.0f;
    return v;
}

} // namespace

void RotationalPointResponsePhysics::recordContact(IObject* self, IObject* other, const Vec3& point, float depth,
                                                   const Vec3& normal, int material, IPhysicsNode* n,
                                                   IPhysicsNode* R) {
    const Vec3 q = self->getAbsolutePosition();
    const float s = (point - q).lengthSq();
    if (!(s > m_contactDistanceSq)) return;
    const Vec3 surface = R ? R->getTangentSpeed(point) : Vec3();
    storeContact(s, other, point, q, other->getAbsolutePosition(), cleanSmall(n->getPositionalSpeed() - surface),
                 depth, normal, material);
}

void RotationalPointResponsePhysics::checkVsTerrain(float dt) {
    if ((m_collisionGroups & 0x1) || !m_object || !heightmapCluster) return;
    IPhysicsNode* n = m_object->physicsNode;
    if (!n) return;
    bumpCollisionStat(9);
    const Vec3 p = m_object->getAbsolutePosition();
    const Vec3 d = n->getLinearIntegrationVelocity() * dt;
    const Vec3 o = n->getCenterOfCollisionOffset();
    const float c = p.y + o.y;
    Vec3 normal;
    unsigned char material8 = 0;
    const float h = heightmapCluster->getHeightAndNormalInWorldCoords(p.x, p.z, normal, material8);
    int material = material8;
    float depth = c - h;
    if (depth > 0.0f && n->getUnderWater() <= 0.0f) {
        const float water = heightmapCluster->getWaterLevelInWorldCoords(p);
        if (c <= water) {
            depth = c - water;
            normal = Vec3(0.0f, 1.0f, 0.0f);
            material = 1;
        }
    }
    if (!(depth <= 0.0f) || !(depth * depth > m_contactDistanceSq)) return;
    Vec3 point = p - o;
    point.y += -depth;
    storeContact(depth * depth, nullptr, point, p, Vec3(), cleanSmall(n->getPositionalSpeed()), depth, normal,
                 material);
    if (material == 1) {
        if (d.y > 0.0f) {
            m_underWaterDepth = 0.0f;
            m_contactPoint.y += 0.001f;
        } else {
            m_underWaterDepth = 0.001f;
            m_contactPoint.y -= 0.001f;
        }
        return;
    }
    const float w = heightmapCluster->getWaterLevelInWorldCoords(m_contactPoint) - m_contactPoint.y;
    m_underWaterDepth = w > 0.0f ? w : 0.0f;
    n->setUnderWater(m_underWaterDepth);
}

void RotationalPointResponsePhysics::checkObjectVsObject(IObject* self, IObject* other, float dt, bool) {
    if (!self || !other || !other->hasCollisionLod(0) || !other->collisionMesh) return;
    IPhysicsNode* n = self->physicsNode;
    if (!n) return;
    bumpCollisionStat(8);
    // The other's root may have no node: it counts as not moving.
    IPhysicsNode* R = rootNodeOf(other);
    const Vec3 v = n->getLinearIntegrationVelocity() - (R ? R->getLinearIntegrationVelocity() : Vec3());
    const Vec3 d = v * dt;
    const Vec3 q = self->getAbsolutePosition();
    IObject* selfRoot = getRootParent(self);
    const Vec3 Q = selfRoot ? selfRoot->getAbsolutePosition() : q;
    const Vec3 dir = (q - Q) + d;
    const Vec3 start = q - dir;
    ICollisionMesh* mesh = other->collisionMesh;
    const Mat4& T = other->getAbsoluteTransformation();
    const Mat4& Tinv = other->getInvAbsoluteTransformation();
    Vec3 normal, point;
    float depth = 0.0f, back = 0.0f;
    int material = 0;
    const float gravity = basicPhysicsGravity();

    if (templateClassOf(self) != tcid::GenericProjectile) {
        if (!mesh->getDistance(0, false, T, Tinv, start, dir, normal, point, depth, back, &material, nullptr, true,
                               false))
            return;
        self->setAbsolutePosition(point);
        Vec3 speed = n->getPositionalSpeed();
        if (normal.y > 0.0f && speed.y < 0.0f) {
            // A slow fall stops; a fast one loses one tick of gravity along the normal.
            const float a = gravity / 30.0f * normal.y;
            speed.y = speed.y - (speed.y > a ? speed.y : a);
            n->setPositionalSpeed(speed);
        }
        recordContact(self, other, point, depth, normal, material, n, R);
        return;
    }

    const Vec3 offset = n->getCenterOfCollisionOffset();
    // Resting on the surface of the pending contact: held by a counter-acceleration.
    const float vn = n->getPositionalSpeed().dot(m_contactNormal);
    if (n->getPositionalAcceleration().dot(m_contactNormal) < 0.0f && vn > gravity / 30.0f * 0.5f * 1.5f &&
        vn < 0.01f) {
        if (mesh->getDistance(0, false, T, Tinv, q + offset, Vec3(0.0f, 2.0f * gravity / 900.0f, 0.0f), normal, point,
                              depth, back, &material, nullptr, true, false)) {
            point.y += g_projPrecision;
            self->setAbsolutePosition(point - offset);
            const float f = (materialFriction(m_ownMaterial) + materialFriction(m_otherMaterial)) * 0.5f;
            const Vec3 slide = (n->getPositionalSpeed() - m_contactNormal * vn) * (1.0f - (f < 1.0f ? f : 1.0f));
            n->setPositionalSpeed(slide);
            n->addAccelerationAtRelativePosition(Vec3(), m_contactNormal * -gravity);
            return;
        }
    }

    // Sweep with sliding: the terrain first, then the other's mesh, at most four hits.
    Vec3 from = start + offset;
    Vec3 way = dir;
    const float len = dir.length();
    Vec3 lastPoint, lastNormal, settled;
    float lastDepth = 0.0f;
    int lastMaterial = 0;
    bool hitAny = false;
    for (int hits = 0; hits <= g_maxProjCollisionCount; ++hits) {
        Vec3 hitPoint, hitNormal;
        float hitDepth = 0.0f, hitBack = 0.0f;
        int hitMaterial = 0;
        bool hit = false;
        if (hits == 0 && heightmapCluster) {
            unsigned char m8 = 0;
            hit = heightmapCluster->intersectRayInWorldCoords(from, from + way, hitPoint, hitDepth, hitNormal, m8,
                                                              false);
            hitMaterial = m8;
        }
        if (!hit)
            hit = mesh->getDistance(0, false, T, Tinv, from, way, hitNormal, hitPoint, hitDepth, hitBack, &hitMaterial,
                                    nullptr, true, false);
        if (!hit) break;
        hitAny = true;
        const Vec3 u = normalizedFallback(way);
        settled = hitPoint - u * g_projPrecision;
        lastPoint = hitPoint;
        lastNormal = hitNormal;
        lastDepth = hitDepth;
        lastMaterial = hitMaterial;
        if (hits == g_maxProjCollisionCount) break;
        Vec3 rest = (from + way) - settled;
        rest -= hitNormal * hitNormal.dot(rest);
        if (!(len > 0.0f) || rest.length() / len < g_maxProjCollisionDepth) break;
        from = settled;
        way = rest;
    }
    if (!hitAny) return;
    self->setAbsolutePosition(settled - offset);
    recordContact(self, other, lastPoint, lastDepth, lastNormal, lastMaterial, n, R);
}

void RotationalPointResponsePhysics::solveImpulse(IPhysicsNode* node) {
    if (m_contactDistanceSq < 0.0f || !m_object) return;
    m_ownMaterial = m_object->getMaterial();
    IObject* other = m_contactObject.get();
    const Vec3 v = m_contactRelativeSpeed;
    const Vec3 normal = m_contactNormal;
    const float depth = m_contactDepth;
    const int own = m_ownMaterial, theirs = m_otherMaterial;
    WeakPtr<IObject> self = m_object->getWeakPtr();
    m_object->handleCollision(other, v, normal, m_contactPoint - m_contactOwnPosition, own, theirs, nullptr, nullptr);
    clearContact();
    if (!self.get() || !node) return;
    node->setUnderWater(m_underWaterDepth);
    IMaterial* material = materialManager ? materialManager->getMaterialPtr(static_cast<unsigned int>(theirs)) : nullptr;
    if (material && material->getHasWaterPhysics()) return;
    node->setAbsolutePosition(node->getAbsolutePosition() - normal * depth);
    const float k = -v.dot(normal);
    const float e = (materialElasticity(own) + materialElasticity(theirs)) * 0.5f;
    float f = (materialFriction(own) + materialFriction(theirs)) * 0.5f;
    f = f < 1.0f ? f : 1.0f;
    const Vec3 speed = normal * (e * k) + (v + normal * k) * (1.0f - f);
    node->setPositionalSpeed(speed);
    float c = speed.lengthSq();
    c = c < 1.0f ? c : 1.0f;
    if (c < 0.1f) c = 0.0f;
    node->setRotationalSpeed(node->getRotationalSpeed() * -c);
}

} // namespace kelo::ruv::world
