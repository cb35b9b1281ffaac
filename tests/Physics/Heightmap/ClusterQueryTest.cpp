// Height and normal through the cluster, checked bit for bit against a plain reference: the
// sector by the general stepping rule, the cell by floor and clamp, both triangles worked out
// and one picked, the terrain's normalisation. Over a grid of points crossing every sector
// edge (exactly, and one float either side), sectors of both heightmap classes, 8- and 16-bit
// samples, material maps, a Phong sector, an empty sector, a sector without data, heightmaps
// smaller than their sectors and a heightmap class with its own answer.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "support/ClassRegistry.h"
#include "support/ScratchFiles.h"
#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

constexpr unsigned int CID_ClusterQueryOwnMap = 829901;

// A heightmap class with its own answer: the cluster must ask it, not read its samples.
class ClusterQueryOwnMap : public HeightmapEditable {
public:
    float getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal, unsigned char& material) const override {
        normal = Vec3(x, 2.0f, z);
        material = 99;
        return 1234.5f;
    }
};

std::uint32_t clusterQueryBits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

void clusterQueryNormalise(Vec3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (std::fabs(l2 - 1.0f) < 1.1920929e-07f) return;
    if (std::fabs(l2) < 1.1920929e-07f) {
        v = Vec3(0, 0, 0);
        return;
    }
    const float l = std::sqrt(l2);
    v = Vec3(v.x / l, v.y / l, v.z / l);
}

// The reference answer, from the public interface only.
float clusterQueryReference(const HeightmapCluster& c, float x, float z, Vec3& normal, unsigned char& material) {
    const float e = static_cast<float>(c.getClusterSize()) * static_cast<float>(c.getHeightmapSize()) / 2.0f;
    int sx = 0, sz = 0;
    c.getSectorOfWorldCoords(x, z, &sx, &sz);
    IHeightmap* h = (x > -e && x < e && z > -e && z < e) ? c.getHeightmapInSector(sx, sz) : nullptr;
    if (!h) {
        normal = Vec3(0, 1, 0);
        return 0.0f;
    }
    auto* map = dynamic_cast<Heightmap*>(h);
    if (!map || dynamic_cast<ClusterQueryOwnMap*>(h)) return h->getHeightAndNormalInWorldCoords(x, z, normal, material);
    int px = 0, pz = 0, n = 0, unused = 0;
    map->getPos(px, pz);
    map->getSize(n, unused);
    const Vec3 s = map->getScale();
    const float lx = x - static_cast<float>(px), lz = z - static_cast<float>(pz);
    float fx = lx * (s.x != 0.0f ? 1.0f / s.x : 0.0f), fz = lz * (s.z != 0.0f ? 1.0f / s.z : 0.0f);
    if (!map->hasHeights() || !std::isfinite(fx) || !std::isfinite(fz)) {
        normal = Vec3(0, 1, 0);
        material = 0;
        return 0.0f;
    }
    const int lo = -(n / 2), hi = (n - 1) - n / 2;
    fx = std::fmin(std::fmax(fx, static_cast<float>(lo)), static_cast<float>(hi));
    fz = std::fmin(std::fmax(fz, static_cast<float>(lo)), static_cast<float>(hi));
    int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    float dx = (fx - static_cast<float>(ix)) + 0.0f, dz = (fz - static_cast<float>(iz)) + 0.0f;
    if (ix >= hi) ix = hi - 1, dx = fx - static_cast<float>(ix);
    if (iz >= hi) iz = hi - 1, dz = fz - static_cast<float>(iz);
    material = map->getMaterialFromGrid(ix, iz);
    auto H = [map](int gx, int gz) { return static_cast<float>(map->getHeightFromGrid(gx, gz)); };
    const float h00 = H(ix, iz), h10 = H(ix + 1, iz), h01 = H(ix, iz + 1), h11 = H(ix + 1, iz + 1);
    const float k = s.y * (s.x != 0.0f ? 1.0f / s.x : 0.0f);
    float height;
    if (dx > 0.0f && dz > 0.0f && dx + dz >= 1.0f) {
        height = h11 + (h10 - h11) * (1.0f - dz) + (h01 - h11) * (1.0f - dx);
        normal = Vec3((h01 - h11) * k, 1.0f, (h10 - h11) * k);
    } else {
        height = h00 + (h10 - h00) * dx + (h01 - h00) * dz;
        normal = Vec3(-(h10 - h00) * k, 1.0f, -(h01 - h00) * k);
    }
    if (map->getUsePhongNormalInterpolation())
        map->getPhongInterpolation(lx, lz, normal);
    else
        clusterQueryNormalise(normal);
    return height * s.y;
}

