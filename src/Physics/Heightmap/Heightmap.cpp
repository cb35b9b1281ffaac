#include "Physics/Heightmap/Heightmap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Core/Debug.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/Vars.h"
#include "IO/File/File.h"
#include "Physics/Heightmap/HeightmapPointQuery.h"
#include "Physics/Heightmap/TerrainMath.h"
#include "Physics/Heightmap/WorldWaterProbe.h"

namespace kelo::ruv::world {

using terrain::Epsilon;
using terrain::floorToInt;
using terrain::truncToInt;

namespace {
// Registered at start-up with the other tunables; nothing reads it.
[[maybe_unused]] int* const hcDump = Vars::getInt("hc_dump", 0);

bool isWaterMaterial(unsigned int id) {
    if (!materialManager) return false;
    const IMaterial* m = materialManager->getMaterialPtr(id);
    return m && m->getHasWaterPhysics();
}
} // namespace

Heightmap::Heightmap() = default;
Heightmap::~Heightmap() = default;

IBase* Heightmap::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IHeightmap) return this;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Sizes and settings

void Heightmap::setSize(int x, int z) {
    const bool valid = x == z && (x == 0 || (x >= 2 && x <= MaxSide));
    if (!valid) {
        KZR_LOG << "Heightmap size " << x << " x " << z << " refused: sides must be equal and 2 to " << MaxSide
                << " samples (or 0)";
        return;
    }
    if (x == m_sizeX && z == m_sizeZ) return;
    m_sizeX = x;
    m_sizeZ = z;
    m_halfSizeX = x / 2;
    m_halfSizeZ = z / 2;
    m_highGridX = (x - 1) - m_halfSizeX;
    m_highGridZ = (z - 1) - m_halfSizeZ;
    m_lowGridXf = static_cast<float>(-m_halfSizeX);
    m_lowGridZf = static_cast<float>(-m_halfSizeZ);
    m_highGridXf = static_cast<float>(m_highGridX);
    m_highGridZf = static_cast<float>(m_highGridZ);
    m_laneLowGrid = terrain::Lanes4f{m_lowGridXf, m_lowGridZf, 0.0f, 0.0f};
    m_laneHighGrid = terrain::Lanes4f{m_highGridXf, m_highGridZf, 0.0f, 0.0f};
    m_laneBelowHighGrid =
        terrain::Lanes4f{std::nextafter(m_highGridXf, -FLT_MAX), std::nextafter(m_highGridZf, -FLT_MAX), 0.0f, 0.0f};
    m_laneHalfSize = terrain::Lanes4i{m_halfSizeX, m_halfSizeZ, 0, 0};
    static_assert(MaxSide < 1 << 15, "a sample index is worked out in 16-bit lanes");
    m_laneSampleStep = terrain::Lanes4i{1 | x << 16, 0, 0, 0};
    // Every buffer was sized by the old value.
    dropHeights();
    m_materials.clear();
    dropWater();
}

void Heightmap::setBitResolution(int bits) {
    if (bits != 8 && bits != 16) {
        KZR_LOG << "Heightmap bit depth of " << bits << " is not supported.";
        return;
    }
    if (bits == m_bitResolution) return;
    m_bitResolution = bits;
    dropHeights();
}

void Heightmap::setScale(const Vec3& scale) {
    if (!terrain::finite3(scale.x, scale.y, scale.z)) {
        KZR_LOG << "Heightmap scale refused: not a finite vector";
        return;
    }
    m_scale = scale;
    m_invScale = Vec3(scale.x != 0.0f ? 1.0f / scale.x : 0.0f, scale.y != 0.0f ? 1.0f / scale.y : 0.0f,
                      scale.z != 0.0f ? 1.0f / scale.z : 0.0f);
    m_laneInvScale = terrain::Lanes4f{m_invScale.x, m_invScale.z, 0.0f, 0.0f};
    const float k = m_scale.y * m_invScale.x;
    m_laneNormalFactor = terrain::Lanes4f{k, k, k, k};
}

void Heightmap::setMaterialScale(int scale) {
    if (scale < 1 || scale > MaxMaterialScale) {
        KZR_LOG << "Heightmap material scale " << scale << " refused: 1 to " << MaxMaterialScale;
        return;
    }
    if (scale == m_materialScale) return;
    m_materialScale = scale;
    m_materials.clear();
}

float Heightmap::getLowBoundaryX() const { return static_cast<float>(m_posX) - m_halfSizeX * m_scale.x; }
float Heightmap::getHighBoundaryX() const { return static_cast<float>(m_posX) + m_halfSizeX * m_scale.x; }
float Heightmap::getLowBoundaryZ() const { return static_cast<float>(m_posZ) - m_halfSizeZ * m_scale.z; }
float Heightmap::getHighBoundaryZ() const { return static_cast<float>(m_posZ) + m_halfSizeZ * m_scale.z; }

std::size_t Heightmap::materialBytes() const {
    const std::size_t ms = static_cast<std::size_t>(m_materialScale);
    return (static_cast<std::size_t>(m_sizeX) * ms) * (static_cast<std::size_t>(m_sizeZ) * ms);
}

bool Heightmap::sizesUsable(const char* what) const {
    if (m_sizeX >= 2 && (m_bitResolution == 8 || m_bitResolution == 16)) return true;
    KZR_LOG << "Heightmap " << what << ": set the size and the bit resolution first";
    return false;
}

void Heightmap::dropHeights() {
    m_heights.clear();
    m_heights.shrink_to_fit();
    m_heightQuadTree.clear();
    m_quadTreeDepth = 0;
}

void Heightmap::dropWater() {
    m_waterLevels.clear();
    m_waterQuadTree.clear();
}

// ---------------------------------------------------------------------------------------
// Files

