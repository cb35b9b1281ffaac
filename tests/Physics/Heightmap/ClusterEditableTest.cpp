// Editable cluster: switching off, world writes, import, save; brushes and edge tools.
#include <cmath>

#include "Core/SettingsRepostitory.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "TerrainTestSupport.h"
#include "support/ClassRegistry.h"
#include "support/ScratchFiles.h"

using namespace terraintest;

namespace {

class EditableClusterTest : public ::testing::Test {
protected:
    void SetUp() override { cluster = new HeightmapClusterEditable(); }
    void TearDown() override { cluster->release(); }

    // Adds an editable heightmap of n samples, 8 or 16 bits, filled with a world height.
    HeightmapEditable* add(int sx, int sz, int n, int bits, const Vec3& scale, int height) {
        EXPECT_TRUE(cluster->addHeightmap("Heightmap", sx, sz));
        auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
        h->setSize(n, n);
        h->setBitResolution(bits);
        h->setScale(scale);
        h->createHeightData(height);
        return h;
    }
    void grid(int n, int sectorSize) {
        cluster->setClusterSize(n);
        cluster->setHeightmapSize(sectorSize);
    }

    kzrtest::ScopedClassRegistry registry{terrainClasses()};
    EventCapture events;
    LogCapture log;
    HeightmapClusterEditable* cluster = nullptr;
};

TEST_F(EditableClusterTest, SwitchedOffTheTerrainIsFlatGroundAndOptionalWater) {
    grid(1, 32);
    HeightmapEditable* p = add(0, 0, 33, 8, Vec3(1, 1, 1), 20);
    EXPECT_EQ(cluster->queryInterface(IID_IHeightmapClusterEditable), static_cast<IHeightmapClusterEditable*>(cluster));
    EXPECT_EQ(cluster->getHeightInWorldCoords(3, 3), 20.0f);

    cluster->disable(true);
    EXPECT_TRUE(events.areas.empty()) << "switching off posts nothing";
    IHeightmapCluster* base = cluster;
    EXPECT_EQ(base->getHeightmapInWorldCoords(3, 3), nullptr);
    EXPECT_EQ(base->getHeightInWorldCoords(3, 3), 0.0f);
    EXPECT_TRUE(base->isInsideHeightmapCluster(1e9f, 0));
    Vec3 hit, n;
    float d;
    unsigned char m = 9;
    EXPECT_EQ(base->getHeightAndNormalInWorldCoords(3, 3, n, m), 0.0f);
    EXPECT_EQ(m, 0);
    EXPECT_FALSE(cluster->intersectRayInWorldCoords(Vec3(0, 50, 0), Vec3(1, -50, 1), hit, d, n, m));
    cluster->setWorldScaledHeightInWorldCoords(0, 0, 5, 3);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 20u);
    EXPECT_EQ(base->getWaterLevelInWorldCoords(3, 3), -10000.0f);
    cluster->setSimulateWater(true);
    cluster->setSimulatedWaterDepth(2.5f);
    EXPECT_EQ(base->getWaterLevelInWorldCoords(3, 3), 2.5f);

    cluster->disable(false);
    EXPECT_EQ(base->getWaterLevelInWorldCoords(3, 3), -10000.0f) << "simulated water only while switched off";
    ASSERT_EQ(events.areas.size(), 1u);
    EXPECT_EQ(events.areas[0], Vec4(-16, -16, 16, 16));
    EXPECT_TRUE(cluster->intersectRayInWorldCoords(Vec3(0, 50, 0), Vec3(1, -50, 1), hit, d, n, m));
    cluster->setWorldScaledHeightInWorldCoords(0, 0, 5, 3);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 5u);
    cluster->addWorldScaledHeightInWorldCoords(0, 0, 2, 3);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 7u);
}

