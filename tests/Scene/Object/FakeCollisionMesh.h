#pragma once
// A collision mesh for line tests: level 0 exists, and a segment hits it when it passes
// within hitRadius of the owner's position; the hit point is the segment's nearest point.
#include "Physics/ICollisionMesh.h"

namespace scenetest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

class FakeCollisionMesh : public ICollisionMesh {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit FakeCollisionMesh(float hitRadius = 1.0f, float boundingRadius = 1.0f)
        : hitRadius(hitRadius), boundingRadius(boundingRadius) {}
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_ICollisionMesh ? this : nullptr;
    }
    void reset() override {}
    CollisionMeshTemplate* getTemplate() const override { return nullptr; }
    std::string getPathAndName() const override { return "fake"; }
    void createMaterialMapping(const IObjectTemplate*) override {}
    bool hasLod(int lod) override { return lod == 0; }
    bool hasWreckGeom() const override { return false; }
    bool setGeometry(bool) override { return true; }
    void executeSetGeometry(bool) override {}
    bool getAdjacentCollisionFaceIndices(int, int, unsigned int, AdjacentFaceIndices&) const override { return false; }
    int getVertexCount(int) override { return 0; }
    const Vec3* getVertexVector(int) override { return nullptr; }
    unsigned short getMaterialForVertex(int, int) override { return 0; }
    int getFaceCount(int) override { return 0; }
    const CollisionFace* getFaceVector(int) override { return nullptr; }
    float getBoundingRadius(int) override { return boundingRadius; }
    const LocalBoundingBox& getBoundingBox(int) override { return box; }
    bool getDistance(int, bool, const Mat4& world, const Mat4&, const Vec3& start, const Vec3& direction,
                     Vec3& normalOut, Vec3& pointOut, float&, float&, int* materialOut, CollisionFaceInfo*, bool,
                     bool) const override {
        ++queries;
        const Vec3 c = world.getTranslation();
        const float dd = direction.lengthSq();
        float t = dd > 0 ? (c - start).dot(direction) / dd : 0.0f;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const Vec3 p = start + direction * t;
        if ((p - c).lengthSq() > hitRadius * hitRadius) return false;
        pointOut = p;
        normalOut = Vec3(0, 1, 0);
        if (materialOut) *materialOut = material;
        return true;
    }
    bool getDistancePeek(int lod, bool two, const Mat4& w, const Mat4& i, const Vec3& s, const Vec3& d, Vec3& n,
                         Vec3& p, float& a, float& b, int* m, CollisionFaceInfo* f, bool x, bool y) const override {
        return getDistance(lod, two, w, i, s, d, n, p, a, b, m, f, x, y);
    }
    bool getDistanceToSphere(int, bool, const Mat4& world, const Mat4&, const Vec3&, const Vec3&, float,
                             std::vector<Vec3>& normals, std::vector<Vec3>& points, std::vector<float>&,
                             std::vector<float>&, std::vector<int>*) const override {
        if (!sphereContact) return false;
        normals.push_back(Vec3(0, 1, 0));
        points.push_back(world.getTranslation());
        return true;
    }
    bool getDistanceToCapsules(int, const Mat4&, const Mat4&, const Vec3&, const Vec3&, float, std::vector<Vec3>&,
                               std::vector<Vec3>&, std::vector<float>&) const override {
        return false;
    }
    void drawDebugMesh(bool, int, const Mat4&, bool, bool, bool) override {}
    int getEdgeIndexVectorSize(int) const override { return 0; }
    const unsigned short* getEdgeIndexVector(int) const override { return nullptr; }
    float getMaxBoundingRadius() const override { return boundingRadius; }
    bool getBoundingBoxMinMax(Vec3& mn, Vec3& mx) const override {
        mn = Vec3(-boundingRadius, -boundingRadius, -boundingRadius);
        mx = Vec3(boundingRadius, boundingRadius, boundingRadius);
        return true;
    }
    bool sameInstance(int, int, int, int) const override { return false; }

    float hitRadius;
    float boundingRadius;
    int material = 3;
    bool sphereContact = false;
    mutable int queries = 0;
    LocalBoundingBox box;
};

} // namespace scenetest
