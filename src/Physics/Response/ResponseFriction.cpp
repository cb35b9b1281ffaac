// The wheel friction of spring objects (a suspension with its wheel): free sliding, rolling
// along the wheel, or held by the drive, limited by a static and a dynamic friction with
// the wheel's grip state carried from step to step.
#include <cmath>

#include "Physics/IPhysicsNode.h"
#include "Physics/IWheelDrive.h"
#include "Physics/Response/Response.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::world {

namespace {

// v without its component along n (v itself when n has no length).
Vec3 withoutComponent(const Vec3& v, const Vec3& n) {
    const float nn = n.lengthSq();
    if (!(nn >= 1.1920929e-07f)) return v;
    return v - n * (v.dot(n) / nn);
}

// s limited by the static or dynamic limit; updates the grip state's static bit.
Vec3 limitFriction(const Vec3& s, float staticLimit, float dynamicLimit, unsigned char& grip) {
    const float sq = s.lengthSq();
    const bool tiny = sq <= 1.0000001e-6f;
    auto scaled = [&](float limit) {
        const float len = std::sqrt(sq);
        return len > 0.0f ? s * (std::fabs(limit) / len) : Vec3();
    };
    if (!(grip & PGFStaticFriction)) {
        if (sq <= dynamicLimit * dynamicLimit || tiny) {
            grip |= PGFStaticFriction;
            return s;
        }
        return scaled(dynamicLimit);
    }
    if (sq <= staticLimit * staticLimit || tiny) return s;
    grip &= static_cast<unsigned char>(~PGFStaticFriction);
    return scaled(dynamicLimit);
}

} // namespace

namespace {

// Components below 0.001 in magnitude count as 0.
Vec3 dropSmall(Vec3 v) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) < 0.001f) v[i] = 0.0f;
    return v;
}

// The wheel's forward direction along the ground, of unit length (zero when it has none).
Vec3 forwardOnGround(const Vec3& fwd, const Vec3& n) {
    const Vec3 fp = dropSmall(withoutComponent(dropSmall(fwd), n));
    const float len = fp.length();
    return len > 0.0f && std::isfinite(len) ? fp / len : Vec3();
}

float clampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

float groundWeight(const Vec3& n) {
    const float y = n.y > 0.0f ? n.y : 0.0f;
    return y * y * y * y; // n.y to the power 1 + the friction exponent 3
}

IWheelSpring* wheelSpringOf(IObject* o) {
    return o ? static_cast<IWheelSpring*>(o->queryInterface(IID_IWheelSpring)) : nullptr;
}

// The wheel's angle shown by turning the spring about its own right axis.
void turnWheel(IObject* spring, float angle) {
    if (!(std::fabs(angle) > 1.1920929e-07f) || !std::isfinite(angle)) return;
    Mat4 turn = Mat4::getIdentity();
    setRotateXDeg(turn, angle * 57.295776f);
    Mat4 turned;
    if (spring->getParent()) {
        turned.mult(turn, spring->getRelativeTransformation());
        spring->setRelativeTransformation(turned);
    } else {
        turned.mult(turn, spring->getAbsoluteTransformation());
        spring->setAbsoluteTransformation(turned);
    }
}

} // namespace

void computeFriction(Vec3* force, float* longitudinal, float* lateral, const WheelDriveValues& e, const Vec3& slip,
                     float forwardSpeed, const Vec3& fwd, const Vec3& side, bool driven, const Vec3& n, float mu) {
    (void)forwardSpeed; // slip ratios are off: the slip is taken as it is
    float L = frictionCurve(fwd.dot(slip) * e.wheelLongScale, e.wheelLongPeakAt, e.wheelLongMinDynamicFriction) *
              e.wheelLongFrictionMod;
    float S = frictionCurve(side.dot(slip) * e.wheelLatScale, e.wheelLatPeakAt, e.wheelLatMinDynamicFriction) *
              e.wheelLatFrictionMod;
    if (driven) {
        L *= e.wheelLongDriveFrictionMod;
        S *= e.wheelLatDriveFrictionMod;
    }
    if (force) *force = (fwd * L + side * S) * (groundWeight(n) * mu);
    if (longitudinal) *longitudinal = L;
    if (lateral) *lateral = S;
}

