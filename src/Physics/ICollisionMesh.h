#pragma once
// A collision mesh as world objects hold it (component id 830002): a per-object handle on
// a shared mesh template with a choice of geometry (normal or wreck), levels of detail,
// and the segment, sphere and capsule distance queries that collision and line tests run.
// The collision manager makes the instances; objects hold them by reference or weakly.
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Math/BoundingBox.h"
#include "Math/Matrix.h"

namespace kelo::ruv::world {

class IObjectTemplate;
class CollisionMeshTemplate;
struct CollisionFace;
struct CollisionFaceInfo;

constexpr unsigned int IID_ICollisionMesh = 830002;

// Three 16-bit face indexes of the faces next to a face (0xFFFF: none).
struct AdjacentFaceIndices {
    unsigned short index[3];
};

class ICollisionMesh : public IBase {
public:
    ~ICollisionMesh() override = default;

    virtual void reset() = 0;
    virtual WeakPtr<ICollisionMesh> getWeakPtr() { return m_weak.get(this); }
    virtual CollisionMeshTemplate* getTemplate() const = 0;
    virtual std::string getPathAndName() const = 0;
    virtual void createMaterialMapping(const IObjectTemplate* objectTemplate) = 0;
    virtual bool hasLod(int lod) = 0;
    virtual bool hasWreckGeom() const = 0;
    virtual bool setGeometry(bool wreck) = 0;
    virtual void executeSetGeometry(bool unused) = 0;
    virtual bool getAdjacentCollisionFaceIndices(int geom, int lod, unsigned int face,
                                                 AdjacentFaceIndices& out) const = 0;
    virtual int getVertexCount(int lod) = 0;
    // The vertices of a level of detail, in the mesh's own space.
    virtual const Vec3* getVertexVector(int lod) = 0;
    virtual unsigned short getMaterialForVertex(int lod, int vertex) = 0;
    virtual int getFaceCount(int lod) = 0;
    virtual const CollisionFace* getFaceVector(int lod) = 0;
    virtual float getBoundingRadius(int lod) = 0;
    virtual const LocalBoundingBox& getBoundingBox(int lod) = 0;

    // Whether the segment (start, start + direction), in world space, hits the mesh of that
    // level of detail placed by world (inverseWorld its inverse); on a hit the world-space
    // normal and point. The caller makes sure with hasLod that the level exists.
    virtual bool getDistance(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld,
                             const Vec3& start, const Vec3& direction, Vec3& normalOut, Vec3& pointOut,
                             float& endDepthOut, float& backLengthOut, int* materialOut,
                             CollisionFaceInfo* faceInfo, bool frontFaces, bool firstHit) const = 0;
    // As getDistance on the geometry asked for last, before a pending switch is applied.
    virtual bool getDistancePeek(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld,
                                 const Vec3& start, const Vec3& direction, Vec3& normalOut, Vec3& pointOut,
                                 float& endDepthOut, float& backLengthOut, int* materialOut,
                                 CollisionFaceInfo* faceInfo, bool frontFaces, bool firstHit) const = 0;
    // Sweeps a sphere along movement; appends every contact; true when there was contact.
    virtual bool getDistanceToSphere(int lod, bool flag, const Mat4& world, const Mat4& inverseWorld,
                                     const Vec3& position, const Vec3& movement, float radius,
                                     std::vector<Vec3>& normals, std::vector<Vec3>& points,
                                     std::vector<float>& depths, std::vector<float>& values,
                                     std::vector<int>* materials) const = 0;
    virtual bool getDistanceToCapsules(int lod, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                                       const Vec3& movement, float radius, std::vector<Vec3>& normals,
                                       std::vector<Vec3>& points, std::vector<float>& depths) const = 0;
    virtual void drawDebugMesh(bool wreck, int lod, const Mat4& world, bool a, bool b, bool c) = 0;
    virtual int getEdgeIndexVectorSize(int lod) const = 0;
    virtual const unsigned short* getEdgeIndexVector(int lod) const = 0;
    virtual float getMaxBoundingRadius() const = 0;
    // The box over every level of detail of every geometry; false (outputs untouched)
    // when the mesh has none.
    virtual bool getBoundingBoxMinMax(Vec3& min, Vec3& max) const = 0;
    virtual bool sameInstance(int geom1, int lod1, int geom2, int lod2) const = 0;
    // The box of a level of detail, or null when the level does not exist: hasLod and
    // getBoundingBox in one call (physics bodies ask for their level-1 box every tick).
    virtual const LocalBoundingBox* findBoundingBox(int lod) { return hasLod(lod) ? &getBoundingBox(lod) : nullptr; }

private:
    WeakPtrAnchor<ICollisionMesh> m_weak;
};

} // namespace kelo::ruv::world
