#pragma once
// Physics of whole object trees (an object and, recursively, its children). A player's
// vehicle tree (its soldier on foot) is stepped apart from the world passes: the game
// server calls the three per-player updates, and disablePhysics keeps the tree out of the
// world passes until reenablePhysics. The switches also turn physics, ghosting and the
// disabled state on and off for ladders, items, parachutes, projectiles and the like.
//
// `all` extends the recursion into children that are player-controlled objects: without it
// the switches skip them, and the mobile updates skip soldiers, parachutes and other
// controllable children. Disabled children are never updated by the mobile updates.
namespace kelo::ruv {

namespace world {
class IObject;
} // namespace world

void performHandleUpdate(float dt, world::IObject* object, unsigned int value, bool all);
// Children first, then the object's node; a tree whose root node is not mobile is left.
void performMobilePhysicsUpdate(float dt, world::IObject* object, bool all);
// The object's collision (listed objects only), then its children.
void performMobileCollisionUpdate(float dt, world::IObject* object, bool all);
void disablePhysics(world::IObject* object, bool all);
void reenablePhysics(world::IObject* object, bool all);
void togglePhysicsOnOff(world::IObject* object, bool all, bool on);
void turnPhysicsOn(world::IObject* object, bool all);
void turnPhysicsOff(world::IObject* object, bool all);
// The object alone: its update frequency type is the separate one (10).
bool isPhysicsDisabled(world::IObject* object);
void enableGhosting(world::IObject* object, bool all);
void disableGhosting(world::IObject* object, bool all);
void resetPhysics(world::IObject* object, bool all);
// Roots and player-controlled objects only; a destroyed or cached object stays disabled.
void enableObject(world::IObject* object, bool unused);
void disableObject(world::IObject* object, bool unused);
// Debugging walks of the original tools: they print and change nothing.
void dumpObjectHierarchy(world::IObject* object);
void dumpFlags(world::IObject* object);
void printSpringStates(world::IObject* object);

namespace world {
// Points the game server's per-player physics hooks at the functions above (or clears them).
void installPhysicsUpdateHooks(bool on);
} // namespace world

} // namespace kelo::ruv