void ResponsePhysics::addFriction(IPhysicsNode* node) {
    if (!m_enabled || !m_object || !node || templateClassOf(m_object) != tcid::Spring) return;
    IWheelSpring* spring = wheelSpringOf(m_object);
    IWheelEngine* engine = spring ? spring->getEngine() : nullptr;
    const int engineType = engine ? engine->getEngineType() : 0;
    if (engine && (engineType & EngineTypeNewCar2Bit)) {
        addFrictionNew(node, spring, engine);
        return;
    }
    if (m_permanentGrip & PGFEngineDummyGrip) return;
    if (m_contactCount == 0 || m_permanentGrip == 0) {
        m_contactGripFlags = PGFNoGrip;
        return;
    }
    const bool newEngine = engine && (engineType & EngineTypeNewCarBit);
    IPhysicsNode* R = node->getRootNode();
    if (!R) R = node;
    const Vec3 n = m_averageNormal;
    const Vec3 v = m_averageRelativeSpeed;
    const Vec3 t = withoutComponent(v + Vec3(0.0f, basicPhysicsGravity() / 30.0f, 0.0f), n);
    if (m_resistance > 0.0f) R->addAccelerationAtRelativePosition(Vec3(), t * -m_resistance);
    IObject* frame = m_object->getParent() ? m_object->getParent() : m_object;
    const Vec3 fwd = frame->getAbsoluteTransformation().getRow(2);
    const float springSide = m_object->getRelativeTransformation().getTranslation().x;

    Vec3 s;
    float q = 0.0f; // the newer engines' slope feedback
    if (!(m_contactGripFlags & (PGFEngineGrip | PGFRollGrip))) {
        s = -t;
    } else if (!(m_contactGripFlags & PGFEngineGrip)) {
        // Rolling along the wheel: only the sideways slip is resisted.
        const Vec3 a = withoutComponent(node->getAbsoluteTransformation().getRow(0), n);
        const float aa = a.lengthSq();
        const Vec3 ts = aa >= 1.1920929e-07f ? a * (t.dot(a) / aa) : Vec3();
        s = -ts;
        if (spring) spring->setWheelSpeed(fwd.dot(t - ts));
    } else if (engine && !newEngine) {
        // A classic engine holds the wheel at its drive speed, blended with the rolling one.
        const float ratio = engine->getGearRatio(engine->getCurrentGear());
        const float drive = ratio != 0.0f ? engine->getCurrentDifferentialRPM(springSide) *
                                                engine->getDriveValues().differential * 3.5f / ratio
                                          : 0.0f;
        const float blend = engine->getDriveBlendFactor();
        const Vec3 d = engine->getIsBraking() ? Vec3() : fwd * (drive * (1.0f - blend / 2.0f));
        const float ff = fwd.lengthSq();
        const Vec3 along = ff > 0.0f ? fwd * (t.dot(fwd) / ff) : Vec3();
        const Vec3 target = withoutComponent(d + along * (blend / 2.0f), n);
        s = target - t;
        spring->setWheelSpeed(target.dot(fwd));
        if (!spring->getRotateUV()) turnWheel(m_object, spring->getWheelAngle());
    } else if (engine) {
        // The newer engines drive the wheel's own speed, less uphill; the slope feeds back.
        const float w = spring->getWheelSpeed();
        const Vec3 fp = forwardOnGround(fwd, n);
        const float k = clampUnit(w >= 0.0f ? fp.y : -fp.y);
        s = fp * (w * (1.0f - k)) - t;
        q = w - t.dot(fp);
        if (std::fabs(w) > 0.1f) {
            const float r = q / w;
            q = r * r * r * w;
        }
        q *= 1.0f + clampUnit(fp.y);
    }
    if (newEngine && std::fabs(s.dot(fwd)) > 1.0f) s = s + fwd * (s.dot(fwd) * 4.0f);

    const float mu = m_friction;
    Vec3 f;
    if (newEngine) {
        const float p = groundWeight(n);
        f = limitFriction(dropSmall(s), 1.2f * mu * p, 0.8f * mu * p, m_contactGripFlags);
    } else {
        const float staticLimit = mu * 2.25f * 9.82f / 30.0f * n.y;
        const float dynamicLimit = mu * 1.5f * 9.82f / 30.0f * n.y;
        f = limitFriction(s, staticLimit, dynamicLimit, m_contactGripFlags);
    }
    if (engine && !newEngine) {
        engine->feedbackLoop(f, fwd);
        engine->addTrackFriction(mu);
        engine->setTrackHasContact(springSide);
    } else if (newEngine) {
        engine->addWheelContact(q * engine->getDriveBlendFactor());
    }
    if (std::isfinite(f.x + f.y + f.z))
        R->addFrictionAtAbsolutePosition(node->getAbsolutePosition() + m_averageContactPosition, f * 30.0f);
    if (v.lengthSq() > 0.1f && R->getSleepiness() >= 0) R->setIsAwake();
    clearMeans();
}

