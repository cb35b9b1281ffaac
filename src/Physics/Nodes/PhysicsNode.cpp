#include "Physics/Nodes/PhysicsNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Core/Debug.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsSystem.h"
#include "Physics/IResponsePhysics.h"
#include "Physics/Response/Response.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int CID_SoldierTemplateClass = 38035;
constexpr unsigned int CID_SimpleObjectTemplateClass = 38014;
constexpr unsigned int CID_ParticleTemplateClass = 38011;
constexpr float AxisEpsilon = 1.1920929e-7f;
constexpr float MaxAcceleration = 1000.0f;
constexpr float MaxPositionalFrictionSq = 62500.0f; // 250 squared
constexpr float MaxRotationalFrictionSq = 40000.0f; // 200 squared

// v projected onto a body axis; nothing along a degenerate axis.
Vec3 rigidProjection(const Vec3& v, const Vec3& axis) {
    const float aa = axis.dot(axis);
    if (aa <= AxisEpsilon) return Vec3();
    return axis * (v.dot(axis) / aa);
}

// Inverse inertia over an inertia modifier; a zero or broken modifier gives no turn.
float rigidInertiaRatio(float inverseInertia, float modifier) {
    const float r = inverseInertia / modifier;
    return std::isfinite(r) ? r : 0.0f;
}

void limitLength(Vec3& v, float limit) {
    if (v.lengthSq() > limit * limit) {
        v.normalize();
        v *= limit;
    }
}

// What the awake tick on copies shares with the drag and the point node: the simple-drag
// object flag, the drag's tick length and the smallest component kept.
constexpr std::uint32_t RigidSimpleDragFlag = 0x2000000;
constexpr float RigidDragTickSeconds = 0.033333335f;
constexpr float RigidSmallComponent = 0.000001f;

// Four float lanes for the awake tick on copies: x, y and z of a vector in lanes 0 to 2, and
// lane 3 never read (neither stored, summed, compared nor checked). Every lane is computed as
// the scalar expression of the general step would be, in the same order (IEEE per lane, no
// contraction), so the stored floats are the general step's bit for bit.
typedef float RigidLanes __attribute__((vector_size(16)));
typedef int RigidLaneMask __attribute__((vector_size(16)));

