#pragma once
// The soldier's tunables, registered at program start with their defaults; each pointer
// reads the live value. The speed and pose-transition tables are copied once at start.
#include "Math/Vector.h"

namespace kelo::ruv::world::soldiertun {

extern const float* const timeToEnableWeapon; // seconds from a revive to a usable item
extern const float* const lookFactorX;        // degrees per unit of look input
extern const float* const lookFactorY;
extern const float* const speedFactor;
extern const float* const jumpFactor;
extern const float* const jumpLengthFactor;
extern const float* const acceleration;
extern const float* const deceleration;
extern const float* const skydiveAtSpeed; // vertical speed (m/s) below which the soldier sky-dives
extern const float* const skydiveSpeed;
extern const float* const inAirSpeed;
extern const float* const lookSideRestore; // degrees handed from head to body per input
extern const Vec3* const lookMaxAngle;     // x: head turn to the side, y: pitch (degrees)
extern const float* const collStandHeight;
extern const float* const collRadius;
extern const float* const proneInWaterLimit; // metres
extern const float* const drownDamage;       // seconds to lose 100 hit points lying in deep water

// Metres per second by speed state (crawl, crouch, walk, run, sprint, swim, swim fast).
float speed(int state);
// Seconds to blend from one speed state to another.
float transition(int from, int to);

} // namespace kelo::ruv::world::soldiertun
