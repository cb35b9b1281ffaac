#include "Physics/Nodes/SoldierPhysicsNode.h"

#include <algorithm>
#include <cmath>

#include "Scene/Object/Vars.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

struct SoldierTunables {
    float* positionalDamping = Vars::getFloat("p-pos-damp", 0.99f);
    float* positionalDampingUnderWater = Vars::getFloat("p-pos-damp-water", 0.9f);
    int* printDebug = Vars::getInt("phy-print", -1);
    int* drawBulletCollision = Vars::getInt("phy-draw-soldier-bullet-collision", 0);
};

const SoldierTunables& soldierTunables() {
    static const SoldierTunables t;
    return t;
}

[[maybe_unused]] const SoldierTunables& soldierTunablesAtStartUp = soldierTunables();

// A damping factor from the console: NaN or infinite reads as its default, and anything
// outside 0..1 is held there, so a typing slip cannot make soldiers speed up every step.
float dampingFactor(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

constexpr float SoldierAxisEpsilon = 0.00000011920929f;

Vec3 soldierProjection(const Vec3& v, const Vec3& axis) {
    const float aa = axis.dot(axis);
    if (aa <= SoldierAxisEpsilon) return Vec3();
    return axis * (v.dot(axis) / aa);
}

Vec3 soldierWind() { return basicPhysicsSystem ? basicPhysicsSystem->getWind() : Vec3(); }

} // namespace

SoldierPhysicsNode::SoldierPhysicsNode() { m_otherCollisionLod = 2; }

SoldierPhysicsNode::~SoldierPhysicsNode() { delete[] m_history; }

IPhysicsNode* SoldierPhysicsNode::getRootNode() {
    IObject* root = m_object ? getRootParent(m_object) : nullptr;
    if (!root || root == m_object) return this;
    return root->physicsNode;
}

const Mat4& SoldierPhysicsNode::getPrevTransformation() {
    return m_prevTransformationUnset ? getAbsoluteTransformation() : m_prevTransformation;
}

void SoldierPhysicsNode::setPrevTransformation(const Mat4& m) {
    m_prevTransformation = m;
    m_prevTransformationUnset = false;
}

const Vec3& SoldierPhysicsNode::getPositionalSpeed() {
    if (m_object && m_object->getParent()) return Vec3::getZero();
    return m_positionalSpeed;
}

const Vec3& SoldierPhysicsNode::getRotationalSpeed() {
    if (m_object && m_object->getParent()) return Vec3::getZero();
    return m_rotationalSpeed;
}

void SoldierPhysicsNode::setRotationalSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_rotationalSpeed.y = v.y;
    zeroSmall(m_rotationalSpeed);
}

void SoldierPhysicsNode::addRotationalSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_rotationalSpeed.y += v.y;
    if (!std::isfinite(m_rotationalSpeed.y)) return recoverFromNonFinite();
    zeroSmall(m_rotationalSpeed);
}

void SoldierPhysicsNode::setPositionalFriction(const Vec3& f) {
    if (!acceptInput(f)) return;
    m_positionalFriction = f;
    zeroSmall(m_positionalFriction);
}

void SoldierPhysicsNode::addFrictionAtAbsolutePosition(const Vec3&, const Vec3& f) {
    if (!m_enabled || !acceptInput(f)) return;
    const float n = static_cast<float>(m_frictionCount);
    m_positionalFriction = (m_positionalFriction * n + f) / (n + 1.0f);
    ++m_frictionCount;
    if (!finite(m_positionalFriction)) recoverFromNonFinite();
}

Vec3 SoldierPhysicsNode::getTangentSpeed(const Vec3&) {
    IPhysicsNode* root = getRootNode();
    return root ? root->getPositionalSpeed() : Vec3();
}

void SoldierPhysicsNode::setCollidingMeshTangentSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_collidingMeshTangentSpeed = v;
    m_collidingMeshTangentSpeedCountdown = CollidingMeshSpeedReads;
}

void SoldierPhysicsNode::getCollidingMeshTangentSpeed(Vec3& out) {
    if (m_collidingMeshTangentSpeedCountdown > 0) {
        --m_collidingMeshTangentSpeedCountdown;
        out = m_collidingMeshTangentSpeed;
    } else {
        out = Vec3();
    }
}

void SoldierPhysicsNode::updatePhysics(float dt) {
    if (!m_enabled) return;
    if (m_drag > 0.0f) {
        float u = std::min(m_underWater, 1.0f);
        if (std::isnan(u)) u = 0.0f;
        updatePositionalDragAdvanced(0.25f, 0.25f, 0.9f, getDragMod(u));
    }
    updatePositionalPhysics(dt);
    m_frictionCount = 0;
    m_positionalAcceleration.y += gravity() * m_gravityModifier;
    if (!finite(m_positionalAcceleration) || !finite(m_positionalSpeed)) recoverFromNonFinite();
}

