#include "Physics/Collision/CollisionDebugFaces.h"

namespace kelo::ruv::world {

std::vector<Vec3> testedFaces;
std::vector<Vec3> intersectFaces;

} // namespace kelo::ruv::world
