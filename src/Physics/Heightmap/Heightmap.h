#pragma once
// The terrain height field of one sector (see IHeightmap.h). Registered as
// "kelo.ruv.world.Heightmap". Main thread only: the ray test keeps its working state in
// the object, so ray tests on one heightmap must not overlap.
//
// Accepted values (anything else is refused with a log line and the old value kept):
//   sizes      0 (no data) or 2 ... MaxSide samples per side, both sides equal;
//   bits       8 or 16;
//   scale      finite components (a zero component gives an inverse of 0);
//   material   scale 1 ... MaxMaterialScale.
// Changing the size, the bit resolution or the material scale drops the data that the
// old value sized. Points outside the grid are answered at the nearest border cell;
// non-finite points get neutral answers (height 0, normal (0, 1, 0), material 0).
#include <cstdint>
#include <cstring>
#include <vector>

#include "Physics/Heightmap/IHeightmap.h"
#include "Physics/Heightmap/TerrainLanes.h"

namespace kelo::ruv::world {

// Normalises by the terrain's rule: a vector of squared length within 2^-23 of 1 stays,
// one within 2^-23 of 0 becomes zero, any other is divided by its length.
inline void normaliseTerrain(Vec3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (__builtin_fabsf(l2 - 1.0f) < 1.1920929e-07f) return;
    if (__builtin_fabsf(l2) < 1.1920929e-07f) {
        v = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const float l = __builtin_sqrtf(l2);
    v = Vec3(v.x / l, v.y / l, v.z / l);
}

class Heightmap : public IHeightmap {
public:
    static constexpr int MaxSide = 8193;
    static constexpr int MaxMaterialScale = 8;
    static constexpr unsigned int MaxClampedSample = 65280;

    Heightmap();
    ~Heightmap() override;
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    bool loadHeightData(const std::string& name) override;
    bool saveHeightData(const std::string& name) const override { return false; }
    void createEmpty(const std::string& name) override;
    bool getModified() const override { return false; }
    void setModified(bool) override {}
    void setSize(int x, int z) override;
    void getSize(int& x, int& z) const override { x = m_sizeX; z = m_sizeZ; }
    void setPos(int x, int z) override {
        m_posX = x;
        m_posZ = z;
        m_posXf = static_cast<float>(x);
        m_posZf = static_cast<float>(z);
        m_lanePos = terrain::Lanes4f{m_posXf, m_posZf, 0.0f, 0.0f};
    }
    void getPos(int& x, int& z) const override { x = m_posX; z = m_posZ; }
    float getLowBoundaryX() const override;
    float getHighBoundaryX() const override;
    float getLowBoundaryZ() const override;
    float getHighBoundaryZ() const override;
    void setBitResolution(int bits) override;
    int getBitResolution() const override { return m_bitResolution; }
    void setScale(const Vec3& scale) override;
    const Vec3& getScale() const override { return m_scale; }
    void setUsePhongNormalInterpolation(bool use) override { m_usePhong = use; }
    bool getUsePhongNormalInterpolation() const override { return m_usePhong; }
    void setSeaWaterLevel(float level) override { m_seaWaterLevel = level; }
    float getSeaWaterLevel() override { return m_seaWaterLevel; }
    int getMaterialScale() const override { return m_materialScale; }
    void setMaterialScale(int scale) override;
    bool loadMaterialData(const std::string& name) override;
    bool saveMaterialData(const std::string&) const override { return false; }
    unsigned char getMaterialFromGrid(int gx, int gz) const override;
    unsigned char getMaterialInWorldCoords(float x, float z) const override;
    void setMaterialInGrid(int gx, int gz, unsigned char id) override;
    unsigned int getHeightFromGrid(int gx, int gz) const override;
    float getHeightInLocalCoords(float x, float z) const override;
    float getHeightInWorldCoords(float x, float z) const override;
    float getHeightInLocalCoords(const Vec3& p) const override { return getHeightInLocalCoords(p.x, p.z); }
    float getHeightInWorldCoords(const Vec3& p) const override { return getHeightInWorldCoords(p.x, p.z); }
    void getNormalInLocalCoords(float x, float z, Vec3& normal) const override;
    void getNormalInWorldCoords(float x, float z, Vec3& normal) const override;
    void getNormalInLocalCoords(const Vec3& p, Vec3& n) const override { getNormalInLocalCoords(p.x, p.z, n); }
    void getNormalInWorldCoords(const Vec3& p, Vec3& n) const override { getNormalInWorldCoords(p.x, p.z, n); }
    float getWorldScaledHeightInWorldCoords(float x, float z) const override { return getHeightInWorldCoords(x, z); }
    float getWorldScaledHeightInWorldCoords(const Vec3& p) const override { return getHeightInWorldCoords(p.x, p.z); }
    float getHeightAndNormalInLocalCoords(float x, float z, Vec3& normal, unsigned char& material) const override;
    float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const override;
    void getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1, Vec3& p2,
                                                      unsigned char& material) const override;
    void getTriangleAndNormalAndMaterialInLocalCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1, Vec3& p2,
                                                      unsigned char& material) const override;
    void getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const override;
    bool intersectRayInLocalCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& normal,
                                   unsigned char& material, bool water) override;
    bool intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance, Vec3& normal,
                                   unsigned char& material, bool water) override;
    void getMinMaxHeightInLocalCoords(float x0, float z0, float x1, float z1, float& min, float& max) override;
    void getMinMaxHeightInWorldCoords(float x0, float z0, float x1, float z1, float& min, float& max) override;
    float getWaterLevelInLocalCoords(float x, float z) const override;
    float getWaterLevelInWorldCoords(float x, float z) const override;
    float getWaterLevelInLocalCoords(const Vec3& p) const override { return getWaterLevelInLocalCoords(p.x, p.z); }
    float getWaterLevelInWorldCoords(const Vec3& p) const override { return getWaterLevelInWorldCoords(p.x, p.z); }
    void compileWaterMeshesIntoHeightmap(std::vector<IObject*>& waterObjects) override;
    bool getUsingValidMaterials() const override;
    void replaceNonMappedMaterials(int id) override;

    // Not part of the interface.
    void getSquareInLocalCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const;
    // Water level of a block of 2 x 2 cells, counted in blocks from the middle; the sea
    // water level outside the grid or without one.
    float getWaterLevelFromGrid(int wx, int wz) const;
    void internalPhongGetNormal(int gx, int gz, Vec3& normal) const;
    void getPhongInterpolation(float x, float z, Vec3& normal) const;
    // Builds the height quad tree for that many samples per side (the heightmap's size).
    void createQuadTree(int size);
    void createWaterQuadTree();

    // getHeightAndNormalInWorldCoords without the virtual call, for the ground queries'
    // hot path (the cluster calls it for sectors of this class). Defined in
    // HeightmapPointQuery.h, which only the callers on that path include.
    inline float heightAndNormalInWorld(float x, float z, Vec3& normal, unsigned char& material) const;
    // The same at a local point (getHeightAndNormalInLocalCoords).
    inline float heightAndNormalInLocal(float x, float z, Vec3& normal, unsigned char& material) const;
    // The same at a local point given in lanes (x, z, ., .); lanes 2 and 3 hold any finite
    // values and do not change the answer.
    inline float heightAndNormalInLanes(terrain::Lanes4f local, Vec3& normal, unsigned char& material) const;
    // The same at a world point given in lanes (x, z, ., .).
    inline float heightAndNormalInWorldLanes(terrain::Lanes4f world, Vec3& normal, unsigned char& material) const;

    // Inspection (tests, tools).
    int getQuadTreeDepth() const { return m_quadTreeDepth; }
    const std::vector<std::uint8_t>* getHeightQuadTreeLevel(int level) const;
    const std::vector<std::uint8_t>* getWaterQuadTreeLevel(int level) const;
    const std::vector<float>& getWaterLevelGrid() const { return m_waterLevels; }
    const std::string& getName() const { return m_name; }
    bool hasHeights() const { return !m_heights.empty(); }
    bool hasMaterialMap() const { return !m_materials.empty(); }
    std::size_t getMaterialMapBytes() const { return m_materials.size(); }

