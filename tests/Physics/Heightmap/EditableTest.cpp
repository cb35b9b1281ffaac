// Editable heightmap: the write policy, the ceilings, the snap to grid points, the quad
// tree, the files it writes and the change event.
#include "support/ScratchFiles.h"
#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

TEST(HeightmapEditable, InterfacesShareOneCount) {
    Owned h(new HeightmapEditable);
    auto* e = static_cast<IHeightmapEditable*>(h->queryInterface(IID_IHeightmapEditable));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(h->queryInterface(io::IID_IConsoleSaveable), nullptr);
    EXPECT_EQ(h->queryInterface(12345), nullptr);
    e->addRef();
    EXPECT_EQ(h->getRef(), 2u);
    e->release();
    EXPECT_FALSE(static_cast<io::IConsoleSaveable*>(h->queryInterface(io::IID_IConsoleSaveable))->makeScript(nullptr));
}

TEST(HeightmapEditable, WritesFollowTheRaiseAndLowerFlags) {
    const struct {
        int bits;
        unsigned int old, value;
        int flags;
        unsigned int stored;
        bool modified;
    } cases[] = {
        {8, 40, 30, 1, 40, false},  // lowering without bit 1
        {8, 40, 30, 2, 30, true},
        {8, 40, 50, 2, 40, false},  // raising without bit 0
        {8, 40, 40, 0, 40, true},   // the same value is always written
        {8, 40, 300, 3, 44, true},  // the low byte
        {16, 40, 65535, 3, 65280, true},
        {16, 40, 0x1002A, 3, 42, true}, // the low 16 bits
    };
    for (const auto& c : cases) {
        Owned h(makeHeightmap(3, c.bits, Vec3(1, 1, 1), std::vector<unsigned int>(9, c.old)));
        h->setHeight(0, 0, c.value, c.flags);
        EXPECT_EQ(h->getHeightFromGrid(0, 0), c.stored) << c.bits << " " << c.value << " " << c.flags;
        EXPECT_EQ(h->getModified(), c.modified) << c.bits << " " << c.value << " " << c.flags;
    }
    Owned h(makeHeightmap(3, 8, Vec3(1, 1, 1)));
    h->setHeight(5, 0, 9, 3); // outside: nothing
    h->setHeight(INT32_MIN, INT32_MAX, 9, 3);
    EXPECT_FALSE(h->getModified());
}

TEST(HeightmapEditable, AddHeightClampsToTheCeilings) {
    const struct {
        int bits;
        unsigned int old;
        int delta;
        unsigned int stored;
    } cases[] = {{16, 65000, 1000, 65280}, {16, 65000, -70000, 0}, {8, 250, 10, 255}, {8, 5, -10, 0}, {8, 5, INT32_MAX, 255}};
    for (const auto& c : cases) {
        Owned h(makeHeightmap(3, c.bits, Vec3(1, 1, 1), std::vector<unsigned int>(9, c.old)));
        h->addHeight(1, 1, c.delta, 3);
        EXPECT_EQ(h->getHeightFromGrid(1, 1), c.stored) << c.old << " " << c.delta;
        EXPECT_TRUE(h->getModified());
    }
}

TEST(HeightmapEditable, LocalWritesSnapToGridPointsWithinOneHundredth) {
    const struct {
        float x, z, height;
        int gx, gz;
        unsigned int stored;
    } cases[] = {
        {0.0f, 0.0f, 7.0f, 0, 0, 7},
        {0.995f, 0.0f, 8.0f, 1, 0, 8},   // just before grid point 1
        {-0.004f, 0.996f, 9.0f, 0, 1, 9},
        {0.5f, 0.5f, 10.0f, 0, 0, 0},    // half a step from every grid point: nothing
        {1.0f, 1.0f, -3.0f, 1, 1, 0},
        {1.0f, -1.0f, 300.0f, 1, -1, 255},
        {1.0f, -1.0f, 12.4f, 1, -1, 12},
    };
    for (const auto& c : cases) {
        Owned h(makeHeightmap(3, 8, Vec3(1, 1, 1), std::vector<unsigned int>(9, 0)));
        if (c.stored == 0) h->setHeight(c.gx, c.gz, 50, 3); // a write of 0 must show
        h->setHeightInLocalCoords(c.x, c.z, c.height, 3);
        EXPECT_EQ(h->getHeightFromGrid(c.gx, c.gz), c.stored ? c.stored : (c.height < 0 ? 0u : 50u)) << c.x << " " << c.z;
    }
    Owned w(makeHeightmap(3, 16, Vec3(2, 0.5f, 2)));
    w->setPos(100, 200);
    w->setWorldScaledHeightInWorldCoords(102, 198, 10.0f, 3);
    EXPECT_EQ(w->getHeightFromGrid(1, -1), 20u);
    w->setHeightInWorldCoords(98, 202, 33.0f);
    EXPECT_EQ(w->getHeightFromGrid(-1, 1), 33u);
    w->setHeightInLocalCoords(NAN, 0, 5, 3);
    w->setHeightInLocalCoords(1e30f, 0, 5, 3);
}

