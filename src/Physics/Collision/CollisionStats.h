#pragma once
// Per-frame collision statistics: fifteen counters that the response manager sets to 0
// at the start of each physics frame. The geometry tests bump the ones named below.
#include <cstdint>

namespace kelo::ruv::world {

constexpr int CollisionStatsCount = 15;
constexpr int CollisionStatFaceAndEdge = 10;   // segment against face tests
constexpr int CollisionStatSphere = 11;        // sphere tests
constexpr int CollisionStatTerrainHeight = 12; // terrain height-and-normal queries
constexpr int CollisionStatTerrainRay = 13;    // terrain ray tests
constexpr int CollisionStatShiftedFace = 14;   // sphere swept against a shifted face

// Points at the shared record (a process-wide array unless another owner re-points it).
extern std::uint32_t* collisionStatsData;

inline void bumpCollisionStat(int index) { ++collisionStatsData[index]; }

} // namespace kelo::ruv::world