bool Heightmap::loadHeightData(const std::string& name) {
    dropHeights();
    m_name = name;
    if (!sizesUsable("loadHeightData")) return false;
    io::File file;
    if (!file.open(name, io::FM_Open, io::FA_Read)) {
        KZR_LOG << "Heightmap height file not found: " << name;
        return false;
    }
    const std::size_t want = heightBytes();
    const std::size_t have = file.getSize();
    // A file shorter than its declared size is refused before anything of that size exists.
    if (have < want) {
        file.close();
        KZR_LOG << "Heightmap height file " << name << " holds " << static_cast<unsigned long long>(have)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; refused";
        return false;
    }
    std::vector<std::uint8_t> bytes(want, 0);
    const std::size_t got = file.read(bytes.data(), static_cast<unsigned int>(want));
    file.close();
    if (got < want) {
        KZR_LOG << "Heightmap height file " << name << " gave " << static_cast<unsigned long long>(got)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; refused";
        return false;
    }
    if (have > want)
        KZR_LOG << "Heightmap height file " << name << " holds " << static_cast<unsigned long long>(have)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; the rest is ignored";
    m_heights.assign(want, 0);
    const std::size_t n = sampleCount();
    if (m_bitResolution == 8) {
        std::memcpy(m_heights.data(), bytes.data(), want);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            unsigned int v = bytes[2 * i] | (static_cast<unsigned int>(bytes[2 * i + 1]) << 8);
            storeRawSample(i, std::min(v, MaxClampedSample));
        }
    }
    createQuadTree(m_sizeX);
    if (m_materials.empty()) m_materials.assign(materialBytes(), 0);
    return true;
}

bool Heightmap::loadMaterialData(const std::string& name) {
    m_materials.clear();
    if (m_sizeX < 2) {
        KZR_LOG << "Heightmap loadMaterialData: set the size first";
        return false;
    }
    io::File file;
    if (!file.open(name, io::FM_Open, io::FA_Read)) {
        KZR_LOG << "Heightmap material file not found: " << name;
        return false;
    }
    const std::size_t want = materialBytes();
    const std::size_t have = file.getSize();
    if (have < want) {
        file.close();
        KZR_LOG << "Heightmap material file " << name << " holds " << static_cast<unsigned long long>(have)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; refused";
        return false;
    }
    m_materials.assign(want, 0);
    const std::size_t got = file.read(m_materials.data(), static_cast<unsigned int>(want));
    file.close();
    if (got < want) {
        m_materials.clear();
        KZR_LOG << "Heightmap material file " << name << " gave " << static_cast<unsigned long long>(got)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; refused";
        return false;
    }
    if (have > want)
        KZR_LOG << "Heightmap material file " << name << " holds " << static_cast<unsigned long long>(have)
                << " bytes, expected " << static_cast<unsigned long long>(want) << "; the rest is ignored";
    return true;
}

void Heightmap::createEmpty(const std::string& name) {
    dropHeights();
    m_name = name;
    m_materials.clear();
    if (!sizesUsable("createEmpty")) return;
    m_heights.assign(heightBytes(), 0);
    createQuadTree(m_sizeX);
}

// ---------------------------------------------------------------------------------------
// Samples and materials

void Heightmap::storeRawSample(std::size_t index, unsigned int value) {
    if (m_bitResolution == 8) {
        m_heights[index] = static_cast<std::uint8_t>(value);
    } else {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(m_heights.data() + 2 * index, &v, 2);
    }
}

unsigned int Heightmap::getHeightFromGrid(int gx, int gz) const {
    if (m_heights.empty()) return 0;
    const long long i = static_cast<long long>(gx) + m_halfSizeX;
    const long long j = static_cast<long long>(gz) + m_halfSizeZ;
    if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return 0;
    return rawSample(static_cast<std::size_t>(j) * m_sizeX + static_cast<std::size_t>(i));
}

unsigned char Heightmap::checkedMaterial(unsigned char id) const {
    if (!materialManager) return id;
    const IMaterial* m = materialManager->getMaterialPtr(id);
    if (m && !m->getHasWaterPhysics()) return id;
    if (!m_materialWarned) {
        m_materialWarned = true;
        KZR_LOG << "Heightmap " << m_name << ": terrain material " << static_cast<int>(id)
                << (m ? " has water physics" : " is not defined") << "; such ids read as 0";
    }
    return 0;
}

unsigned char Heightmap::getMaterialFromGrid(int gx, int gz) const {
    if (m_materials.empty()) return 0;
    const long long i = static_cast<long long>(gx) + m_halfSizeX;
    const long long j = static_cast<long long>(gz) + m_halfSizeZ;
    if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return 0;
    const std::size_t ms = static_cast<std::size_t>(m_materialScale);
    const std::size_t index = ms * static_cast<std::size_t>(i) +
                              static_cast<std::size_t>(m_sizeX) * ms * ms * static_cast<std::size_t>(j);
    if (index >= m_materials.size()) return 0;
    return checkedMaterial(m_materials[index]);
}

unsigned char Heightmap::getMaterialInWorldCoords(float x, float z) const {
    // Truncation toward zero, as the material map has always been addressed.
    return getMaterialFromGrid(truncToInt((x - m_posX) * m_invScale.x), truncToInt((z - m_posZ) * m_invScale.z));
}

void Heightmap::setMaterialInGrid(int gx, int gz, unsigned char id) {
    if (m_materials.empty()) return;
    const long long i = static_cast<long long>(gx) + m_halfSizeX;
    const long long j = static_cast<long long>(gz) + m_halfSizeZ;
    if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return;
    const std::size_t ms = static_cast<std::size_t>(m_materialScale);
    const std::size_t index = ms * static_cast<std::size_t>(i) +
                              static_cast<std::size_t>(m_sizeX) * ms * ms * static_cast<std::size_t>(j);
    if (index < m_materials.size()) m_materials[index] = id;
}

