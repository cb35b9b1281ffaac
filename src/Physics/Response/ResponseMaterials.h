#pragma once
// What the responses read of the material manager and the physics system. Without a
// material manager every material has friction 1, no elasticity and no resistance; without
// a physics system gravity is the default -14.73.
#include <cmath>

#include "Physics/IPhysicsSystem.h"

namespace kelo::ruv::world {

float materialFriction(int id);
float materialElasticity(int id);
float materialResistance(int id);

// v normalised; the zero vector when it is too short to have a direction.
inline Vec3 normalizedFallback(const Vec3& v) {
    const float sq = v.lengthSq();
    if (!(sq >= 1.1920929e-07f) || !std::isfinite(sq)) return Vec3();
    return v / std::sqrt(sq);
}

inline float basicPhysicsGravity() { return basicPhysicsSystem ? basicPhysicsSystem->getGravity() : -14.73f; }

} // namespace kelo::ruv::world
