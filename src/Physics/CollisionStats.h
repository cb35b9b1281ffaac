#pragma once
// The shared collision statistics: fifteen counters that the physics frame sets to 0 and
// the collision and terrain queries bump (10 segment-face tests, 11 sphere tests, 12
// terrain height-and-normal queries, 13 terrain ray tests, 14 swept sphere-face tests).
#include <cstdint>

namespace kelo::ruv::world {

constexpr int CollisionStatsCount = 15;
inline std::uint32_t collisionStatsStorage[CollisionStatsCount] = {};
inline std::uint32_t* collisionStatsData = collisionStatsStorage;

} // namespace kelo::ruv::world