bool Heightmap::getUsingValidMaterials() const {
    if (m_materials.empty()) return false;
    if (!materialManager) return true;
    const std::size_t n = std::min(sampleCount(), m_materials.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!materialManager->getMaterialPtr(m_materials[i])) return false;
    return true;
}

void Heightmap::replaceNonMappedMaterials(int id) {
    if (m_materials.empty() || !materialManager) return;
    signed char defined[256];
    std::memset(defined, -1, sizeof defined);
    const std::size_t n = std::min(sampleCount(), m_materials.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t m = m_materials[i];
        if (defined[m] < 0) defined[m] = materialManager->getMaterialPtr(m) ? 1 : 0;
        if (!defined[m]) m_materials[i] = static_cast<std::uint8_t>(id & 0xFF);
    }
}

// ---------------------------------------------------------------------------------------
// Point queries

inline bool Heightmap::cellLookup(float x, float z, Cell& c) const {
    if (m_heights.empty() || m_sizeX < 2) return false;
    float fx = x * m_invScale.x;
    float fz = z * m_invScale.z;
    if (!terrain::finite2(fx, fz)) return false;
    const int hiX = m_highGridX;
    const int hiZ = m_highGridZ;
    fx = std::clamp(fx, m_lowGridXf, m_highGridXf);
    fz = std::clamp(fz, m_lowGridZf, m_highGridZf);
    // The clamped values are small, so floor is a truncation stepped down for negative
    // fractions; adding 0 turns the -0 that -0 minus 0 gives into the +0 floor would give.
    int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float flx = static_cast<float>(ix), flz = static_cast<float>(iz);
    if (flx > fx) --ix, flx -= 1.0f;
    if (flz > fz) --iz, flz -= 1.0f;
    c.ix = ix;
    c.iz = iz;
    c.dx = (fx - flx) + 0.0f;
    c.dz = (fz - flz) + 0.0f;
    // A point on the high edge is answered by the last cell.
    if (c.ix >= hiX) {
        c.ix = hiX - 1;
        c.dx = fx - static_cast<float>(c.ix);
    }
    if (c.iz >= hiZ) {
        c.iz = hiZ - 1;
        c.dz = fz - static_cast<float>(c.iz);
    }
    return true;
}

float Heightmap::getHeightInLocalCoords(float x, float z) const {
    Cell c;
    if (!cellLookup(x, z, c)) return 0.0f;
    auto H = [this, &c](int gx, int gz) { return cornerSample(c, gx, gz); };
    const float dx = c.dx, dz = c.dz;
    float h;
    if (dx > 0.0f && dz > 0.0f) {
        const float h10 = H(c.ix + 1, c.iz), h01 = H(c.ix, c.iz + 1);
        if (static_cast<float>(1.0f - dx) > dz) {
            const float h00 = H(c.ix, c.iz);
            h = h00 + (h10 - h00) * dx + (h01 - h00) * dz;
        } else {
            const float h11 = H(c.ix + 1, c.iz + 1);
            h = h11 + (h10 - h11) * (1.0f - dz) + (h01 - h11) * (1.0f - dx);
        }
    } else if (dx > 0.0f) {
        const float h00 = H(c.ix, c.iz);
        h = h00 + (H(c.ix + 1, c.iz) - h00) * dx;
    } else if (dz > 0.0f) {
        const float h00 = H(c.ix, c.iz);
        h = h00 + (H(c.ix, c.iz + 1) - h00) * dz;
    } else {
        h = H(c.ix, c.iz);
    }
    return h * m_scale.y;
}

float Heightmap::getHeightInWorldCoords(float x, float z) const {
    return getHeightInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ));
}

void Heightmap::getNormalInLocalCoords(float x, float z, Vec3& normal) const {
    Cell c;
    if (!cellLookup(x, z, c)) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return;
    }
    auto H = [this, &c](int gx, int gz) { return cornerSample(c, gx, gz); };
    const float k = m_scale.y * m_invScale.x;
    const float h10 = H(c.ix + 1, c.iz), h01 = H(c.ix, c.iz + 1);
    if (c.dx + c.dz < 1.0f) {
        const float h00 = H(c.ix, c.iz);
        normal = Vec3(-(h10 - h00) * k, 1.0f, -(h01 - h00) * k);
    } else {
        const float h11 = H(c.ix + 1, c.iz + 1);
        normal = Vec3((h01 - h11) * k, 1.0f, (h10 - h11) * k);
    }
    normaliseTerrain(normal);
}

void Heightmap::getNormalInWorldCoords(float x, float z, Vec3& normal) const {
    getNormalInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ), normal);
}

float Heightmap::answerWithMaterial(float height, unsigned char& material, terrain::Lanes4i cell) const {
    // The cell lies inside the grid, so its material entry is addressed without the range
    // tests of getMaterialFromGrid (only the map's own size is checked).
    material = 0;
    const std::size_t column = static_cast<std::size_t>(cell[0]), row = static_cast<std::size_t>(cell[1]);
    const std::size_t ms = static_cast<std::size_t>(m_materialScale);
    const std::size_t index = ms * column + static_cast<std::size_t>(m_sizeX) * ms * ms * row;
    if (index < m_materials.size()) {
        const unsigned char id = m_materials[index];
        material = materialManager ? checkedMaterial(id) : id;
    }
    return height;
}

float Heightmap::answerWithPhongNormal(float x, float z, float height, Vec3& normal, unsigned char& material,
                                       terrain::Lanes4i cell) const {
    getPhongInterpolation(x, z, normal);
    return answerWithMaterial(height, material, cell);
}

float Heightmap::getHeightAndNormalInLocalCoords(float x, float z, Vec3& normal, unsigned char& material) const {
    return heightAndNormalInLocal(x, z, normal, material);
}

float Heightmap::getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const {
    return heightAndNormalInWorld(x, z, normal, material);
}

