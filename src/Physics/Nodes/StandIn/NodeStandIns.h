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


} // namespace kelo::ruv::world
