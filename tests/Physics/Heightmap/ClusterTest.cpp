// Heightmap cluster: sectors, look-ups, neutral answers and the ray walk across sectors.
#include <cmath>
#include <limits>

#include "Physics/CollisionStats.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "TerrainTestSupport.h"
#include "support/ClassRegistry.h"

using namespace terraintest;

namespace {

class ClusterTest : public ::testing::Test {
protected:
    kzrtest::ScopedClassRegistry registry{terrainClasses()};
    EventCapture events;
    LogCapture log;
};

// A cluster of n x n sectors of side 64, each a 33-sample heightmap of scale 2 filled
// with a height that depends on the sector (raw units, scale.y 1).
template <class Cluster>
Cluster* makeFilledCluster(int n, int (*heightOf)(int sx, int sz)) {
    auto* c = new Cluster();
    c->setClusterSize(n);
    c->setHeightmapSize(64);
    for (int sz = -n / 2; sz <= n / 2; ++sz)
        for (int sx = -n / 2; sx <= n / 2; ++sx) {
            c->addHeightmap("HeightmapEditable", sx, sz);
            IHeightmap* h = c->getActiveHeightmap();
            h->setSize(33, 33);
            h->setBitResolution(8);
            h->setScale(Vec3(2, 1, 2));
            if (auto* e = static_cast<IHeightmapEditable*>(h->queryInterface(IID_IHeightmapEditable)))
                e->createHeightData(heightOf(sx, sz));
            else
                h->createEmpty("empty");
        }
    return c;
}

TEST_F(ClusterTest, SizesAndSectorStepping) {
    HeightmapCluster c;
    c.setClusterSize(4);
    EXPECT_EQ(c.getClusterSize(), 5) << "even sizes become odd";
    EXPECT_TRUE(c.isSectorValid(-2, 2));
    EXPECT_FALSE(c.isSectorValid(3, 0));
    for (int bad : {-1, HeightmapCluster::MaxClusterSize + 2, INT32_MIN}) c.setClusterSize(bad);
    EXPECT_EQ(c.getClusterSize(), 5);
    c.setClusterSize(0);
    EXPECT_EQ(c.getClusterSize(), 1);

    c.setClusterSize(3);
    c.setHeightmapSize(1024);
    for (int bad : {0, -5, HeightmapCluster::MaxHeightmapSize + 1}) c.setHeightmapSize(bad);
    EXPECT_EQ(c.getHeightmapSize(), 1024);
    EXPECT_EQ(c.getWorldSize(), 3072);
    const struct {
        float x;
        int sector;
    } steps[] = {{511.9f, 0}, {512.0f, 1}, {-512.0f, 0}, {-512.5f, -1}, {1535.0f, 1}, {1536.0f, 2},
                 {1e30f, 1 << 24}, {-1e30f, -(1 << 24)}, {NaN, 0}, {INFINITY, 0}};
    for (const auto& s : steps) {
        int sx = 99, sz = 99;
        c.getSectorOfWorldCoords(s.x, 0.0f, &sx, &sz);
        EXPECT_EQ(sx, s.sector) << s.x;
        EXPECT_EQ(sz, 0);
    }
    ASSERT_TRUE(c.addHeightmap("Heightmap", 1, 0));
    EXPECT_TRUE(c.isInsideHeightmapCluster(1536, 0));
    EXPECT_EQ(c.getHeightmapInWorldCoords(1536, 0), nullptr) << "bounds excluded";
    EXPECT_EQ(c.getHeightmapInWorldCoords(1535, 0), c.getHeightmapInSector(1, 0));
    EXPECT_FALSE(c.isInsideHeightmapCluster(NaN, 0));
}

TEST_F(ClusterTest, AddHeightmapCreatesByNameAndRefusesWhatDoesNotFit) {
    HeightmapCluster c;
    EXPECT_FALSE(c.addHeightmap("Heightmap", 0, 0));
    EXPECT_TRUE(log.contains("before setClusterSize"));
    c.setClusterSize(3);
    c.setHeightmapSize(100);
    EXPECT_FALSE(c.addHeightmap("Heightmap", 2, 0));
    EXPECT_FALSE(c.addHeightmap("Heightmap", 0, INT32_MIN));
    EXPECT_FALSE(c.addHeightmap("NoSuchMap", 0, 0));
    EXPECT_TRUE(log.contains("no heightmap class kelo.ruv.world.NoSuchMap"));
    EXPECT_EQ(c.getActiveHeightmap(), nullptr);

    ASSERT_TRUE(c.addHeightmap("HeightmapEditable", 0, 0));
    IHeightmap* primary = c.getPrimaryHeightmap();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary, c.getActiveHeightmap());
    EXPECT_EQ(primary->queryInterface(IID_IHeightmapEditable), nullptr) << "the plain class, cut at Editable";
    ASSERT_TRUE(c.addHeightmap("Heightmap", -1, 1));
    int px = 0, pz = 0, sx = 0, sz = 0;
    c.getActiveHeightmap()->getPos(px, pz);
    EXPECT_EQ(px, -100);
    EXPECT_EQ(pz, 100);
    EXPECT_TRUE(c.getSectorOfHeightmap(c.getActiveHeightmap(), sx, sz));
    EXPECT_EQ(sx, -1);
    EXPECT_EQ(sz, 1);