void Heightmap::internalPhongGetNormal(int gx, int gz, Vec3& normal) const {
    const float h0 = static_cast<float>(getHeightFromGrid(gx, gz));
    const float hx = static_cast<float>(getHeightFromGrid(gx + 1, gz));
    const float hz = static_cast<float>(getHeightFromGrid(gx, gz + 1));
    const Vec3 a(0.0f, (hz - h0) * m_scale.y, m_scale.x);
    const Vec3 b(m_scale.x, (hx - h0) * m_scale.y, 0.0f);
    normal = cross(a, b);
    normaliseTerrain(normal);
}

void Heightmap::getPhongInterpolation(float x, float z, Vec3& normal) const {
    Cell c;
    if (!cellLookup(x, z, c)) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return;
    }
    Vec3 n00, n10, n01, n11;
    internalPhongGetNormal(c.ix, c.iz, n00);
    internalPhongGetNormal(c.ix + 1, c.iz, n10);
    internalPhongGetNormal(c.ix, c.iz + 1, n01);
    internalPhongGetNormal(c.ix + 1, c.iz + 1, n11);
    Vec3 a = n00 * (1.0f - c.dx) + n10 * c.dx;
    normaliseTerrain(a);
    Vec3 b = n01 * (1.0f - c.dx) + n11 * c.dx;
    normaliseTerrain(b);
    normal = a * (1.0f - c.dz) + b * c.dz;
    normaliseTerrain(normal);
}

void Heightmap::getTriangleAndNormalAndMaterialInLocalCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1,
                                                             Vec3& p2, unsigned char& material) const {
    Cell c;
    if (!cellLookup(x, z, c)) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        p0 = p1 = p2 = Vec3();
        material = 0;
        return;
    }
    material = getMaterialFromGrid(c.ix, c.iz);
    auto P = [this](int gx, int gz) {
        return Vec3(gx * m_scale.x, static_cast<float>(getHeightFromGrid(gx, gz)) * m_scale.y, gz * m_scale.z);
    };
    if (static_cast<float>(1.0f - c.dx) > c.dz) {
        p0 = P(c.ix, c.iz);
        p1 = P(c.ix + 1, c.iz);
        p2 = P(c.ix, c.iz + 1);
    } else {
        p0 = P(c.ix, c.iz + 1);
        p1 = P(c.ix + 1, c.iz);
        p2 = P(c.ix + 1, c.iz + 1);
    }
    normal = cross(p2 - p0, p1 - p0);
    normaliseTerrain(normal);
}

void Heightmap::getTriangleAndNormalAndMaterialInWorldCoords(float x, float z, Vec3& normal, Vec3& p0, Vec3& p1,
                                                             Vec3& p2, unsigned char& material) const {
    getTriangleAndNormalAndMaterialInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ),
                                                 normal, p0, p1, p2, material);
    const Vec3 offset(static_cast<float>(m_posX), 0.0f, static_cast<float>(m_posZ));
    p0 += offset;
    p1 += offset;
    p2 += offset;
}

void Heightmap::getSquareInLocalCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const {
    if (!corners) return;
    Cell c;
    if (!cellLookup(x, z, c)) {
        for (int i = 0; i < 4; ++i) corners[i] = Vec3();
        lowerTriangle = true;
        return;
    }
    auto P = [this](int gx, int gz) {
        return Vec3(gx * m_scale.x, static_cast<float>(getHeightFromGrid(gx, gz)) * m_scale.y, gz * m_scale.z);
    };
    corners[0] = P(c.ix, c.iz);
    corners[1] = P(c.ix + 1, c.iz);
    corners[2] = P(c.ix, c.iz + 1);
    corners[3] = P(c.ix + 1, c.iz + 1);
    lowerTriangle = static_cast<float>(1.0f - c.dx) > c.dz;
}

void Heightmap::getSquareInWorldCoords(float x, float z, Vec3* corners, bool& lowerTriangle) const {
    if (!corners) return;
    getSquareInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ), corners, lowerTriangle);
    const Vec3 offset(static_cast<float>(m_posX), 0.0f, static_cast<float>(m_posZ));
    for (int i = 0; i < 4; ++i) corners[i] += offset;
}

