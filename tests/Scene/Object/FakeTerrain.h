#pragma once
// Flat terrain at a fixed height with a fixed normal, for line tests.
#include "Physics/Heightmap/IHeightmapCluster.h"

namespace scenetest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

class FakeTerrain : public IHeightmapCluster {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit FakeTerrain(float h) : height(h) {}
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    void init() override {}
    void cleanup() override {}
    void reset() override {}
    void setClusterSize(int) override {}
    int getClusterSize() const override { return 1; }
    void setHeightmapSize(int) override {}
    int getHeightmapSize() const override { return 0; }
    int getWorldSize() const override { return 0; }
    bool addHeightmap(const std::string&, int, int) override { return false; }
    void setActiveHeightmap(IHeightmap*) override {}
    IHeightmap* getActiveHeightmap() const override { return nullptr; }
    IHeightmap* getPrimaryHeightmap() const override { return nullptr; }
    IHeightmap* getHeightmapInSector(int, int) const override { return nullptr; }
    bool getSectorOfHeightmap(const IHeightmap*, int&, int&) const override { return false; }
    IHeightmap* getHeightmapInWorldCoords(float, float) const override { return nullptr; }
    void getSectorOfWorldCoords(float, float, int*, int*) const override {}
    const Vec3& getPrimaryScale() const override { return Vec3::getZero(); }
    const Vec3& getSecondaryScale() const override { return Vec3::getZero(); }
    void setSeaWaterLevel(float) override {}
    float getSeaWaterLevel() override { return 0; }
    unsigned int getHeightFromGrid(int, int) const override { return 0; }
    float getHeightInWorldCoords(float, float) const override { return height; }
    float getHeightInWorldCoords(const Vec3&) const override { return height; }
    float getWorldScaledHeightInWorldCoords(float, float) const override { return height; }
    float getWorldScaledHeightInWorldCoords(const Vec3&) const override { return height; }
    void getNormalInWorldCoords(float, float, Vec3& n) const override { n = normal; }
    void getNormalInWorldCoords(const Vec3&, Vec3& n) const override { n = normal; }
    float getHeightAndNormalInWorldCoords(float, float, Vec3& n, unsigned char& m) const override {
        n = normal;
        m = 0;
        return height;
    }
    bool getTriangleAndNormalAndMaterialInWorldCoords(float, float, Vec3&, Vec3&, Vec3&, Vec3&,
                                                      unsigned char&) const override {
        return false;
    }
    bool getSquareInWorldCoords(float, float, Vec3*, bool&) const override { return false; }
    // The segment's crossing of the plane y = height.
    bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& n,
                                   unsigned char& m, bool) const override {
        if ((from.y - height) * (to.y - height) > 0 || from.y == to.y) return false;
        const float t = (from.y - height) / (from.y - to.y);
        hit = from + (to - from) * t;
        distance = t;
        n = normal;
        m = 0;
        return true;
    }
    unsigned char getMaterialInWorldCoords(float, float) const override { return 0; }
    float getWaterLevelInWorldCoords(float, float) const override { return 0; }
    float getWaterLevelInWorldCoords(const Vec3&) const override { return 0; }
    bool isInsideHeightmapCluster(float, float) const override { return true; }
    void intersectCameraRay() override {}
    void compileWaterMeshesIntoHeightmap() override {}
    void setUsePhongNormalInterpolation(bool) override {}
    bool getUsePhongNormalInterpolation() const override { return false; }

    float height;
    Vec3 normal{0.0f, 0.8f, 0.6f};
};

} // namespace scenetest
