#include "Physics/Nodes/StandIn/NodeStandIns.h"

namespace kelo::ruv::world {

int (*soldierPoseOf)(IObject*) = nullptr;
float (*templateFloaterModOf)(IObjectTemplate*) = nullptr;
bool (*heavierObjectOf)(IResponsePhysics*, IObject**) = nullptr;
void (*forgetHeavierObject)(IResponsePhysics*) = nullptr;

} // namespace kelo::ruv::world
