#include "Scene/Object/ObjectUtilities.h"

#include "Scene/Object/Vars.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"

namespace kelo::ruv::world {

IObject* getRootParent(const IObject* obj) {
    if (!obj) return nullptr;
    IObject* self = const_cast<IObject*>(obj);
    if (obj->flags & OFRoot) return self->cachedRoot = self;
    if (obj->cachedRoot) return obj->cachedRoot;
    // Walk up without recursion; fill the cache on the way back.
    IObject* top = self;
    while (top->parent && !(top->flags & OFRoot)) {
        if (top->cachedRoot && top != self) {
            top = top->cachedRoot;
            break;
        }
        top = top->parent;
    }
    for (IObject* o = self; o && o != top; o = o->parent) o->cachedRoot = top;
    top->cachedRoot = top;
    return top;
}

void setBoundRadiusIsDirty(IObject* obj) {
    if (!obj) return;
    IObject* top = obj;
    for (IObject* o = obj; o; o = o->parent) {
        o->flags |= OFVisualRadiusDirty | OFRadiusChanged | OFPhysicRadiusDirty;
        top = o;
    }
    if (objectManager) objectManager->refreshGridObject(top);
}

namespace {
// Registered for the console; nothing reads it.
[[maybe_unused]] const int* const drawTestRay = Vars::getInt("debug-draw-test-ray", 0);

void updateDescendants(IObject* first, std::uint32_t set, std::uint32_t clear) {
    for (IObject* c = first; c; c = c->nextSibling) {
        c->updateFlags(set, clear);
        updateDescendants(c->firstChild, set, clear);
    }
}
} // namespace

void updateFlagsRecursive(IObject* obj, std::uint32_t set, std::uint32_t clear) {
    if (!obj) return;
    obj->updateFlags(set, clear);
    updateDescendants(obj->firstChild, set, clear);
}

} // namespace kelo::ruv::world

// ---------------------------------------------------------------------------------------------
#include <cmath>

#include "Animation/BoneAnimation/ISkeleton.h"
#include "Core/Debug.h"
#include "Physics/IPhysicsNode.h"
#include "IO/Network/INetworkable.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

IObject* findClosestParentHavingNetworkable(IObject* obj) {
    for (IObject* o = obj; o; o = o->getParent())
        if (o->getNetworkable()) return o;
    return nullptr;
}

void getChilds(IObject* obj, std::vector<IObject*>& out, ObjectPredicator* predicator, ObjectPredicator* exclude) {
    if (!obj) return;
    if (exclude && exclude->predicate(obj)) return;
    if (!predicator || predicator->predicate(obj)) out.push_back(obj);
    for (IObject* c = obj->getChild(); c; c = c->getNextSibling()) getChilds(c, out, predicator, exclude);
}

IObject* findFirstMatchingChild(IObject* obj, unsigned int classId) {
    if (!obj) return nullptr;
    for (IObject* c = obj->getChild(); c; c = c->getNextSibling()) {
        if (c->getClassID() == classId) return c;
        if (IObject* below = findFirstMatchingChild(c, classId)) return below;
    }
    return nullptr;
}