void Heightmap::getMinMaxHeightInLocalCoords(float x0, float z0, float x1, float z1, float& min, float& max) {
    int gx0 = floorToInt(static_cast<double>(x0 * m_invScale.x));
    int gz0 = floorToInt(static_cast<double>(z0 * m_invScale.z));
    int gx1 = terrain::ceilToInt(static_cast<double>(x1 * m_invScale.x));
    int gz1 = terrain::ceilToInt(static_cast<double>(z1 * m_invScale.z));
    const int hx = m_sizeX / 2, hz = m_sizeZ / 2;
    gx0 = std::clamp(gx0, -hx, hx);
    gx1 = std::clamp(gx1, -hx, hx);
    gz0 = std::clamp(gz0, -hz, hz);
    gz1 = std::clamp(gz1, -hz, hz);
    unsigned int lo = 4294967295u, hi = 0;
    if (!m_heights.empty()) {
        for (int gz = gz0; gz < gz1; ++gz) {
            for (int gx = gx0; gx < gx1; ++gx) {
                const unsigned int i = static_cast<unsigned int>(gx + m_halfSizeX);
                const unsigned int j = static_cast<unsigned int>(gz + m_halfSizeZ);
                if (i >= static_cast<unsigned int>(m_sizeX) || j >= static_cast<unsigned int>(m_sizeZ)) continue;
                const unsigned int v = rawSample(static_cast<std::size_t>(j) * m_sizeX + i);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    min = static_cast<float>(lo) * m_scale.y;
    max = static_cast<float>(hi) * m_scale.y;
}

void Heightmap::getMinMaxHeightInWorldCoords(float x0, float z0, float x1, float z1, float& min, float& max) {
    const float px = static_cast<float>(m_posX), pz = static_cast<float>(m_posZ);
    getMinMaxHeightInLocalCoords(x0 - px, z0 - pz, x1 - px, z1 - pz, min, max);
}

// ---------------------------------------------------------------------------------------
// Water levels

float Heightmap::getWaterLevelFromGrid(int wx, int wz) const {
    if (m_waterLevels.empty()) return m_seaWaterLevel;
    const long long w = (m_sizeX - 1) / 2;
    const long long a = static_cast<long long>(m_halfSizeX / 2) + wx;
    const long long b = static_cast<long long>(m_halfSizeZ / 2) + wz;
    if (a < 0 || b < 0 || a >= w || b >= w) return m_seaWaterLevel;
    const std::size_t index = static_cast<std::size_t>(a + b * w);
    return index < m_waterLevels.size() ? m_waterLevels[index] : m_seaWaterLevel;
}

float Heightmap::getWaterLevelInLocalCoords(float x, float z) const {
    if (m_waterLevels.empty()) return m_seaWaterLevel;
    return getWaterLevelFromGrid(truncToInt(x * m_invScale.x) / 2, truncToInt(z * m_invScale.z) / 2);
}

float Heightmap::getWaterLevelInWorldCoords(float x, float z) const {
    return getWaterLevelInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ));
}

void Heightmap::compileWaterMeshesIntoHeightmap(std::vector<IObject*>& waterObjects) {
    if (m_sizeX < 3) return;
    const int n = m_sizeX - 1;
    const int w = n / 2;
    const std::size_t count = (static_cast<std::size_t>(w) * static_cast<std::size_t>(n)) / 2;
    const float top = m_scale.y * 65280.0f;
    m_waterLevels.assign(count, m_seaWaterLevel);
    IWaterProbe* const probe = activeWaterProbe();
    if (count > 0) {
        std::vector<IObject*> objects;
        std::vector<unsigned int> materials;
        for (int gz = -n / 2; gz < n / 2; gz += 2) {
            for (int gx = -n / 2; gx < n / 2; gx += 2) {
                const std::size_t b = static_cast<std::size_t>((gx + m_halfSizeX) / 2) +
                                      static_cast<std::size_t>((gz + m_halfSizeZ) / 2) * static_cast<std::size_t>(w);
                if (b >= count) continue;
                const Vec3 origin((gx + 1) * m_scale.x + m_posX, top, (gz + 1) * m_scale.z + m_posZ);
                const Vec3 ray(0.0f, -top, 0.0f);
                probe->getObjectsAlongProbe(origin, ray, objects);
                for (IObject* object : objects) {
                    if (!object) continue;
                    materials.clear();
                    probe->getTemplateMaterials(object, materials);
                    const bool mapsWater = std::any_of(materials.begin(), materials.end(), isWaterMaterial);
                    if (!mapsWater || !probe->hasCollisionLod0(object)) continue;
                    Vec3 o = origin, d = ray;
                    for (int attempt = 0; attempt < 100; ++attempt) {
                        Vec3 hit;
                        unsigned int material = 0;
                        if (!probe->probeMesh(object, o, d, hit, material)) break;
                        if (isWaterMaterial(material)) {
                            if (std::find(waterObjects.begin(), waterObjects.end(), object) == waterObjects.end())
                                waterObjects.push_back(object);
                            m_waterLevels[b] = hit.y;
                            for (int dzi = -1; dzi <= 1; ++dzi) {
                                for (int dxi = -1; dxi <= 1; ++dxi) {
                                    const long long e = static_cast<long long>(b) + dzi * w + dxi;
                                    if (e < 0 || e >= static_cast<long long>(count)) continue;
                                    if (m_waterLevels[e] < m_waterLevels[b]) m_waterLevels[e] = m_waterLevels[b];
                                }
                            }
                            break;
                        }
                        // Through a face of another material: go on from just below it.
                        const float oldY = o.y;
                        o.y = hit.y - 0.001f;
                        d.y = d.y - (oldY - hit.y);
                    }
                }
            }
        }
    }
    createWaterQuadTree();
}

// ---------------------------------------------------------------------------------------
// Quad trees

void Heightmap::createQuadTree(int size) {
    int m = size - 1, depth = 0;
    while (m > 1) {
        m /= 2;
        ++depth;
    }
    m_quadTreeDepth = depth;
    m_heightQuadTree.resize(static_cast<std::size_t>(depth));
    for (int level = 0; level < depth; ++level) {
        const std::size_t side = std::size_t{1} << level;
        m_heightQuadTree[level].assign(side * side, 0);
    }
    if (depth == 0 || m_heights.empty()) return;
    const int deepest = depth - 1;
    const int side = 1 << deepest;
    const int last = m_sizeX - 1;
    std::vector<std::uint8_t>& leaves = m_heightQuadTree[deepest];
    for (int j = 0; j < side; ++j) {
        for (int k = 0; k < side; ++k) {
            unsigned int b = 0;
            for (int sj = 2 * j; sj <= std::min(2 * j + 2, last); ++sj)
                for (int si = 2 * k; si <= std::min(2 * k + 2, last); ++si)
                    b = std::max(b, rawSample(static_cast<std::size_t>(sj) * m_sizeX + si));
            leaves[static_cast<std::size_t>(j) * side + k] =
                static_cast<std::uint8_t>(m_bitResolution == 16 ? (b + 255) / 256 : b);
        }
    }
    for (int level = deepest - 1; level >= 0; --level) {
        const int s = 1 << level;
        const std::vector<std::uint8_t>& child = m_heightQuadTree[level + 1];
        std::vector<std::uint8_t>& node = m_heightQuadTree[level];
        for (int j = 0; j < s; ++j)
            for (int k = 0; k < s; ++k) {
                const std::size_t c = static_cast<std::size_t>(2 * j) * (2 * s) + 2 * k;
                node[static_cast<std::size_t>(j) * s + k] =
                    std::max(std::max(child[c], child[c + 1]), std::max(child[c + 2 * s], child[c + 2 * s + 1]));
            }
    }
}

void Heightmap::createWaterQuadTree() {
    const int levels = m_quadTreeDepth - 1;
    m_waterQuadTree.clear();
    if (levels <= 0 || m_waterLevels.empty()) return;
    m_waterQuadTree.resize(static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        const std::size_t side = std::size_t{1} << level;
        m_waterQuadTree[level].assign(side * side, 0);
    }
    const int w = (m_sizeX - 1) / 2;
    const int deepest = levels - 1;
    const int side = 1 << deepest;
    auto level = [&](int a, int b) -> float {
        if (a >= w || b >= w) return 0.0f;
        const std::size_t i = static_cast<std::size_t>(a) + static_cast<std::size_t>(b) * w;
        return i < m_waterLevels.size() ? m_waterLevels[i] : 0.0f;
    };
    for (int j = 0; j < side; ++j) {
        for (int k = 0; k < side; ++k) {
            float v = 0.0f;
            for (int c = 0; c < 2; ++c)
                for (int a = 0; a < 2; ++a) v = std::max(v, level(2 * k + a, 2 * j + c));
            const int iv = std::clamp(truncToInt(static_cast<double>(v * m_invScale.y)), 0, 65280);
            m_waterQuadTree[deepest][static_cast<std::size_t>(j) * side + k] =
                static_cast<std::uint8_t>(iv / 256 + (iv % 256 ? 1 : 0));
        }
    }
    for (int lv = deepest - 1; lv >= 0; --lv) {
        const int s = 1 << lv;
        const std::vector<std::uint8_t>& child = m_waterQuadTree[lv + 1];
        std::vector<std::uint8_t>& node = m_waterQuadTree[lv];
        for (int j = 0; j < s; ++j)
            for (int k = 0; k < s; ++k) {
                const std::size_t c = static_cast<std::size_t>(2 * j) * (2 * s) + 2 * k;
                node[static_cast<std::size_t>(j) * s + k] =
                    std::max(std::max(child[c], child[c + 1]), std::max(child[c + 2 * s], child[c + 2 * s + 1]));
            }
    }
}

void Heightmap::raiseQuadTreeAt(int si, int sj, unsigned int value) {
    if (m_heightQuadTree.size() != static_cast<std::size_t>(m_quadTreeDepth)) return;
    const unsigned int g = m_bitResolution == 16 ? (std::min(value, MaxClampedSample) + 255) / 256 : (value & 0xFF);
    for (int level = 0; level < m_quadTreeDepth; ++level) {
        const int c = 1 << (m_quadTreeDepth - level);
        const int side = 1 << level;
        // A sample on the border between two nodes belongs to both: raise every node that
        // covers it, with indexes kept inside the level.
        const int k1 = std::min(si / c, side - 1), j1 = std::min(sj / c, side - 1);
        const int k0 = (si % c == 0 && si > 0) ? std::min(si / c - 1, side - 1) : k1;
        const int j0 = (sj % c == 0 && sj > 0) ? std::min(sj / c - 1, side - 1) : j1;
        std::vector<std::uint8_t>& nodes = m_heightQuadTree[level];
        for (int j = j0; j <= j1; ++j)
            for (int k = k0; k <= k1; ++k) {
                std::uint8_t& node = nodes[static_cast<std::size_t>(j) * side + k];
                if (node < g) node = static_cast<std::uint8_t>(g);
            }
    }
}

const std::vector<std::uint8_t>* Heightmap::getHeightQuadTreeLevel(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_heightQuadTree.size()) return nullptr;
    return &m_heightQuadTree[level];
}