    // Replacing a sector releases the heightmap it held.
    primary->addRef();
    ASSERT_TRUE(c.addHeightmap("Heightmap", 0, 0));
    EXPECT_EQ(primary->getRef(), 1u);
    EXPECT_NE(c.getPrimaryHeightmap(), primary);
    primary->release();

    // A new cluster size releases the old grid.
    IHeightmap* kept = c.getPrimaryHeightmap();
    kept->addRef();
    c.setClusterSize(5);
    EXPECT_EQ(kept->getRef(), 1u);
    EXPECT_EQ(c.getPrimaryHeightmap(), nullptr);
    kept->release();
    EXPECT_EQ(c.getSeaWaterLevel(), -10000.0f);
}

TEST_F(ClusterTest, NeutralAnswersOutsideAndOverEmptySectors) {
    auto* c = new HeightmapCluster();
    c->setClusterSize(3);
    c->setHeightmapSize(64);
    c->addHeightmap("Heightmap", 0, 0);
    c->getPrimaryHeightmap()->setSize(33, 33);
    c->getPrimaryHeightmap()->setBitResolution(8);
    c->getPrimaryHeightmap()->setScale(Vec3(2, 1, 2));
    c->getPrimaryHeightmap()->createEmpty("x");
    const std::uint32_t heightQueries = collisionStatsData[12];
    for (float x : {100.0f, 1e30f, -1e30f, NaN}) { // (100, 0) is an empty sector
        Vec3 n(5, 5, 5);
        unsigned char m = 42;
        EXPECT_EQ(c->getHeightAndNormalInWorldCoords(x, 0, n, m), 0.0f);
        EXPECT_EQ(n, Vec3(0, 1, 0));
        EXPECT_EQ(m, 42) << "the material is left alone outside";
        EXPECT_EQ(c->getHeightInWorldCoords(x, 0), 0.0f);
        EXPECT_EQ(c->getMaterialInWorldCoords(x, 0), 0);
        EXPECT_EQ(c->getWaterLevelInWorldCoords(x, 0), 0.0f);
        Vec3 p0, p1, p2, corners[4];
        bool lower;
        EXPECT_FALSE(c->getTriangleAndNormalAndMaterialInWorldCoords(x, 0, n, p0, p1, p2, m));
        EXPECT_FALSE(c->getSquareInWorldCoords(x, 0, corners, lower));
    }
    EXPECT_EQ(collisionStatsData[12] - heightQueries, 4u);
    EXPECT_EQ(c->getWaterLevelInWorldCoords(1, 1), -10000.0f) << "inside: the heightmap's sea level";
    c->setSeaWaterLevel(2.0f);
    EXPECT_EQ(c->getSeaWaterLevel(), 2.0f);
    c->reset();
    EXPECT_EQ(c->getPrimaryHeightmap(), nullptr);
    EXPECT_EQ(c->getHeightInWorldCoords(1, 1), 0.0f);
    c->release();
}

