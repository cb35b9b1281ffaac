// Line, ray, sphere and pill tests of the object manager.
#include <algorithm>
#include <cmath>

#include "Math/Random.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {
constexpr float kFloatEpsilon = 1.1920929e-07f;
constexpr float kLargest = 3.4028235e38f;

Vec3 normalised(const Vec3& v) {
    const float l2 = v.lengthSq();
    if (std::fabs(l2 - 1.0f) <= kFloatEpsilon) return v;
    if (l2 < kFloatEpsilon) return Vec3();
    return v / std::sqrt(l2);
}

bool usable(const Vec3& s, const Vec3& d) { return isFiniteVec(s) && isFiniteVec(d) && d.lengthSq() > 0.0f; }
} // namespace

bool ObjectManager::collectSegment(const Vec3& start, const Vec3& delta, bool includeDynamic) {
    m_segmentCandidates.clear();
    if (m_staticCuller) m_staticCuller->getObjects(start, delta, m_segmentCandidates);
    if (includeDynamic && m_dynamicCuller) m_dynamicCuller->getObjects(start, delta, m_segmentCandidates);
    return !m_segmentCandidates.empty();
}

void ObjectManager::buildCandidateList(ObjectPredicator* predicator) {
    m_candidates.clear();
    const bool roots = predicator && (predicator->getFlags() & OFRoot);
    const unsigned int flags = predicator ? predicator->getFlags() : 0;
    for (auto& [key, o] : m_segmentCandidates) {
        m_candidates.push_back(o);
        if (!roots) _getChildren(o, flags, m_candidates);
    }
}

bool ObjectManager::intersectLine(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int& hitMaterial,
                                  const Vec3& start, const Vec3& delta, ObjectPredicator* predicator,
                                  bool includeDynamic, bool meshFlag, bool testTerrain, bool terrainFlag) {
    hitObject = nullptr;
    if (!predicator || !usable(start, delta)) return false;
    const float length = delta.length();
    if (!std::isfinite(length)) return false;
    const bool any = collectSegment(start, delta, includeDynamic);
    if (!any && !testTerrain && !terrainFlag) return false;
    buildCandidateList(predicator);
    const Vec3 d = delta / length;
    IObject* best = nullptr;
    float bestDistance = kLargest;
    Vec3 bestPosition, bestNormal;
    for (IObject* o : m_candidates) {
        float distance = 0;
        Vec3 position, normal;
        if (intersectLineWithObject(&distance, &position, &normal, hitMaterial, o, start, d, length, predicator,
                                    bestDistance, meshFlag, m_overrideLineTestLod)) {
            best = o;
            bestDistance = distance;
            bestPosition = position;
            bestNormal = normal;
        }
    }
    m_candidates.clear();
    bool result = best != nullptr;
    hitObject = best;
    if (best) {
        hitPosition = bestPosition;
        hitNormal = bestNormal;
    }
    if (testTerrain && heightmapCluster) {
        Vec3 position, normal;
        float t = 0;
        unsigned char material = 0;
        if (heightmapCluster->intersectRayInWorldCoords(start, start + delta, position, t, normal, material,
                                                        terrainFlag)) {
            const float terrainDistance = (position - start).length();
            if (!best || bestDistance > terrainDistance) {
                hitPosition = position;
                hitNormal = normal;
                hitObject = nullptr;
                result = true;
            }
        }
    }
    m_segmentCandidates.clear();
    return result;
}

bool ObjectManager::intersectPill(std::vector<Vec3>& positions, std::vector<Vec3>& normals, const Vec3& start,
                                  const Vec3& delta, float radius, ObjectPredicator* predicator,
                                  bool includeDynamic) {
    if (!predicator || !usable(start, delta) || !std::isfinite(radius)) return false;
    if (!collectSegment(start, delta, includeDynamic)) return false;
    buildCandidateList(predicator);
    const float length = delta.length();
    const Vec3 d = delta / length;
    for (IObject* o : m_candidates)
        intersectPillWithObject(positions, normals, o, start, d, radius, length, predicator, m_overrideLineTestLod);
    m_candidates.clear();
    m_segmentCandidates.clear();
    return true;
}

