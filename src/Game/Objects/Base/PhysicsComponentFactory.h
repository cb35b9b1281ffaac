#pragma once
// The collision responses that templates give their objects, made in a file of their own so
// that templates need not include the response headers.
namespace kelo::ruv::world {

class IResponsePhysics;

// A new response (one reference) of the point, mesh (rigid body), soldier and rotational point kinds.
IResponsePhysics* newPointResponse();
IResponsePhysics* newMeshResponse();
IResponsePhysics* newSoldierResponse();
IResponsePhysics* newRotationalPointResponse();

} // namespace kelo::ruv::world
