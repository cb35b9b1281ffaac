#pragma once
// The point mass's tick as the node manager runs it (PointPhysicsNode::stepExact and the step
// on copies of the state), inline for the manager's loop, which is its only caller; the node's
// own file includes it for the drag modifier that the general step shares.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Physics/Nodes/PointPhysicsNode.h"
#include "Scene/Object/Object.h"

namespace kelo::ruv::world {

namespace pointstep {

// The drag modifier of a point mass at an underwater depth: 25 times stronger from 0.1 down.
// Out of water (the common case) the division would give 0 as well.
inline float dragModifier(float underWater) {
    const float u = underWater == 0.0f ? 0.0f : std::min(underWater / 0.1f, 1.0f);
    return 1.0f - u + 25.0f * u;
}

// Four float lanes (compiler vector type): x, y and z of a vector in lanes 0 to 2; lane 3 is
// loaded as +0 and never checked or stored. One instruction works on all lanes, and every
// lane rounds as the scalar operation on that component does, so a step in lanes gives the
// components of the step on Vec3.
typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Mask __attribute__((vector_size(16)));

// Three consecutive floats: x and y as one 8-byte load, z as one 4-byte load.
inline Lanes load(const float* xyz) {
#if defined(__SSE__)
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(xyz));
    return reinterpret_cast<Lanes>(_mm_movelh_ps(xy, _mm_load_ss(xyz + 2)));
#else
    return Lanes{xyz[0], xyz[1], xyz[2], 0.0f};
#endif
}

inline Lanes load(const Vec3& v) { return load(&v.x); }

inline void store(Lanes lanes, Vec3& v) {
#if defined(__SSE__)
    const __m128 m = reinterpret_cast<__m128>(lanes);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), m);
    _mm_store_ss(&v.z, _mm_movehl_ps(m, m));
#else
    v = Vec3(lanes[0], lanes[1], lanes[2]);
#endif
}

inline Vec3 toVec3(Lanes lanes) {
    Vec3 v;
    store(lanes, v);
    return v;
}

// zeroSmall in lanes: a component below the smallest kept magnitude becomes +0.
inline Lanes zeroSmall(Lanes v) {
    const Mask bits = reinterpret_cast<Mask>(v);
    const Mask small = reinterpret_cast<Lanes>(bits & 0x7FFFFFFF) < PointPhysicsNode::SmallComponent;
    return reinterpret_cast<Lanes>(bits & ~small);
}

// Whether lanes 0 to 2 are all finite (v - v is +0 in a finite lane and NaN elsewhere).
inline bool finite(Lanes v) {
    const Mask lanes = (v - v) == 0.0f;
#if defined(__SSE__)
    return (_mm_movemask_ps(reinterpret_cast<__m128>(lanes)) & 7) == 7;
#else
    return (lanes[0] & lanes[1] & lanes[2]) != 0;
#endif
}

// capSpeed in lanes: the squared length sums the squares in the order x, y, z as lengthSq
// does; only a speed over the cap (rare) goes through the Vec3 rule.
inline Lanes capSpeed(Lanes speed) {
    const Lanes squares = speed * speed;
    if (squares[0] + squares[1] + squares[2] <= PointPhysicsNode::g_maxSpeed * PointPhysicsNode::g_maxSpeed)
        return speed;
    Vec3 v = toVec3(speed);
    if (v.lengthSq() > PointPhysicsNode::g_maxSpeed * PointPhysicsNode::g_maxSpeed) {
        v.normalize();
        v *= PointPhysicsNode::g_maxSpeed;
    }
    return load(v);
}

} // namespace pointstep

inline void PointPhysicsNode::prefetchStep() const {
    if (m_objectIsSceneObject) static_cast<const Object*>(m_object)->prefetchPlacement();
}

__attribute__((always_inline)) inline void PointPhysicsNode::stepExact(float dt, const TickSystem& system) {
    if (!m_enabled) return;
    if ((m_objectIsSceneObject || !m_object) && stepInRegisters(dt, system)) return;
    stepGeneral(dt);
}

__attribute__((always_inline)) inline bool PointPhysicsNode::stepInRegisters(float dt, const TickSystem& system) {
    using pointstep::Lanes;
    // The object is a scene object or none (stepExact knows): read and moved inline.
    Object* const object = static_cast<Object*>(m_object);
    // The object's position (getAbsolutePosition) straight from its placement's last row.
    const Lanes placed = object ? pointstep::load(object->getAbsoluteTransformation().m[3]) : Lanes{};
    // The drag, as updatePositionalDragSimple with the sphere of radius 0.1.
    Lanes acceleration = pointstep::load(m_positionalAcceleration);
    if (m_drag > 0.0f && m_mass > 0.0f && m_mass <= std::numeric_limits<float>::max()) { // finite
        const float modifier = pointstep::dragModifier(m_underWater);
        const Lanes relative = pointstep::load(m_positionalSpeed) * modifier - pointstep::load(system.wind);
        const float pi = 3.1415927f;
        const float radius = 0.1f;
        acceleration = pointstep::zeroSmall(acceleration + relative * (-pi * radius * radius * m_drag) / m_mass);
    }
    // The trapezoid step, as updatePositionalPhysics.
    Lanes speed = pointstep::load(m_positionalSpeed) + pointstep::load(m_localLinearSpeed);
    speed = pointstep::zeroSmall(pointstep::capSpeed(speed));
    const Lanes oldSpeed = speed;
    speed = pointstep::zeroSmall(pointstep::capSpeed(speed + acceleration * dt));
    const Lanes integration = pointstep::zeroSmall((oldSpeed + speed) * 0.5f);
    const Lanes position = placed + integration * dt;
    // One check for all the general step checks on the way: a value that is not finite stays
    // so through every later sum, product, cap (a cap turns an infinite component into NaN)
    // and zeroing. A speed that is not finite makes the integration speed so, and that the
    // position (whatever dt is), so the position answers for all three, or without an object
    // the integration speed for both.
    if (!pointstep::finite(object ? position : integration)) return false;
    pointstep::store(speed, m_positionalSpeed);
    pointstep::store(integration, m_linearIntegrationVelocity);
    if (object) object->setAbsolutePosition(pointstep::toVec3(position));
    m_localLinearSpeed = Vec3();
    // The cleared accumulator gets the next step's gravity.
    const float gravityY = 0.0f + system.gravity * m_gravityModifier;
    m_positionalAcceleration = Vec3(0.0f, gravityY, 0.0f);
    if (!std::isfinite(gravityY)) recoverFromNonFinite();
    return true;
}

} // namespace kelo::ruv::world
