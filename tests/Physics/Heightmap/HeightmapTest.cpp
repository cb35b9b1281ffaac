// Heightmap: files, settings, point queries, materials.
#include <cmath>
#include <limits>

#include "support/ScratchFiles.h"
#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

TEST(HeightmapFiles, SixteenBitSamplesAreLittleEndianAndClampedAt65280) {
    kzrtest::ScratchFileManager files;
    writeBytes("h16.raw", le16({0x0102, 65535, 65280, 65281, 0, 7, 300, 65000, 1}));
    writeBytes("h8.raw", {255, 1, 2, 3, 4, 5, 6, 7, 8});
    Owned h(new Heightmap);
    h->setSize(3, 3);
    h->setBitResolution(16);
    h->setScale(Vec3(1, 1, 1));
    ASSERT_TRUE(h->loadHeightData("h16.raw"));
    EXPECT_EQ(h->getHeightFromGrid(-1, -1), 0x0102u);
    EXPECT_EQ(h->getHeightFromGrid(0, -1), 65280u);
    EXPECT_EQ(h->getHeightFromGrid(1, -1), 65280u);
    EXPECT_EQ(h->getHeightFromGrid(-1, 0), 65280u);
    EXPECT_EQ(h->getHeightFromGrid(1, 1), 1u);
    EXPECT_TRUE(h->hasMaterialMap()) << "an empty material map comes with the heights";

    Owned e(new Heightmap);
    e->setSize(3, 3);
    e->setBitResolution(8);
    ASSERT_TRUE(e->loadHeightData("h8.raw"));
    EXPECT_EQ(e->getHeightFromGrid(-1, -1), 255u);
    EXPECT_EQ(e->getHeightFromGrid(1, 1), 8u);
}

TEST(HeightmapFiles, MissingShortAndLongFilesAreLoggedAndNeverOverrun) {
    kzrtest::ScratchFileManager files;
    writeBytes("short.raw", {9, 9, 9, 9});
    writeBytes("long.raw", std::vector<std::uint8_t>(40, 5));
    LogCapture log;
    Owned h(new Heightmap);
    h->setSize(3, 3);
    h->setBitResolution(8);
    h->setScale(Vec3(1, 1, 1));

    EXPECT_FALSE(h->loadHeightData("missing.raw"));
    EXPECT_TRUE(log.contains("not found: missing.raw"));
    EXPECT_FALSE(h->hasHeights());
    EXPECT_EQ(h->getHeightInLocalCoords(0, 0), 0.0f);

    EXPECT_FALSE(h->loadHeightData("short.raw"));
    EXPECT_TRUE(log.contains("short.raw holds 4 bytes, expected 9; refused"));
    EXPECT_FALSE(h->hasHeights()) << "a short file is refused, not padded with 0";

    ASSERT_TRUE(h->loadHeightData("long.raw"));
    EXPECT_TRUE(log.contains("holds 40 bytes, expected 9; the rest is ignored"));
    EXPECT_EQ(h->getHeightFromGrid(1, 1), 5u);

    // Material files are held to their size the same way.
    writeBytes("short.mat", {3});
    writeBytes("full.mat", std::vector<std::uint8_t>(9, 3));
    EXPECT_FALSE(h->loadMaterialData("short.mat"));
    EXPECT_TRUE(log.contains("short.mat holds 1 bytes, expected 9; refused"));
    EXPECT_FALSE(h->hasMaterialMap());
    ASSERT_TRUE(h->loadMaterialData("full.mat"));
    EXPECT_EQ(h->getMaterialFromGrid(1, 1), 3);
    EXPECT_FALSE(h->loadMaterialData("none.mat"));
    EXPECT_FALSE(h->hasMaterialMap());
}

