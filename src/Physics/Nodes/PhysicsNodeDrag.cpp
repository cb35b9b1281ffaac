// The rigid body's air and water drag, and its transformation history.
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

namespace {

constexpr std::uint32_t OFSimpleDrag = 0x2000000;
constexpr float TickSeconds = 0.033333335f;
constexpr float DragAxisEpsilon = 1.1920929e-7f;

Vec3 dragProjection(const Vec3& v, const Vec3& axis) {
    const float aa = axis.dot(axis);
    if (aa <= DragAxisEpsilon) return Vec3();
    return axis * (v.dot(axis) / aa);
}

// Keeps a per-tick change from exceeding the motion it brakes, so drag never reverses it.
float limitByMotion(float change, float motion) {
    return motion < 0.0f ? std::max(change, motion) : std::min(change, motion);
}

Vec3 limitByMotion(const Vec3& change, const Vec3& motion) {
    return Vec3(limitByMotion(change.x, motion.x), limitByMotion(change.y, motion.y),
                limitByMotion(change.z, motion.z));
}

Vec3 currentWind() { return basicPhysicsSystem ? basicPhysicsSystem->getWind() : Vec3(); }

bool usableMass(float mass) { return mass > 0.0f && std::isfinite(mass); }

float dragExtent(float min, float max) {
    const float e = max - min;
    return std::isfinite(e) && e > 0.0f ? e : 0.0f;
}

} // namespace

void PhysicsNode::dragStep() {
    if (m_object && (m_object->flags & OFSimpleDrag)) {
        updatePositionalDragSimple(0.1f, 1.0f);
        return;
    }
    const LocalBoundingBox* box =
        levelOneBox("When calculation drag there is no collision mesh for object ", m_reportedDragMesh);
    if (!box) return;
    const float sx = dragExtent(box->min.x, box->max.x);
    const float sy = dragExtent(box->min.y, box->max.y);
    const float sz = dragExtent(box->min.z, box->max.z);
    const float areaX = 0.785f * sy * sz * m_dragModifier.x;
    const float areaY = 0.785f * sx * sz * m_dragModifier.y;
    const float areaZ = 0.785f * sx * sy * m_dragModifier.z;
    const float m = getDragMod(submergedShare(m_underWater, sy));
    // A box comes from the object's mesh, so there is an object: its placement is read once.
    const Mat4& T = m_object->getAbsoluteTransformation();
    positionalDragAdvanced(areaZ, areaY, areaX, m, box, T);
    rotationalDragAdvanced(areaZ, areaY, areaX, m, T);
}

void PhysicsNode::updatePositionalDragSimple(float radius, float m) {
    if (!m_enabled || !usableMass(m_mass)) return;
    const Vec3 relative = m_positionalSpeed * m - currentWind();
    m_positionalAcceleration -= relative * (3.1415927f * radius * radius * m_drag) / m_mass;
    if (!finite(m_positionalAcceleration)) return recoverFromNonFinite();
    zeroSmall(m_positionalAcceleration);
}

void PhysicsNode::updateRotationalDragSimple(float radius, float m) {
    if (!m_enabled || !usableMass(m_mass)) return;
    m_rotationalAcceleration += m_rotationalSpeed * (-3.1415927f * radius * radius * m_drag * m / m_mass);
    if (!finite(m_rotationalAcceleration)) return recoverFromNonFinite();
    zeroSmall(m_rotationalAcceleration);
}

void PhysicsNode::updatePositionalDragAdvanced(float areaZ, float areaY, float areaX, float m) {
    ICollisionMesh* mesh = m_object ? m_object->collisionMesh : nullptr;
    positionalDragAdvanced(areaZ, areaY, areaX, m, mesh ? mesh->findBoundingBox(1) : nullptr,
                           getAbsoluteTransformation());
}

