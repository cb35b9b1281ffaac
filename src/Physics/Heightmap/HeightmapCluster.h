#pragma once
// The terrain of a level as a grid of n x n sectors (n odd, sector (0, 0) in the middle,
// S world units per side); registered as "kelo.ruv.world.HeightmapCluster". Every query
// goes to the heightmap of the point's sector. Once the level's resources are loaded
// ("ECCoreCEResourcesLoaded", core event 7) it compiles the water into its heightmaps.
// Main thread only.
#include <vector>

#include "Core/IEventManager.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/Heightmap/TerrainLanes.h"

namespace kelo::ruv::world {

class Heightmap;

class HeightmapCluster : public IHeightmapCluster, public IEventListener {
public:
    static constexpr int MaxClusterSize = 255;
    static constexpr int MaxHeightmapSize = 1 << 20;

    HeightmapCluster();
    ~HeightmapCluster() override;
    HeightmapCluster(const HeightmapCluster&) = delete;
    HeightmapCluster& operator=(const HeightmapCluster&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void cleanup() override;
    void reset() override;
    void setClusterSize(int n) override;
    int getClusterSize() const override { return m_clusterSize; }
    void setHeightmapSize(int size) override;
    int getHeightmapSize() const override { return static_cast<int>(m_heightmapSize); }
    int getWorldSize() const override { return m_clusterSize * static_cast<int>(m_heightmapSize); }
    bool addHeightmap(const std::string& className, int sx, int sz) override;
    void setActiveHeightmap(IHeightmap* heightmap) override { m_active = heightmap; }
    IHeightmap* getActiveHeightmap() const override { return m_active; }
    IHeightmap* getPrimaryHeightmap() const override { return m_primary; }
    IHeightmap* getHeightmapInSector(int sx, int sz) const override;
    bool getSectorOfHeightmap(const IHeightmap* heightmap, int& sx, int& sz) const override;
    IHeightmap* getHeightmapInWorldCoords(float x, float z) const override;
    void getSectorOfWorldCoords(float x, float z, int* sx, int* sz) const override;
    const Vec3& getPrimaryScale() const override;
    const Vec3& getSecondaryScale() const override;
    void setSeaWaterLevel(float level) override;
    float getSeaWaterLevel() override;
    unsigned int getHeightFromGrid(int, int) const override { return 0; }
    float getHeightInWorldCoords(float x, float z) const override;
    float getHeightInWorldCoords(const Vec3& p) const override { return getHeightInWorldCoords(p.x, p.z); }
    float getWorldScaledHeightInWorldCoords(float x, float z) const override;
    float getWorldScaledHeightInWorldCoords(const Vec3& p) const override {
        return getWorldScaledHeightInWorldCoords(p.x, p.z);
    }
    void getNormalInWorldCoords(float x, float z, Vec3& normal) const override;
    void getNormalInWorldCoords(const Vec3& p, Vec3& normal) const override { getNormalInWorldCoords(p.x, p.z, normal); }
    float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const override;
    bool getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1, Vec3& p2,
                                                      unsigned char& material) const override;
    bool getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const override;
    bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& normal,
                                   unsigned char& material, bool water) const override;
    unsigned char getMaterialInWorldCoords(float x, float z) const override;
    float getWaterLevelInWorldCoords(float x, float z) const override;
    float getWaterLevelInWorldCoords(const Vec3& p) const override { return getWaterLevelInWorldCoords(p.x, p.z); }
    bool isInsideHeightmapCluster(float x, float z) const override;
    void intersectCameraRay() override;
    void compileWaterMeshesIntoHeightmap() override;
    void setUsePhongNormalInterpolation(bool use) override;
    bool getUsePhongNormalInterpolation() const override { return m_usePhong; }

    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;

    int getGridIndex(int sx, int sz) const {
        const int h = m_clusterSize / 2;
        return (sx + h) + m_clusterSize * (sz + h);
    }
    bool isSectorValid(int sx, int sz) const {
        const int h = m_clusterSize / 2;
        return sx >= -h && sx <= h && sz >= -h && sz <= h;
    }
    // Moves the end onto the plane where the component (0 x, 1 y, 2 z) has the value.
    static void clipRay(const Vec3& from, Vec3& to, float value, int axis);

protected:
    // The class that a sector's heightmap is made of, given the name cut before
    // "Editable"; the editable cluster makes editable heightmaps.
    virtual std::string heightmapClassName(const std::string& baseName) const { return baseName; }
    void releaseSectors();
    // getHeightAndNormalInWorldCoords, inline for this class and the editable one (defined
    // in HeightmapPointQuery.h).
    inline float heightAndNormalInWorld(float x, float z, Vec3& normal, unsigned char& material) const;
    // Its answer for a point outside the near sectors (or not finite), by the general rule.
    float heightAndNormalFarOut(float x, float z, Vec3& normal, unsigned char& material) const;

    IHeightmap* m_active = nullptr;
    IHeightmap* m_primary = nullptr;
    int m_clusterSize = 0;
    std::vector<IHeightmap*> m_sectors; // one reference per non-null element
    float m_heightmapSize = 0.0f;
    bool m_usePhong = false;

private:
    // Derived from the cluster and sector sizes whenever one changes: half a sector and
    // half the cluster's side, in world units.
    void updateExtents();
    float m_halfSector = 0.0f;
    float m_halfExtent = 0.0f;
    // (In every lane.) A point with both |x| and |z| below this lies strictly inside the
    // cluster and in the middle sector or one of its neighbours along each axis, where the
    // sector index is -1, 0 or 1 by comparisons with half a sector h (0 without sectors);
    // the lanes (h, h, -h, -h).
    terrain::Lanes4f m_laneNearLimit = {}, m_laneSectorSteps = {};
    int m_middleIndex = 0; // grid index of sector (0, 0)
    // The middle sector and its neighbours by the comparisons' bits: x >= h, z >= h,
    // x < -h, z < -h from bit 0 up. An entry is the sector's heightmap when it is of a
    // class whose height-and-normal answer is the plain one (Heightmap, HeightmapEditable),
    // which the cluster then works out in line; else null and the query goes through the
    // interface.
    const Heightmap* m_nearPlain[16] = {};
    void updateNearSectors();
    // The sector index along one axis by the stepping rule (a coordinate of exactly +S/2
    // belongs to sector 1, of exactly -S/2 to sector 0), computed without a loop.
    int stepSector(float v) const;
    // The heightmap of the sector under a point strictly inside the cluster, else null.
    IHeightmap* lookupSector(float x, float z) const;
    bool m_registered = false;
    unsigned int m_refCount = 1;
};

} // namespace kelo::ruv::world
