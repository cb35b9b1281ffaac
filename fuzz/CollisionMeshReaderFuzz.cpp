// libFuzzer target: the collision mesh file reader (and the writer and queries behind it)
// on arbitrary bytes. Seeds: files made with the collmesh tool (docs/collision-mesh.md).
#include <cstddef>
#include <cstdint>

#include "Physics/MeshFileFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kzrtest::runMeshFileInput(data, size);
    return 0;
}
