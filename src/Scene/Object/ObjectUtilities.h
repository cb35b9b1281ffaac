#pragma once
// Free functions over world objects that every object type uses.
#include <cstdint>

namespace kelo::ruv::world {

class IObject;

// The top of obj's parent chain (obj itself for a root), cached in the objects walked.
IObject* getRootParent(const IObject* obj);
// obj and every ancestor get their radius dirty bits set directly in the flag word;
// then the root's grid entry is refreshed.
void setBoundRadiusIsDirty(IObject* obj);
// updateFlags on obj, then on every descendant, depth first.
void updateFlagsRecursive(IObject* obj, std::uint32_t set, std::uint32_t clear);

} // namespace kelo::ruv::world

#include <string>
#include <vector>

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class ObjectPredicator;
class IObjectTemplateComponent;

// obj or the nearest ancestor with a networkable part; null when none.
IObject* findClosestParentHavingNetworkable(IObject* obj);
// obj and its descendants that predicator accepts (all without one), depth-first pre-order;
// a subtree that exclude accepts is skipped whole.
void getChilds(IObject* obj, std::vector<IObject*>& out, ObjectPredicator* predicator, ObjectPredicator* exclude);
// The first descendant (pre-order, obj itself not counted) of the class.
IObject* findFirstMatchingChild(IObject* obj, unsigned int classId);
// The first object, obj first, then its later siblings and their subtrees, then its children,
// whose template is named name (case-sensitive).
IObject* findObjectWithName(IObject* obj, const std::string& name);
// From obj up to root: the first object whose template class is templateClassId; root when
// none is met before it.
IObject* findClosestChildOfType(IObject* root, IObject* obj, unsigned int templateClassId);
// target's 1-based position among obj's descendants of the template class, in pre-order
// through matching objects only.
bool getChildIndexOfType(IObject* obj, IObject* target, unsigned int templateClassId, int& index);
IObject* findChildTypeIndex(IObject* obj, int wanted, unsigned int templateClassId, int& counter);
// The objects that the candidate's later siblings and descendants add, with every flag bit.
void _getChildren(IObject* object, unsigned int flags, std::vector<IObject*>& out);

// The active template's component of that interface id (and its view as an implementation).
IObjectTemplateComponent* getActiveTemplateComponent(unsigned int iid);
void* getActiveTemplateComponent(unsigned int iid, unsigned int implementationIid);

// Line tests with the usual filter: collision objects outside ignore's tree.
IObject* checkIfRayHitAnyObject(Vec3 from, Vec3 to, IObject* ignore, bool ignoreSoldiers);
bool checkIfRayHitAnyObjectOrGround(const Vec3& from, const Vec3& to, const IObject* ignore, IObject*& hit,
                                    bool testTerrain, bool terrainFlag, bool ignoreSoldiers, Vec3* hitPosition);
// Whether obj stands on the terrain (normal: the terrain's) or on an object (normal up).
bool isObjectCloseToGround(IObject* obj, Vec3& normal, float tolerance);

// The per-object tests of the line and pill queries.
bool intersectLineWithObject(float* distance, Vec3* position, Vec3* normal, int& material, IObject* object, Vec3 start,
                             Vec3 direction, float length, ObjectPredicator* predicator, float maxDistance,
                             bool meshFlag, int lod);
bool intersectPillWithObject(std::vector<Vec3>& positions, std::vector<Vec3>& normals, IObject* object, Vec3 start,
                             Vec3 direction, float radius, float length, ObjectPredicator* predicator, int lod);

} // namespace kelo::ruv::world

namespace kelo::ruv::world {

class ICollisionMesh;
class IResponsePhysics;

// The radius of the sphere swept through a soldier's position by the soldier overlap test.
constexpr float g_soldierRadius = 0.5f;

// The next object of a response-physics chain (the physics provides it; null: none).
extern IObject* (*getNextResponseChild)(IResponsePhysics* response);

// Whether a's mesh (level 1), placed where a is, reaches into b's; soldiers are tested
// with the swept sphere.
bool checkIfObjectIntersectsObject(IObject* a, IObject* b);
// The same for a mesh placed by m against obj's level 2.
bool checkIfObjectIntersects(ICollisionMesh* mesh, const Mat4& m, IObject* obj);
// A sphere of g_soldierRadius swept vertically through the soldier's position against obj
// and the objects after it on its response chain.
bool checkIfObjectIntersectsSoldier(IObject* obj, IObject* soldier, bool spanHeights);
bool _checkIfObjectIntersectsSoldier(IObject* obj, IObject* soldier, bool spanHeights);

} // namespace kelo::ruv::world