RigidLanes rigidLanesOf(const Vec3& v) {
#if defined(__SSE__)
    // x and y in one load, z in another.
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return reinterpret_cast<RigidLanes>(_mm_movelh_ps(xy, _mm_load_ss(&v.z)));
#else
    return RigidLanes{v.x, v.y, v.z, 0.0f};
#endif
}
Vec3 rigidVec3Of(RigidLanes v) { return Vec3(v[0], v[1], v[2]); }
RigidLanes rigidRow(const Mat4& T, int i) {
    RigidLanes r;
    std::memcpy(&r, T.m[i], sizeof r);
    return r;
}
RigidLanes rigidSplat(float s) { return RigidLanes{s, s, s, s}; }
template <int I>
RigidLanes rigidLane(RigidLanes v) {
    return __builtin_shufflevector(v, v, I, I, I, I);
}
RigidLanes rigidSelect(RigidLaneMask keep, RigidLanes v) {
    return reinterpret_cast<RigidLanes>(keep & reinterpret_cast<RigidLaneMask>(v));
}
// x*x + y*y + z*z, and the dot product, summed in that order.
float rigidSum3(RigidLanes p) { return (p[0] + p[1]) + p[2]; }
float rigidLengthSq(RigidLanes v) { return rigidSum3(v * v); }
// The correctly rounded square root, without the library's error report for a negative
// argument (the sums of squares here never are; a NaN stays a NaN and fails the checks).
float rigidSqrt(float x) {
#if defined(__SSE__)
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
#else
    return __builtin_sqrtf(x);
#endif
}
// Bit i set for a true lane i of a comparison.
unsigned int rigidLaneBits(RigidLaneMask m) {
#if defined(__SSE__)
    return static_cast<unsigned int>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    return (m[0] ? 1u : 0u) | (m[1] ? 2u : 0u) | (m[2] ? 4u : 0u) | (m[3] ? 8u : 0u);
#endif
}
// Vec3's finite(), (x - x) + (y - y) + (z - z) == 0: each difference is 0 exactly when its
// component is finite.
bool rigidFinite(RigidLanes v) { return (rigidLaneBits(v - v == 0.0f) & 7u) == 7u; }
bool rigidIsZero(RigidLanes v) { return (rigidLaneBits(v == 0.0f) & 7u) == 7u; }
// zeroSmall: a component of magnitude below SmallComponent becomes +0.
RigidLanes rigidZeroSmall(RigidLanes v) {
    const RigidLaneMask bits = reinterpret_cast<RigidLaneMask>(v);
    const RigidLanes magnitude = reinterpret_cast<RigidLanes>(bits & 0x7fffffff);
    return reinterpret_cast<RigidLanes>(bits & ~(magnitude < RigidSmallComponent));
}
// The squared lengths of four vectors, vector j's in lane j (each summed x, y, z in order).
RigidLanes rigidLengthsSq(RigidLanes a, RigidLanes b, RigidLanes c, RigidLanes d) {
    a *= a;
    b *= b;
    c *= c;
    d *= d;
    const RigidLanes abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const RigidLanes cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const RigidLanes abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const RigidLanes cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    const RigidLanes x = __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
    const RigidLanes y = __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
    const RigidLanes z = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
    return (x + y) + z;
}
// Vec3::normalize (the unit-vector rule).
RigidLanes rigidNormalized(RigidLanes v) {
    const float s = rigidLengthSq(v);
    if (__builtin_fabsf(s - 1.0f) < MathEpsilon) return v;
    if (__builtin_fabsf(s) < MathEpsilon) return RigidLanes{};
    return v * rigidSplat(1.0f / rigidSqrt(s));
}
// limitLength and capSpeed: longer than limit becomes the unit vector times limit.
RigidLanes rigidLimited(RigidLanes v, float limit) {
    if (rigidLengthSq(v) > limit * limit) return rigidNormalized(v) * rigidSplat(limit);
    return v;
}
RigidLanes rigidCross(RigidLanes a, RigidLanes b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}
// 1 / sqrt(s) for the squared lengths within RigidNearUnitSteps float steps of 1, worked out
// once with the same two correctly rounded operations: the turn's basis renormalizes
// vectors that are unit length but for rounding, and a look-up takes the two long
// operations off its chain with the same float.
constexpr std::int32_t RigidNearUnitSteps = 256;
constexpr std::int32_t RigidOneBits = 0x3f800000;
struct RigidNearUnitInverses {
    float inverse[2 * RigidNearUnitSteps + 1];
    RigidNearUnitInverses() {
        for (std::int32_t k = 0; k <= 2 * RigidNearUnitSteps; ++k) {
            const std::int32_t bits = RigidOneBits - RigidNearUnitSteps + k;
            float s;
            std::memcpy(&s, &bits, sizeof s);
            inverse[k] = 1.0f / rigidSqrt(s);
        }
    }
};
const RigidNearUnitInverses g_rigidNearUnitInverses;
// 1 / sqrt(s), for any s.
float rigidInverseLength(float s) {
    std::int32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    const std::uint32_t k = static_cast<std::uint32_t>(bits) - static_cast<std::uint32_t>(RigidOneBits - RigidNearUnitSteps);
    if (k <= static_cast<std::uint32_t>(2 * RigidNearUnitSteps)) return g_rigidNearUnitInverses.inverse[k];
    return 1.0f / rigidSqrt(s);
}
// Vec3::normalize in place; false (and zero) for a degenerate vector.
bool rigidNormalize(RigidLanes& v) {
    const float s = rigidLengthSq(v);
    if (__builtin_fabsf(s - 1.0f) < MathEpsilon) return true;
    if (__builtin_fabsf(s) < MathEpsilon) {
        v = RigidLanes{};
        return false;
    }
    v *= rigidInverseLength(s);
    return true;
}
// Components of magnitude below MathEpsilon become +0 (the basis cleaning).
RigidLanes rigidZeroTiny(RigidLanes v) {
    const RigidLaneMask bits = reinterpret_cast<RigidLaneMask>(v);
    const RigidLanes magnitude = reinterpret_cast<RigidLanes>(bits & 0x7fffffff);
    return reinterpret_cast<RigidLanes>(bits & ~(magnitude < MathEpsilon));
}
// Rows 0 to 2 of the turn by angle degrees about the line (lanes 0 to 2), as turnAboutLine
// composes them: the basis of makeOrthonormalBasis (the line, then the helper axis z, or y
// for a line near z), the turn about z in that basis, all in the same order and floats.
// False when the basis would be degenerate: then the caller turns with turnAboutLine.
bool rigidTurnRows(float angle, RigidLanes line, RigidLanes rows[3]) {
    // The sine and cosine first, while little else is live across the call.
    const float r = angle * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    const float ns = -s;
    RigidLanes a = reinterpret_cast<RigidLanes>(reinterpret_cast<RigidLaneMask>(line) & RigidLaneMask{-1, -1, -1, 0});
    const bool nearZ = __builtin_fabsf(a[0]) < 0.1f && __builtin_fabsf(a[1]) < 0.1f;
    RigidLanes h = nearZ ? RigidLanes{0.0f, 1.0f, 0.0f, 0.0f} : RigidLanes{0.0f, 0.0f, 1.0f, 0.0f};
    if (!rigidNormalize(a)) return false;
    RigidLanes w = rigidCross(a, h);
    if (!rigidNormalize(w)) return false;
    h = rigidCross(w, a);
    rigidNormalize(h);
    a = rigidCross(h, w);
    if (!rigidNormalize(a)) return false;
    w = rigidZeroTiny(w);
    a = rigidZeroTiny(a);
    h = rigidZeroTiny(h);
    const RigidLanes t0 = w * c + h * s + a * 0.0f;
    const RigidLanes t1 = w * ns + h * c + a * 0.0f;
    const RigidLanes t2 = w * 0.0f + h * 0.0f + a;
    rows[0] = rigidLane<0>(t0) * w + rigidLane<0>(t1) * h + rigidLane<0>(t2) * a;
    rows[1] = rigidLane<1>(t0) * w + rigidLane<1>(t1) * h + rigidLane<1>(t2) * a;
    rows[2] = rigidLane<2>(t0) * w + rigidLane<2>(t1) * h + rigidLane<2>(t2) * a;
    return true;
}
// Row i of M turned by R (turnAboutLine's product for lanes 0 to 2), with lane 3 of M's row.
RigidLanes rigidTurnedRow(RigidLanes row, const RigidLanes R[3]) {
    const RigidLanes turned = rigidLane<0>(row) * R[0] + rigidLane<1>(row) * R[1] + rigidLane<2>(row) * R[2];
    return reinterpret_cast<RigidLanes>((reinterpret_cast<RigidLaneMask>(turned) & RigidLaneMask{-1, -1, -1, 0}) |
                                        (reinterpret_cast<RigidLaneMask>(row) & RigidLaneMask{0, 0, 0, -1}));
}
// The drag's limitByMotion per lane: against negative motion the larger, else the smaller
// of change and motion (std::max(change, motion) and std::min(change, motion)).
RigidLanes rigidLimitByMotion(RigidLanes change, RigidLanes motion) {
#if defined(__SSE__)
    const RigidLanes larger = reinterpret_cast<RigidLanes>(_mm_max_ps(reinterpret_cast<__m128>(motion),
                                                                      reinterpret_cast<__m128>(change)));
    const RigidLanes smaller = reinterpret_cast<RigidLanes>(_mm_min_ps(reinterpret_cast<__m128>(motion),
                                                                       reinterpret_cast<__m128>(change)));
#else
    const RigidLanes larger = change < motion ? motion : change;
    const RigidLanes smaller = motion < change ? motion : change;
#endif
    return motion < 0.0f ? larger : smaller;
}

// The three axes of a placement (rows 0 to 2) with their columns, so that one product
// sums a vector's dot products with all three axes, axis j in lane j, in the dot's order.
struct RigidAxes {
    RigidLanes row[3];
    RigidLanes column[3];
    // Each axis dotted with itself; a lane at or below the epsilon marks a degenerate axis.
    RigidLanes lengthsSq;
    RigidLaneMask usable;
    bool allUsable;