void PhysicsNode::positionalDragAdvanced(float areaZ, float areaY, float areaX, float m,
                                         const LocalBoundingBox* box, const Mat4& T) {
    if (!m_enabled || !usableMass(m_mass)) return;
    const Vec3 rel = m_positionalSpeed * m - currentWind();
    const float k = rel.length() * m_drag / m_mass;
    const Vec3 force = dragProjection(rel, T.getRow(0)) * k * areaX + dragProjection(rel, T.getRow(1)) * k * areaY +
                       dragProjection(rel, T.getRow(2)) * k * areaZ;
    const Vec3 perTick = limitByMotion(force * TickSeconds, m_positionalSpeed);
    if (!finite(perTick)) return;
    // Applied at the box centre, level with the body's origin.
    Vec3 at;
    if (box) {
        const float cx = (box->min.x + box->max.x) / 2.0f;
        const float cz = (box->min.z + box->max.z) / 2.0f;
        if (std::isfinite(cx) && std::isfinite(cz)) at = T.getRow(0) * cx + T.getRow(2) * cz;
    }
    // No node kind replaces the rigid body's own: bound directly.
    PhysicsNode::addAccelerationAtRelativePosition(at, -(perTick * 30.0f));
}

void PhysicsNode::updateRotationalDragAdvanced(float areaZ, float areaY, float areaX, float m) {
    rotationalDragAdvanced(areaZ, areaY, areaX, m, getAbsoluteTransformation());
}

void PhysicsNode::rotationalDragAdvanced(float areaZ, float areaY, float areaX, float m, const Mat4& T) {
    if (!m_enabled || !usableMass(m_mass)) return;
    const Vec3& w = m_rotationalSpeed;
    const float k = w.length() * m * m_drag / m_mass;
    // The z axis brakes with the same area sum as the y axis.
    const Vec3 torque = dragProjection(w, T.getRow(0)) * (areaZ + areaY) * k +
                        dragProjection(w, T.getRow(1)) * (areaZ + areaX) * k +
                        dragProjection(w, T.getRow(2)) * (areaZ + areaX) * k;
    const Vec3 perTick = limitByMotion(torque * TickSeconds, w);
    if (!finite(perTick)) return;
    m_rotationalAcceleration -= perTick * 30.0f;
    zeroSmall(m_rotationalAcceleration);
}

void PhysicsNode::initLatencyCompensation() {
    if (m_historyPositions) return;
    m_historyPositions = new Vec3[HistorySize];
    m_historyRotations = new Quat[HistorySize];
}

void PhysicsNode::updateLatencyState() {
    if (!m_historyPositions) return;
    const Mat4& T = getAbsoluteTransformation();
    m_historyPositions[m_historyIndex] = T.getTranslation();
    m_historyRotations[m_historyIndex].fromMat(T);
    m_historyIndex = m_historyIndex + 1 < HistorySize ? m_historyIndex + 1 : 0;
}

bool latencyHistoryLookup(float latency, int writeIndex, int& newer, int& older, float& weight) {
    if (!(latency > 0.0f) || !std::isfinite(latency)) return false;
    const float frames = latency / TickSeconds;
    int n;
    float fraction;
    // Clamped before it becomes an integer, so no latency can overflow the conversion.
    if (frames >= 15.0f) {
        n = 14;
        fraction = frames - std::floor(frames);
    } else {
        n = static_cast<int>(frames);
        fraction = frames - static_cast<float>(n);
    }
    weight = 1.0f - fraction;
    newer = writeIndex - 1 - n;
    if (newer < 0) newer += 16;
    if (newer < 0 || newer >= 16) newer = 15;
    older = newer - 1 < 0 ? 15 : newer - 1;
    return true;
}

Mat4 PhysicsNode::getLatencyCompensatedTransformation(float latency, int*) {
    int newer = 0, older = 0;
    float w = 1.0f;
    if (!m_historyPositions || !latencyHistoryLookup(latency, m_historyIndex, newer, older, w))
        return getAbsoluteTransformation();
    Quat q;
    q.slerp(m_historyRotations[older], m_historyRotations[newer], w);
    Mat4 result;
    q.toMat(result);
    const Vec3& a = m_historyPositions[newer];
    const Vec3& b = m_historyPositions[older];
    result.setTranslation(b + (a - b) * w);
    return result;
}

} // namespace kelo::ruv::world
