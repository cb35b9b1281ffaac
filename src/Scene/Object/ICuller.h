#pragma once
// A spatial index of world objects, each entered as a bounding sphere. Queries append to
// the caller's vectors and never clear them. Non-finite centres and radii are refused at
// entry (no handle) and give no results as query input.
#include <utility>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv {
class Frustum;
}

namespace kelo::ruv::world {

class IObject;
class ICuller;
class ObjectPredicator;

constexpr unsigned int IID_ICuller = 50005;
constexpr unsigned int CID_QuadTreeCuller = 50006;
constexpr unsigned int CID_BinTreeCuller = 50007;

// The handle a culler gives out for one entered object; the object keeps it and gives it
// back to move or remove the object. Each culler deletes its own handle type.
class CullerObject {
public:
    explicit CullerObject(ICuller* culler) : m_culler(culler) {}
    virtual ICuller* getCuller() { return m_culler; }
    virtual CullerObject* getCullerObject() { return this; }
    virtual void destroyObject();
    virtual CullerObject* updateObject(const Vec3& position, float radius);

protected:
    ~CullerObject() = default;

private:
    ICuller* m_culler;
};

using CullerHitList = std::vector<std::pair<float, IObject*>>;

class ICuller : public IPersistant {
public:
    // Null when the sphere cannot be entered.
    virtual CullerObject* createObject(const Vec3& position, float radius, IObject* object) = 0;
    virtual int getNumberOfObjects() { return 0; }
    virtual void initQuadTree(const Vec3& centre, float unused, float minNodeRadius, float size) = 0;
    virtual void destroyObject(CullerObject* handle) = 0;
    // The handle to keep from now on (the same or a new one; null when it left the culler).
    virtual CullerObject* updateObject(CullerObject* handle, const Vec3& position, float radius) = 0;
    virtual void optimize() = 0;
    virtual void clear() = 0;
    virtual void getAllObjects(std::vector<IObject*>& out) = 0;
    // Segment (start, start + direction): pairs of a key along the segment and the object.
    virtual void getObjects(const Vec3& start, const Vec3& direction, CullerHitList& out) = 0;
    virtual void getObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                            ObjectPredicator* predicator) = 0;
    // Box, tested in x and z only.
    virtual void getObjects(const Vec3& boxMin, const Vec3& boxMax, std::vector<IObject*>& out,
                            ObjectPredicator* predicator) = 0;
    virtual void getObjects(const Frustum& frustum, std::vector<IObject*>& inside,
                            std::vector<IObject*>& intersecting, ObjectPredicator* predicator) = 0;
    virtual void clearGetObjects() = 0;
    virtual void appendGetObjects(const Vec3& position, float radius, std::vector<IObject*>& out,
                                  ObjectPredicator* predicator) = 0;
    ~ICuller() override = default;
};

// True when every component is finite.
inline bool isFiniteVec(const Vec3& v) {
    return __builtin_isfinite(v.x) && __builtin_isfinite(v.y) && __builtin_isfinite(v.z);
}

} // namespace kelo::ruv::world
