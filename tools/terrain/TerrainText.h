#pragma once
// The text form of a terrain (see docs/terrain-files.md) and the files made from it: one
// raw height file and, when given, one material file per heightmap, plus the cluster
// script "Heightdata.con" that loads them.
#include <cstdint>
#include <string>
#include <vector>

namespace kzrterrain {

struct HeightmapText {
    int sectorX = 0, sectorZ = 0;
    int size = 0;
    int bits = 16;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    int materialScale = 1;
    std::vector<std::uint32_t> samples;   // size * size raw samples, rows from the lowest z
    std::vector<std::uint8_t> materials;  // (size * materialScale)^2 ids, or empty
    bool hasMaterials = false;
};

struct TerrainText {
    int clusterSize = 1;
    int sectorSize = 0; // 0: the primary's extent, (size - 1) * scale.x
    float seaWaterLevel = -10000.0f;
    std::string directory;
    std::vector<HeightmapText> heightmaps;
};

// Parses the text; false with a message naming the line on the first error.
bool parseTerrainText(const std::string& text, TerrainText& out, std::string& error);

// The file names of a heightmap, as the editor's save names them.
std::string heightFileName(const HeightmapText& h);
std::string materialFileName(const HeightmapText& h);

// The raw bytes of a heightmap's height file (16-bit samples least significant byte first).
std::vector<std::uint8_t> heightFileBytes(const HeightmapText& h);
std::string clusterScript(const TerrainText& t);

// Writes every file into the output directory; false with a message on failure.
bool writeTerrain(const TerrainText& t, const std::string& outputDirectory, std::string& error);

} // namespace kzrterrain
