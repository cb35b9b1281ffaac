// Heightmap ray test and its quad tree.
#include <cmath>
#include <cstdint>
#include <limits>

#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

std::vector<unsigned int> filled(int n, unsigned int v) { return std::vector<unsigned int>(n * n, v); }

struct Lcg {
    std::uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

TEST(HeightmapQuadTree, DepthAndRoundedUpNodes) {
    Owned big(makeHeightmap(1025, 8, Vec3(1, 1, 1)));
    EXPECT_EQ(big->getQuadTreeDepth(), 10);

    std::vector<unsigned int> s = filled(17, 0);
    s[3 * 17 + 5] = 300;
    Owned h(makeHeightmap(17, 16, Vec3(1, 1, 1), s));
    ASSERT_EQ(h->getQuadTreeDepth(), 4);
    EXPECT_EQ((*h->getHeightQuadTreeLevel(0))[0], 2) << "300 rounded up to 8 bits";
    const auto& leaves = *h->getHeightQuadTreeLevel(3);
    EXPECT_EQ(leaves[1 * 8 + 2], 2); // samples 4..6, 2..4
    EXPECT_EQ(leaves[1 * 8 + 3], 0);

    std::vector<unsigned int> e = filled(17, 0);
    e[16 * 17 + 16] = 200;
    Owned h8(makeHeightmap(17, 8, Vec3(1, 1, 1), e));
    EXPECT_EQ((*h8->getHeightQuadTreeLevel(3))[63], 200) << "8-bit nodes hold the sample itself";
}

TEST(HeightmapRay, FlatGroundHitsDistancesAndRefusals) {
    Owned h(makeHeightmap(17, 8, Vec3(2, 1, 2), filled(17, 10)));
    h->createMaterialData(4);
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(1.3f, 50, 0.4f), Vec3(1.3f, -50, 0.4f), hit, distance, normal,
                                             material, false));
    EXPECT_NEAR(hit.x, 1.3f, 1e-4f);
    EXPECT_NEAR(hit.y, 10.0f, 1e-4f);
    EXPECT_NEAR(hit.z, 0.4f, 1e-4f);
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    EXPECT_EQ(material, 4);
    EXPECT_NEAR(distance, -30.0f, 1e-4f) << "the end's plane distance in grid steps of x";

    // A slanted ray, in world coordinates.
    h->setPos(1000, -1000);
    ASSERT_TRUE(h->intersectRayInWorldCoords(Vec3(990, 30, -1000), Vec3(1010, -10, -1000), hit, distance, normal,
                                             material, false));
    EXPECT_NEAR(hit.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.z, -1000.0f, 1e-3f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec3 from, to;
    } misses[] = {
        {Vec3(990, 3000, -1000), Vec3(1010, 2000, -1000)}, // above every bound
        {Vec3(1000, 5, -1000), Vec3(1000, 5, -1000)},       // a point
        {Vec3(nan, 50, -1000), Vec3(1000, -50, -1000)},
        {Vec3(1000, 50, -1000), Vec3(1000, INFINITY, -1000)},
        {Vec3(990, 30, -1000), Vec3(995, 20, -1000)}, // ends above the ground
    };
    for (const auto& m : misses)
        EXPECT_FALSE(h->intersectRayInWorldCoords(m.from, m.to, hit, distance, normal, material, false));
}

TEST(HeightmapRay, StartBelowGroundAndRaysOutsideTheGrid) {
    Owned h(makeHeightmap(9, 8, Vec3(1, 1, 1), filled(9, 20)));
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(0.25f, 5, 0.25f), Vec3(1.75f, 2, 0.5f), hit, distance, normal,
                                             material, false));
    EXPECT_EQ(hit, Vec3(0.25f, 20, 0.25f)) << "the point under the start, lifted onto the plane";

    // Far outside: the border cell's plane, extended, is hit and the point clamped into the grid.
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(-30, 30, 0), Vec3(-20, 10, 0), hit, distance, normal, material,
                                             false));
    EXPECT_EQ(hit.x, -4.0f);
    EXPECT_NEAR(hit.y, 20.0f, 1e-4f);
    EXPECT_FALSE(h->intersectRayInLocalCoords(Vec3(-1e30f, 30, 0), Vec3(1e30f, 10, 1), hit, distance, normal,
                                              material, false) &&
                 !std::isfinite(hit.x));
}

