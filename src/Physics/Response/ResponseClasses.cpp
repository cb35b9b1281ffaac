#include "Core/IClassManager.h"
#include "Physics/Nodes/RotationalPointPhysicsNode.h"
#include "Physics/Response/PointResponse.h"
#include "Physics/Response/RotationalPointResponse.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseManager.h"
#include "Physics/Response/SoldierResponse.h"

namespace kelo::ruv::world {

void appendResponseClasses(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_ResponsePhysicsManager, "kelo.ruv.world.ResponsePhysicsManager.Basic",
                       &createInstanceOf<ResponsePhysicsManager>});
    classes.push_back({CID_PointResponsePhysics, "kelo.ruv.world.PointResponsePhysics",
                       &createInstanceOf<PointResponsePhysics>});
    classes.push_back({CID_ResponsePhysics, "kelo.ruv.world.ResponsePhysics.Basic",
                       &createInstanceOf<ResponsePhysics>});
    classes.push_back({CID_RotationalPointResponsePhysics, "kelo.ruv.world.RotationalPointResponsePhysics",
                       &createInstanceOf<RotationalPointResponsePhysics>});
    classes.push_back({CID_RotationalPointPhysicsNode, "kelo.ruv.world.RotationalPointPhysicsNode",
                       &createInstanceOf<RotationalPointPhysicsNode>});
    classes.push_back({CID_SoldierResponsePhysics, "kelo.ruv.world.SoldierResponsePhysics",
                       &createInstanceOf<SoldierResponsePhysics>});
}

} // namespace kelo::ruv::world
