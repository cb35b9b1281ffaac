#pragma once
// The shared point lists of faces that the collision responses tested and found intersecting
// (three points a triangle), drawn by the collision manager's debug drawing when it is on.
// The soldier collision test empties them each time it starts.
#include <vector>

#include "Math/Vector.h"

namespace kelo::ruv::world {

extern std::vector<Vec3> testedFaces;
extern std::vector<Vec3> intersectFaces;

} // namespace kelo::ruv::world
