#pragma once
// One object's handle on a shared collision mesh template: forwards every query with its
// active geometry (0 normal, 1 wreck). The first geometry choice after creation or reset
// applies at once; later changes wait for the collision manager's post-frame update. The
// instance holds a reference on its template, so the template outlives every instance.
#include "Physics/ICollisionMesh.h"

namespace kelo::ruv::world {

class CollisionMesh : public ICollisionMesh {
public:
    // Later geometry changes are queued at the process's collision manager (the global
    // collisionManager); without one they wait for an explicit executeSetGeometry.
    explicit CollisionMesh(CollisionMeshTemplate* meshTemplate);
    ~CollisionMesh() override;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    void reset() override;
    CollisionMeshTemplate* getTemplate() const override { return m_template; }
    std::string getPathAndName() const override;
    void createMaterialMapping(const IObjectTemplate* objectTemplate) override;
    bool hasLod(int lod) override;
    bool hasWreckGeom() const override;
    bool setGeometry(bool wreck) override;
    void executeSetGeometry(bool immediate) override;
    bool getAdjacentCollisionFaceIndices(int geom, int lod, unsigned int face,
                                         AdjacentFaceIndices& out) const override;
    int getVertexCount(int lod) override;
    const Vec3* getVertexVector(int lod) override;
    unsigned short getMaterialForVertex(int lod, int vertex) override;
    int getFaceCount(int lod) override;
    const CollisionFace* getFaceVector(int lod) override;
    float getBoundingRadius(int lod) override;
    const LocalBoundingBox& getBoundingBox(int lod) override;
    const LocalBoundingBox* findBoundingBox(int lod) override;
    bool getDistance(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                     const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut, float& backLengthOut,
                     int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces, bool firstHit) const override;
    bool getDistancePeek(int lod, bool twoSided, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                         const Vec3& direction, Vec3& normalOut, Vec3& pointOut, float& endDepthOut,
                         float& backLengthOut, int* materialOut, CollisionFaceInfo* faceInfo, bool frontFaces,
                         bool firstHit) const override;
    bool getDistanceToSphere(int lod, bool unused, const Mat4& world, const Mat4& inverseWorld, const Vec3& position,
                             const Vec3& movement, float radius, std::vector<Vec3>& normals, std::vector<Vec3>& points,
                             std::vector<float>& depths, std::vector<float>& values,
                             std::vector<int>* materials) const override;
    bool getDistanceToCapsules(int lod, const Mat4& world, const Mat4& inverseWorld, const Vec3& start,
                               const Vec3& movement, float radius, std::vector<Vec3>& normals,
                               std::vector<Vec3>& points, std::vector<float>& depths) const override;
    void drawDebugMesh(bool, int, const Mat4&, bool, bool, bool) override {}
    int getEdgeIndexVectorSize(int lod) const override;
    const unsigned short* getEdgeIndexVector(int lod) const override;
    float getMaxBoundingRadius() const override;
    bool getBoundingBoxMinMax(Vec3& min, Vec3& max) const override;
    bool sameInstance(int geom1, int lod1, int geom2, int lod2) const override;

    int getGeometryCount() const;
    int getGeometry() const { return m_geometry; }
    int getRequestedGeometry() const { return m_requestedGeometry; }
    bool isQueued() const { return m_queued; }

private:
    void prepare();
    // The active geometry names a record at this level of detail.
    bool slotValid(int lod) const;

    int m_refCount = 1;
    CollisionMeshTemplate* m_template;
    bool m_needsGeometry = true;
    int m_geometry = 0;
    bool m_geometryPending = false;
    int m_requestedGeometry = 0;
    bool m_queued = false;
};

} // namespace kelo::ruv::world
