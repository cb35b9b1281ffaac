#include "Physics/Nodes/StandIn/NodeStandIns.h"

namespace kelo::ruv::world {

int (*soldierPoseOf)(IObject*) = nullptr;

} // namespace kelo::ruv::world