TEST_F(EditableClusterTest, WorldWritesReachEveryCoveringHeightmap) {
    grid(3, 8);
    HeightmapEditable* p = add(0, 0, 9, 16, Vec3(1, 0.5f, 1), 0);
    HeightmapEditable* east = add(1, 0, 5, 16, Vec3(2, 0.5f, 2), 0);
    EXPECT_EQ(cluster->getUsedGridSize(), 3);
    cluster->setHeightInWorldCoords(4, 1, 30.0f); // on the shared border
    EXPECT_EQ(p->getHeightFromGrid(4, 1), 60u);
    EXPECT_EQ(east->getHeightFromGrid(-2, 1), 60u) << "nearest sample of the coarser neighbour (z = 2 of 0..4)";
    EXPECT_FALSE(p->getModified()) << "the world write bypasses the write policy";
    cluster->setHeightInWorldCoords(4, 1, 32767.5f); // raw 65535: 16-bit samples stop at 65280
    EXPECT_EQ(p->getHeightFromGrid(4, 1), 65280u);
    EXPECT_EQ((*p->getHeightQuadTreeLevel(0))[0], 255) << "the quad tree still covers the written sample";
    cluster->setHeightInWorldCoords(NAN, 0, 1);
    cluster->addHeightInWorldCoords(0, 0, 5);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 10u);

    HeightmapClusterEditable five;
    five.setClusterSize(5);
    five.setHeightmapSize(8);
    EXPECT_EQ(five.getUsedGridSize(), 1);
    five.addHeightmap("Heightmap", 1, 0);
    EXPECT_EQ(five.getUsedGridSize(), 3);
    five.addHeightmap("Heightmap", 0, -2);
    EXPECT_EQ(five.getUsedGridSize(), 5);
}

TEST_F(EditableClusterTest, ImportFillsTheEightNeighboursFromOneRawFile) {
    kzrtest::ScratchFileManager files;
    grid(3, 4);
    add(0, 0, 5, 8, Vec3(1, 1, 1), 0);
    for (int z = -1; z <= 1; ++z)
        for (int x = -1; x <= 1; ++x)
            if (x || z) add(x, z, 5, 8, Vec3(1, 1, 1), 0);
    EXPECT_FALSE(cluster->importSurroundingRawHeightMap("missing.raw"));
    EXPECT_TRUE(log.contains("RQX: File not found!"));

    writeBytes("small.raw", std::vector<std::uint8_t>(12 * 12));
    EXPECT_FALSE(cluster->importSurroundingRawHeightMap("small.raw"));
    EXPECT_TRUE(log.contains("RQX: file dont have the right size!, file size: 144 : expected size: 169 (13*13)"));

    std::vector<std::uint8_t> raw(13 * 13);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) raw[r * 13 + c] = static_cast<std::uint8_t>(r * 13 + c);
    writeBytes("ok.raw", raw);
    ASSERT_TRUE(cluster->importSurroundingRawHeightMap("ok.raw"));
    auto sample = [&](int sx, int sz, int column, int row) {
        return cluster->getHeightmapInSector(sx, sz)->getHeightFromGrid(column - 2, row - 2);
    };
    EXPECT_EQ(sample(-1, -1, 0, 0), 0u);
    EXPECT_EQ(sample(1, -1, 4, 0), 12u);
    EXPECT_EQ(sample(-1, 1, 0, 4), 12u * 13u);
    EXPECT_EQ(sample(1, 1, 2, 3), (8u + 3u) * 13u + 8u + 2u);
    EXPECT_EQ(sample(0, 0, 2, 2), 0u) << "the primary is not imported";

    // A 16-bit neighbour is not imported (logged); the others still are.
    cluster->getHeightmapInSector(1, 0)->setBitResolution(16);
    writeBytes("ok.raw", std::vector<std::uint8_t>(169, 7));
    ASSERT_TRUE(cluster->importSurroundingRawHeightMap("ok.raw"));
    EXPECT_TRUE(log.contains("RQX: sector 1 0 not imported"));
    EXPECT_EQ(sample(-1, 0, 1, 1), 7u);
}