void SoldierPhysicsNode::updatePositionalDragAdvanced(float zFactor, float yFactor, float xFactor, float m) {
    if (!m_enabled) return;
    // A content mass of 0, below 0 or not finite gives no drag.
    if (!(m_mass > 0.0f) || !std::isfinite(m_mass)) return;
    const Mat4& T = getAbsoluteTransformation();
    const Vec3 v = m_positionalSpeed * m - soldierWind();
    const float k = -v.length() * m_drag / m_mass;
    const Vec3 change = soldierProjection(v, T.getRow(0)) * k * xFactor +
                        soldierProjection(v, T.getRow(1)) * k * yFactor +
                        soldierProjection(v, T.getRow(2)) * k * zFactor;
    if (!finite(change)) return;
    m_positionalAcceleration += change;
    if (!finite(m_positionalAcceleration)) return recoverFromNonFinite();
    zeroSmall(m_positionalAcceleration);
}

void SoldierPhysicsNode::updatePositionalDragSimple(float radius, float m) {
    if (!m_enabled) return;
    if (!(m_mass > 0.0f) || !std::isfinite(m_mass)) return;
    const Vec3 relative = m_positionalSpeed * m - soldierWind();
    m_positionalAcceleration -= relative * 3.1415927f * radius * radius * m_drag / m_mass;
    if (!finite(m_positionalAcceleration)) recoverFromNonFinite();
}

void SoldierPhysicsNode::updatePositionalPhysics(float dt) {
    if (!m_enabled) return;
    const SoldierTunables& t = soldierTunables();
    if (m_positionalAcceleration.lengthSq() > 1000000.0f) {
        m_positionalAcceleration.normalize();
        m_positionalAcceleration *= 1000.0f;
    }
    if (m_positionalFriction.lengthSq() > 62500.0f) m_positionalFriction = Vec3();
    if (*t.printDebug != -1) printDebug();
    addPositionalSpeed(m_localLinearSpeed);
    const Vec3 old = m_positionalSpeed;
    addPositionalSpeed((m_positionalAcceleration + m_positionalFriction) * dt);

    float h = std::min(m_underWater, 1.0f);
    if (std::isnan(h)) h = 0.0f;
    if (h > 0.05f && h < 0.5f) h = 0.5f;
    const float factor = (1.0f - h) * dampingFactor(*t.positionalDamping, 0.99f) +
                         h * dampingFactor(*t.positionalDampingUnderWater, 0.9f);
    m_positionalSpeed *= factor;

    m_linearIntegrationVelocity = (old + m_positionalSpeed) * 0.5f;
    if (m_object) {
        const Vec3 position = getAbsolutePosition() + m_linearIntegrationVelocity * dt;
        if (!finite(position) || !finite(m_linearIntegrationVelocity)) return recoverFromNonFinite();
        setAbsolutePosition(position);
    }
    m_positionalAcceleration = Vec3();
    m_positionalFriction = Vec3();
    m_localLinearSpeed = Vec3();
}

void SoldierPhysicsNode::reset(bool full) {
    PointPhysicsNode::reset(full);
    m_collidingMeshTangentSpeedCountdown = 0;
    m_positionalFriction = Vec3();
    m_frictionCount = 0;
    m_rotationalSpeed = Vec3();
    m_collidingMeshTangentSpeed = Vec3();
    if (!full) return;
    m_prevTransformationUnset = true;
    m_historyIndex = 0;
    if (m_history)
        for (int i = 0; i < HistorySize; ++i) m_history[i] = LatencySample();
}

void SoldierPhysicsNode::initLatencyCompensation() {
    if (!m_history) m_history = new LatencySample[HistorySize];
}

void SoldierPhysicsNode::updateLatencyState() {
    if (!m_history) return;
    const Mat4& T = getAbsoluteTransformation();
    LatencySample& s = m_history[m_historyIndex];
    s.position = T.getTranslation();
    s.rotation.fromMat(T);
    auto* soldier = m_object ? static_cast<ISoldier*>(m_object->queryInterface(IID_ISoldier)) : nullptr;
    const int pose = soldier ? soldier->getPose() : 0;
    s.pose = static_cast<std::uint8_t>(pose >= 0 && pose <= 3 ? pose : 0);
    m_historyIndex = m_historyIndex + 1 < HistorySize ? m_historyIndex + 1 : 0;
}

Mat4 SoldierPhysicsNode::getLatencyCompensatedTransformation(float latency, int* pose) {
    int newer = 0, older = 0;
    float w = 1.0f;
    if (!m_enabled || !m_history || !latencyHistoryLookup(latency, m_historyIndex, newer, older, w)) {
        if (pose) *pose = -1;
        return getAbsoluteTransformation();
    }
    const LatencySample& a = m_history[newer];
    const LatencySample& b = m_history[older];
    Quat q;
    q.slerp(b.rotation, a.rotation, w);
    Mat4 result;
    q.toMat(result);
    result.setTranslation(b.position + (a.position - b.position) * w);
    if (pose) *pose = b.pose;
    return result;
}

} // namespace kelo::ruv::world
