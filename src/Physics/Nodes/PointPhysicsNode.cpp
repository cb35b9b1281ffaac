#include "Physics/Nodes/PointPhysicsNode.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Core/Debug.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/PhysicsUtils.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {
constexpr unsigned int CID_PlayerControlObjectTemplate = 50370;
} // namespace

bool PointPhysicsNode::refuseInput() {
    if (!m_reportedNonFinite) {
        m_reportedNonFinite = true;
        KZR_LOG << "a non-finite value was refused by the physics node of "
                << (m_object ? m_object->getName() : std::string("no object"));
    }
    return false;
}

void PointPhysicsNode::recoverFromNonFinite() {
    if (!m_reportedNonFinite) {
        m_reportedNonFinite = true;
        KZR_LOG << "the physics node of " << (m_object ? m_object->getName() : std::string("no object"))
                << " reached a non-finite state and was reset";
    }
    reset(true);
}

float PointPhysicsNode::gravity() const { return basicPhysicsSystem ? basicPhysicsSystem->getGravity() : -14.73f; }

PointPhysicsNode::TickSystem PointPhysicsNode::readTickSystem() {
    if (!basicPhysicsSystem) return {-14.73f, Vec3()};
    return {basicPhysicsSystem->getGravity(), basicPhysicsSystem->getWind()};
}

void PointPhysicsNode::setAbsoluteTransformation(const Mat4& m) {
    for (int i = 0; i < 4; ++i)
        if (!acceptInput(m.getRow(i)) || !std::isfinite(m.m[i][3])) return;
    StaticPhysicsNode::setAbsoluteTransformation(m);
}

void PointPhysicsNode::setAbsolutePosition(const Vec3& position) {
    if (acceptInput(position)) StaticPhysicsNode::setAbsolutePosition(position);
}

void PointPhysicsNode::setPositionalSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_positionalSpeed = v;
    capSpeed();
    zeroSmall(m_positionalSpeed);
}

void PointPhysicsNode::addPositionalSpeed(const Vec3& v) { addSpeed(v); }

void PointPhysicsNode::addSpeedAtAbsolutePosition(const Vec3&, const Vec3& v) {
    if (!acceptInput(v)) return;
    m_positionalSpeed += v;
    if (!finite(m_positionalSpeed)) return recoverFromNonFinite();
    zeroSmall(m_positionalSpeed);
}

void PointPhysicsNode::addSpeedAtRelativePosition(const Vec3& position, const Vec3& v) {
    PointPhysicsNode::addSpeedAtAbsolutePosition(position, v);
}

void PointPhysicsNode::setPositionalAcceleration(const Vec3& a) {
    if (!acceptInput(a)) return;
    m_positionalAcceleration = a;
    zeroSmall(m_positionalAcceleration);
}

void PointPhysicsNode::addAccelerationAtAbsolutePosition(const Vec3&, const Vec3& a) {
    if (!acceptInput(a)) return;
    m_positionalAcceleration += a;
    if (!finite(m_positionalAcceleration)) return recoverFromNonFinite();
    zeroSmall(m_positionalAcceleration);
}

void PointPhysicsNode::addAccelerationAtRelativePosition(const Vec3& position, const Vec3& a) {
    PointPhysicsNode::addAccelerationAtAbsolutePosition(position, a);
}

void PointPhysicsNode::addRelativeImpulse(const Vec3&, const Vec3& v) {
    if (!acceptInput(v)) return;
    m_localLinearSpeed += v;
    if (!finite(m_localLinearSpeed)) return recoverFromNonFinite();
    zeroSmall(m_localLinearSpeed);
}

void PointPhysicsNode::setLocalLinearSpeed(const Vec3& v) {
    if (acceptInput(v)) m_localLinearSpeed = v;
}

void PointPhysicsNode::setLinearIntegrationVelocity(const Vec3& v) {
    if (acceptInput(v)) m_linearIntegrationVelocity = v;
}

void PointPhysicsNode::reset(bool full) {
    if (!full) return clearStep(gravity());
    m_positionalSpeed = Vec3();
    m_positionalAcceleration = Vec3();
    m_localLinearSpeed = Vec3();
    m_linearIntegrationVelocity = Vec3();
    m_absolutePositionalSpeed = Vec3();
    m_prevAbsolutePosition = m_object ? m_object->getAbsolutePosition() : Vec3();
    if (!finite(m_prevAbsolutePosition)) m_prevAbsolutePosition = Vec3();
    m_underWater = 0.0f;
}

