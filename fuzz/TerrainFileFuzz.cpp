// libFuzzer target: a heightmap's height (".raw") and material (".mat") files as a level
// loads them (docs/terrain-files.md), then queries and rays over the loaded grid.
// An input is a 5-byte header and the two files: byte 0 picks the side (bit 7 set: one of
// 2^k + 1 up to 1,025; else 2 to 65), byte 1 the bit resolution (bit 0: 16, else 8), the
// material scale (bits 1-3, plus 1) and Phong normals (bit 4), bytes 2-4 the height file's
// length (little-endian; the rest is the material file). The files' sizes need not match
// the declared side. Seeds: well-formed files of both resolutions.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "FuzzSeeds.h"
#include "Physics/Heightmap/Heightmap.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

std::string g_scratch; // the files' directory, removed when the process ends

const int Sides[] = {2, 3, 5, 9, 17, 33, 65, 129, 257, 513, 1025};

void writeFile(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

kzrfuzz::Bytes terrainInput(int sideIndex, bool sixteen, int materialScale) {
    const int n = Sides[sideIndex];
    kzrfuzz::Bytes raw;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const unsigned int h = static_cast<unsigned int>(x * 37 + z * 11) % (sixteen ? 65000u : 250u);
            raw.push_back(static_cast<std::uint8_t>(h));
            if (sixteen) raw.push_back(static_cast<std::uint8_t>(h >> 8));
        }
    kzrfuzz::Bytes b{static_cast<std::uint8_t>(0x80 | sideIndex),
                     static_cast<std::uint8_t>((sixteen ? 1 : 0) | ((materialScale - 1) << 1)),
                     static_cast<std::uint8_t>(raw.size()), static_cast<std::uint8_t>(raw.size() >> 8),
                     static_cast<std::uint8_t>(raw.size() >> 16)};
    b.insert(b.end(), raw.begin(), raw.end());
    const int m = n * materialScale;
    for (int i = 0; i < m * m; ++i) b.push_back(static_cast<std::uint8_t>(i % 7));
    return b;
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    seeds.add("side17-16bit", terrainInput(4, true, 1));
    seeds.add("side9-8bit-materials2", terrainInput(3, false, 2));
    seeds.add("side33-16bit-materials3", terrainInput(5, true, 3));
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The files live in a scratch directory of their own, read through a file manager over
    // the disk while it is the working directory (libFuzzer's own paths are relative to the
    // working directory outside the call).
    static const std::string& dir = [] {
        io::fileManager = kzrtest::newDiskFileManager();
        char templ[] = "/tmp/kzr_terrain_fuzz_XXXXXX";
        if (!mkdtemp(templ)) std::abort();
        g_scratch = templ;
        std::atexit([] { kzrtest::removeTree(g_scratch); });
        return g_scratch;
    }();
    static const std::string rawPath = dir + "/h.raw", matPath = dir + "/h.mat";
    static const std::string cwd = [] {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf)) std::abort();
        return std::string(buf);
    }();
    if (size < 5) return 0;
    const int side = (data[0] & 0x80) ? Sides[(data[0] & 0x7F) % 11] : 2 + data[0] % 64;
    const int bits = (data[1] & 1) ? 16 : 8;
    const int materialScale = 1 + ((data[1] >> 1) & 7);
    const bool phong = (data[1] & 0x10) != 0;
    std::size_t rawSize = data[2] | (static_cast<std::size_t>(data[3]) << 8) | (static_cast<std::size_t>(data[4]) << 16);
    const std::uint8_t* rest = data + 5;
    const std::size_t restSize = size - 5;
    if (rawSize > restSize) rawSize = restSize;
    writeFile(rawPath.c_str(), rest, rawSize);
    writeFile(matPath.c_str(), rest + rawSize, restSize - rawSize);

    if (chdir(dir.c_str()) != 0) std::abort();
    Heightmap* h = new Heightmap();
    h->setSize(side, side);
    h->setBitResolution(bits);
    h->setScale(Vec3(2.0f, 0.01f, 2.0f));
    h->setUsePhongNormalInterpolation(phong);
    h->loadHeightData("h.raw");
    h->setMaterialScale(materialScale);
    h->loadMaterialData("h.mat");
    if (chdir(cwd.c_str()) != 0) std::abort();

    // Queries over the grid and past its edges, and rays across it.
    const float half = static_cast<float>(side); // the grid spans side * 2 units
    for (float z = -half - 3.0f; z <= half + 3.0f; z += half / 4.0f + 0.37f) {
        for (float x = -half - 3.0f; x <= half + 3.0f; x += half / 4.0f + 0.41f) {
            Vec3 normal;
            unsigned char material = 0;
            h->getHeightAndNormalInWorldCoords(x, z, normal, material);
            h->getMaterialInWorldCoords(x, z);
            h->getHeightInWorldCoords(x, z);
        }
    }
    Vec3 hit, normal;
    float distance = 0.0f;
    unsigned char material = 0;
    h->intersectRayInWorldCoords(Vec3(-half, 500.0f, -half), Vec3(half, -500.0f, half), hit, distance, normal,
                                 material, true);
    h->intersectRayInWorldCoords(Vec3(half + 5.0f, 1.0f, 0.0f), Vec3(-half - 5.0f, 0.5f, 0.3f), hit, distance,
                                 normal, material, true);
    h->release();
    return 0;
}
