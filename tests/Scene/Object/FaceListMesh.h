#pragma once
// A collision mesh that is only its level-0 vertex and face lists (for checks that read the
// faces); distance queries find nothing.
#include <string>
#include <vector>

#include "Math/BoundingBox.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/ICollisionMesh.h"

namespace scenetest {

class FaceListMesh : public kelo::ruv::world::ICollisionMesh {
    KZR_IMPLEMENT_REFCOUNT
public:
    using Vec3 = kelo::ruv::Vec3;
    using Mat4 = kelo::ruv::Mat4;
    using CollisionFace = kelo::ruv::world::CollisionFace;
    using CollisionFaceInfo = kelo::ruv::world::CollisionFaceInfo;
    using LocalBoundingBox = kelo::ruv::LocalBoundingBox;

    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        return iid == kelo::ruv::IID_IBase || iid == kelo::ruv::world::IID_ICollisionMesh ? this : nullptr;
    }
    void reset() override {}
    kelo::ruv::world::CollisionMeshTemplate* getTemplate() const override { return nullptr; }
    std::string getPathAndName() const override { return "mesh"; }
    void createMaterialMapping(const kelo::ruv::world::IObjectTemplate*) override {}
    bool hasLod(int lod) override { return lod == 0; }
    bool hasWreckGeom() const override { return false; }
    bool setGeometry(bool) override { return true; }
    void executeSetGeometry(bool) override {}
    bool getAdjacentCollisionFaceIndices(int, int, unsigned int,
                                         kelo::ruv::world::AdjacentFaceIndices&) const override {
        return false;
    }
    int getVertexCount(int) override { return static_cast<int>(vertices.size()); }
    const Vec3* getVertexVector(int) override { return vertices.data(); }
    unsigned short getMaterialForVertex(int, int) override { return 0; }
    int getFaceCount(int) override { return static_cast<int>(faces.size()); }
    const CollisionFace* getFaceVector(int) override { return faces.data(); }
    float getBoundingRadius(int) override { return 1; }
    const LocalBoundingBox& getBoundingBox(int) override { return box; }
    bool getDistance(int, bool, const Mat4&, const Mat4&, const Vec3&, const Vec3&, Vec3&, Vec3&, float&, float&,
                     int*, CollisionFaceInfo*, bool, bool) const override {
        return false;
    }
    bool getDistancePeek(int, bool, const Mat4&, const Mat4&, const Vec3&, const Vec3&, Vec3&, Vec3&, float&,
                         float&, int*, CollisionFaceInfo*, bool, bool) const override {
        return false;
    }
    bool getDistanceToSphere(int, bool, const Mat4&, const Mat4&, const Vec3&, const Vec3&, float,
                             std::vector<Vec3>&, std::vector<Vec3>&, std::vector<float>&, std::vector<float>&,
                             std::vector<int>*) const override {
        return false;
    }
    bool getDistanceToCapsules(int, const Mat4&, const Mat4&, const Vec3&, const Vec3&, float, std::vector<Vec3>&,
                               std::vector<Vec3>&, std::vector<float>&) const override {
        return false;
    }
    void drawDebugMesh(bool, int, const Mat4&, bool, bool, bool) override {}
    int getEdgeIndexVectorSize(int) const override { return 0; }
    const unsigned short* getEdgeIndexVector(int) const override { return nullptr; }
    float getMaxBoundingRadius() const override { return 1; }
    bool getBoundingBoxMinMax(Vec3&, Vec3&) const override { return false; }
    bool sameInstance(int, int, int, int) const override { return false; }

    std::vector<Vec3> vertices;
    std::vector<CollisionFace> faces;
    LocalBoundingBox box;
};

} // namespace scenetest