    explicit RigidAxes(const Mat4& T) {
        row[0] = rigidRow(T, 0);
        row[1] = rigidRow(T, 1);
        row[2] = rigidRow(T, 2);
        const RigidLanes low = __builtin_shufflevector(row[0], row[1], 0, 4, 1, 5);
        const RigidLanes high = __builtin_shufflevector(row[0], row[1], 2, 6, 3, 7);
        column[0] = __builtin_shufflevector(low, row[2], 0, 1, 4, 4);
        column[1] = __builtin_shufflevector(low, row[2], 2, 3, 5, 5);
        column[2] = __builtin_shufflevector(high, row[2], 0, 1, 6, 6);
        lengthsSq = (column[0] * column[0] + column[1] * column[1]) + column[2] * column[2];
        usable = lengthsSq > AxisEpsilon;
        allUsable = (rigidLaneBits(usable) & 7u) == 7u;
    }
    // Lane j: v dotted with axis j, x, y and z products summed in that order.
    RigidLanes dots(RigidLanes v) const {
        return (rigidLane<0>(v) * column[0] + rigidLane<1>(v) * column[1]) + rigidLane<2>(v) * column[2];
    }
    // rigidProjection of v onto each axis: the axis times (v . axis) / (axis . axis), and
    // the zero vector for a degenerate axis.
    void project(RigidLanes v, RigidLanes out[3]) const {
        const RigidLanes q = dots(v) / lengthsSq;
        if (allUsable) {
            out[0] = row[0] * rigidLane<0>(q);
            out[1] = row[1] * rigidLane<1>(q);
            out[2] = row[2] * rigidLane<2>(q);
            return;
        }
        out[0] = rigidSelect(__builtin_shufflevector(usable, usable, 0, 0, 0, 0), row[0] * rigidLane<0>(q));
        out[1] = rigidSelect(__builtin_shufflevector(usable, usable, 1, 1, 1, 1), row[1] * rigidLane<1>(q));
        out[2] = rigidSelect(__builtin_shufflevector(usable, usable, 2, 2, 2, 2), row[2] * rigidLane<2>(q));
    }
};

} // namespace

PhysicsNode::PhysicsNode() {
    m_otherCollisionLod = 1;
    setIsAwake();
}

PhysicsNode::~PhysicsNode() {
    delete[] m_historyPositions;
    delete[] m_historyRotations;
}

IPhysicsNode* PhysicsNode::forwardTarget() { return m_fixedToParent ? getParent() : nullptr; }

IPhysicsNode* PhysicsNode::getTopFixParent() {
    IPhysicsNode* node = this;
    // Only this node's own flag decides whether to climb; the tree's depth bounds the walk.
    if (!m_fixedToParent) return node;
    while (IPhysicsNode* parent = node->getParent()) node = parent;
    return node;
}

const Vec3& PhysicsNode::getPositionalSpeed() {
    if (m_object && m_object->getParent()) return Vec3::getZero();
    return m_positionalSpeed;
}

const Vec3& PhysicsNode::getRotationalSpeed() {
    if (m_object && m_object->getParent()) return Vec3::getZero();
    return m_rotationalSpeed;
}

void PhysicsNode::setRotationalSpeed(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_rotationalSpeed = v;
    zeroSmall(m_rotationalSpeed);
}

void PhysicsNode::addRotationalSpeed(const Vec3& v) { addSpin(v); }

void PhysicsNode::setRotationalAcceleration(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_rotationalAcceleration = v;
    zeroSmall(m_rotationalAcceleration);
}

void PhysicsNode::setPositionalFriction(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_positionalFriction = v;
    zeroSmall(m_positionalFriction);
}

void PhysicsNode::setRotationalFriction(const Vec3& v) {
    if (!acceptInput(v)) return;
    m_rotationalFriction = v;
    zeroSmall(m_rotationalFriction);
}

void PhysicsNode::setAngularIntegrationVelocity(const Vec3& v) {
    if (acceptInput(v)) m_angularIntegrationVelocity = v;
}

void PhysicsNode::setLocalAngularSpeed(const Vec3& v) {
    if (acceptInput(v)) m_localAngularSpeed = v;
}

void PhysicsNode::setPrevTransformation(const Mat4& m) {
    m_prevTransformation = m;
    m_prevTransformationUnset = false;
}

const Mat4& PhysicsNode::getPrevTransformation() {
    return m_prevTransformationUnset ? getAbsoluteTransformation() : m_prevTransformation;
}

void PhysicsNode::addSpeedAtAbsolutePosition(const Vec3& position, const Vec3& v) {
    if (!m_enabled) return;
    if (IPhysicsNode* parent = forwardTarget()) return parent->addSpeedAtAbsolutePosition(position, v);
    if (!acceptInput(position) || !acceptInput(v)) return;
    addPositionalSpeed(v);
    addRotationalSpeed(cross(position - getAbsolutePosition(), v));
}

void PhysicsNode::addSpeedAtRelativePosition(const Vec3& position, const Vec3& v) {
    if (!m_enabled) return;
    if (IPhysicsNode* parent = forwardTarget()) return parent->addSpeedAtRelativePosition(position, v);
    if (!acceptInput(position) || !acceptInput(v)) return;
    addPositionalSpeed(v);
    addRotationalSpeed(cross(position, v));
}

void PhysicsNode::addAccelerationAtAbsolutePosition(const Vec3& position, const Vec3& a) {
    if (!m_enabled) return;
    if (IPhysicsNode* parent = forwardTarget()) return parent->addAccelerationAtAbsolutePosition(position, a);
    addAccelerationAtRelativePosition(position - getAbsolutePosition(), a);
}

void PhysicsNode::addAccelerationAtRelativePosition(const Vec3& position, const Vec3& a) {
    if (!m_enabled) return;
    if (IPhysicsNode* parent = forwardTarget()) return parent->addAccelerationAtRelativePosition(position, a);
    if (!acceptInput(position) || !acceptInput(a)) return;
    // The centre of mass offset is taken along world axes, as content expects.
    const Vec3 r = position - m_centerOfMassOffset;
    m_positionalAcceleration += a;
    m_rotationalAcceleration += cross(r, a);
    if (!finite(m_positionalAcceleration) || !finite(m_rotationalAcceleration)) return recoverFromNonFinite();
    zeroSmall(m_positionalAcceleration);
    zeroSmall(m_rotationalAcceleration);
}

