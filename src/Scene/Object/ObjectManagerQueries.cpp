// The object manager's region queries over its cullers.
#include <cmath>

#include "Core/Debug.h"
#include "Math/Frustum.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/ICullCamera.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {
bool rootsOnly(ObjectPredicator* p) { return p && (p->getFlags() & OFRoot); }

// The enabled objects of the sibling chain from first and below, depth first.
void addChildObjects(IObject* first, std::vector<IObject*>& out, ObjectPredicator* predicator) {
    for (IObject* o = first; o; o = o->getNextSibling()) {
        if (o->flags & OFDisabled) continue;
        if (!predicator || predicator->predicate(o)) out.push_back(o);
        addChildObjects(o->getChild(), out, predicator);
    }
}

void expandChildren(std::vector<IObject*>& out, std::size_t from, ObjectPredicator* predicator) {
    if (rootsOnly(predicator)) return;
    const std::size_t found = out.size();
    for (std::size_t i = from; i < found; ++i) {
        IObject* o = out[i];
        if ((o->flags & OFHasChildren) && o->getChild()) addChildObjects(o->getChild(), out, predicator);
    }
}

bool finite(float v) { return std::isfinite(v); }
} // namespace

const ObjectIdMap& ObjectManager::getAllObjectsFromGrid() {
    m_grid.clear();
    for (auto& [id, o] : m_registry)
        if (!o->getParent() && (o->flags & OFInGrid)) m_grid.emplace(id, o);
    return m_grid;
}

void ObjectManager::getObjectsFromGrid(std::vector<IObject*>& out, ObjectPredicator* predicator) {
    for (auto& [id, o] : getAllObjectsFromGrid())
        if (!predicator || predicator->predicate(o)) out.push_back(o);
}

void ObjectManager::radiusQuery(bool collision, bool append, const Vec3& centre, float radius,
                                std::vector<IObject*>& out, ObjectPredicator* predicator) {
    const std::size_t from = append ? out.size() : 0;
    if (!append) out.clear();
    if (!isFiniteVec(centre) || !finite(radius)) return;
    ICuller* first = collision ? m_staticCuller : m_noCollisionCuller;
    ICuller* second = collision ? m_dynamicCuller : m_noCollisionDynamicCuller;
    if (append) {
        if (first) first->appendGetObjects(centre, radius, out, predicator);
        if (second) second->appendGetObjects(centre, radius, out, predicator);
    } else {
        if (first) first->getObjects(centre, radius, out, predicator);
        if (second) second->getObjects(centre, radius, out, predicator);
    }
    expandChildren(out, from, predicator);
}

void ObjectManager::getObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator) {
    radiusQuery(true, false, centre, radius, out, predicator);
}

void ObjectManager::getNoCollisionObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                                  ObjectPredicator* predicator) {
    radiusQuery(false, false, centre, radius, out, predicator);
}

void ObjectManager::appendGetObjectsFromGrid(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                             ObjectPredicator* predicator) {
    KZR_LOG << "staticCuller doesn't support this, Do not use it.";
    radiusQuery(true, true, centre, radius, out, predicator);
}

void ObjectManager::clearGetObjectsFromGrid() {
    if (m_dynamicCuller) m_dynamicCuller->clearGetObjects();
}

void ObjectManager::getObjectsInBoxFromGrid(const Vec3& min, const Vec3& max, std::vector<IObject*>& out,
                                            ObjectPredicator* predicator) {
    for (ICuller* c : {m_staticCuller, m_dynamicCuller, m_noCollisionCuller, m_noCollisionDynamicCuller})
        if (c) c->getObjects(min, max, out, predicator);
}

void ObjectManager::frustumQuery(bool collision, const Frustum& frustum, std::vector<IObject*>& out,
                                 ObjectPredicator* predicator, bool exact) {
    m_inside.clear();
    m_crossing.clear();
    ICuller* first = collision ? m_staticCuller : m_noCollisionCuller;
    ICuller* second = collision ? m_dynamicCuller : m_noCollisionDynamicCuller;
    if (first) first->getObjects(frustum, m_inside, m_crossing, predicator);
    if (second) second->getObjects(frustum, m_inside, m_crossing, predicator);
    for (IObject* o : m_crossing)
        if (!exact || frustum.inside(o->getAbsolutePosition(), o->getVisualBoundingRadius())) m_inside.push_back(o);
    (void)out;
}

void ObjectManager::getObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator, bool exact, float, float fade) {
    frustumQuery(true, frustum, out, predicator, exact);
    if (rootsOnly(predicator)) {
        out.insert(out.end(), m_inside.begin(), m_inside.end());
        return;
    }
    addFrustumResults(frustum, out, predicator, fade);
}