const std::vector<std::uint8_t>* Heightmap::getWaterQuadTreeLevel(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_waterQuadTree.size()) return nullptr;
    return &m_waterQuadTree[level];
}

// ---------------------------------------------------------------------------------------
// Ray test. The traversal works in corner-based grid units (X, Z) with local heights (Y);
// the leaf test measures heights in grid steps of x as well.

bool Heightmap::intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                          Vec3& normal, unsigned char& material, bool water) {
    const Vec3 offset(static_cast<float>(m_posX), 0.0f, static_cast<float>(m_posZ));
    if (!intersectRayInLocalCoords(from - offset, to - offset, hit, distance, normal, material, water)) return false;
    hit += offset;
    return true;
}

bool Heightmap::intersectRayInLocalCoords(const Vec3& from, const Vec3& to, Vec3& hit, float& distance,
                                          Vec3& normal, unsigned char& material, bool water) {
    if (m_heights.empty() || m_sizeX < 2) return false;
    const float x0 = from.x * m_invScale.x + m_halfSizeX, y0 = from.y, z0 = from.z * m_invScale.z + m_halfSizeZ;
    const float x1 = to.x * m_invScale.x + m_halfSizeX, y1 = to.y, z1 = to.z * m_invScale.z + m_halfSizeZ;
    if (!terrain::finite3(x0, y0, z0) || !terrain::finite3(x1, y1, z1)) return false;
    const float dX = x1 - x0, dY = y1 - y0, dZ = z1 - z0;
    m_noXExtent = std::fabs(dX) <= Epsilon;
    m_slopeZX = m_noXExtent ? 0.0f : dZ / dX;
    m_slopeYX = m_noXExtent ? 0.0f : dY / dX;
    m_noZExtent = std::fabs(dZ) <= Epsilon;
    m_slopeXZ = m_noZExtent ? 0.0f : dX / dZ;
    m_slopeYZ = m_noZExtent ? 0.0f : dY / dZ;
    if (m_noXExtent && m_noZExtent && std::fabs(dY) <= Epsilon) return false;

    m_hitKind = -1;
    m_terrainHit = Vec3(0.0f, -FLT_MAX, 0.0f);
    if (!intersectRay(0, 0, 0, x0, y0, z0, x1, y1, z1, water)) return false;

    Vec3 h;
    if (m_hitKind == 1 && m_waterHit.y > m_terrainHit.y) {
        h = m_waterHit;
        m_terrainNormal = m_waterNormal;
    } else {
        m_hitKind = -1;
        h = m_terrainHit;
    }
    h.x = std::clamp(h.x, 0.0f, static_cast<float>(m_sizeX - 1)) - static_cast<float>(m_halfSizeX);
    h.z = std::clamp(h.z, 0.0f, static_cast<float>(m_sizeZ - 1)) - static_cast<float>(m_halfSizeZ);
    material = m_hitKind == -1 ? getMaterialFromGrid(floorToInt(h.x), floorToInt(h.z)) : 1;
    hit = h * m_scale.x;
    distance = m_hitDistance;
    normal = m_terrainNormal;
    return true;
}