TEST(HeightmapEditable, CreatedDataAndTheChangeEvent) {
    EventCapture events;
    Owned h(new HeightmapEditable);
    h->setSize(5, 5);
    EXPECT_FALSE(h->createHeightData(10)) << "no bit resolution yet";
    h->setBitResolution(16);
    h->setScale(Vec3(1, 0.5f, 1));
    ASSERT_TRUE(h->createHeightData(10));
    EXPECT_EQ(h->getHeightFromGrid(2, 2), 20u);
    EXPECT_FALSE(h->getModified());
    h->setMaterialScale(2);
    ASSERT_TRUE(h->createMaterialData(0x107));
    EXPECT_EQ(h->getMaterialMapBytes(), 100u);
    EXPECT_EQ(h->getMaterialFromGrid(2, 2), 7);

    std::vector<std::uint16_t> data(25, 65535);
    EXPECT_FALSE(h->setHeightData(data.data(), 10)) << "a buffer of another size is refused";
    EXPECT_TRUE(events.areas.empty());
    ASSERT_TRUE(h->setHeightData(data.data(), 50));
    EXPECT_EQ(h->getHeightFromGrid(0, 0), 65280u);
    ASSERT_EQ(events.areas.size(), 1u);
    EXPECT_EQ(events.areas[0], Vec4(-1, -1, 1, 1));
    EXPECT_EQ((*h->getHeightQuadTreeLevel(0))[0], 255);
}

TEST(HeightmapEditable, SavedFilesHaveTheirExactSizesAndReadBack) {
    kzrtest::ScratchFileManager files;
    std::vector<unsigned int> samples;
    for (unsigned int i = 0; i < 9; ++i) samples.push_back(i * 7000);
    Owned h(makeHeightmap(3, 16, Vec3(1, 1, 1), samples));
    EXPECT_FALSE(h->saveMaterialData("none.mat")) << "no material map";
    h->setMaterialScale(2);
    h->createMaterialData(3);
    ASSERT_TRUE(h->saveHeightData("out/h.raw"));
    ASSERT_TRUE(h->saveMaterialData("out/h.mat"));
    EXPECT_EQ(kzrtest::readDiskFile("out/h.raw").size(), 18u);
    EXPECT_EQ(kzrtest::readDiskFile("out/h.mat").size(), 36u);
    EXPECT_EQ(kzrtest::readDiskFile("out/h.raw").substr(2, 2), std::string("\x58\x1B", 2)) << "7000, low byte first";

    Owned back(new HeightmapEditable);
    back->setSize(3, 3);
    back->setBitResolution(16);
    back->setScale(Vec3(1, 1, 1));
    ASSERT_TRUE(back->loadHeightData("out/h.raw"));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back->getHeightFromGrid(i % 3 - 1, i / 3 - 1), samples[i]);
    // An empty name writes back where the heights came from.
    back->setHeightRaw(0, 0, 1);
    ASSERT_TRUE(back->saveHeightData(""));
    EXPECT_EQ(kzrtest::readDiskFile("out/h.raw").substr(8, 2), std::string("\x01\x00", 2));
    EXPECT_FALSE(back->saveHeightData("/proc/none/h.raw"));
}

} // namespace
