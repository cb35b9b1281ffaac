// The terrain text tool: what it writes loads as the text says.
#include "TerrainText.h"
#include "support/ScratchFiles.h"
#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

const char* const demo = R"(# a primary with a bump and a stone strip, and one flat neighbour
cluster 3
seaWaterLevel -4.5
directory levels/demo

heightmap 0 0
size 9
bits 16
scale 2 0.01 2
materialScale 2
heights slope 10 0.5 0
heights bump 0 0 4 3
materials fill 1

heightmap 1 0
size 3
bits 8
scale 8 0.5 8
heights grid
  0 1 2
  3 4 5
  6 7 255
)";

TEST(TerrainTool, WrittenFilesLoadAsTheTextSays) {
    kzrtest::ScratchFileManager files;
    kzrterrain::TerrainText t;
    std::string error;
    ASSERT_TRUE(kzrterrain::parseTerrainText(demo, t, error)) << error;
    ASSERT_TRUE(kzrterrain::writeTerrain(t, "out", error)) << error;

    HeightmapEditable primary;
    primary.setSize(9, 9);
    primary.setBitResolution(16);
    primary.setScale(Vec3(2, 0.01f, 2));
    primary.setMaterialScale(2);
    ASSERT_TRUE(primary.loadHeightData("out/levels/demo/HeightmapPrimary.raw"));
    ASSERT_TRUE(primary.loadMaterialData("out/levels/demo/HeightmapPrimary.mat"));
    EXPECT_NEAR(primary.getHeightInLocalCoords(0, 0), 13.0f, 0.006f) << "slope 10 plus the bump's 3";
    EXPECT_NEAR(primary.getHeightInLocalCoords(8, 6), 14.0f, 0.006f) << "outside the bump: 10 + 0.5 x";
    EXPECT_NEAR(primary.getHeightInLocalCoords(-8, 0), 6.0f, 0.006f);
    EXPECT_EQ(primary.getMaterialFromGrid(3, -2), 1);

    Heightmap east;
    east.setSize(3, 3);
    east.setBitResolution(8);
    east.setScale(Vec3(8, 0.5f, 8));
    ASSERT_TRUE(east.loadHeightData("out/levels/demo/HeightmapSecondary_R1.raw"));
    EXPECT_EQ(east.getHeightFromGrid(-1, -1), 0u);
    EXPECT_EQ(east.getHeightFromGrid(0, 0), 4u);
    EXPECT_EQ(east.getHeightFromGrid(1, 1), 255u);

    const std::string script = kzrtest::readDiskFile("out/levels/demo/heightdata.con");
    EXPECT_EQ(script.rfind("heightmapcluster.create HeighmapCluster\nheightmapcluster.setClusterSize 3\n"
                           "heightmapcluster.setHeightmapSize 16\n", 0),
              0u)
        << script;
    for (const char* line : {"heightmap.setScale 2/0.01/2\n", "heightmap.loadHeightData levels/demo/HeightmapPrimary.raw\n",
                             "heightmap.loadMaterialData levels/demo/HeightmapPrimary.mat\n",
                             "heightmapcluster.addHeightmap Heightmap 1 0\n", "heightmapcluster.setSeaWaterLevel -4.5\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line;
}

TEST(TerrainTool, BadTextIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"heightmap 0 0\nsize 1\n", "line 2: size <2 to 8193>"},
        {"heightmap 0 0\nsize 3\nbits 12\n", "line 3: bits <8 or 16>"},
        {"heightmap 0 0\nsize 3\nscale 1 0 1\n", "line 3: scale"},
        {"heightmap 0 0\nsize 3\nscale 1 nan 1\n", "line 3: scale"},
        {"heightmap 0 0\nsize 3\nmaterialScale 0\n", "line 3: materialScale"},
        {"heightmap 0 0\nsize 2\nheights grid 1 2 3\n", "grid ends after 3 of 4"},
        {"heightmap 0 0\nsize 2\nbits 8\nheights grid 1 2 3 256\n", "line 4: grid value '256'"},
        {"heightmap 0 0\nsize 2\nheights grid 1 2 3 4 5\n", "more numbers"},
        {"heightmap 0 0\nheights flat 3\n", "needs the size first"},
        {"heightmap 1 0\nsize 3\n", "lies outside a cluster of 1"},
        {"cluster 3\nheightmap 1 0\nsize 3\n", "no heightmap 0 0"},
        {"cluster 4\n", "cluster <odd size"},
        {"directory ../up\n", "directory <relative path"},
        {"heightmap 0 0\nsize 3\nheights flat 1\nsize 5\n", "'size' must come before"},
        {"heightmap 0 0\nsize 3\nwobble 1\n", "unknown 'wobble'"},
    };
    for (const auto& c : cases) {
        kzrterrain::TerrainText t;
        std::string error;
        EXPECT_FALSE(kzrterrain::parseTerrainText(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace

namespace {

// The bundled level's terrain comes from its text through the tool.
TEST(TerrainTool, TheBundledLevelsTerrainTextMakesItsFiles) {
    const std::string text = kzrtest::readDiskFile(std::string(KZR_MOD_LEVELS) + "/proving_grounds/terrain.txt");
    ASSERT_FALSE(text.empty());
    kzrterrain::TerrainText t;
    std::string error;
    ASSERT_TRUE(kzrterrain::parseTerrainText(text, t, error)) << error;
    kzrtest::ScratchFileManager files;
    ASSERT_TRUE(kzrterrain::writeTerrain(t, "out", error)) << error;
    Heightmap h;
    h.setSize(129, 129);
    h.setBitResolution(16);
    h.setScale(Vec3(2, 0.01f, 2));
    ASSERT_TRUE(h.loadHeightData("out/levels/proving_grounds/HeightmapPrimary.raw"));
    EXPECT_NEAR(h.getHeightInLocalCoords(-100, -100), 20.0f, 0.006f);
    EXPECT_NEAR(h.getHeightInLocalCoords(60, 60), 32.0f, 0.006f);
    // The eight coarse secondaries around it meet the field at its height and rise to hills
    // at the cluster's outer edge: no cliff at a seam.
    for (int sz = -1; sz <= 1; ++sz)
        for (int sx = -1; sx <= 1; ++sx) {
            if (!sx && !sz) continue;
            std::string suffix;
            if (sx) suffix += (sx < 0 ? "L1" : "R1");
            if (sz) suffix += (sz < 0 ? "U1" : "D1");
            SCOPED_TRACE(suffix);
            Heightmap s;
            s.setSize(33, 33);
            s.setBitResolution(16);
            s.setScale(Vec3(8, 0.01f, 8));
            ASSERT_TRUE(s.loadHeightData("out/levels/proving_grounds/HeightmapSecondary_" + suffix + ".raw"));
            // The point of the sector nearest the primary, and the one farthest from it.
            EXPECT_NEAR(s.getHeightInLocalCoords(-128.0f * sx, -128.0f * sz), 20.0f, 0.006f);
            EXPECT_GT(s.getHeightInLocalCoords(128.0f * sx, 128.0f * sz), 35.0f);
        }
}

} // namespace