void PointPhysicsNode::clearStep(float gravity) {
    m_positionalSpeed = Vec3();
    m_localLinearSpeed = Vec3();
    m_linearIntegrationVelocity = Vec3();
    m_absolutePositionalSpeed = Vec3();
    // The next step's gravity is preloaded.
    const float preload = gravity * m_gravityModifier;
    m_positionalAcceleration = Vec3(0.0f, std::isfinite(preload) ? preload : 0.0f, 0.0f);
}

namespace {
// The drag modifier of a point mass at an underwater depth: 25 times stronger from 0.1 down.
// Out of water (the common case) the division would give 0 as well.
float pointDragModifier(float underWater) {
    const float u = underWater == 0.0f ? 0.0f : std::min(underWater / 0.1f, 1.0f);
    return 1.0f - u + 25.0f * u;
}
} // namespace

void PointPhysicsNode::updatePhysics(float dt) {
    if (!m_enabled) return;
    if (m_drag > 0.0f) updatePositionalDragSimple(0.1f, pointDragModifier(m_underWater));
    updatePositionalPhysics(dt);
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
    if (!finite(m_positionalAcceleration)) recoverFromNonFinite();
}

namespace {
// Four float lanes (compiler vector type): x, y and z of a vector in lanes 0 to 2, lane 3
// +0. One instruction works on all lanes, and every lane rounds as the scalar operation on
// that component does, so a step in lanes gives the components of the step on Vec3.
typedef float PointStepLanes __attribute__((vector_size(16)));
typedef std::int32_t PointStepMask __attribute__((vector_size(16)));

inline PointStepLanes pointStepLoad(const Vec3& v) {
#if defined(__SSE__)
    // x and y as one 8-byte load, z as one 4-byte load.
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return reinterpret_cast<PointStepLanes>(_mm_movelh_ps(xy, _mm_load_ss(&v.z)));
#else
    return PointStepLanes{v.x, v.y, v.z, 0.0f};
#endif
}

inline void pointStepStore(PointStepLanes lanes, Vec3& v) {
#if defined(__SSE__)
    const __m128 m = reinterpret_cast<__m128>(lanes);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), m);
    _mm_store_ss(&v.z, _mm_movehl_ps(m, m));
#else
    v = Vec3(lanes[0], lanes[1], lanes[2]);
#endif
}

inline Vec3 pointStepVec(PointStepLanes lanes) {
    Vec3 v;
    pointStepStore(lanes, v);
    return v;
}

// zeroSmall in lanes: a component below the smallest kept magnitude becomes +0.
inline PointStepLanes pointStepZeroSmall(PointStepLanes v) {
    const PointStepMask bits = reinterpret_cast<PointStepMask>(v);
    const PointStepMask small = reinterpret_cast<PointStepLanes>(bits & 0x7FFFFFFF) < PointPhysicsNode::SmallComponent;
    return reinterpret_cast<PointStepLanes>(bits & ~small);
}

// Whether lanes 0 to 2 are all finite (v - v is +0 in a finite lane and NaN elsewhere).
inline bool pointStepFinite(PointStepLanes v) {
    const PointStepMask finite = (v - v) == 0.0f;
#if defined(__SSE__)
    return (_mm_movemask_ps(reinterpret_cast<__m128>(finite)) & 7) == 7;
#else
    return (finite[0] & finite[1] & finite[2]) != 0;
#endif
}

// capSpeed in lanes: the squared length sums the squares in the order x, y, z as lengthSq
// does; only a speed over the cap (rare) goes through the Vec3 rule.
inline PointStepLanes pointStepCapSpeed(PointStepLanes speed) {
    const PointStepLanes squares = speed * speed;
    if (squares[0] + squares[1] + squares[2] <= PointPhysicsNode::g_maxSpeed * PointPhysicsNode::g_maxSpeed)
        return speed;
    Vec3 v = pointStepVec(speed);
    if (v.lengthSq() > PointPhysicsNode::g_maxSpeed * PointPhysicsNode::g_maxSpeed) {
        v.normalize();
        v *= PointPhysicsNode::g_maxSpeed;
    }
    return pointStepLoad(v);
}
} // namespace

