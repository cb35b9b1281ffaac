// collmesh: turns a text description into a ".collisionMesh" file and dumps a file back
// to text. See docs/collision-mesh.md for both forms.
//
//   collmesh build <description.txt> <out.collisionMesh>
//   collmesh dump <file.collisionMesh>
//   collmesh convert <file.collisionMesh> <out.collisionMesh>   (rewritten as version 0.8)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CollisionMeshText.h"

namespace {

bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int usage() {
    std::cerr << "usage: collmesh build <description.txt> <out.collisionMesh>\n"
                 "       collmesh dump <file.collisionMesh>\n"
                 "       collmesh convert <file.collisionMesh> <out.collisionMesh>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    std::string input, output, error;
    if (!readFile(argv[2], input)) {
        std::cerr << "collmesh: cannot read " << argv[2] << "\n";
        return 1;
    }
    const bool build = command == "build" && argc == 4, convert = command == "convert" && argc == 4;
    if (build || convert) {
        const bool made = build ? kzr::collmesh::compileCollisionMeshText(input, output, error)
                                : kzr::collmesh::convertCollisionMesh(input, output, error);
        if (!made) {
            std::cerr << "collmesh: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(output.data(), static_cast<std::streamsize>(output.size()));
        if (!out) {
            std::cerr << "collmesh: cannot write " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "dump" && argc == 3) {
        if (!kzr::collmesh::dumpCollisionMesh(input, output, error)) {
            std::cerr << "collmesh: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::cout << output;
        return 0;
    }
    return usage();
}
