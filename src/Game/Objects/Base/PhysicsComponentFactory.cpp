#include "Game/Objects/Base/PhysicsComponentFactory.h"

#include "Physics/Response/PointResponse.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/RotationalPointResponse.h"
#include "Physics/Response/SoldierResponse.h"

namespace kelo::ruv::world {

IResponsePhysics* newPointResponse() { return new PointResponsePhysics(); }
IResponsePhysics* newMeshResponse() { return new ResponsePhysics(); }
IResponsePhysics* newSoldierResponse() { return new SoldierResponsePhysics(); }
IResponsePhysics* newRotationalPointResponse() { return new RotationalPointResponsePhysics(); }

} // namespace kelo::ruv::world