// The largest side the settings take, against files of a few bytes: refused at once, before
// anything of the declared size (up to 134 MB) is made.
TEST(HeightmapFiles, DeclaredSizesBeyondTheFileAreRefusedBeforeAllocating) {
    kzrtest::ScratchFileManager files;
    writeBytes("tiny.raw", std::vector<std::uint8_t>(75, 1));
    writeBytes("tiny.mat", std::vector<std::uint8_t>(75, 1));
    LogCapture log;
    Owned h(new Heightmap);
    h->setSize(Heightmap::MaxSide, Heightmap::MaxSide);
    h->setScale(Vec3(1, 1, 1));
    for (int bits : {8, 16}) {
        h->setBitResolution(bits);
        EXPECT_FALSE(h->loadHeightData("tiny.raw")) << bits;
        EXPECT_FALSE(h->hasHeights());
    }
    EXPECT_TRUE(log.contains("tiny.raw holds 75 bytes"));
    EXPECT_FALSE(h->loadMaterialData("tiny.mat"));
    EXPECT_FALSE(h->hasMaterialMap());
    EXPECT_TRUE(log.contains("tiny.mat holds 75 bytes"));
}

TEST(HeightmapSettings, BadValuesAreRefusedAndSizeChangesDropTheData) {
    LogCapture log;
    Owned h(makeHeightmap(5, 16, Vec3(1, 1, 1), std::vector<unsigned int>(25, 1000)));
    for (int bits : {0, 12, 32, -8}) {
        h->setBitResolution(bits);
        EXPECT_EQ(h->getBitResolution(), 16) << bits;
    }
    EXPECT_TRUE(log.contains("Heightmap bit depth of 12 is not supported."));
    EXPECT_TRUE(h->hasHeights()) << "a refused value keeps the data";

    const int sizes[][2] = {{-1, -1}, {1, 1}, {5, 7}, {Heightmap::MaxSide + 1, Heightmap::MaxSide + 1}, {INT32_MAX, INT32_MAX}};
    for (const auto& s : sizes) {
        h->setSize(s[0], s[1]);
        int x = 0, z = 0;
        h->getSize(x, z);
        EXPECT_EQ(x, 5) << s[0] << " " << s[1];
        EXPECT_EQ(z, 5);
    }
    h->setScale(Vec3(NaN, 1, 1));
    h->setScale(Vec3(1, INFINITY, 1));
    EXPECT_EQ(h->getScale(), Vec3(1, 1, 1));
    for (int ms : {0, -1, Heightmap::MaxMaterialScale + 1}) h->setMaterialScale(ms);
    EXPECT_EQ(h->getMaterialScale(), 1);
    EXPECT_FLOAT_EQ(h->getHeightInLocalCoords(0, 0), 1000.0f);

    // The buffers were sized by the old values: a change drops them.
    h->setSize(9, 9);
    EXPECT_FALSE(h->hasHeights());
    EXPECT_EQ(h->getHeightFromGrid(0, 0), 0u);
    EXPECT_EQ(h->getHeightInLocalCoords(3, 3), 0.0f);
    Owned b(makeHeightmap(5, 16, Vec3(1, 1, 1), std::vector<unsigned int>(25, 1000)));
    b->setBitResolution(8);
    EXPECT_FALSE(b->hasHeights());
    b->setScale(Vec3(0, 2, 4));
    EXPECT_EQ(b->getLowBoundaryX(), 0.0f);
    EXPECT_EQ(b->getHighBoundaryZ(), 8.0f);
}

// 3 x 3 samples, scale.y 0.5:   z=-1: 100 200 0 / z=0: 50 60 70 / z=1: 10 20 30
Heightmap* small() {
    return makeHeightmap(3, 8, Vec3(2, 0.5f, 2), {100, 200, 0, 50, 60, 70, 10, 20, 30});
}