void PhysicsNode::addRelativeImpulse(const Vec3& position, const Vec3& v) {
    if (!m_enabled) return;
    if (IPhysicsNode* parent = forwardTarget()) return parent->addRelativeImpulse(position, v);
    if (!acceptInput(position) || !acceptInput(v)) return;
    m_localLinearSpeed += v;
    m_localAngularSpeed += cross(position, v);
    if (!finite(m_localLinearSpeed) || !finite(m_localAngularSpeed)) return recoverFromNonFinite();
    zeroSmall(m_localLinearSpeed);
    zeroSmall(m_localAngularSpeed);
}

void PhysicsNode::addFrictionAtAbsolutePosition(const Vec3& position, const Vec3& f) {
    if (!m_enabled) return;
    if (m_fixedToParent && getParent()) {
        // Content that gives friction to a fixed part: refused, reported once per node.
        if (!m_reportedFriction) {
            m_reportedFriction = true;
            KZR_LOG << "addFriction only works on rootParents.";
        }
        return;
    }
    if (!acceptInput(position) || !acceptInput(f)) return;
    const float n = static_cast<float>(m_frictionCount);
    const Vec3 r = position - getAbsolutePosition();
    m_positionalFriction = (m_positionalFriction * n + f) / (n + 1.0f);
    m_rotationalFriction = (m_rotationalFriction * n + cross(r, f)) / (n + 1.0f);
    ++m_frictionCount;
    if (!finite(m_positionalFriction) || !finite(m_rotationalFriction)) recoverFromNonFinite();
}

Vec3 PhysicsNode::getTangentSpeed(const Vec3& position) {
    IPhysicsNode* root = getRootNode();
    if (!root) {
        m_tangentSpeed = Vec3();
        return m_tangentSpeed;
    }
    const Vec3 r = position - root->getAbsolutePosition();
    Vec3 t = cross(root->getRotationalSpeed(), r);
    zeroSmall(t);
    m_tangentSpeed = t + root->getPositionalSpeed();
    return m_tangentSpeed;
}

Vec3 PhysicsNode::getTangentAcceleration(const Vec3& position) {
    IPhysicsNode* root = getRootNode();
    if (!root) {
        m_tangentAcceleration = Vec3();
        return m_tangentAcceleration;
    }
    const Vec3 r = position - root->getAbsolutePosition();
    const Vec3& w = root->getRotationalSpeed();
    Vec3 a1 = cross(root->getRotationalAcceleration(), r);
    Vec3 a2 = cross(w, cross(w, r));
    zeroSmall(a1);
    zeroSmall(a2);
    m_tangentAcceleration = a2 + root->getPositionalAcceleration() + a1;
    return m_tangentAcceleration;
}

const LocalBoundingBox* PhysicsNode::levelOneBox(const char* message, bool& reported) {
    ICollisionMesh* mesh = m_object ? m_object->collisionMesh : nullptr;
    if (const LocalBoundingBox* box = mesh ? mesh->findBoundingBox(1) : nullptr) return box;
    // Content without a level-1 mesh: the body goes on without it.
    if (!reported) reportMissingLevelOne(message, reported);
    return nullptr;
}

void PhysicsNode::reportMissingLevelOne(const char* message, bool& reported) {
    reported = true;
    IObjectTemplate* t = m_object ? m_object->getTemplate() : nullptr;
    KZR_LOG << message << (t ? t->getName() : std::string());
}

namespace {
// One extent of a box; an empty, inverted or broken box counts as flat.
float rigidExtent(float min, float max) {
    const float e = max - min;
    return std::isfinite(e) && e > 0.0f ? e : 0.0f;
}
// 3 / (a^2 + b^2), or 0 when that is not a finite number.
float rigidInverseInertiaTerm(float a, float b) {
    const float d = a * a + b * b;
    if (!(d > 0.0f)) return 0.0f;
    const float r = 3.0f / d;
    return std::isfinite(r) ? r : 0.0f;
}
} // namespace

const Vec3& PhysicsNode::getInverseInertia() {
    if (m_inverseInertiaComputed) return m_inverseInertia;
    const LocalBoundingBox* box =
        levelOneBox("When calculation inertia there is no collision mesh for object ", m_reportedInertiaMesh);
    // Without a box the body does not turn; it is asked again once a mesh is there.
    if (!box) {
        m_inverseInertia = Vec3();
        return m_inverseInertia;
    }
    const float sx = rigidExtent(box->min.x, box->max.x);
    const float sy = rigidExtent(box->min.y, box->max.y);
    const float sz = rigidExtent(box->min.z, box->max.z);
    m_inverseInertia = Vec3(rigidInverseInertiaTerm(sy, sz), rigidInverseInertiaTerm(sx, sz),
                            rigidInverseInertiaTerm(sx, sy));
    m_inverseInertiaComputed = true;
    return m_inverseInertia;
}

bool PhysicsNode::getShouldGravityCompensateOnContact() {
    if (m_gravityCompensation >= 0) return m_gravityCompensation == 1;
    m_gravityCompensation = 0;
    if (!m_object || getRootParent(m_object) != m_object) return false;
    if (m_object->queryInterface(IID_IPlayerControlObject)) return false;
    ICollisionMesh* mesh = m_object->collisionMesh;
    const LocalBoundingBox* box = mesh ? mesh->findBoundingBox(1) : nullptr;
    if (!box) return false;
    const Vec3 s = box->max - box->min;
    if (g_phyGravityCompensationSize > s.x && g_phyGravityCompensationSize > s.y && g_phyGravityCompensationSize > s.z)
        m_gravityCompensation = 1;
    return m_gravityCompensation == 1;
}

bool PhysicsNode::stateIsFinite() const {
    return finite(m_positionalSpeed) && finite(m_positionalAcceleration) && finite(m_rotationalSpeed) &&
           finite(m_rotationalAcceleration) && finite(m_localLinearSpeed) && finite(m_localAngularSpeed) &&
           finite(m_positionalFriction) && finite(m_rotationalFriction);
}