int byColumn(int sx, int) { return 10 + 10 * (sx + 1); } // 10, 20, 30 from west to east

TEST_F(ClusterTest, RaysWalkTheSectorsInTheirOrder) {
    auto* c = makeFilledCluster<HeightmapClusterEditable>(3, byColumn);
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    const std::uint32_t rays = collisionStatsData[13];
    // From the west sector, above the ground, down to the east sector at height 25: it
    // passes over the middle (20) and meets the east ground (30) at its western edge.
    ASSERT_TRUE(c->intersectRayInWorldCoords(Vec3(-80, 40, 3), Vec3(80, 25, 3), hit, distance, normal, material, false));
    EXPECT_NEAR(hit.x, 32.0f, 0.01f);
    EXPECT_NEAR(hit.y, 30.0f, 0.01f);
    EXPECT_EQ(collisionStatsData[13] - rays, 1u);
    // Diagonal through a corner and along an axis (zero z component).
    EXPECT_TRUE(c->intersectRayInWorldCoords(Vec3(-90, 50, -90), Vec3(90, 0, 90), hit, distance, normal, material, false));
    EXPECT_TRUE(c->intersectRayInWorldCoords(Vec3(-90, 50, 0), Vec3(90, 0, 0), hit, distance, normal, material, false));
    EXPECT_TRUE(c->intersectRayInWorldCoords(Vec3(0, 50, -90), Vec3(0, 0, 90), hit, distance, normal, material, false));
    // Vertical rays look at the end's column only.
    EXPECT_FALSE(c->intersectRayInWorldCoords(Vec3(0, -50, 0), Vec3(0, 25, 0), hit, distance, normal, material, false))
        << "the end lies above the ground";
    ASSERT_TRUE(c->intersectRayInWorldCoords(Vec3(0, 50, 0), Vec3(0, 5, 0), hit, distance, normal, material, false));
    EXPECT_EQ(hit, Vec3(0, 20, 0));
    EXPECT_EQ(distance, -15.0f);
    EXPECT_EQ(collisionStatsData[13] - rays, 4u) << "vertical rays are not counted";
    // Bad rays: nothing, and no hang.
    const Vec3 bad[][2] = {{Vec3(NaN, 1, 1), Vec3(1, 1, 1)}, {Vec3(1e30f, 50, 0), Vec3(-1e30f, -50, 1)},
                           {Vec3(500, 50, 500), Vec3(600, 0, 600)}, {Vec3(1, 1, 1), Vec3(1, 1, 1)}};
    for (const auto& b : bad) c->intersectRayInWorldCoords(b[0], b[1], hit, distance, normal, material, true);
    EXPECT_FALSE(c->intersectRayInWorldCoords(bad[2][0], bad[2][1], hit, distance, normal, material, true));
    c->release();
}

TEST_F(ClusterTest, ARayIntoAnEmptySectorFindsNothing) {
    auto* c = new HeightmapClusterEditable();
    c->setClusterSize(3);
    c->setHeightmapSize(64);
    c->addHeightmap("Heightmap", 0, 0);
    IHeightmap* h = c->getPrimaryHeightmap();
    h->setSize(33, 33);
    h->setBitResolution(8);
    h->setScale(Vec3(2, 1, 2));
    static_cast<IHeightmapEditable*>(h->queryInterface(IID_IHeightmapEditable))->createHeightData(10);
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    EXPECT_FALSE(c->intersectRayInWorldCoords(Vec3(0, 50, 0), Vec3(80, 0, 0), hit, distance, normal, material, false));
    EXPECT_TRUE(c->intersectRayInWorldCoords(Vec3(0, 50, 0), Vec3(20, 0, 0), hit, distance, normal, material, false));
    c->release();
}

} // namespace