TEST_F(EditableClusterTest, SaveWritesTheClusterScriptAndItsFiles) {
    kzrtest::ScratchFileManager files;
    SettingsRepostitory repository;
    ISettingsRepostitory* previous = settings;
    settings = &repository;
    repository.stringSet("Editor_LevelSavePath", "saves");
    grid(3, 8);
    HeightmapEditable* p = add(0, 0, 9, 16, Vec3(1, 0.25f, 1), 3);
    p->setMaterialScale(2);
    p->createMaterialData(5);
    add(-1, -1, 5, 8, Vec3(2, 1, 2), 1)->setModified(true);
    add(0, -1, 5, 8, Vec3(2, 1, 2), 2);
    add(1, 1, 5, 8, Vec3(2, 1, 2), 4);
    cluster->setSeaWaterLevel(-2.5f);

    ASSERT_TRUE(cluster->save("levels/x"));
    const std::string expected =
        "heightmapcluster.create HeighmapCluster\n"
        "heightmapcluster.setClusterSize 3\n"
        "heightmapcluster.setHeightmapSize 8\n"
        "\n"
        "rem --- primary ---\n"
        "heightmapcluster.addHeightmap Heightmap 0 0\n"
        "heightmap.setSize 9 9\n"
        "heightmap.setScale 1/0.25/1\n"
        "heightmap.setBitResolution 16\n"
        "heightmap.setModified 1\n"
        "heightmap.loadHeightData levels/x/HeightmapPrimary.raw\n"
        "heightmap.setMaterialScale 2\n"
        "heightmap.loadMaterialData levels/x/HeightmapPrimary.mat\n"
        "\n"
        "rem --- secondary ---\n"
        "heightmapcluster.addHeightmap Heightmap -1 -1\n"
        "heightmap.setSize 5 5\n"
        "heightmap.setScale 2/1/2\n"
        "heightmap.setBitResolution 8\n"
        "heightmap.setModified 1\n"
        "heightmap.loadHeightData levels/x/HeightmapSecondary_L1U1.raw\n"
        "heightmapcluster.addHeightmap Heightmap 0 -1\n"
        "heightmap.setSize 5 5\n"
        "heightmap.setScale 2/1/2\n"
        "heightmap.setBitResolution 8\n"
        "heightmap.setModified 0\n"
        "heightmap.loadHeightData levels/x/HeightmapSecondary_U1.raw\n"
        "\n"
        "\n"
        "heightmapcluster.addHeightmap Heightmap 1 1\n"
        "heightmap.setSize 5 5\n"
        "heightmap.setScale 2/1/2\n"
        "heightmap.setBitResolution 8\n"
        "heightmap.setModified 0\n"
        "heightmap.loadHeightData levels/x/HeightmapSecondary_R1D1.raw\n"
        "\n"
        "heightmapcluster.setSeaWaterLevel -2.5\n";
    EXPECT_EQ(kzrtest::readDiskFile("saves/levels/x/heightdata.con"), expected);
    EXPECT_EQ(kzrtest::readDiskFile("saves/levels/x/heightmapprimary.raw").size(), 162u);
    EXPECT_EQ(kzrtest::readDiskFile("saves/levels/x/heightmapprimary.mat").size(), 324u);
    EXPECT_EQ(kzrtest::readDiskFile("saves/levels/x/heightmapsecondary_r1d1.raw"), std::string(25, '\x04'));

    // What was saved reads back the same (the file system keeps names in lower case).
    HeightmapEditable back;
    back.setSize(9, 9);
    back.setBitResolution(16);
    back.setScale(Vec3(1, 0.25f, 1));
    back.setMaterialScale(2);
    ASSERT_TRUE(back.loadHeightData("saves/levels/x/HeightmapPrimary.raw"));
    ASSERT_TRUE(back.loadMaterialData("saves/levels/x/HeightmapPrimary.mat"));
    EXPECT_EQ(back.getHeightInLocalCoords(1, 2), 3.0f);
    EXPECT_EQ(back.getMaterialFromGrid(4, 4), 5);

    for (const char* escaping : {"../up", "a/../../up", "/abs", "..\\up"}) {
        EXPECT_FALSE(cluster->save(escaping)) << escaping;
    }
    EXPECT_TRUE(log.contains("leaves the save path"));
    ASSERT_TRUE(cluster->save("a/../b\\"));
    EXPECT_NE(kzrtest::readDiskFile("saves/b/heightdata.con").find("loadHeightData a/../b\\HeightmapPrimary.raw"),
              std::string::npos);
    settings = previous;
}