void PhysicsNode::clearRigidStep() {
    m_hasContact = false;
    m_rotationalSpeed = Vec3();
    m_angularIntegrationVelocity = Vec3();
    m_rotationalAcceleration = Vec3();
    m_positionalFriction = Vec3();
    m_rotationalFriction = Vec3();
    m_localAngularSpeed = Vec3();
    m_frictionCount = 0;
    m_isInAir = true;
}

void PhysicsNode::reset(bool full) {
    PointPhysicsNode::reset(full);
    clearRigidStep();
    if (!full) return;
    m_prevTransformationUnset = true;
    m_historyIndex = 0;
    if (m_historyPositions) {
        for (int i = 0; i < HistorySize; ++i) {
            m_historyPositions[i] = Vec3();
            m_historyRotations[i] = Quat();
        }
    }
}

void PhysicsNode::motionTest(const Vec3& position, float dt) { motionTestOf<false>(position, dt); }

template <bool Exact>
void PhysicsNode::motionTestOf(const Vec3& position, float dt) {
    if (!m_motionSampleStarted) {
        m_motionSampleStarted = true;
        m_motionSamplePosition = position;
    }
    const RigidLanes at = rigidLanesOf(position);
    RigidLanes v = dt > 0.0f ? (at - rigidLanesOf(m_motionSamplePosition)) / dt : RigidLanes{};
    if (!rigidFinite(v)) v = RigidLanes{};
    m_motionSamplePosition = position;
    const RigidLanes velocitySum = rigidLanesOf(m_velocitySum) - rigidLanesOf(m_velocityRing[m_velocityRingIndex]) + v;
    m_velocitySum = rigidVec3Of(velocitySum);
    m_velocityRing[m_velocityRingIndex] = rigidVec3Of(v);
    m_velocityRingIndex = m_velocityRingIndex == 2 ? 0 : m_velocityRingIndex + 1;
    m_velocityZeroRun = rigidIsZero(v) ? std::min(m_velocityZeroRun + 1, 3) : 0;
    bool calm = false;
    if (rigidLengthSq(velocitySum) < (g_linVel * 3) * (g_linVel * 3)) {
        const RigidLanes spin = rigidLanesOf(m_rotationalSpeed);
        const RigidLanes angularSum =
            rigidLanesOf(m_angularSum) - rigidLanesOf(m_angularRing[m_angularRingIndex]) + spin;
        m_angularSum = rigidVec3Of(angularSum);
        m_angularRing[m_angularRingIndex] = m_rotationalSpeed;
        m_angularRingIndex = m_angularRingIndex == 4 ? 0 : m_angularRingIndex + 1;
        m_angularZeroRun = rigidIsZero(spin) ? std::min(m_angularZeroRun + 1, 5) : 0;
        calm = rigidLengthSq(angularSum) < (g_angVel * 5) * (g_angVel * 5);
    }
    m_motionRingsAtRest = calm && m_velocityZeroRun == 3 && m_angularZeroRun == 5;
    // The node manager's steps know the class: its own answers, without dispatch.
    if constexpr (Exact) {
        if (calm)
            PointPhysicsNode::setIsSleepier();
        else
            PointPhysicsNode::setIsAwake();
    } else {
        if (calm)
            setIsSleepier();
        else
            setIsAwake();
    }
}

void PhysicsNode::updatePhysics(float dt) {
    if (beginStep(dt)) integrate(dt);
}

bool PhysicsNode::beginStep(float dt) {
    if (!m_enabled) return false;
    IPhysicsNode* root = getRootNode();

    // Motion test of a root body: calm frames bring it closer to sleep.
    if (m_soldierTemplate < 0) {
        IObjectTemplate* t = m_object ? m_object->getTemplate() : nullptr;
        m_soldierTemplate = t && t->getClassID() == CID_SoldierTemplateClass ? 1 : 0;
    }
    if (m_sleepiness >= 0 && root == this && m_soldierTemplate == 0) {
        const Vec3 position = StaticPhysicsNode::getAbsolutePosition();
        const Vec3 zero;
        if (m_motionRingsAtRest && m_motionSampleStarted && position == m_motionSamplePosition &&
            m_rotationalSpeed == zero) {
            // Zeros pushed into rings of zeros leave both sums as they are, below the limits.
            setIsSleepier();
        } else {
            motionTest(position, dt);
        }
    }

    if (getIsSleeping() || root != this) {
        // A root body's own sleepiness is already its sleepiness.
        if (root && root != this) setSleepiness(root->getSleepiness());
        if (getIsSleeping()) reset(false);
        wakeIfSupportGone();
        return false;
    }
    return true;
}

void PhysicsNode::integrate(float dt) {
    if (m_drag > 0.0f) dragStep();
    updateRotationalPhysics(dt);
    updatePositionalPhysics(dt);

    float k = 1.0f;
    if (getShouldGravityCompensateOnContact() && m_hasContact && m_positionalSpeed.y < 0.0f) k = g_gravityContactMod;
    m_hasContact = false;
    m_positionalAcceleration.y += gravity() * k * m_gravityModifier;
    m_isInAir = true;
    if (!stateIsFinite()) recoverFromNonFinite();
}

void PhysicsNode::wakeIfSupportGone() {
    IResponsePhysics* response = m_object ? m_object->responsePhysics : nullptr;
    if (!response || response->getClassID() != CID_ResponsePhysics) return;
    auto* mesh = static_cast<ResponsePhysics*>(response);
    if (!mesh->holdsHeavierObjectHit()) return;
    // What this body rested on woke up or went away: it must not hang in the air.
    IObject* heavier = mesh->getHeavierObjectHit();
    if (!heavier || !heavier->physicsNode || !heavier->physicsNode->getIsSleeping()) {
        setIsAwake();
        mesh->forgetHeavierObjectHit();
    }
}

