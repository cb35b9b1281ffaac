#pragma once
// The terrain cluster with editing (registered as "kelo.ruv.world.HeightmapClusterEditable").
// Its sectors hold editable heightmaps. Brush limits: a brush visits at most MaxBrushPoints
// points; radii and strengths that are not finite make it visit none.
#include "Physics/Heightmap/HeightmapCluster.h"
#include "Physics/Heightmap/IHeightmapClusterEditable.h"

namespace kelo::ruv::world {

class HeightmapEditable;

class HeightmapClusterEditable : public IHeightmapClusterEditable, public HeightmapCluster {
public:
    static constexpr long long MaxBrushPoints = 1 << 24;

    HeightmapClusterEditable() = default;

    void addRef() override { HeightmapCluster::addRef(); }
    unsigned int getRef() override { return HeightmapCluster::getRef(); }
    void release() override { HeightmapCluster::release(); }
    IBase* queryInterface(unsigned int iid) override;

    bool save(const std::string& directory) override;
    void disable(bool off) override;
    bool isDisabled() const override { return m_disabled; }
    void setSimulateWater(bool simulate) override { m_simulateWater = simulate; }
    bool getSimulateWater() const override { return m_simulateWater; }
    void setSimulatedWaterDepth(float depth) override { m_simulatedWaterDepth = depth; }
    float getSimulatedWaterDepth() const override { return m_simulatedWaterDepth; }

    using HeightmapCluster::getHeightInWorldCoords;
    using HeightmapCluster::getWaterLevelInWorldCoords;
    using HeightmapCluster::getWorldScaledHeightInWorldCoords;
    using HeightmapCluster::intersectRayInWorldCoords;
    float getHeightInWorldCoords(float x, float z) const override;
    void setHeightInWorldCoords(float x, float z, float height) override;
    void addHeightInWorldCoords(float x, float z, float delta) override;
    float getWorldScaledHeightInWorldCoords(float x, float z) const override;
    void setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) override;
    void addWorldScaledHeightInWorldCoords(float x, float z, float delta, int flags) override;
    bool importSurroundingRawHeightMap(std::string path) override;
    void modifyHeight(int x, int z, float radius, float strength, int flags) override;
    void setHeight(int x, int z, float radius, float strength, float height, int flags) override;
    void smooth(int x, int z, float radius, float strength, int flags) override;
    void random(int x, int z, float radius, float strength, int flags) override;
    void smoothEdges(int width, float noise, float threshold) override;
    void stitchEdges() override;
    IHeightmap* getHeightmapInSector(int sx, int sz) const override { return HeightmapCluster::getHeightmapInSector(sx, sz); }
    IHeightmap* getHeightmapInWorldCoords(float x, float z) const override;
    float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const override;
    bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& normal,
                                   unsigned char& material) const override;
    float getWaterLevelInWorldCoords(float x, float z) const override;
    bool isInsideHeightmapCluster(float x, float z) const override;

    // The side of the smallest centred square of sectors that holds every heightmap.
    int getUsedGridSize() const;

protected:
    std::string heightmapClassName(const std::string& baseName) const override { return baseName + "Editable"; }

private:
    // The world height write: the height (world units) goes straight into the nearest
    // sample of every heightmap that covers the point.
    void writeHeight(float x, float z, float height);
    struct BrushFrame {
        float x0, z0, x1, z1; // clipped box
        float step;
        int nx, nz;
    };
    // The box of a brush clipped to the cluster; false when there is nothing to visit
    // (no primary heightmap or too many points).
    bool brushFrame(int x, int z, float radius, BrushFrame& frame) const;
    // Calls visit(px, pz, falloff) for every point of the frame inside the radius.
    template <class Visit>
    void forEachBrushPoint(const BrushFrame& frame, int x, int z, float radius, Visit visit) const;
    static void postArea(const BrushFrame& frame);

    bool m_disabled = false;
    bool m_simulateWater = false;
    float m_simulatedWaterDepth = 1.0f;
};

} // namespace kelo::ruv::world
