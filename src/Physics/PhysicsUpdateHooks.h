#pragma once
// The per-player physics steps of one simulation tick. A player's vehicle tree (its soldier
// on foot) is stepped apart from the world passes: input handling after the player's input,
// physics after the object update pass, collision after the world collision pass. Each hook
// is null until the per-object physics update is set up; the game server skips it then.
namespace kelo::ruv::world {

class IObject;

extern void (*performHandleUpdate)(float dt, IObject* vehicle, unsigned int value, bool all);
extern void (*performMobilePhysicsUpdate)(float dt, IObject* object, bool all);
extern void (*performMobileCollisionUpdate)(float dt, IObject* object, bool all);

// The collision code's vertex counter; the server resets it after one tick's dump of every
// collision test ("coll-dump-all-tests").
extern int vtxSum;

} // namespace kelo::ruv::world
