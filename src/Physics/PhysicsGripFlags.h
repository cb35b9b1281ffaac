#pragma once
// The grip flags of a collision response: a template's permanent grip (one flag) and the
// run-time static-friction bit.
namespace kelo::ruv::world {

enum PhysicsGripFlags : unsigned char {
    PGFNoGrip = 1,
    PGFContactGrip = 2,
    PGFRollGrip = 4,
    PGFEngineGrip = 8,
    PGFRollGripWhenOccupied = 16,
    PGFDummyGrip = 32,
    PGFStaticFriction = 64,
    PGFEngineDummyGrip = 128,
};

} // namespace kelo::ruv::world
