// Hostile files: tool-made meshes of every version form, mutated with a fixed random
// sequence (bytes flipped, words set to huge or small values, cuts), go through the reader,
// the writer and the queries without a crash, hang or overrun (the sanitizers watch).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "MeshFileFuzzBody.h"
#include "MeshTestSupport.h"

namespace {

std::string seedText(int major, int minor) {
    return "collisionmesh " + std::to_string(major) + " " + std::to_string(minor) +
           "\ntemplate\n  geometry\n    lod 0\n" + kzrtest::gridRecord(4, 4.0f) + "    lod 3\n" +
           kzrtest::gridRecord(2, 4.0f) + "    lod 1\n" + kzrtest::gridRecord(3, 4.0f, 1.0f) +
           "      bsp none\n  geometry\n    lod 0\n" + kzrtest::gridRecord(2, 2.0f) + "template\n  geometry\n    lod\n" +
           kzrtest::gridRecord(1, 1.0f);
}

} // namespace

TEST(CollisionMeshFileBadInput, MutatedFilesOfEveryVersionAreHandled) {
    const std::pair<int, int> versions[] = {{0, 8}, {0, 9}, {0, 10}, {1, 0}, {0, 7}};
    std::mt19937 rng(12345);
    for (const auto& v : versions) {
        const std::string seed = kzrtest::meshBytes(seedText(v.first, v.second));
        kzrtest::runMeshFileInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        for (int round = 0; round < 400; ++round) {
            std::string bytes = seed;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = rng() % bytes.size();
                switch (rng() % 4) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: // a word near 2^32 or a small count
                    for (int k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = static_cast<char>((rng() % 2 ? 0xFFFFFFF0u + rng() % 16 : rng() % 300) >> (8 * k));
                    break;
                case 2: bytes.resize(at); break;
                default: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8))); break;
                }
                if (bytes.empty()) break;
            }
            kzrtest::runMeshFileInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}
