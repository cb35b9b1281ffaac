#pragma once
// What the physics nodes need of classes that are not built yet, each as a hook that the
// real class sets when it lands. A null hook answers as if the thing were absent.
namespace kelo::ruv::world {

class IObject;

// The soldier's pose (0 standing, 1 crouching, 2 lying, 3 swimming); null: standing.
extern int (*soldierPoseOf)(IObject* soldier);

} // namespace kelo::ruv::world
