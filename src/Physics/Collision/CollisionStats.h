#pragma once
// Indexes of the shared collision statistics counters (Physics/CollisionStats.h) that the
// geometry tests bump.
#include "Physics/CollisionStats.h"

namespace kelo::ruv::world {

constexpr int CollisionStatFaceAndEdge = 10; // segment against face tests
constexpr int CollisionStatSphere = 11;      // sphere tests
constexpr int CollisionStatShiftedFace = 14; // sphere swept against a shifted face

inline void bumpCollisionStat(int index) { ++collisionStatsData[index]; }

} // namespace kelo::ruv::world