IObject* findObjectWithName(IObject* obj, const std::string& name) {
    // Each object is tested, then its later siblings (each the same way), then its first
    // child: all siblings first, then the children of the last sibling back to the first.
    std::vector<IObject*> chain;
    for (IObject* o = obj; o; o = o->getNextSibling()) {
        if (o->getTemplate() && o->getTemplate()->getName() == name) return o;
        chain.push_back(o);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (IObject* c = (*it)->getChild())
            if (IObject* found = findObjectWithName(c, name)) return found;
    return nullptr;
}

IObject* findClosestChildOfType(IObject* root, IObject* obj, unsigned int templateClassId) {
    for (IObject* o = obj; o; o = o->getParent()) {
        if (o->getTemplate() && o->getTemplate()->getClassID() == templateClassId) return o;
        if (o == root) return root;
    }
    return nullptr; // the chain ended without reaching root: obj is not under it
}

bool getChildIndexOfType(IObject* obj, IObject* target, unsigned int templateClassId, int& index) {
    if (!obj) return false;
    if (obj == target) return true;
    for (IObject* c = obj->getChild(); c; c = c->getNextSibling()) {
        if (!c->getTemplate() || c->getTemplate()->getClassID() != templateClassId) continue;
        ++index;
        if (getChildIndexOfType(c, target, templateClassId, index)) return true;
    }
    return false;
}

IObject* findChildTypeIndex(IObject* obj, int wanted, unsigned int templateClassId, int& counter) {
    if (!obj) return nullptr;
    if (counter == wanted) return obj;
    for (IObject* c = obj->getChild(); c; c = c->getNextSibling()) {
        if (!c->getTemplate() || c->getTemplate()->getClassID() != templateClassId) continue;
        ++counter;
        if (IObject* found = findChildTypeIndex(c, wanted, templateClassId, counter)) return found;
    }
    return nullptr;
}

void _getChildren(IObject* object, unsigned int flags, std::vector<IObject*>& out) {
    if (!object) return;
    // Iterative over the sibling chain; recursive only into children.
    for (IObject* s = object->getNextSibling(); s; s = s->getNextSibling()) {
        if ((s->flags & flags) == flags) out.push_back(s);
        if (IObject* c = s->getChild()) {
            if ((c->flags & flags) == flags) out.push_back(c);
            _getChildren(c, flags, out);
        }
    }
    if (IObject* c = object->getChild()) {
        if ((c->flags & flags) == flags) out.push_back(c);
        _getChildren(c, flags, out);
    }
}

IObjectTemplateComponent* getActiveTemplateComponent(unsigned int iid) {
    IObjectTemplate* active = objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
    if (!active || !active->queryImplementation(CID_ObjectTemplate)) return nullptr;
    return active->queryComponent(iid);
}

void* getActiveTemplateComponent(unsigned int iid, unsigned int implementationIid) {
    IObjectTemplateComponent* c = getActiveTemplateComponent(iid);
    if (!c) return nullptr;
    auto* view = static_cast<IObjectTemplateComponent*>(c->queryInterface(IID_IObjectTemplateComponent));
    return view ? view->queryImplementation(implementationIid) : nullptr;
}

IObject* checkIfRayHitAnyObject(Vec3 from, Vec3 to, IObject* ignore, bool ignoreSoldiers) {
    if (!objectManager) return nullptr;
    LineTestPredicator filter(OFCollision, getRootParent(ignore), ignoreSoldiers);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    objectManager->intersectLine(hit, position, normal, material, from, to - from, &filter, true, false, false, true);
    if (hit && ignoreSoldiers && hit->getTemplate() && hit->getTemplate()->getClassID() == CID_SoldierTemplate)
        return nullptr;
    return hit;
}

bool checkIfRayHitAnyObjectOrGround(const Vec3& from, const Vec3& to, const IObject* ignore, IObject*& hit,
                                    bool testTerrain, bool terrainFlag, bool ignoreSoldiers, Vec3* hitPosition) {
    hit = nullptr;
    if (!objectManager) return false;
    LineTestPredicator filter(OFCollision, getRootParent(ignore), ignoreSoldiers);
    Vec3 position, normal;
    int material = 0;
    const bool result = objectManager->intersectLine(hit, position, normal, material, from, to - from, &filter, true,
                                                     false, testTerrain, terrainFlag);
    if (result && hitPosition) *hitPosition = position;
    if (hit && ignoreSoldiers && hit->getTemplate() && hit->getTemplate()->getClassID() == CID_SoldierTemplate) {
        hit = nullptr;
        return false;
    }
    return result;
}

bool isObjectCloseToGround(IObject* obj, Vec3& normal, float tolerance) {
    if (!obj) return false;
    const Vec3 p = obj->getAbsolutePosition();
    const float r = obj->getPhysicBoundingRadius();
    if (heightmapCluster) {
        unsigned char material = 0;
        const float h = heightmapCluster->getHeightAndNormalInWorldCoords(p.x, p.z, normal, material);
        if (h > p.y - r + tolerance) return true;
    }
    if (checkIfRayHitAnyObject(p, p - Vec3(0, r - tolerance, 0), obj, true)) {
        normal = Vec3(0, 1, 0);
        return true;
    }
    return false;
}

namespace {
// Clips the segment to the sphere around the object's centre: false when it misses.
bool sphereClip(IObject* object, float r, const Vec3& s, const Vec3& d, float length, float& t0, float& t1) {
    const Vec3 e = s - object->getAbsolutePosition();
    const float b = 2.0f * e.dot(d);
    const float disc = b * b - 4.0f * (e.dot(e) - r * r);
    if (!(disc > 0.0f)) return false;
    const float root = std::sqrt(disc);
    t1 = (root - b) / 2.0f;
    t0 = (-b - root) / 2.0f;
    if (t1 <= 0.0f || t0 >= length) return false;
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, length);
    return t0 != t1;
}

bool isSoldier(IObject* o) { return o->getTemplate() && o->getTemplate()->getClassID() == CID_SoldierTemplate; }
} // namespace

