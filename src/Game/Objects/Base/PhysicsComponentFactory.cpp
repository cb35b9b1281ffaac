#include "Game/Objects/Base/PhysicsComponentFactory.h"

#include "Physics/Response/PointResponse.h"
#include "Physics/Response/Response.h"

namespace kelo::ruv::world {

IResponsePhysics* newPointResponse() { return new PointResponsePhysics(); }
IResponsePhysics* newMeshResponse() { return new ResponsePhysics(); }

} // namespace kelo::ruv::world
