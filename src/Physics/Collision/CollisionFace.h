#pragma once
// One triangle of a collision mesh: three vertex indexes and a mesh material number,
// 8 bytes in files (little-endian u16 each) and in memory.
#include <cstdint>

namespace kelo::ruv::world {

struct CollisionFace {
    std::uint16_t v[3] = {0, 0, 0};
    std::uint16_t material = 0;
};
static_assert(sizeof(CollisionFace) == 8);

} // namespace kelo::ruv::world