bool intersectLineWithObject(float* distance, Vec3* position, Vec3* normal, int& material, IObject* object, Vec3 s,
                             Vec3 d, float length, ObjectPredicator* predicator, float maxDistance, bool meshFlag,
                             int lod) {
    if (!object || (predicator && !predicator->predicate(object))) return false;
    if (lod == -1) lod = 0;
    const bool soldier = isSoldier(object);
    if (!soldier && !object->hasCollisionLod(lod)) return false;
    float t0 = 0, t1 = 0;
    if (!sphereClip(object, object->getPhysicBoundingRadius(), s, d, length, t0, t1)) return false;
    const Vec3 a = s + d * t0, b = s + d * t1;
    Vec3 pos, nor;
    if (soldier) {
        auto* view = static_cast<ISoldier*>(object->queryInterface(IID_ISoldier));
        anim::ISkeleton* skeleton = view ? view->getCollisionSkeleton(-1) : nullptr;
        int bone = 0, part = 0;
        float dist = 0;
        if (!skeleton || !skeleton->checkRayVsSkeleton(&pos, &nor, &bone, &part, &dist, a, b,
                                                       object->getAbsoluteTransformation()))
            return false;
    } else {
        float depth = 0, back = 0;
        if (!object->collisionMesh->getDistance(lod, false, object->getAbsoluteTransformation(),
                                                object->getInvAbsoluteTransformation(), a, b - a, nor, pos, depth,
                                                back, &material, nullptr, true, meshFlag))
            return false;
    }
    const float dist = (pos - s).length();
    if (!(maxDistance > dist)) return false;
    if (predicator && !predicator->predicateSurface(material)) return false;
    if (distance) *distance = dist;
    if (position) *position = pos;
    if (normal) *normal = nor;
    return true;
}

bool intersectPillWithObject(std::vector<Vec3>& positions, std::vector<Vec3>& normals, IObject* object, Vec3 s,
                             Vec3 d, float radius, float length, ObjectPredicator* predicator, int lod) {
    if (!object || (predicator && !predicator->predicate(object))) return false;
    if (lod == -1) lod = 0;
    if (!isSoldier(object) && !object->hasCollisionLod(lod)) return false;
    if (!object->collisionMesh) return false;
    float t0 = 0, t1 = 0;
    if (!sphereClip(object, object->getPhysicBoundingRadius(), s, d, length, t0, t1)) return false;
    std::vector<float> depths, values;
    return object->collisionMesh->getDistanceToSphere(lod, true, object->getAbsoluteTransformation(),
                                                      object->getInvAbsoluteTransformation(), s + d * t0,
                                                      d * (t1 - t0), radius, normals, positions, depths, values,
                                                      nullptr);
}

} // namespace kelo::ruv::world