bool Heightmap::splitVerticalRay(float x, float y, float z, float cutZ, float& ox, float& oy, float& oz) const {
    const float t = cutZ - z;
    oy = y + t * m_slopeYZ;
    oz = cutZ;
    ox = m_noXExtent ? x : x + t * m_slopeXZ;
    return std::fabs(t) > Epsilon;
}

bool Heightmap::splitHorizontalRay(float x, float y, float z, float cutX, float& ox, float& oy, float& oz) const {
    const float t = cutX - x;
    oy = y + t * m_slopeYX;
    ox = cutX;
    oz = m_noZExtent ? z : z + t * m_slopeZX;
    return std::fabs(t) > Epsilon;
}

bool Heightmap::intersectRay(int level, int cx, int cz, float x0, float y0, float z0, float x1, float y1, float z1,
                             bool water) {
    const int depth = m_quadTreeDepth;
    if (level >= depth) return intersectLeaf(cx, cz, x0, y0, z0, x1, y1, z1, water);

    const int side = 1 << level;
    const float t = static_cast<float>(m_heightQuadTree[level][static_cast<std::size_t>(cz) * side + cx]) * 256.0f;
    float wt = 0.0f;
    if (!m_waterLevels.empty()) {
        const int wl = level < depth - 1 ? level : depth - 2;
        const int wx = level < depth - 1 ? cx : cx / 2, wz = level < depth - 1 ? cz : cz / 2;
        if (wl >= 0 && static_cast<std::size_t>(wl) < m_waterQuadTree.size())
            wt = static_cast<float>(m_waterQuadTree[wl][static_cast<std::size_t>(wz) * (1 << wl) + wx]) * 256.0f;
        else
            wt = FLT_MAX; // water without a tree: nothing can be skipped
    }
    const float bound = std::max(t, wt) * m_scale.y;
    if (y0 > bound && y1 > bound) return false;
    if (level == depth - 1 && !(water && !m_waterLevels.empty()) &&
        segmentClearsBlock(cx, cz, x0, y0, z0, x1, y1, z1))
        return false;

    const float s = static_cast<float>(1 << (depth - level));
    const float mx = (static_cast<float>(cx) + 0.5f) * s;
    const float mz = (static_cast<float>(cz) + 0.5f) * s;
    const int a0 = x0 >= mx ? 1 : 0;
    const int c0 = z0 >= mz ? 1 : 0;
    const bool crossX = a0 ? x1 < mx : x1 > mx;
    const bool crossZ = c0 ? z1 < mz : z1 > mz;
    auto child = [&](int a, int c, float ax, float ay, float az, float bx, float by, float bz) {
        return intersectRay(level + 1, 2 * cx + a, 2 * cz + c, ax, ay, az, bx, by, bz, water);
    };

    if (!crossX && !crossZ) return child(a0, c0, x0, y0, z0, x1, y1, z1);
    if (!crossX) {
        float px, py, pz;
        const bool ok = splitVerticalRay(x0, y0, z0, mz, px, py, pz);
        if ((c0 == 0 || ok) && child(a0, c0, x0, y0, z0, px, py, pz)) return true;
        return child(a0, 1 - c0, px, py, pz, x1, y1, z1);
    }
    if (!crossZ) {
        float px, py, pz;
        const bool ok = splitHorizontalRay(x0, y0, z0, mx, px, py, pz);
        if ((a0 == 0 || ok) && child(a0, c0, x0, y0, z0, px, py, pz)) return true;
        return child(1 - a0, c0, px, py, pz, x1, y1, z1);
    }
    const float zc = z0 + (mx - x0) * m_slopeZX;
    const bool xFirst = c0 ? zc >= mz : zc < mz;
    float p1x, p1y, p1z, p2x, p2y, p2z;
    if (xFirst) {
        const bool ok1 = splitHorizontalRay(x0, y0, z0, mx, p1x, p1y, p1z);
        const bool ok2 = splitVerticalRay(p1x, p1y, p1z, mz, p2x, p2y, p2z);
        if ((a0 == 0 || ok1) && child(a0, c0, x0, y0, z0, p1x, p1y, p1z)) return true;
        if ((c0 == 0 || ok2) && child(1 - a0, c0, p1x, p1y, p1z, p2x, p2y, p2z)) return true;
        return child(1 - a0, 1 - c0, p2x, p2y, p2z, x1, y1, z1);
    }
    const bool ok1 = splitVerticalRay(x0, y0, z0, mz, p1x, p1y, p1z);
    const bool ok2 = splitHorizontalRay(p1x, p1y, p1z, mx, p2x, p2y, p2z);
    if ((c0 == 0 || ok1) && child(a0, c0, x0, y0, z0, p1x, p1y, p1z)) return true;
    if ((a0 == 0 || ok2) && child(a0, 1 - c0, p1x, p1y, p1z, p2x, p2y, p2z)) return true;
    return child(1 - a0, 1 - c0, p2x, p2y, p2z, x1, y1, z1);
}