protected:
    struct Cell {
        int ix, iz;   // low corner, grid coordinates
        float dx, dz; // position inside the cell, 0 ... 1
    };
    // The cell under a local point, clamped into the grid; false without heights or for a
    // non-finite point.
    bool cellLookup(float x, float z, Cell& cell) const;
    // A corner sample of a cell that cellLookup found: the cell lies inside the grid, so
    // its corners are read straight from the samples.
    float cornerSample(const Cell&, int gx, int gz) const {
        return static_cast<float>(rawSample(static_cast<std::size_t>(gz + m_halfSizeZ) * static_cast<std::size_t>(m_sizeX) +
                                            static_cast<std::size_t>(gx + m_halfSizeX)));
    }
    // The less common ends of that query, out of line so that its common path needs no
    // call: the material of a cell (column and row from the grid's low corner, in lanes 0
    // and 1) that lies inside the grid, through the material check; the Phong normal, then
    // the material. Both return the height they are given.
    [[gnu::noinline]] float answerWithMaterial(float height, unsigned char& material, terrain::Lanes4i cell) const;
    [[gnu::noinline]] float answerWithPhongNormal(float x, float z, float height, Vec3& normal,
                                                  unsigned char& material, terrain::Lanes4i cell) const;
    // Raw sample by sample index (no checks; callers stay inside the grid).
    unsigned int rawSample(std::size_t index) const {
        if (m_bitResolution == 8) return m_heights[index];
        std::uint16_t v;
        std::memcpy(&v, m_heights.data() + 2 * index, 2);
        return v;
    }
    void storeRawSample(std::size_t index, unsigned int value);
    std::size_t sampleCount() const { return static_cast<std::size_t>(m_sizeX) * static_cast<std::size_t>(m_sizeZ); }
    std::size_t heightBytes() const { return sampleCount() * static_cast<std::size_t>(m_bitResolution / 8); }
    std::size_t materialBytes() const;
    bool sizesUsable(const char* what) const;
    void dropHeights();
    void dropWater();
    // Raises every node of the height quad tree that covers the sample to at least its
    // rounded-up 8-bit value.
    void raiseQuadTreeAt(int sampleI, int sampleJ, unsigned int value);

    std::string m_name;
    std::vector<std::uint8_t> m_heights;
    int m_posX = 0, m_posZ = 0;
    float m_posXf = 0.0f, m_posZf = 0.0f; // the position as the point queries subtract it
    int m_sizeX = 0, m_sizeZ = 0;
    int m_bitResolution = 0;
    int m_halfSizeX = 0, m_halfSizeZ = 0;
    // Grid coordinates of the first and last sample along each axis (kept with the size).
    int m_highGridX = -1, m_highGridZ = -1;
    float m_lowGridXf = 0.0f, m_lowGridZf = 0.0f, m_highGridXf = -1.0f, m_highGridZf = -1.0f;
    // The point query's constants in lanes (x, z, 0, 0), kept with the position, size and
    // scale: position, inverse cell size, grid limits, the float just below the high
    // limit, half the size.
    terrain::Lanes4f m_lanePos = {}, m_laneInvScale = {}, m_laneLowGrid = {}, m_laneHighGrid = {-1.0f, -1.0f, 0.0f, 0.0f},
                     m_laneBelowHighGrid = {-1.0f, -1.0f, 0.0f, 0.0f};
    // The factor k of the normal's slope terms (height scale over cell size), in every lane.
    terrain::Lanes4f m_laneNormalFactor = {};
    terrain::Lanes4i m_laneHalfSize = {};
    // The 16-bit factors (1, width) of a sample's index in lane 0 (widths stay below 2^15).
    terrain::Lanes4i m_laneSampleStep = {1, 0, 0, 0};
    Vec3 m_scale;
    Vec3 m_invScale;
    bool m_usePhong = false;
    float m_seaWaterLevel = -10000.0f;
    int m_quadTreeDepth = 0;
    std::vector<std::vector<std::uint8_t>> m_heightQuadTree;
    int m_materialScale = 1;
    std::vector<std::uint8_t> m_materials;
    std::vector<std::vector<std::uint8_t>> m_waterQuadTree;
    std::vector<float> m_waterLevels;