// Overlap tests -------------------------------------------------------------------------------

namespace kelo::ruv::world {

IObject* (*getNextResponseChild)(IResponsePhysics* response) = nullptr;

namespace {
constexpr unsigned int CID_GenericProjectileTemplate = 38201;

bool templateOfClass(IObject* o, unsigned int cid) { return o->getTemplate() && o->getTemplate()->getClassID() == cid; }

// Segments from the placement's origin to each vertex of the mesh's level 1, placed by m,
// against the object's mesh at the given level.
bool verticesHit(ICollisionMesh* mesh, const Mat4& m, IObject* obj, int lod) {
    const int count = mesh->getVertexCount(1);
    const Vec3* vertices = mesh->getVertexVector(1);
    if (!vertices) return false;
    const Vec3 origin = m.getTranslation();
    for (int i = 0; i < count; ++i) {
        Vec3 normal, position;
        float depth = 0, back = 0;
        int material = 0;
        if (obj->collisionMesh->getDistance(lod, false, obj->getAbsoluteTransformation(),
                                            obj->getInvAbsoluteTransformation(), origin,
                                            transformVector(vertices[i], m), normal, position, depth, back, &material,
                                            nullptr, true, false))
            return true;
    }
    return false;
}
} // namespace

bool checkIfObjectIntersectsObject(IObject* a, IObject* b) {
    if (!a || !b || !a->responsePhysics || !b->responsePhysics) return false;
    const unsigned int kind = b->responsePhysics->getClassID();
    if (kind == CID_SoldierResponsePhysics) return checkIfObjectIntersectsSoldier(a, b, false);
    if (kind != CID_ResponsePhysics && kind != CID_StaticResponsePhysics) return false;
    if (!a->hasCollisionLod(1) || templateOfClass(a, CID_GenericProjectileTemplate) || !b->hasCollisionLod(1))
        return false;
    return verticesHit(a->collisionMesh, a->getAbsoluteTransformation(), b, 1);
}

bool checkIfObjectIntersects(ICollisionMesh* mesh, const Mat4& m, IObject* obj) {
    if (!obj || !obj->responsePhysics) return false;
    if (!mesh) {
        KZR_LOG << "checkIfObjectIntersects: no collision mesh given";
        return false;
    }
    if (!mesh->hasLod(1) || !obj->hasCollisionLod(2)) return false;
    return verticesHit(mesh, m, obj, 2);
}

bool _checkIfObjectIntersectsSoldier(IObject* obj, IObject* soldier, bool spanHeights) {
    if (!obj || !soldier || !obj->hasCollisionLod(2)) return false;
    const Vec3 s = soldier->getAbsolutePosition();
    const float delta = obj->getAbsolutePosition().y - s.y;
    const float from = spanHeights ? std::min(delta, -1.0f) : 1.0f;
    const float to = spanHeights ? std::max(delta, 1.0f) : -1.0f;
    std::vector<Vec3> positions, normals;
    std::vector<float> depths, values;
    return obj->collisionMesh->getDistanceToSphere(2, false, obj->getAbsoluteTransformation(),
                                                   obj->getInvAbsoluteTransformation(), Vec3(s.x, s.y + from, s.z),
                                                   Vec3(0, to - from, 0), g_soldierRadius, normals, positions, depths,
                                                   values, nullptr);
}

bool checkIfObjectIntersectsSoldier(IObject* obj, IObject* soldier, bool spanHeights) {
    // The object and the objects after it on its response chain (bounded: a chain that
    // loops ends the walk).
    int guard = 0;
    for (IObject* o = obj; o && o->responsePhysics && guard < 4096; ++guard) {
        if (_checkIfObjectIntersectsSoldier(o, soldier, spanHeights)) return true;
        o = getNextResponseChild ? getNextResponseChild(o->responsePhysics) : nullptr;
    }
    return false;
}

} // namespace kelo::ruv::world
