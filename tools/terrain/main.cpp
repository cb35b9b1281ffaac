// kzr-terrain <input.txt> <output-directory>
// Writes the raw height files, the material files and Heightdata.con that the text asks for.
#include <fstream>
#include <iostream>
#include <sstream>

#include "TerrainText.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kzr-terrain <input.txt> <output-directory>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "kzr-terrain: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    kzrterrain::TerrainText terrain;
    std::string error;
    if (!kzrterrain::parseTerrainText(text.str(), terrain, error) ||
        !kzrterrain::writeTerrain(terrain, argv[2], error)) {
        std::cerr << "kzr-terrain: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
