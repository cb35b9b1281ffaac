#pragma once
// What the physics nodes need of classes that are not built yet, each as a hook that the
// real class sets when it lands. A null hook answers as if the thing were absent.
namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;
class IResponsePhysics;

// The soldier's pose (0 standing, 1 crouching, 2 lying, 3 swimming); null: standing.
extern int (*soldierPoseOf)(IObject* soldier);

// The floater modifier of a simple-object or particle template; null: 0.
extern float (*templateFloaterModOf)(IObjectTemplate* objectTemplate);

// The reference a rigid body's collision response keeps to the heavier object it last hit.
// heavierObjectOf is true when the response holds such a reference and writes the object
// (null once it is gone); forgetHeavierObject clears it. Null hooks: no reference is held.
extern bool (*heavierObjectOf)(IResponsePhysics* response, IObject** object);
extern void (*forgetHeavierObject)(IResponsePhysics* response);

} // namespace kelo::ruv::world
