#include "Physics/Nodes/RotationalPointPhysicsNode.h"

#include <cmath>

#include "Core/Debug.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

RotationalPointPhysicsNode::RotationalPointPhysicsNode() { setIsAwake(); }

void RotationalPointPhysicsNode::storeClean(Vec3& field, const Vec3& v) {
    if (!acceptInput(v)) return;
    field = v;
    zeroSmall(field);
}

void RotationalPointPhysicsNode::setRotationalSpeed(const Vec3& v) { storeClean(m_rotationalSpeed, v); }
void RotationalPointPhysicsNode::addRotationalSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    storeClean(m_rotationalSpeed, m_rotationalSpeed + v);
}
void RotationalPointPhysicsNode::setRotationalAcceleration(const Vec3& v) { storeClean(m_rotationalAcceleration, v); }
void RotationalPointPhysicsNode::setPositionalFriction(const Vec3& v) { storeClean(m_positionalFriction, v); }
void RotationalPointPhysicsNode::setRotationalFriction(const Vec3& v) { storeClean(m_rotationalFriction, v); }

void RotationalPointPhysicsNode::setCenterOfCollisionOffset(const Vec3& v) {
    if (acceptInput(v)) m_centerOfCollisionOffset = v;
}

void RotationalPointPhysicsNode::reset(bool full) {
    PointPhysicsNode::reset(full);
    m_rotationalSpeed = Vec3();
    m_averageRotationalSpeed = Vec3();
    m_rotationalAcceleration = Vec3();
    m_positionalFriction = Vec3();
    m_rotationalFriction = Vec3();
}

void RotationalPointPhysicsNode::updatePhysics(float dt) {
    if (!m_enabled) return;
    if (m_drag > 0.0f) {
        if (m_mass < 0.00001f || !std::isfinite(m_mass)) {
            // A massless body has no drag (the division would give nothing usable).
            if (!m_reportedMass) {
                m_reportedMass = true;
                KZR_LOG << "Mass 0 when calculating drag.";
            }
        } else {
            const float r = getBoundingRadius();
            float b = r > 0.0f ? m_underWater / r : (m_underWater > 0.0f ? 1.0f : 0.0f);
            b = std::isfinite(b) ? (b < 1.0f ? b : 1.0f) : 0.0f;
            updatePositionalDragSimple(r, 1.0f + 24.0f * b);
        }
    }
    updatePositionalPhysics(dt);
    updateRotationalPhysics(dt);
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
    if (!finite(m_positionalAcceleration) || !finite(m_rotationalSpeed)) recoverFromNonFinite();
}

void RotationalPointPhysicsNode::updateRotationalPhysics(float dt) {
    if (!m_enabled) return;
    if (m_rotationalAcceleration.lengthSq() > 1000000.0f) {
        m_rotationalAcceleration.normalize();
        m_rotationalAcceleration *= 1000.0f;
    }
    const float I = 0.6666667f * m_mass * 0.1f * 0.1f;
    Vec3 delta = I > 0.0f ? (m_rotationalAcceleration + m_rotationalFriction) * (dt / I) : Vec3();
    if (!(delta.lengthSq() <= 1000000.0f)) delta = Vec3();
    const Vec3 old = m_rotationalSpeed;
    addRotationalSpeed(delta);
    m_averageRotationalSpeed = (m_rotationalSpeed + old) * 0.5f;
    zeroSmall(m_averageRotationalSpeed);
    if (m_averageRotationalSpeed.lengthSq() > 1.0000001e-06f) {
        Vec3 axis = m_averageRotationalSpeed;
        const float length = axis.length();
        axis.normalize();
        const float angle = length * dt * 57.2957763671875f;
        if (std::fabs(angle) > 1.1920929e-07f) {
            Mat4 T = getAbsoluteTransformation();
            turnAboutLine(T, angle, axis);
            setAbsoluteTransformation(T);
        }
    }
    m_rotationalAcceleration = Vec3();
    m_rotationalFriction = Vec3();
}

void RotationalPointPhysicsNode::updateRotationalDragSimple(float radius, float factor) {
    if (!m_enabled || !(m_mass > 0.0f)) return;
    const Vec3 change = m_rotationalSpeed * (3.1415927f * radius * radius * m_drag * factor / m_mass);
    if (finite(change)) m_rotationalAcceleration -= change;
}

} // namespace kelo::ruv::world