void PhysicsNode::stepExact(float dt, const TickSystem& system) {
    // The general step's paths for an enabled root body that is no soldier, taken here with
    // the class's own answers. One that sleeps (sleepiness 0 or below): at sleepiness 0 a
    // motion test that finds it at rest only makes it sleepier, which leaves 0 as it is;
    // then the state is cleared and the support checked.
    if (m_enabled && m_soldierTemplate == 0 && m_object) {
        IObject* rootObject = m_object;
        if (m_object->flags & OFRoot)
            m_object->cachedRoot = m_object;
        else
            rootObject = getRootParent(m_object);
        if (rootObject->physicsNode == this && m_sleepiness > 0) {
            // beginStep of an awake root body: the motion test, then the integration, or the
            // sleeping tick's clearing when the test put it to sleep.
            const Vec3 position = m_object->getAbsolutePosition();
            if (m_motionRingsAtRest && m_motionSampleStarted && position == m_motionSamplePosition &&
                m_rotationalSpeed == Vec3())
                PointPhysicsNode::setIsSleepier();
            else
                motionTestOf<true>(position, dt);
            if (m_sleepiness > 0) {
                if (!integrateOnCopies(dt, system)) integrate(dt);
                return;
            }
            PhysicsNode::reset(false);
            wakeIfSupportGone();
            return;
        }
        if (rootObject->physicsNode == this) {
            const bool atRest = m_sleepiness < 0 ||
                                (m_motionRingsAtRest && m_motionSampleStarted && m_rotationalSpeed == Vec3() &&
                                 m_object->getAbsolutePosition() == m_motionSamplePosition);
            if (atRest) {
                // reset(false) with the tick's gravity.
                clearStep(system.gravity);
                clearRigidStep();
                wakeIfSupportGone();
                return;
            }
        }
    }
    if (beginStep(dt) && !integrateOnCopies(dt, system)) integrate(dt);
}