bool Heightmap::segmentClearsBlock(int cx, int cz, float x0, float y0, float z0, float x1, float y1,
                                   float z1) const {
    const float bx = 2.0f * static_cast<float>(cx), bz = 2.0f * static_cast<float>(cz);
    if (!(std::min(x0, x1) >= bx - 0.02f && std::max(x0, x1) <= bx + 2.02f && std::min(z0, z1) >= bz - 0.02f &&
          std::max(z0, z1) <= bz + 2.02f))
        return false;
    // The block's 3 x 3 samples lie inside the grid: the tree covers 2^depth cells.
    const std::size_t row = static_cast<std::size_t>(m_sizeX);
    const std::size_t base = static_cast<std::size_t>(2 * cz) * row + static_cast<std::size_t>(2 * cx);
    unsigned int lo = UINT_MAX, hi = 0;
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) {
            const unsigned int v = rawSample(base + j * row + i);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // The same bound as a single leaf's, taken over the whole block: every segment the leaves
    // below would get ends inside its cell and above it.
    const float k = m_scale.y * m_invScale.x;
    const float a = static_cast<float>(hi) * k, b = static_cast<float>(lo) * k;
    const float top = std::max(a, b), spread = top - std::min(a, b);
    const float limit = top + 1.1f * spread + 1e-3f * (std::fabs(top) + spread + 1.0f);
    return y0 * m_invScale.x > limit && y1 * m_invScale.x > limit;
}

bool Heightmap::intersectLeaf(int cx, int cz, float x0, float y0, float z0, float x1, float y1, float z1,
                              bool water) {
    m_hitKind = -1;
    if (water && !m_waterLevels.empty()) {
        const std::size_t w = static_cast<std::size_t>((m_sizeX - 1) / 2);
        const std::size_t index = static_cast<std::size_t>(cx / 2) + static_cast<std::size_t>(cz / 2) * w;
        if (index < m_waterLevels.size()) {
            const float lv = m_waterLevels[index];
            if ((y0 > lv && y1 <= lv) || (y0 < lv && y1 >= lv)) {
                const float t = 1.0f - (y1 - lv) / (y1 - y0);
                m_waterHit = Vec3(x0 + (x1 - x0) * t, lv * m_invScale.x, z0 + (z1 - z0) * t);
                m_waterNormal = Vec3(0.0f, 1.0f, 0.0f);
                m_hitKind = 1;
                m_terrainHit.y = -FLT_MAX;
            }
        }
    }
    const std::size_t row = static_cast<std::size_t>(m_sizeX);
    const std::size_t base = static_cast<std::size_t>(cz) * row + static_cast<std::size_t>(cx);
    const float k = m_scale.y * m_invScale.x;
    const float h00 = static_cast<float>(rawSample(base)) * k;
    const float h10 = static_cast<float>(rawSample(base + 1)) * k;
    const float h01 = static_cast<float>(rawSample(base + row)) * k;
    const float h11 = static_cast<float>(rawSample(base + row + 1)) * k;
    const float fcx = static_cast<float>(cx), fcz = static_cast<float>(cz);
    // Over the cell (and a little beyond it) neither triangle's plane rises above the
    // highest corner plus the corners' spread. When the segment's end lies there and above
    // that, with a margin far beyond rounding, both triangle tests below stop at their first
    // comparison (the end lies in front of the plane); without a water hit the answer is
    // already known, and nothing the tests leave behind is read after a miss.
    if (m_hitKind == -1) {
        const float hi = std::max(std::max(h00, h10), std::max(h01, h11));
        const float spread = hi - std::min(std::min(h00, h10), std::min(h01, h11));
        const float limit = hi + 1.1f * spread + 1e-3f * (std::fabs(hi) + spread + 1.0f);
        if (y1 * m_invScale.x > limit && x1 >= fcx - 0.02f && x1 <= fcx + 1.02f && z1 >= fcz - 0.02f &&
            z1 <= fcz + 1.02f)
            return false;
    }
    const Vec3 p0(x0, y0 * m_invScale.x, z0);
    const Vec3 p1(x1, y1 * m_invScale.x, z1);
    const float fx = x0 - static_cast<float>(cx), fz = z0 - static_cast<float>(cz);

    auto testTriangle = [&](bool upper, bool first) {
        Vec3 n = upper ? Vec3(h01 - h11, 1.0f, h10 - h11) : Vec3(h00 - h10, 1.0f, h00 - h01);
        normaliseTerrain(n);
        m_terrainNormal = n;
        const Vec3 q(fcx + 1.0f, h10, fcz);
        const float d = n.dot(p1 - q);
        m_hitDistance = d;
        if (d > 0.0f) return false;
        const float e = n.dot(p1 - p0);
        Vec3 h;
        if (d <= e) {
            const float ph = upper ? h11 + (1.0f - fz) * (h10 - h11) + (1.0f - fx) * (h01 - h11)
                                   : h00 + fx * (h10 - h00) + fz * (h01 - h00);
            h = Vec3(x0, ph, z0);
        } else {
            h = p1 - (p1 - p0) * (d / e);
        }
        m_terrainHit = h;
        if (!first) return true;
        const float sum = (h.x - fcx) + (h.z - fcz);
        return upper ? sum >= 1.0f : sum <= 1.0f;
    };

    const float endSum = (x1 - fcx) + (z1 - fcz);
    if (fx + fz >= 1.0f) {
        if (testTriangle(true, true)) return true;
        if (endSum < 1.0f && testTriangle(false, false)) return true;
    } else {
        if (testTriangle(false, true)) return true;
        if (endSum >= 1.0f && testTriangle(true, false)) return true;
    }
    return m_hitKind == 1;
}

} // namespace kelo::ruv::world
