// The object manager's render queries: objects in a frustum or around a point, with their
// drawable descendants and a box grown around them, for a program that draws the world.
#include "Math/BoundingBox.h"
#include "Math/Frustum.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/ICuller.h"
#include "Scene/Object/IGeometry.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

namespace {
constexpr std::uint32_t OFSphereBounded = 0x4000000; // set on a continuously turning bundle's root

IGeometry* renderGeometryOf(IObject* o) {
    return static_cast<IGeometry*>(o->queryComponent(IID_IGeometry, IID_IGeometry));
}

// The object's collision box of level 0 in world space; false without that level.
bool worldCollisionBox(IObject* o, BoundingBox& out) {
    if (!o->collisionMesh) return false;
    const LocalBoundingBox* local = o->collisionMesh->findBoundingBox(0);
    if (!local) return false;
    out.initWithLocalBoundingBox(*local);
    out.transform(o->getAbsoluteTransformation());
    return true;
}

void growByCollisionBox(LocalBoundingBox* box, IObject* o) {
    BoundingBox world;
    if (box && worldCollisionBox(o, world)) box->expand(world);
}

void growByCube(LocalBoundingBox& box, const Vec3& centre, float half) {
    box.expand(centre - Vec3(half, half, half));
    box.expand(centre + Vec3(half, half, half));
}

bool sphereBounded(IObject* o) {
    IGeometry* g = renderGeometryOf(o);
    return (g && g->useSphereBounds()) || (o->flags & OFSphereBounded);
}
} // namespace

void ObjectManager::getStaticObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out,
                                                 LocalBoundingBox* box, ObjectPredicator* predicator,
                                                 unsigned int mode, bool withChildren) {
    getObjectsFromGridRendInternal(frustum, out, box, predicator, mode, true, withChildren);
}

void ObjectManager::getDynamicObjectsFromGridRend(const Frustum& frustum, std::vector<IObject*>& out,
                                                  LocalBoundingBox* box, ObjectPredicator* predicator,
                                                  unsigned int mode, bool withChildren) {
    getObjectsFromGridRendInternal(frustum, out, box, predicator, mode, false, withChildren);
}

void ObjectManager::getStaticObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                                 LocalBoundingBox* box, ObjectPredicator* predicator,
                                                 unsigned int mode, bool withChildren) {
    getObjectsFromGridRendInternal(centre, radius, out, box, predicator, mode, true, withChildren);
}

void ObjectManager::getDynamicObjectsFromGridRend(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                                  LocalBoundingBox* box, ObjectPredicator* predicator,
                                                  unsigned int mode, bool withChildren) {
    getObjectsFromGridRendInternal(centre, radius, out, box, predicator, mode, false, withChildren);
}

void ObjectManager::getObjectsFromGridRendInternal(const Frustum& frustum, std::vector<IObject*>& out,
                                                   LocalBoundingBox* box, ObjectPredicator* predicator,
                                                   unsigned int mode, bool isStatic, bool withChildren) {
    m_inside.clear();
    m_crossing.clear();
    ICuller* first = isStatic ? m_staticCuller : m_dynamicCuller;
    ICuller* second = isStatic ? m_noCollisionCuller : m_noCollisionDynamicCuller;
    if (first) first->getObjects(frustum, m_inside, m_crossing, predicator);
    if (second) second->getObjects(frustum, m_inside, m_crossing, predicator);
    for (IObject* o : m_crossing) {
        if (mode == 0) {
            m_inside.push_back(o);
            continue;
        }
        if (!frustum.inside(o->getAbsolutePosition(), o->getVisualBoundingRadius())) continue;
        if (mode == 2) {
            IGeometry* g = renderGeometryOf(o);
            if (!(g && g->useSphereBounds())) {
                BoundingBox world;
                if (!worldCollisionBox(o, world) || !world.inside(frustum)) continue;
            }
        }
        m_inside.push_back(o);
    }
    getObjectsFromGridRendInternal(out, box, predicator, mode, isStatic, withChildren);
}

void ObjectManager::getObjectsFromGridRendInternal(const Vec3& centre, float radius, std::vector<IObject*>& out,
                                                   LocalBoundingBox* box, ObjectPredicator* predicator,
                                                   unsigned int mode, bool isStatic, bool withChildren) {
    m_inside.clear();
    m_crossing.clear();
    if (isFiniteVec(centre) && __builtin_isfinite(radius)) {
        ICuller* first = isStatic ? m_staticCuller : m_dynamicCuller;
        ICuller* second = isStatic ? m_noCollisionCuller : m_noCollisionDynamicCuller;
        if (first) first->getObjects(centre, radius, m_inside, predicator);
        if (second) second->getObjects(centre, radius, m_inside, predicator);
    }
    getObjectsFromGridRendInternal(out, box, predicator, mode, isStatic, withChildren);
}

void ObjectManager::getObjectsFromGridRendInternal(std::vector<IObject*>& out, LocalBoundingBox* box,
                                                   ObjectPredicator* predicator, unsigned int, bool,
                                                   bool withChildren) {
    if (box && box->radius == 0.0f && !m_inside.empty()) {
        const Vec3 p = m_inside.front()->getAbsolutePosition();
        *box = LocalBoundingBox(p - Vec3(0.1f, 0.1f, 0.1f), p + Vec3(0.1f, 0.1f, 0.1f));
        box->calcRadius();
    }
    for (IObject* o : m_inside) {
        out.push_back(o);
        if (!withChildren) {
            if (!box) continue;
            if (sphereBounded(o))
                growByCube(*box, o->getAbsolutePosition(), o->getVisualBoundingRadius() * 1.4142135f);
            else
                growByCollisionBox(box, o);
            continue;
        }
        growByCollisionBox(box, o);
        if ((o->flags & OFHasChildren) && o->getChild()) addChildrenRend(o->getChild(), out, box, predicator);
    }
}

void ObjectManager::addChildrenRend(const std::vector<IObject*>& objects, std::vector<IObject*>& out,
                                    LocalBoundingBox* box, ObjectPredicator* predicator) {
    if (box && box->radius == 0.0f && !objects.empty()) {
        const Vec3 p = objects.front()->getAbsolutePosition();
        *box = LocalBoundingBox(p - Vec3(0.1f, 0.1f, 0.1f), p + Vec3(0.1f, 0.1f, 0.1f));
        box->calcRadius();
    }
    for (IObject* o : objects) {
        out.push_back(o);
        growByCollisionBox(box, o);
        if ((o->flags & OFHasChildren) && o->getChild()) addChildrenRend(o->getChild(), out, box, predicator);
    }
}

void ObjectManager::addChildrenRend(IObject* first, std::vector<IObject*>& out, LocalBoundingBox* box,
                                    ObjectPredicator* predicator) {
    for (IObject* node = first; node; node = node->getNextSibling()) {
        if (node->flags & OFDisabled) continue;
        if ((node->geometry || node->getGeometryPart()) && (!predicator || predicator->predicate(node))) out.push_back(node);
        growByCollisionBox(box, node);
        addChildrenRend(node->getChild(), out, box, predicator);
    }
}

} // namespace kelo::ruv::world