bool ObjectManager::intersectLineWithSpheres(IObject*& hitObject, Vec3& hitPosition, Vec3& hitNormal, int&,
                                             const Vec3& start, const Vec3& delta, ObjectPredicator* filter,
                                             ObjectPredicator* stop, float scale) {
    m_candidates.clear();
    if (!isFiniteVec(start) || !isFiniteVec(delta)) return false;
    collectSegment(start, delta, true);
    std::sort(m_segmentCandidates.begin(), m_segmentCandidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (m_segmentCandidates.empty()) return false;
    hitObject = nullptr;
    const float dd = delta.lengthSq();
    bool hit = false;
    for (auto& [key, candidate] : m_segmentCandidates) {
        m_testList.clear();
        if (filter && (filter->getFlags() & OFRoot)) {
            if (filter->predicate(candidate)) m_testList.push_back(candidate);
        } else {
            getChilds(candidate, m_testList, filter, stop);
        }
        for (IObject* x : m_testList) {
            const float r = x->getPhysicBoundingRadius();
            if (!(r > 0.0f)) continue;
            const Vec3 c = x->getAbsolutePosition();
            // The nearest point of the segment to the centre; closeness is its squared
            // distance over r^2 (0 at the centre, 1 on the surface).
            const float t = dd > 0.0f ? std::clamp((c - start).dot(delta) / dd, 0.0f, 1.0f) : 0.0f;
            const Vec3 nearest = start + delta * t;
            const float q = (nearest - c).lengthSq() / (r * r);
            if (!(q < 1.0f)) continue;
            const float chance = ((1.0f - q) * 0.75f + 0.25f) * scale;
            const std::uint32_t raw = static_cast<std::uint32_t>(Rand.getRaw());
            const float u = float(((raw >> 7) | 1u) + 1u) * (1.0f / 16777216.0f);
            if (u <= chance) continue;
            const Vec3 n = normalised(nearest - c);
            hitObject = x;
            hitPosition = c;
            hitNormal = Vec3(-n.z, n.y, n.x);
            hit = true;
            break;
        }
        if (hit) break;
    }
    m_testList.clear();
    m_segmentCandidates.clear();
    return hit;
}

bool ObjectManager::raycast(const Vec3& start, const Vec3& delta, ObjectPredicator* predicator,
                            ObjectPredicator* exclude, unsigned int*) {
    if (!usable(start, delta)) return false;
    if (!collectSegment(start, delta, true)) return false;
    const float length = delta.length();
    const Vec3 d = delta / length;
    bool hit = false;
    for (auto& [key, candidate] : m_segmentCandidates) {
        m_testList.clear();
        if (predicator && (predicator->getFlags() & OFRoot)) {
            if (predicator->predicate(candidate)) m_testList.push_back(candidate);
        } else {
            getChilds(candidate, m_testList, predicator, exclude);
        }
        for (IObject* x : m_testList) {
            if (!x->hasCollisionLod(0)) continue;
            const Vec3 c = x->getAbsolutePosition();
            const float r = x->getVisualBoundingRadius();
            const Vec3 e = start - c;
            const float b = 2.0f * e.dot(d);
            const float disc = b * b - 4.0f * (e.dot(e) - r * r);
            if (disc <= 0.0f) continue;
            float t1 = (std::sqrt(disc) - b) / 2.0f, t0 = (-b - std::sqrt(disc)) / 2.0f;
            if (t1 <= 0.0f || t0 >= length) continue;
            t0 = std::max(t0, 0.0f);
            t1 = std::min(t1, length);
            if (t0 == t1) continue;
            Vec3 normal, position;
            float depth = 0, back = 0;
            int material = 0;
            if (x->collisionMesh->getDistance(0, false, x->getAbsoluteTransformation(), x->getInvAbsoluteTransformation(),
                                              start + d * t0, d * (t1 - t0), normal, position, depth, back, &material,
                                              nullptr, true, false)) {
                hit = true;
                break;
            }
        }
        if (hit) break;
    }
    m_testList.clear();
    m_segmentCandidates.clear();
    return hit;
}

} // namespace kelo::ruv::world