private:
    bool intersectRay(int level, int cx, int cz, float x0, float y0, float z0, float x1, float y1, float z1,
                      bool water);
    // True when the segment (leaf units) stays over the block of 2 x 2 cells of a deepest
    // tree node and clears it so far that each leaf test inside would miss at once.
    bool segmentClearsBlock(int cx, int cz, float x0, float y0, float z0, float x1, float y1, float z1) const;
    bool intersectLeaf(int cx, int cz, float x0, float y0, float z0, float x1, float y1, float z1, bool water);
    bool splitVerticalRay(float x, float y, float z, float cutZ, float& ox, float& oy, float& oz) const;
    bool splitHorizontalRay(float x, float y, float z, float cutX, float& ox, float& oy, float& oz) const;
    unsigned char checkedMaterial(unsigned char id) const;

    unsigned int m_refCount = 1;
    // Ray test scratch (leaf units).
    Vec3 m_terrainHit, m_terrainNormal, m_waterHit, m_waterNormal;
    float m_hitDistance = 0.0f;
    float m_slopeZX = 0.0f, m_slopeXZ = 0.0f, m_slopeYX = 0.0f, m_slopeYZ = 0.0f;
    bool m_noXExtent = false, m_noZExtent = false;
    int m_hitKind = -1;
    mutable bool m_materialWarned = false;
};

} // namespace kelo::ruv::world