TEST_F(EditableClusterTest, SaveOfASingleHeightmap) {
    kzrtest::ScratchFileManager files;
    grid(1, 8);
    add(0, 0, 9, 8, Vec3(1, 1, 1), 0);
    ASSERT_TRUE(cluster->save(""));
    const std::string text = kzrtest::readDiskFile(" error /heightdata.con");
    EXPECT_NE(text.find("heightmap.loadMaterialData HeightmapPrimary.mat\n\n\nheightmapcluster.setSeaWaterLevel -10000\n"),
              std::string::npos)
        << text;
    HeightmapClusterEditable empty;
    EXPECT_FALSE(empty.save("x"));
}

// ---------------------------------------------------------------------------------------
// Brushes and edge tools

TEST_F(EditableClusterTest, ModifyHeightRaisesWithACosineFalloff) {
    grid(1, 32);
    add(0, 0, 33, 16, Vec3(1, 0.01f, 1), 10);
    cluster->modifyHeight(0, 0, 10, 5, 3);
    EXPECT_NEAR(cluster->getHeightInWorldCoords(0, 0), 15.0f, 0.006f);
    EXPECT_NEAR(cluster->getHeightInWorldCoords(5, 0), 10.0f + 5.0f * std::cos(3.14159265f / 4), 0.006f);
    EXPECT_NEAR(cluster->getHeightInWorldCoords(0, -10), 10.0f, 0.006f);
    EXPECT_NEAR(cluster->getHeightInWorldCoords(-8, -8), 10.0f, 0.006f) << "outside the circle";
    ASSERT_EQ(events.areas.size(), 1u);
    EXPECT_EQ(events.areas[0], Vec4(-10, -10, 10, 10));
    // At the edge of the world square the brush is clipped; bad radii visit nothing.
    cluster->modifyHeight(16, 16, 4, 5, 3);
    EXPECT_EQ(events.areas.back(), Vec4(12, 12, 16, 16));
    for (float r : {NAN, -5.0f, INFINITY, 0.0f}) cluster->modifyHeight(0, 0, r, 5, 3);
    EXPECT_NEAR(cluster->getHeightInWorldCoords(0, 0), 15.0f, 0.006f);
}

TEST_F(EditableClusterTest, SetHeightMovesTowardTheTargetAndNeverPastIt) {
    grid(1, 32);
    HeightmapEditable* p = add(0, 0, 33, 8, Vec3(1, 1, 1), 10);
    p->setHeight(0, 0, 30, 3);
    p->setHeight(2, 0, 12, 3);
    cluster->setHeight(1, 0, 4, 5, -1, 3); // target: the height under the centre, 10... after the spike
    EXPECT_EQ(p->getHeightFromGrid(2, 0), 10u) << "2 above the target with w near 5 lands on it";
    EXPECT_LT(p->getHeightFromGrid(0, 0), 30u);
    EXPECT_GE(p->getHeightFromGrid(0, 0), 10u);
    const std::size_t posted = events.areas.size();
    cluster->setHeight(500, 500, 4, 5, 3, 3);
    EXPECT_EQ(events.areas.size(), posted) << "no heightmap under the centre: nothing, no event";
}