TEST(HeightmapQueries, HeightsFollowTheTwoTrianglesOfEachCell) {
    Owned h(small());
    struct Case {
        float x, z, height;
    } cases[] = {
        {-2, -2, 50},             // grid point
        {-1, -2, 75},             // half-way between 100 and 200 times 0.5
        {-2, -1, 37.5f},          // half-way along z
        {-1.5f, -1.5f, 0.5f * (100 + 100 * 0.25f - 50 * 0.25f)}, // lower triangle
        {-1, -1, 0.5f * (60 + (200 - 60) * 0.5f + (50 - 60) * 0.5f)}, // on the diagonal: upper
        {2, 2, 15},               // high corner: the last cell answers
        {50, 50, 15},             // outside: clamped to the border
        {-7, 0, 25},              // outside on the low side
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(h->getHeightInLocalCoords(c.x, c.z), c.height) << c.x << " " << c.z;
    h->setPos(100, -40);
    EXPECT_FLOAT_EQ(h->getHeightInWorldCoords(98, -42), 50);
    EXPECT_EQ(h->getHeightInLocalCoords(NaN, 0), 0.0f);
    EXPECT_EQ(h->getHeightInLocalCoords(0, INFINITY), 0.0f);
}

TEST(HeightmapQueries, NormalsTrianglesSquaresAndPhongAgreeOnTheSplit) {
    Owned flat(makeHeightmap(5, 8, Vec3(1, 1, 1), std::vector<unsigned int>(25, 7)));
    Vec3 n;
    flat->getNormalInLocalCoords(0.3f, 0.3f, n);
    EXPECT_EQ(n, Vec3(0, 1, 0));
    flat->setUsePhongNormalInterpolation(true);
    unsigned char m = 9;
    EXPECT_FLOAT_EQ(flat->getHeightAndNormalInLocalCoords(0.3f, 0.6f, n, m), 7.0f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_EQ(m, 0);

    // A slope rising 1 per step along x: normal (-1, 1, 0) / sqrt 2 in both triangles.
    std::vector<unsigned int> slope;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) slope.push_back(10 + i);
    Owned s(makeHeightmap(5, 8, Vec3(1, 1, 1), slope));
    for (float p : {0.2f, 0.8f}) {
        s->getNormalInLocalCoords(p, p, n);
        EXPECT_NEAR(n.x, -0.70710677f, 1e-6f);
        EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    }
    Owned h(small());
    Vec3 p0, p1, p2;
    h->getTriangleAndNormalAndMaterialInLocalCoords(-1, -1, n, p0, p1, p2, m); // diagonal: upper
    EXPECT_EQ(p0, Vec3(-2, 25, 0));
    EXPECT_EQ(p1, Vec3(0, 100, -2));
    EXPECT_EQ(p2, Vec3(0, 30, 0));
    EXPECT_GT(n.y, 0.0f);
    Vec3 corners[4];
    bool lower = false;
    h->setPos(10, 20);
    h->getSquareInWorldCoords(9.2f, 18.2f, corners, lower);
    EXPECT_TRUE(lower);
    EXPECT_EQ(corners[0], Vec3(8, 50, 18));
    EXPECT_EQ(corners[3], Vec3(10, 30, 20));
}

TEST(HeightmapQueries, MinMaxOverARectangleAndTheEmptyRange) {
    Owned h(small());
    float lo = 0, hi = 0;
    h->getMinMaxHeightInLocalCoords(-2, -2, 2, 2, lo, hi); // grid points -1 and 0 of each axis
    EXPECT_FLOAT_EQ(lo, 25.0f);
    EXPECT_FLOAT_EQ(hi, 100.0f);
    h->getMinMaxHeightInLocalCoords(-100, -100, 100, 100, lo, hi); // clamped, never past the grid
    EXPECT_FLOAT_EQ(hi, 100.0f);
    h->getMinMaxHeightInLocalCoords(0, 0, 0, 0, lo, hi);
    EXPECT_FLOAT_EQ(lo, 4294967295.0f * 0.5f);
    EXPECT_EQ(hi, 0.0f);
    h->getMinMaxHeightInLocalCoords(NaN, NaN, NaN, NaN, lo, hi);
}

TEST(HeightmapMaterials, AddressingTruncationAndTheMaterialCheck) {
    kzrtest::ScratchFileManager files;
    Owned h(makeHeightmap(3, 8, Vec3(2, 1, 2)));
    h->setMaterialScale(2);
    std::vector<std::uint8_t> map(36);
    for (int i = 0; i < 36; ++i) map[i] = static_cast<std::uint8_t>(i);
    writeBytes("m.mat", map);
    ASSERT_TRUE(h->loadMaterialData("m.mat"));
    EXPECT_EQ(h->getMaterialMapBytes(), 36u);
    EXPECT_EQ(h->getMaterialFromGrid(-1, -1), 0);
    EXPECT_EQ(h->getMaterialFromGrid(0, -1), 2);
    EXPECT_EQ(h->getMaterialFromGrid(-1, 0), 12);
    EXPECT_EQ(h->getMaterialFromGrid(1, 1), 28);
    EXPECT_EQ(h->getMaterialFromGrid(2, 0), 0) << "outside the grid";
    EXPECT_EQ(h->getMaterialFromGrid(INT32_MAX, INT32_MIN), 0);
    EXPECT_EQ(h->getMaterialInWorldCoords(-1.0f, 0.0f), 14) << "half a step left of the centre reads grid point 0";
    EXPECT_EQ(h->getMaterialInWorldCoords(NaN, 1e30f), 0);
    h->setMaterialInGrid(5, 5, 99); // outside: nothing
    h->setMaterialInGrid(1, 1, 77);
    EXPECT_EQ(h->getMaterialFromGrid(1, 1), 77);

    LogCapture log;
    FakeMaterials materials({0, 2, 12, 77}, {14});
    EXPECT_EQ(h->getMaterialFromGrid(0, -1), 2);
    EXPECT_EQ(h->getMaterialInWorldCoords(-1.0f, 0.0f), 0) << "water ids read as 0";
    EXPECT_EQ(h->getMaterialFromGrid(0, 1), 0) << "undefined ids read as 0";
    EXPECT_EQ(log.count("such ids read as 0"), 1) << "logged once per heightmap";

    EXPECT_FALSE(h->getUsingValidMaterials());
    h->replaceNonMappedMaterials(0x102);
    EXPECT_TRUE(h->getUsingValidMaterials());
    EXPECT_EQ(h->getMaterialFromGrid(0, -1), 2);
}

TEST(HeightmapWater, SeaLevelBeforeCompilation) {
    Owned h(small());
    EXPECT_EQ(h->getWaterLevelInLocalCoords(0, 0), -10000.0f);
    h->setSeaWaterLevel(3.5f);
    EXPECT_EQ(h->getWaterLevelInWorldCoords(Vec3(1, 2, 3)), 3.5f);
    EXPECT_EQ(h->getWaterLevelFromGrid(100, 100), 3.5f);
}

// Points left of the centre, on grid lines (including -0) and at the high edge find their
// cell by flooring: the height and the slope of the normal come from that cell. Samples grow
// as the square of the column, so each cell along x has its own slope.
TEST(HeightmapQueries, CellsAreFoundByFlooringOnBothSidesOfTheCentre) {
    std::vector<unsigned int> s(25);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) s[j * 5 + i] = static_cast<unsigned int>(10 * i * i + 100 * j);
    Owned h(makeHeightmap(5, 16, Vec3(1, 1, 1), s));
    struct Case {
        float x;
        float height;
        float slopeX; // rise of the cell along x, the normal's -x / y
    };
    const Case cases[] = {
        {-7.0f, 200.0f, 10.0f},  {-1.5f, 205.0f, 10.0f},  {-1.0f, 210.0f, 30.0f}, {-0.25f, 232.5f, 30.0f},
        {-0.0f, 240.0f, 50.0f},  {0.75f, 277.5f, 50.0f},  {1.999f, 359.93f, 70.0f}, {2.0f, 360.0f, 70.0f},
        {9.0f, 360.0f, 70.0f},
    };
    for (const Case& c : cases) {
        Vec3 normal;
        unsigned char material = 0;
        const float height = h->getHeightAndNormalInLocalCoords(c.x, 0.0f, normal, material);
        EXPECT_NEAR(height, c.height, 1e-3f) << c.x;
        EXPECT_EQ(height, h->getHeightInLocalCoords(c.x, 0.0f)) << c.x;
        ASSERT_GT(normal.y, 0.0f) << c.x;
        EXPECT_NEAR(-normal.x / normal.y, c.slopeX, 1e-3f) << c.x;
        EXPECT_NEAR(-normal.z / normal.y, 100.0f, 1e-3f) << c.x;
    }
}

} // namespace