// The first hit along the ray, on random terrain: the hit lies on the ground and no
// sample of the segment before it is under the ground.
TEST(HeightmapRay, FirstHitOnRandomTerrainMatchesASampledWalk) {
    const int n = 33;
    Lcg rng{12345};
    std::vector<unsigned int> s(n * n);
    for (unsigned int& v : s) v = static_cast<unsigned int>(rng.next() * 3000.0f);
    Owned h(makeHeightmap(n, 16, Vec3(2, 0.01f, 2), s));
    const float half = 32.0f;
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 from(rng.next() * 2 * half - half, 35.0f + rng.next() * 10, rng.next() * 2 * half - half);
        const Vec3 to(rng.next() * 2 * half - half, rng.next() * 40.0f - 5.0f, rng.next() * 2 * half - half);
        Vec3 hit, normal;
        float distance = 0;
        unsigned char material = 0;
        const bool found = h->intersectRayInLocalCoords(from, to, hit, distance, normal, material, false);
        float tHit = 1.0f;
        if (found) {
            ++hits;
            EXPECT_NEAR(hit.y, h->getHeightInLocalCoords(hit.x, hit.z), 0.02f) << i;
            const Vec3 d = to - from;
            tHit = std::fabs(d.x) > std::fabs(d.z) ? (hit.x - from.x) / d.x : (hit.z - from.z) / d.z;
        }
        for (int k = 0; k < 200; ++k) {
            const float t = tHit * k / 200.0f;
            const Vec3 p = from + (to - from) * t;
            if (t < tHit - 0.01f) {
                ASSERT_GT(p.y + 0.02f, h->getHeightInLocalCoords(p.x, p.z)) << "ray " << i << " passed through ground";
            }
        }
        if (!found) {
            EXPECT_GT(to.y + 0.02f, h->getHeightInLocalCoords(to.x, to.z)) << i;
        }
    }
    EXPECT_GT(hits, 100);
}

TEST(HeightmapRay, EditsKeepTheQuadTreeAboveTheSamplesAcrossNodeBorders) {
    LogCapture log;
    Owned h(makeHeightmap(17, 16, Vec3(1, 0.01f, 1)));
    // Sample 8 of a row lies on the border of the two halves at every level.
    h->setHeightRaw(0, 0, 65535);
    EXPECT_EQ(h->getHeightFromGrid(0, 0), 65280u) << "16-bit samples stop at 65280";
    for (int level = 0; level < 4; ++level)
        for (std::uint8_t node : *h->getHeightQuadTreeLevel(level)) EXPECT_LE(node, 255) << level;
    EXPECT_EQ((*h->getHeightQuadTreeLevel(0))[0], 255);
    // A level ray from the left grazes the spike's left face, which lies in the left half.
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(-8, 326.4f, 0.1f), Vec3(8, 326.4f, 0.1f), hit, distance, normal,
                                             material, false));
    EXPECT_NEAR(hit.x, -0.5f, 0.02f);

    // Lowering never lowers a node.
    const std::vector<std::uint8_t> before = *h->getHeightQuadTreeLevel(3);
    h->setHeightRaw(0, 0, 0);
    EXPECT_EQ(*h->getHeightQuadTreeLevel(3), before);
}

// Long shallow rays over level ground, where the quad tree's rounded-up bounds skip nothing:
// a ray that stays just above never hits, one that sinks through the ground hits it where
// its height crosses the ground's, whatever the scale and sample depth.
TEST(HeightmapRay, ShallowRaysOverLevelGroundAtEveryScale) {
    struct Case {
        int bits;
        Vec3 scale;
        unsigned int sample;
        float ground;
    };
    const Case cases[] = {
        {8, Vec3(1, 1, 1), 100, 100.0f},
        {16, Vec3(2, 0.01f, 2), 10000, 100.0f},
        {16, Vec3(0.5f, 0.05f, 0.5f), 3000, 150.0f},
    };
    for (const Case& c : cases) {
        Owned h(makeHeightmap(33, c.bits, c.scale, filled(33, c.sample)));
        const float sx = c.scale.x;
        for (bool water : {false, true}) {
            Vec3 hit, normal;
            float distance = 0;
            unsigned char material = 0;
            EXPECT_FALSE(h->intersectRayInLocalCoords(Vec3(-15 * sx, c.ground + 0.05f, 0.3f * sx),
                                                      Vec3(15 * sx, c.ground + 0.05f, 0.9f * sx), hit, distance,
                                                      normal, material, water))
                << c.bits << " " << sx;
            ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(-15 * sx, c.ground + 2, 0.3f * sx),
                                                     Vec3(15 * sx, c.ground - 2, 0.9f * sx), hit, distance, normal,
                                                     material, water))
                << c.bits << " " << sx;
            EXPECT_NEAR(hit.x, 0.0f, 1e-3f * sx) << c.bits << " " << sx;
            EXPECT_NEAR(hit.y, c.ground, 1e-3f) << c.bits << " " << sx;
            EXPECT_NEAR(hit.z, 0.6f * sx, 1e-3f * sx) << c.bits << " " << sx;
            EXPECT_EQ(normal, Vec3(0, 1, 0));
        }
    }
}

} // namespace