void ObjectManager::getNoCollisionObjectsFromGrid(const Frustum& frustum, std::vector<IObject*>& out,
                                                  ObjectPredicator* predicator, bool exact, float, float fade) {
    frustumQuery(false, frustum, out, predicator, exact);
    if (rootsOnly(predicator)) {
        out.insert(out.end(), m_inside.begin(), m_inside.end());
        return;
    }
    addFrustumResults(frustum, out, predicator, fade);
}

void ObjectManager::addFrustumResults(const Frustum& frustum, std::vector<IObject*>& out,
                                      ObjectPredicator* predicator, float fade) {
    out.clear();
    if (!m_cullCamera) {
        // No camera to fade by: every found root counts, with its enabled children.
        out.insert(out.end(), m_inside.begin(), m_inside.end());
        expandChildren(out, 0, predicator);
        return;
    }
    const float lodScale = m_cullCamera->getLodScale();
    CullConsts main;
    main.minDistanceSq = m_minCullDistance * m_minCullDistance * lodScale;
    main.viewDistance = m_cullCamera->getViewDistance();
    main.lodFactor = lodScale * 10.0f;
    main.camera = frustum.cameraMatrix.getTranslation();
    main.fadeStep = fade;
    CullConsts second = main;
    for (IObject* o : m_inside) {
        setObjectCullConsts(o, main, second);
        cullAndAddObjectHierarchy(o, out, predicator, main, second);
    }
}

void ObjectManager::getObjectsFromGridNoCullConst(const Frustum& frustum, std::vector<IObject*>& out,
                                                  ObjectPredicator* predicator, bool exact, float, float) {
    frustumQuery(true, frustum, out, predicator, exact);
    if (!rootsOnly(predicator)) out.clear();
    out.insert(out.end(), m_inside.begin(), m_inside.end());
}

void ObjectManager::getObjectsFromGrid(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                                       ObjectPredicator* predicator, bool lineTest, int lod, bool firstHit) {
    m_segmentCandidates.clear();
    out.clear();
    if (!isFiniteVec(start) || !isFiniteVec(delta)) return;
    if (m_staticCuller) m_staticCuller->getObjects(start, delta, m_segmentCandidates);
    if (m_dynamicCuller) m_dynamicCuller->getObjects(start, delta, m_segmentCandidates);
    out.reserve(m_segmentCandidates.size());
    for (auto& [key, o] : m_segmentCandidates) {
        if (predicator && !predicator->predicate(o)) continue;
        if (!lineTest) {
            out.push_back(o);
            continue;
        }
        if (!o->hasCollisionLod(lod)) continue;
        Vec3 normal, position;
        float depth = 0, back = 0;
        int material = 0;
        if (!o->collisionMesh->getDistance(lod, false, o->getAbsoluteTransformation(), o->getInvAbsoluteTransformation(),
                                           start, delta, normal, position, depth, back, &material, nullptr, true,
                                           false))
            continue;
        out.push_back(o);
        if (firstHit) break;
    }
    m_segmentCandidates.clear();
}

void ObjectManager::getObjectsFromGridWithLatency(const Vec3& start, const Vec3& delta, std::vector<IObject*>& out,
                                                  ObjectPredicator* predicator) {
    m_segmentCandidates.clear();
    out.clear();
    if (!latencyCompensationEnabled) {
        KZR_LOG << "ObjectManager: a latency-compensated query while latency compensation is off";
        return;
    }
    if (!isFiniteVec(start) || !isFiniteVec(delta)) return;
    if (m_staticCuller) m_staticCuller->getObjects(start, delta, m_segmentCandidates);
    if (m_latencyCuller) m_latencyCuller->getObjects(start, delta, m_segmentCandidates);
    for (auto& [key, o] : m_segmentCandidates)
        if (!predicator || predicator->predicate(o)) out.push_back(o);
    m_segmentCandidates.clear();
}

// Five points fanned around direction x scale x 1.1 from origin, turned about the vertical
// axis by -22.5 to 13.5 degrees in steps of 9.
void ObjectManager::getSamplePoints(Vec3& direction, Vec3& origin, float scale, std::vector<Vec3>& out) {
    static const float angles[] = {-22.5f, -13.5f, -4.5f, 4.5f, 13.5f};
    const Vec3 reach = direction * scale * 1.1f;
    Mat4 turn;
    for (float angle : angles) out.push_back(origin + transformVector(reach, setRotateYDeg(turn, angle)));
}

} // namespace kelo::ruv::world