bool PhysicsNode::integrateOnCopies(float dt, const TickSystem& system) {
    // integrate() of an enabled root body of exactly this class, written out on copies of the
    // state in float lanes: the same floats in the same order, with the dispatched calls
    // bound and the finiteness checks summed. Nothing is stored until the end, so any check
    // that would fail, and the rare branches (simple drag, a drag that is not finite), leave
    // the tick to the general step.
    static_assert(RigidSmallComponent == SmallComponent);
    IObject* object = m_object;
    if (!m_enabled || !object || object->getParent()) return false;
    // What the step reads of the object, its mesh and its template, asked before any float
    // is loaded (none of these answers depends on the step; the reports come in the general
    // step's order: drag, then inertia).
    const LocalBoundingBox* box = nullptr;
    if (m_drag > 0.0f) {
        if (object->flags & RigidSimpleDragFlag) return false;
        box = levelOneBox("When calculation drag there is no collision mesh for object ", m_reportedDragMesh);
    }
    const Vec3 inverse = m_inverseInertiaComputed ? m_inverseInertia : PhysicsNode::getInverseInertia();
    const bool compensatesGravity =
        m_gravityCompensation >= 0 ? m_gravityCompensation == 1 : PhysicsNode::getShouldGravityCompensateOnContact();
    const float damping =
        m_underWater > 0.05f && floatsUnderWater() ? g_globalRotationalDampingUnderWater : g_globalRotationalDamping;

    const Mat4& T = object->getAbsoluteTransformation();
    const RigidAxes axes(T);
    RigidLanes speed = rigidLanesOf(m_positionalSpeed);
    RigidLanes acceleration = rigidLanesOf(m_positionalAcceleration);
    RigidLanes spin = rigidLanesOf(m_rotationalSpeed);
    RigidLanes spinAcceleration = rigidLanesOf(m_rotationalAcceleration);
    // Every checked value is added to its lane here: a lane stays finite while the values
    // in it are (a finite sum too large for a float only sends the tick to the general
    // step, which is always right).
    RigidLanes checks{};
    RigidLanes p[3];

    if (box) {
        // dragStep with its two drags and the added acceleration, for an enabled root body.
        // The box's extents (an empty, inverted or broken one counts as flat) and the three
        // cross-section areas, 0.785 * sy * sz * modifier x and so on.
        const RigidLanes low = rigidLanesOf(box->min), high = rigidLanesOf(box->max);
        RigidLanes extent = high - low;
        extent = rigidSelect((extent - extent == 0.0f) & (extent > 0.0f), extent);
        const float sy = extent[1];
        const RigidLanes areas = 0.785f * __builtin_shufflevector(extent, extent, 1, 0, 0, 3) *
                                 __builtin_shufflevector(extent, extent, 2, 2, 1, 3) * rigidLanesOf(m_dragModifier);
        const float areaX = areas[0], areaY = areas[1], areaZ = areas[2];
        const float m = getDragMod(submergedShare(m_underWater, sy));
        if (m_mass > 0.0f && std::isfinite(m_mass)) {
            const RigidLanes rel = speed * m - rigidLanesOf(system.wind);
            const float k = rigidSqrt(rigidLengthSq(rel)) * m_drag / m_mass;
            axes.project(rel, p);
            const RigidLanes force = ((p[0] * k) * areaX + (p[1] * k) * areaY) + (p[2] * k) * areaZ;
            const RigidLanes perTick = rigidLimitByMotion(force * RigidDragTickSeconds, speed);
            // A drag that is not finite leaves the tick to the general step: it goes into
            // the checks (nothing on the way has an effect before they are read).
            checks += perTick;
            // Applied at the box centre, level with the body's origin.
            RigidLanes at{};
            const RigidLanes centre = (low + high) / 2.0f;
            const float cx = centre[0], cz = centre[2];
            if (std::isfinite(cx) && std::isfinite(cz)) at = axes.row[0] * cx + axes.row[2] * cz;
            // addAccelerationAtRelativePosition of a root body: nothing to pass on.
            const RigidLanes a = -(perTick * 30.0f);
            checks += at;
            checks += a;
            acceleration += a;
            spinAcceleration += rigidCross(at - rigidLanesOf(m_centerOfMassOffset), a);
            checks += acceleration;
            checks += spinAcceleration;
            acceleration = rigidZeroSmall(acceleration);
            spinAcceleration = rigidZeroSmall(spinAcceleration);

            const float kr = rigidSqrt(rigidLengthSq(spin)) * m * m_drag / m_mass;
            axes.project(spin, p);
            // The z axis brakes with the same area sum as the y axis.
            const RigidLanes torque =
                ((p[0] * (areaZ + areaY)) * kr + (p[1] * (areaZ + areaX)) * kr) + (p[2] * (areaZ + areaX)) * kr;
            const RigidLanes perTickSpin = rigidLimitByMotion(torque * RigidDragTickSeconds, spin);
            checks += perTickSpin;
            spinAcceleration -= perTickSpin * 30.0f;
            spinAcceleration = rigidZeroSmall(spinAcceleration);
        }
    }

    // The rotation step; the turn itself is applied at the end.
    // The limits of both steps at once: both accelerations (1000) and both frictions, a
    // friction beyond its limit (250, and 200 for the turn) counting as none.
    RigidLanes friction = rigidLanesOf(m_positionalFriction);
    RigidLanes spinFriction = rigidLanesOf(m_rotationalFriction);
    const unsigned int beyond =
        rigidLaneBits(rigidLengthsSq(spinAcceleration, acceleration, friction, spinFriction) >
                      RigidLanes{MaxAcceleration * MaxAcceleration, MaxAcceleration * MaxAcceleration,
                                 MaxPositionalFrictionSq, MaxRotationalFrictionSq});
    if (beyond) {
        if (beyond & 1u) spinAcceleration = rigidNormalized(spinAcceleration) * MaxAcceleration;
        if (beyond & 2u) acceleration = rigidNormalized(acceleration) * MaxAcceleration;
        if (beyond & 4u) friction = RigidLanes{};
        if (beyond & 8u) spinFriction = RigidLanes{};
    }
    // rigidInertiaRatio of each axis: a ratio that is not finite gives no turn.
    RigidLanes ratios = rigidLanesOf(inverse) / (rigidLanesOf(m_inertiaModifier) * g_inertiaModifier);
    ratios = rigidSelect(ratios - ratios == 0.0f, ratios);
    const float rz = ratios[2], ry = ratios[1], rx = ratios[0];
    const RigidLanes localSpin = rigidLanesOf(m_localAngularSpeed);
    const RigidLanes axesFinite = (axes.row[2] - axes.row[2]) + (axes.row[1] - axes.row[1]) + (axes.row[0] - axes.row[0]);
    if (rigidIsZero(localSpin) && rigidFinite(axesFinite)) {
        checks += spin;
    } else {
        axes.project(localSpin, p);
        const RigidLanes impulse = (p[2] * rz + p[1] * ry) + p[0] * rx;
        checks += impulse;
        spin += impulse;
        checks += spin;
    }
    spin = rigidZeroSmall(spin);
    axes.project(spinAcceleration + spinFriction, p);
    const RigidLanes change = ((p[2] * dt) * rz + (p[1] * dt) * ry) + (p[0] * dt) * rx;
    const RigidLanes oldSpin = spin;
    checks += change;
    spin += change;
    checks += spin;
    spin = rigidZeroSmall(spin);
    spin *= damping;
    const RigidLanes spinIntegration = rigidZeroSmall((spin + oldSpin) * 0.5f);
    checks += spinIntegration;
    const bool turns = rigidLengthSq(spinIntegration) > 1.0000001e-6f;

    // The positional step; the rotation leaves the position row as it was.
    const RigidLanes localLinear = rigidLanesOf(m_localLinearSpeed) * RigidLanes{1.0f, g_linearModifier, 1.0f, 1.0f};
    checks += localLinear;
    speed += localLinear;
    checks += speed;
    speed = rigidZeroSmall(rigidLimited(speed, g_maxSpeed));
    const RigidLanes oldSpeed = speed;
    const RigidLanes added = (friction + acceleration) * dt;
    checks += added;
    speed += added;
    checks += speed;
    speed = rigidZeroSmall(rigidLimited(speed, g_maxSpeed));
    speed = rigidZeroSmall(speed * g_globalPositionalDamping);
    const RigidLanes linearIntegration = rigidZeroSmall((speed + oldSpeed) * 0.5f);
    const RigidLanes position = rigidRow(T, 3) + linearIntegration * dt;
    checks += position;
    checks += linearIntegration;

    // Gravity for the next step.
    float k = 1.0f;
    if (compensatesGravity && m_hasContact && speed[1] < 0.0f) k = g_gravityContactMod;
    Vec3 nextAcceleration;
    nextAcceleration.y += system.gravity * k * m_gravityModifier;
    checks += rigidLanesOf(nextAcceleration);
    checks += spin;

    // The turn about the integration speed's axis, checked whole (the fourth column too, in
    // lane 3 of this sum).
    RigidLanes placementChecks{};
    RigidLanes placed[3] = {axes.row[0], axes.row[1], axes.row[2]};
    const RigidLanes translation = rigidRow(T, 3);
    if (turns) {
        const RigidLanes line = rigidNormalized(spinIntegration);
        const float angle = rigidSqrt(rigidLengthSq(spinIntegration)) * dt * 57.295776f;
        RigidLanes R[3];
        if (!(std::fabs(angle) > AxisEpsilon)) {
            // No turn: the placement stays.
        } else if (rigidTurnRows(angle, line, R)) {
            for (RigidLanes& row : placed) row = rigidTurnedRow(row, R);
        } else {
            Mat4 turned = T;
            turnAboutLine(turned, angle, rigidVec3Of(line));
            for (int i = 0; i < 3; ++i) placed[i] = rigidRow(turned, i);
        }
        placementChecks = (placed[0] + placed[1]) + (placed[2] + translation);
    }
    const RigidLanes all = reinterpret_cast<RigidLanes>(reinterpret_cast<RigidLaneMask>(checks) &
                                                        RigidLaneMask{-1, -1, -1, 0}) +
                           placementChecks;
    if (rigidLaneBits(all - all == 0.0f) != 15u) return false;

    m_positionalSpeed = rigidVec3Of(speed);
    m_positionalAcceleration = nextAcceleration;
    m_localLinearSpeed = Vec3();
    m_linearIntegrationVelocity = rigidVec3Of(linearIntegration);
    clearRigidStep();
    m_rotationalSpeed = rigidVec3Of(spin);
    m_angularIntegrationVelocity = rigidVec3Of(spinIntegration);
    if (turns) {
        // One placement instead of the turn and then the move: the same matrix at the end.
        Mat4 M;
        for (int i = 0; i < 3; ++i) std::memcpy(M.m[i], &placed[i], sizeof placed[i]);
        const RigidLanes moved = reinterpret_cast<RigidLanes>(
            (reinterpret_cast<RigidLaneMask>(position) & RigidLaneMask{-1, -1, -1, 0}) |
            (reinterpret_cast<RigidLaneMask>(translation) & RigidLaneMask{0, 0, 0, -1}));
        std::memcpy(M.m[3], &moved, sizeof moved);
        object->setAbsoluteTransformation(M);
    } else {
        object->setAbsolutePosition(rigidVec3Of(position));
    }
    return true;
}