TEST_F(EditableClusterTest, SmoothPullsToTheMeanAndRandomOfZeroChangesNothing) {
    grid(1, 32);
    HeightmapEditable* p = add(0, 0, 33, 8, Vec3(1, 1, 1), 0);
    p->setHeight(0, 0, 9, 3);
    cluster->smooth(0, 0, 1, 0.5f, 3);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 5u) << "9 - 8 * 0.5: its mean is 1";
    EXPECT_EQ(p->getHeightFromGrid(1, 0), 0u);
    cluster->random(0, 0, 6, 0, 3);
    EXPECT_EQ(p->getHeightFromGrid(0, 0), 5u);
    cluster->random(0, 0, 6, 3, 3);
    int changed = 0;
    for (int z = -5; z <= 5; ++z)
        for (int x = -5; x <= 5; ++x) changed += p->getHeightFromGrid(x, z) != (x == 0 && z == 0 ? 5u : 0u);
    EXPECT_GT(changed, 5);
}

TEST_F(EditableClusterTest, StitchEdgesPutsFineBorderSamplesOnTheCoarseLines) {
    grid(3, 8);
    HeightmapEditable* p = add(0, 0, 9, 8, Vec3(1, 1, 1), 100);
    for (int z = -1; z <= 1; ++z)
        for (int x = -1; x <= 1; ++x)
            if (x || z) add(x, z, 3, 8, Vec3(4, 1, 4), 50);
    p->setHeight(-4, -4, 0, 3);
    p->setHeight(-4, 0, 8, 3);
    cluster->stitchEdges();
    EXPECT_EQ(p->getHeightFromGrid(-4, -3), 2u);
    EXPECT_EQ(p->getHeightFromGrid(-4, -2), 4u);
    EXPECT_EQ(p->getHeightFromGrid(-4, -1), 6u);
}

TEST_F(EditableClusterTest, StitchEdgesWithEqualSpacingOnlyCopiesThePrimarysBorder) {
    grid(3, 8);
    HeightmapEditable* p = add(0, 0, 9, 8, Vec3(1, 1, 1), 100);
    HeightmapEditable* west = add(-1, 0, 9, 8, Vec3(1, 1, 1), 50);
    add(-1, -1, 9, 8, Vec3(1, 1, 1), 50);
    for (int z = -4; z <= 4; ++z) p->setHeight(-4, z, 60 + z, 3);
    cluster->stitchEdges();
    for (int z = -4; z <= 4; ++z) {
        EXPECT_EQ(west->getHeightFromGrid(4, z), static_cast<unsigned int>(60 + z)) << z;
        EXPECT_EQ(west->getHeightFromGrid(3, z), 50u);
        EXPECT_EQ(p->getHeightFromGrid(-4, z), static_cast<unsigned int>(60 + z));
    }
}

TEST_F(EditableClusterTest, SmoothEdgesLaysSlopesAcrossTheBand) {
    grid(3, 8);
    for (int z = -1; z <= 1; ++z)
        for (int x = -1; x <= 1; ++x) add(x, z, 9, 16, Vec3(1, 0.1f, 1), x || z ? 12 : 10);
    cluster->smoothEdges(2, 0, 0);
    float last = 100;
    for (float x = -6; x <= -2; x += 1) { // outside to inside on the west edge
        const float h = cluster->getHeightInWorldCoords(x, 0.0f);
        EXPECT_LE(h, last + 0.11f) << x;
        EXPECT_GE(h, 9.9f);
        EXPECT_LE(h, 12.0f);
        last = h;
    }
    EXPECT_LT(cluster->getHeightInWorldCoords(-4, 0), 11.6f);
    EXPECT_GT(cluster->getHeightInWorldCoords(-4, 0), 10.4f);
    for (int bad : {-1, 1 << 20}) cluster->smoothEdges(bad, 0, 0);
    cluster->smoothEdges(2, NAN, 0);
    EXPECT_TRUE(log.contains("smoothEdges: width -1"));
}

} // namespace
