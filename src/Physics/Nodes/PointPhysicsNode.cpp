#include "Physics/Nodes/PointPhysicsNode.h"

#include <cmath>

#include "Core/Debug.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/PhysicsUtils.h"
#include "Physics/Nodes/PointPhysicsNodeStep.h"
#include "Scene/Object/IObject.h"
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

void PointPhysicsNode::updatePhysics(float dt) {
    if (!m_enabled) return;
    if (m_drag > 0.0f) updatePositionalDragSimple(0.1f, pointstep::dragModifier(m_underWater));
    updatePositionalPhysics(dt);
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
    if (!finite(m_positionalAcceleration)) recoverFromNonFinite();
}

void PointPhysicsNode::stepGeneral(float dt) {
    if (m_drag > 0.0f) PointPhysicsNode::updatePositionalDragSimple(0.1f, pointstep::dragModifier(m_underWater));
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