void ResponsePhysics::addFrictionNew(IPhysicsNode* node, IWheelSpring* spring, IWheelEngine* engine) {
    IPhysicsNode* R = node->getRootNode();
    if (!R) R = node;
    const WheelDriveValues& E = engine->getDriveValues();
    const Vec3 n = m_averageNormal;
    const Vec3 v = m_averageRelativeSpeed;
    const Vec3 t = withoutComponent(v + Vec3(0.0f, basicPhysicsGravity() / 30.0f, 0.0f), n);
    IObject* frame = m_object->getParent() ? m_object->getParent() : m_object;
    const Mat4& M = frame->getAbsoluteTransformation();
    const Vec3 fwd = M.getRow(2), side = M.getRow(0);
    const float sf = fwd.dot(t);
    const float mu = m_friction;
    const float radius = spring->getWheelRadius();
    constexpr float dt = 1.0f / 30.0f;

    Vec3 force;
    if (!(m_contactGripFlags & PGFEngineGrip)) {
        if (!(m_contactGripFlags & PGFRollGrip) && m_permanentGrip < PGFEngineDummyGrip) {
            computeFriction(&force, nullptr, nullptr, E, -t, sf, fwd, side, false, n, mu);
        } else {
            const Vec3 a = withoutComponent(node->getAbsoluteTransformation().getRow(0), n);
            const float aa = a.lengthSq();
            const Vec3 ts = aa >= 1.1920929e-07f ? a * (t.dot(a) / aa) : Vec3();
            if (radius != 0.0f) spring->setWheelSpeed(fwd.dot(t - ts) / radius);
            if (m_contactGripFlags & PGFRollGrip)
                computeFriction(&force, nullptr, nullptr, E, -ts, sf, fwd, side, false, n, mu);
        }
    } else {
        const Vec3 fp = forwardOnGround(fwd, n);
        const float m = R->getMass() * 0.25f;
        const int gear = engine->getCurrentGear();
        const float G = engine->getGearRatio(gear);
        const float D = engine->getCurrentTorque() * (E.differential * 3.5f * G) * 0.5f;
        const float w = spring->getWheelSpeed();
        const float Ts = computeSlopeTorque(n, fwd, radius, m) * E.slopeTorqueMod;
        float B = E.frictionTorque;
        if (engine->getDriveInput() == 0.0f) B += E.engineBrakeTorque;
        if (engine->getIsBraking()) B += E.brakeTorque;
        const float I = 2.0f * E.wheelInertia;
        const float w1 = computeWheelSpeed(w, addTorque(D, Ts), B, I, dt);
        const Vec3 c = fp * (w1 * radius);
        computeFriction(&force, nullptr, nullptr, E, c - t, sf, fwd, side, true, n, mu);
        force = force * E.frictionMod;
        const float Tf = radius * force.dot(fwd) * -E.engineFeedbackMod * 30.0f * m;
        float w2 = computeWheelSpeed(w, addTorque(addTorque(D, Tf), Ts), B, I, dt);
        const float K = G * 3.5f * E.differential * 9.549296f;
        float rpm = 0.0f;
        if (K != 0.0f && std::isfinite(K)) {
            const float limit = std::fabs(E.maxRpm / K);
            if (std::fabs(w2) > limit) w2 = w2 > 0.0f ? limit : -limit;
            rpm = w2 * K;
        } else {
            w2 = 0.0f;
        }
        // Reverse gears turn the wheel backwards, the others forwards; never the other way.
        if (gear < 1 ? !(rpm < 0.0f) : !(rpm > 0.0f)) w2 = rpm = 0.0f;
        engine->addWheelContact(rpm);
        spring->setWheelSpeed(w2);
    }
    if (!(m_contactGripFlags & PGFEngineDummyGrip) && std::isfinite(force.x + force.y + force.z))
        R->addFrictionAtAbsolutePosition(node->getAbsolutePosition() + m_averageContactPosition, force * 30.0f);
    if (v.lengthSq() > 0.1f && R->getSleepiness() >= 0) R->setIsAwake();
    clearMeans();
}

} // namespace kelo::ruv::world
