// Golden files of the terrain: 16-bit and 8-bit height files and a material file, written by
// the editable heightmap and compared with the hand-made files in tests/golden, then read
// back sample by sample.
#include <fstream>

#include "support/Golden.h"
#include "support/ScratchFiles.h"
#include "TerrainTestSupport.h"

using namespace terraintest;

namespace {

// Rows from the lowest z, each from the lowest x: file sample i stands at grid point
// (i % 3 - 1, i / 3 - 1) of a 3 x 3 heightmap.
const unsigned int kGoldenHeights16[9] = {0, 1, 2, 256, 513, 1000, 65280, 40000, 7};
const unsigned int kGoldenHeights8[9] = {0, 1, 2, 3, 4, 5, 250, 128, 7};
const unsigned char kGoldenMaterials[9] = {1, 2, 3, 0, 1, 2, 3, 0, 1};

void copyGolden(const std::string& name, const std::string& to) {
    const kzrtest::GoldenBytes b = kzrtest::goldenFile(name);
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(TerrainGoldenFiles, HeightAndMaterialFilesMatchTheirGoldenFiles) {
    kzrtest::ScratchFileManager files;
    const struct {
        const char* file;
        int bits;
        const unsigned int* samples;
    } heights[] = {{"heightmap16.raw", 16, kGoldenHeights16}, {"heightmap8.raw", 8, kGoldenHeights8}};
    for (const auto& c : heights) {
        SCOPED_TRACE(c.file);
        Owned h(makeHeightmap(3, c.bits, Vec3(1, 1, 1), std::vector<unsigned int>(c.samples, c.samples + 9)));
        ASSERT_TRUE(h->saveHeightData("out/h.raw"));
        const std::string written = kzrtest::readDiskFile("out/h.raw");
        EXPECT_TRUE(kzrtest::sameAsGolden(c.file, written.data(), written.size()));

        copyGolden(c.file, "golden.raw");
        Owned back(new HeightmapEditable);
        back->setSize(3, 3);
        back->setBitResolution(c.bits);
        back->setScale(Vec3(1, 1, 1));
        ASSERT_TRUE(back->loadHeightData("golden.raw"));
        for (int i = 0; i < 9; ++i) EXPECT_EQ(back->getHeightFromGrid(i % 3 - 1, i / 3 - 1), c.samples[i]) << i;
    }

    Owned h(makeHeightmap(3, 16, Vec3(1, 1, 1)));
    h->setMaterialScale(1);
    ASSERT_TRUE(h->createMaterialData(0));
    for (int i = 0; i < 9; ++i) h->setMaterialInGrid(i % 3 - 1, i / 3 - 1, kGoldenMaterials[i]);
    ASSERT_TRUE(h->saveMaterialData("out/h.mat"));
    const std::string written = kzrtest::readDiskFile("out/h.mat");
    EXPECT_TRUE(kzrtest::sameAsGolden("heightmap.mat", written.data(), written.size()));

    copyGolden("heightmap.mat", "golden.mat");
    Owned back(new HeightmapEditable);
    back->setSize(3, 3);
    back->setBitResolution(16);
    back->setMaterialScale(1);
    ASSERT_TRUE(back->loadMaterialData("golden.mat"));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back->getMaterialFromGrid(i % 3 - 1, i / 3 - 1), kGoldenMaterials[i]) << i;
}

} // namespace
