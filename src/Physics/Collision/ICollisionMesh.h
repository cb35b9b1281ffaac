#pragma once
// The interface through which objects use their collision mesh (an instance of a shared
// template, see CollisionMesh). Queries take the level-of-detail number; the instance adds
// its active geometry (0 normal, 1 wreck). Weak references (WeakCollisionMesh) let holders
// such as the collision manager's post-frame list tell that an instance is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv {
struct Mat4;
struct LocalBoundingBox;
} // namespace kelo::ruv

namespace kelo::ruv::world {

constexpr unsigned int IID_ICollisionMesh = 830002;

class IObjectTemplate;
class CollisionMeshTemplate;
struct CollisionFace;
struct CollisionFaceInfo;
struct AdjacentFaces;
class ICollisionMesh;

// Shared record of an instance's weak references: the target is cleared when it dies.
struct WeakLink {
    int count = 1;
    ICollisionMesh* target = nullptr;
};

class WeakCollisionMesh {
public:
    WeakCollisionMesh() = default;
    explicit WeakCollisionMesh(WeakLink* link) : m_link(link) { if (m_link) ++m_link->count; }
    WeakCollisionMesh(const WeakCollisionMesh& o) : WeakCollisionMesh(o.m_link) {}
    WeakCollisionMesh& operator=(const WeakCollisionMesh& o) {
        if (this != &o) {
            reset();
            m_link = o.m_link;
            if (m_link) ++m_link->count;
        }
        return *this;
    }
    ~WeakCollisionMesh() { reset(); }
    ICollisionMesh* get() const { return m_link ? m_link->target : nullptr; }
    void reset() {
        if (m_link && --m_link->count == 0) delete m_link;
        m_link = nullptr;
    }

private:
    WeakLink* m_link = nullptr;
};

class ICollisionMesh : public IBase {
public:
    ICollisionMesh() = default;
    ICollisionMesh(const ICollisionMesh&) = delete;
    ICollisionMesh& operator=(const ICollisionMesh&) = delete;
    // Detaches the weak link: holders see the instance as gone.
    ~ICollisionMesh() override {
        if (m_weakLink) {
            m_weakLink->target = nullptr;
            if (--m_weakLink->count == 0) delete m_weakLink;
        }
    }

    virtual void reset() = 0;
    WeakCollisionMesh getWeakPtr() {
        if (!m_weakLink) {
            m_weakLink = new WeakLink;
            m_weakLink->target = this;
        }
        return WeakCollisionMesh(m_weakLink);
    }
    virtual CollisionMeshTemplate* getTemplate() const = 0;
    virtual std::string getPathAndName() const = 0;
    virtual void createMaterialMapping(const IObjectTemplate* objectTemplate) = 0;
    virtual bool hasLod(int lod) = 0;
    virtual bool hasWreckGeom() const = 0;
    virtual bool setGeometry(bool wreck) = 0;
    virtual void executeSetGeometry(bool immediate) = 0;
    virtual bool getAdjacentCollisionFaceIndices(int geom, int lod, unsigned face, AdjacentFaces& out) const = 0;
    virtual int getVertexCount(int lod) = 0;
    virtual const std::vector<Vec3>* getVertexVector(int lod) = 0;
    virtual std::uint16_t getMaterialForVertex(int lod, int vertex) = 0;
    virtual int getFaceCount(int lod) = 0;
    virtual const std::vector<CollisionFace>* getFaceVector(int lod) = 0;
    virtual float getBoundingRadius(int lod) = 0;
    virtual const LocalBoundingBox* getBoundingBox(int lod) = 0;
    virtual bool getDistance(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                             const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut,
                             float& backLengthOut, int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces,
                             bool firstHit) const = 0;
    virtual bool getDistancePeek(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                                 const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut,
                                 float& backLengthOut, int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces,
                                 bool firstHit) const = 0;
    virtual bool getDistanceToSphere(int lod, bool unused, const Mat4& world, const Mat4& inverseWorld,
                                     const Vec3& position, const Vec3& movement, float radius,
                                     std::vector<Vec3>& normals, std::vector<Vec3>& points, std::vector<float>& depths,
                                     std::vector<float>& values, std::vector<int>* materials) const = 0;
    virtual bool getDistanceToCapsules(int lod, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                                       const Vec3& movement, float radius, std::vector<Vec3>& normals,
                                       std::vector<Vec3>& points, std::vector<float>& depths) const = 0;
    virtual void drawDebugMesh(bool wreck, int lod, const Mat4& world, bool mesh, bool box, bool pivot) = 0;
    virtual int getEdgeIndexVectorSize(int lod) const = 0;
    virtual const std::vector<std::uint16_t>* getEdgeIndexVector(int lod) const = 0;
    virtual float getMaxBoundingRadius() const = 0;
    virtual bool getBoundingBoxMinMax(Vec3& min, Vec3& max) const = 0;
    virtual bool sameInstance(int geom1, int lod1, int geom2, int lod2) const = 0;

private:
    WeakLink* m_weakLink = nullptr;
};

} // namespace kelo::ruv::world