void PhysicsNode::updatePositionalPhysics(float dt) {
    if (!m_enabled) return;
    limitLength(m_positionalAcceleration, MaxAcceleration);
    if (m_positionalFriction.lengthSq() > MaxPositionalFrictionSq) m_positionalFriction = Vec3();
    m_localLinearSpeed.y *= g_linearModifier;
    addSpeed(m_localLinearSpeed);
    const Vec3 old = m_positionalSpeed;
    addSpeed((m_positionalFriction + m_positionalAcceleration) * dt);
    m_positionalSpeed *= g_globalPositionalDamping;
    zeroSmall(m_positionalSpeed);
    m_linearIntegrationVelocity = (m_positionalSpeed + old) * 0.5f;
    zeroSmall(m_linearIntegrationVelocity);
    if (m_object) {
        const Vec3 position = m_object->getAbsolutePosition() + m_linearIntegrationVelocity * dt;
        if (!finite(position) || !finite(m_linearIntegrationVelocity)) return recoverFromNonFinite();
        m_object->setAbsolutePosition(position);
    }
    m_positionalAcceleration = Vec3();
    m_positionalFriction = Vec3();
    m_localLinearSpeed = Vec3();
    m_localAngularSpeed = Vec3();
}

bool PhysicsNode::floatsUnderWater() {
    IObjectTemplate* t = m_object ? m_object->getTemplate() : nullptr;
    if (!t) return false;
    const unsigned int cid = t->getClassID();
    if (cid != CID_SimpleObjectTemplateClass && cid != CID_ParticleTemplateClass) return false;
    return t->getFloaterMod() > 0.01f;
}

void PhysicsNode::updateRotationalPhysics(float dt) {
    if (!m_enabled) return;
    limitLength(m_rotationalAcceleration, MaxAcceleration);
    // The node's own cached inertia and the object's placement, without virtual round trips:
    // no node kind replaces either.
    const Vec3 inverse = m_inverseInertiaComputed ? m_inverseInertia : PhysicsNode::getInverseInertia();
    const Mat4 T = m_object ? m_object->getAbsoluteTransformation() : Mat4::getIdentity();
    if (m_rotationalFriction.lengthSq() > MaxRotationalFrictionSq) m_rotationalFriction = Vec3();

    const Vec3 modifier = m_inertiaModifier * g_inertiaModifier;
    const Vec3 axisZ = T.getRow(2), axisY = T.getRow(1), axisX = T.getRow(0);
    const float rz = rigidInertiaRatio(inverse.z, modifier.z);
    const float ry = rigidInertiaRatio(inverse.y, modifier.y);
    const float rx = rigidInertiaRatio(inverse.x, modifier.x);

    if (m_localAngularSpeed == Vec3::getZero() && finite(axisZ) && finite(axisY) && finite(axisX)) {
        // No pending impulse (the usual tick): every projection is a zero, so adding them
        // only cleans the speed's small components.
        if (finite(m_rotationalSpeed))
            zeroSmall(m_rotationalSpeed);
        else
            recoverFromNonFinite();
    } else {
        const Vec3 impulse = rigidProjection(m_localAngularSpeed, axisZ) * rz +
                             rigidProjection(m_localAngularSpeed, axisY) * ry +
                             rigidProjection(m_localAngularSpeed, axisX) * rx;
        addSpin(impulse);
    }
    const Vec3 torque = m_rotationalAcceleration + m_rotationalFriction;
    const Vec3 change = rigidProjection(torque, axisZ) * dt * rz + rigidProjection(torque, axisY) * dt * ry +
                        rigidProjection(torque, axisX) * dt * rx;

    const Vec3 old = m_rotationalSpeed;
    addSpin(change);
    const float damping =
        m_underWater > 0.05f && floatsUnderWater() ? g_globalRotationalDampingUnderWater : g_globalRotationalDamping;
    m_rotationalSpeed *= damping;
    m_angularIntegrationVelocity = (m_rotationalSpeed + old) * 0.5f;
    zeroSmall(m_angularIntegrationVelocity);

    if (m_angularIntegrationVelocity.lengthSq() > 1.0000001e-6f && finite(m_angularIntegrationVelocity)) {
        Vec3 axis = m_angularIntegrationVelocity;
        axis.normalize();
        const float angle = m_angularIntegrationVelocity.length() * dt * 57.295776f;
        Mat4 turned = T;
        if (std::fabs(angle) > AxisEpsilon) turnAboutLine(turned, angle, axis);
        bool ok = true;
        for (int i = 0; i < 3; ++i) ok = ok && finite(turned.getRow(i));
        if (ok) {
            // The placement row and column come from the object as they were: finite ones go
            // straight to the object, anything else through the node's refusing setter.
            const bool rest = finite(turned.getRow(3)) &&
                              (__builtin_isfinite(turned.m[0][3]) & __builtin_isfinite(turned.m[1][3]) &
                               __builtin_isfinite(turned.m[2][3]) & __builtin_isfinite(turned.m[3][3])) != 0;
            if (m_object && rest)
                m_object->setAbsoluteTransformation(turned);
            else
                setAbsoluteTransformation(turned);
        }
    }
    m_rotationalAcceleration = Vec3();
    m_rotationalFriction = Vec3();
    m_frictionCount = 0;
}

} // namespace kelo::ruv::world