// Deterministic samples with steep and flat stretches.
unsigned int clusterQuerySample(std::uint32_t& state, int bits) {
    state = state * 1664525u + 1013904223u;
    const unsigned int v = state >> 8;
    if ((v & 7) == 0) return 0; // some equal neighbours: flat cells
    return bits == 8 ? v & 0xFF : v % 65281;
}

void clusterQueryWrite(const std::string& name, int n, int bits, std::uint32_t seed, bool flat) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < n * n; ++i) {
        const unsigned int v = flat ? 77 : clusterQuerySample(seed, bits);
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        if (bits == 16) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    writeBytes(name, bytes);
}

// Fills every sector of the cluster (side S = 64) by its own recipe.
void clusterQueryFill(HeightmapCluster& c) {
    const int h = c.getClusterSize() / 2;
    for (int sz = -h; sz <= h; ++sz)
        for (int sx = -h; sx <= h; ++sx) {
            if (sx == -1 && sz == 0) continue; // left empty
            const bool own = sx == 0 && sz == -1;
            ASSERT_TRUE(c.addHeightmap(own ? "ClusterQueryOwnMap" : "HeightmapEditable", sx, sz));
            IHeightmap* m = c.getActiveHeightmap();
            const bool coarse = sx == 1 && sz == 1;
            // Smaller than their sectors: the far part of the sector is answered at the
            // grid's edges (a single cell for the tiny one).
            const bool small = sx == 0 && sz == 1, tiny = sx == -1 && sz == -1;
            const int n = coarse ? 17 : small ? 25 : tiny ? 2 : 33;
            const int bits = (sx + sz) % 2 == 0 ? 16 : 8;
            m->setSize(n, n);
            m->setBitResolution(bits);
            m->setScale(coarse ? Vec3(4, 0.25f, 4) : Vec3(2, bits == 8 ? 1.5f : 0.01f, 2));
            if (sx == 1 && sz == -1) continue; // no height data
            const std::string name = "s" + std::to_string(sx + 9) + std::to_string(sz + 9);
            clusterQueryWrite(name + ".raw", n, bits, static_cast<std::uint32_t>(sx * 31 + sz * 7 + 5), sx == 2);
            ASSERT_TRUE(m->loadHeightData(name + ".raw"));
            if (coarse || (sx == 0 && sz == 0)) {
                m->setMaterialScale(coarse ? 2 : 1);
                std::vector<std::uint8_t> mat(static_cast<std::size_t>(n * n * (coarse ? 4 : 1)));
                for (std::size_t i = 0; i < mat.size(); ++i) mat[i] = static_cast<std::uint8_t>(i * 13);
                writeBytes(name + ".mat", mat);
                ASSERT_TRUE(m->loadMaterialData(name + ".mat"));
            }
            if (sx == -1 && sz == 1) m->setUsePhongNormalInterpolation(true);
        }
}

// Coordinates along one axis: a regular sweep past the cluster's border, every sector
// edge and the border exactly and one float either side, and hostile values.
std::vector<float> clusterQueryCoords(int n, float side) {
    const float e = static_cast<float>(n) * side / 2.0f;
    std::vector<float> v;
    for (float x = -e - 3.0f; x <= e + 3.0f; x += 1.37f) v.push_back(x);
    for (int k = 0; k <= n / 2 + 1; ++k)
        for (float edge : {side / 2 + static_cast<float>(k) * side, e, 0.0f})
            for (float b : {edge, -edge})
                for (float p : {b, std::nextafter(b, 1e30f), std::nextafter(b, -1e30f)}) v.push_back(p);
    for (float p : {-0.0f, 1e30f, -1e30f, INFINITY, -INFINITY, NaN}) v.push_back(p);
    return v;
}