bool PointPhysicsNode::stepInRegisters(float dt, const TickSystem& system) {
    // The object is a scene object or none (stepExact knows): read and moved inline.
    Object* const object = static_cast<Object*>(m_object);
    const PointStepLanes placed = pointStepLoad(object ? object->getAbsolutePosition() : Vec3());
    // The drag, as updatePositionalDragSimple with the sphere of radius 0.1.
    PointStepLanes acceleration = pointStepLoad(m_positionalAcceleration);
    if (m_drag > 0.0f && m_mass > 0.0f && std::isfinite(m_mass)) {
        const float modifier = pointDragModifier(m_underWater);
        const PointStepLanes relative = pointStepLoad(m_positionalSpeed) * modifier - pointStepLoad(system.wind);
        const float pi = 3.1415927f;
        const float radius = 0.1f;
        acceleration = pointStepZeroSmall(acceleration + relative * (-pi * radius * radius * m_drag) / m_mass);
    }
    // The trapezoid step, as updatePositionalPhysics.
    PointStepLanes speed = pointStepLoad(m_positionalSpeed) + pointStepLoad(m_localLinearSpeed);
    speed = pointStepZeroSmall(pointStepCapSpeed(speed));
    const PointStepLanes oldSpeed = speed;
    speed = pointStepZeroSmall(pointStepCapSpeed(speed + acceleration * dt));
    const PointStepLanes integration = pointStepZeroSmall((oldSpeed + speed) * 0.5f);
    const PointStepLanes position = placed + integration * dt;
    // One check for all the general step checks on the way: a value that is not finite stays
    // so through every later sum, product, cap (a cap turns an infinite component into NaN)
    // and zeroing. A speed that is not finite makes the integration speed so, and that the
    // position (whatever dt is), so the position answers for all three, or without an object
    // the integration speed for both.
    if (!pointStepFinite(object ? position : integration)) return false;
    pointStepStore(speed, m_positionalSpeed);
    pointStepStore(integration, m_linearIntegrationVelocity);
    if (object) object->setAbsolutePosition(pointStepVec(position));
    m_localLinearSpeed = Vec3();
    // The cleared accumulator gets the next step's gravity.
    const float gravityY = 0.0f + system.gravity * m_gravityModifier;
    m_positionalAcceleration = Vec3(0.0f, gravityY, 0.0f);
    if (!std::isfinite(gravityY)) recoverFromNonFinite();
    return true;
}

void PointPhysicsNode::stepGeneral(float dt) {
    if (m_drag > 0.0f) PointPhysicsNode::updatePositionalDragSimple(0.1f, pointDragModifier(m_underWater));
    PointPhysicsNode::updatePositionalPhysics(dt);
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
    if (!finite(m_positionalAcceleration)) recoverFromNonFinite();
}

void PointPhysicsNode::updatePositionalDragSimple(float radius, float dragModifier) {
    if (!m_enabled) return;
    // A content mass of 0, below 0 or not finite would divide the drag into nonsense.
    if (!(m_mass > 0.0f) || !std::isfinite(m_mass)) return;
    const Vec3 wind = basicPhysicsSystem ? basicPhysicsSystem->getWind() : Vec3();
    const Vec3 relative = m_positionalSpeed * dragModifier - wind;
    const float pi = 3.1415927f;
    const Vec3 change = relative * (-pi * radius * radius * m_drag) / m_mass;
    // Only point-mass kinds without drag of their own come here: the call is bound directly.
    PointPhysicsNode::addAccelerationAtAbsolutePosition(Vec3::getZero(), change);
}

void PointPhysicsNode::updatePositionalPhysics(float dt) {
    if (!m_enabled) return;
    addSpeed(m_localLinearSpeed);
    const Vec3 oldSpeed = m_positionalSpeed;
    addSpeed(m_positionalAcceleration * dt);
    m_linearIntegrationVelocity = (oldSpeed + m_positionalSpeed) * 0.5f;
    zeroSmall(m_linearIntegrationVelocity);
    if (m_object) {
        const Vec3 position = m_object->getAbsolutePosition() + m_linearIntegrationVelocity * dt;
        if (!finite(position) || !finite(m_linearIntegrationVelocity)) return recoverFromNonFinite();
        // Finite, so the node's own check would pass: straight to the object.
        m_object->setAbsolutePosition(position);
    }
    m_positionalAcceleration = Vec3();
    m_localLinearSpeed = Vec3();
}

void PointPhysicsNode::postFrameUpdate() {
    const Vec3 p = getAbsolutePosition();
    Vec3 measured = (p - m_prevAbsolutePosition) * 30.0f;
    zeroSmall(measured);
    if (!finite(measured)) measured = Vec3();
    m_absolutePositionalSpeed = measured;
    m_prevAbsolutePosition = p;
}

int PointPhysicsNode::getSleepiness() {
    if (m_enabled) return m_sleepiness;
    return m_sleepiness < 0 ? m_sleepiness : 0;
}

void PointPhysicsNode::setIsAwake() {
    const int old = m_sleepiness;
    m_sleepiness = m_sleepTimeout;
    if (old > 0 || !m_object) return;
    if (getRootParent(m_object) != m_object) return;
    IObjectTemplate* t = m_object->getTemplate();
    if (!t || t->getClassID() != CID_PlayerControlObjectTemplate) return;
    wakeUpObjects(m_object->getAbsolutePosition(), m_object->getPhysicBoundingRadius(), m_object, false);
}

} // namespace kelo::ruv::world