template <class Cluster>
void clusterQueryCompare(int n, int side) {
    auto* c = new Cluster();
    c->setClusterSize(n);
    c->setHeightmapSize(side);
    clusterQueryFill(*c);
    const std::vector<float> coords = clusterQueryCoords(n, static_cast<float>(side));
    int checked = 0, failed = 0;
    for (float z : coords)
        for (float x : coords) {
            Vec3 got(9, 9, 9), want(9, 9, 9);
            unsigned char gotMaterial = 200, wantMaterial = 200;
            const float gotHeight = c->getHeightAndNormalInWorldCoords(x, z, got, gotMaterial);
            const float wantHeight = clusterQueryReference(*c, x, z, want, wantMaterial);
            ++checked;
            const bool same = clusterQueryBits(gotHeight) == clusterQueryBits(wantHeight) &&
                              clusterQueryBits(got.x) == clusterQueryBits(want.x) &&
                              clusterQueryBits(got.y) == clusterQueryBits(want.y) &&
                              clusterQueryBits(got.z) == clusterQueryBits(want.z) && gotMaterial == wantMaterial;
            if (!same && ++failed <= 5)
                ADD_FAILURE() << "n " << n << " side " << side << " at (" << x << ", " << z << "): height " << gotHeight
                              << " want " << wantHeight << ", normal " << got.x << " " << got.y << " " << got.z
                              << " want " << want.x << " " << want.y << " " << want.z << ", material "
                              << int(gotMaterial) << " want " << int(wantMaterial);
        }
    EXPECT_EQ(failed, 0) << "of " << checked;
    c->release();
}

class ClusterQueryTest : public ::testing::Test {
protected:
    static std::vector<ClassRegInfo> classes() {
        std::vector<ClassRegInfo> c = terrainClasses();
        c.push_back({CID_ClusterQueryOwnMap, "kelo.ruv.world.ClusterQueryOwnMap", &createInstanceOf<ClusterQueryOwnMap>});
        c.push_back({CID_ClusterQueryOwnMap + 1, "kelo.ruv.world.ClusterQueryOwnMapEditable",
                     &createInstanceOf<ClusterQueryOwnMap>});
        return c;
    }
    kzrtest::ScopedClassRegistry registry{classes()};
    kzrtest::ScratchFileManager files;
    LogCapture log;
};

TEST_F(ClusterQueryTest, HeightAndNormalMatchTheReferenceBitForBit) {
    const struct {
        int n, side;
    } shapes[] = {{1, 64}, {3, 64}, {5, 64}, {5, 63}, {7, 64}};
    for (const auto& s : shapes) {
        clusterQueryCompare<HeightmapCluster>(s.n, s.side);
        clusterQueryCompare<HeightmapClusterEditable>(s.n, s.side);
    }
}

TEST_F(ClusterQueryTest, ASectorReplacedOrDroppedIsAskedAnew) {
    HeightmapCluster c;
    c.setClusterSize(3);
    c.setHeightmapSize(64);
    clusterQueryFill(c);
    Vec3 n;
    unsigned char m = 0;
    ASSERT_TRUE(c.addHeightmap("ClusterQueryOwnMap", 0, 0));
    EXPECT_EQ(c.getHeightAndNormalInWorldCoords(3, 4, n, m), 1234.5f);
    ASSERT_TRUE(c.addHeightmap("Heightmap", 0, 0));
    EXPECT_EQ(c.getHeightAndNormalInWorldCoords(3, 4, n, m), 0.0f) << "a heightmap without data";
    EXPECT_EQ(n, Vec3(0, 1, 0));
    c.setClusterSize(3);
    m = 7;
    EXPECT_EQ(c.getHeightAndNormalInWorldCoords(3, 4, n, m), 0.0f);
    EXPECT_EQ(m, 7) << "no sector any more";
    c.reset();
    EXPECT_EQ(c.getHeightAndNormalInWorldCoords(3, 4, n, m), 0.0f);
}

} // namespace
