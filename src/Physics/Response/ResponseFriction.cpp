// The wheel friction of spring objects (a suspension with its wheel): free sliding, rolling
// along the wheel, or held by the drive, limited by a static and a dynamic friction with
// the wheel's grip state carried from step to step.
#include <cmath>

#include "Physics/IPhysicsNode.h"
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

void ResponsePhysics::addFriction(IPhysicsNode* node) {
    if (!m_enabled || !m_object || !node || templateClassOf(m_object) != tcid::Spring) return;
    if (m_permanentGrip & PGFEngineDummyGrip) return;
    if (m_contactCount == 0 || m_permanentGrip == 0) {
        m_contactGripFlags = PGFNoGrip;
        return;
    }
    IPhysicsNode* R = node->getRootNode();
    if (!R) R = node;
    const Vec3 n = m_averageNormal;
    const Vec3 v = m_averageRelativeSpeed;
    const Vec3 t = withoutComponent(v + Vec3(0.0f, basicPhysicsGravity() / 30.0f, 0.0f), n);
    if (m_resistance > 0.0f) R->addAccelerationAtRelativePosition(Vec3(), t * -m_resistance);

    // Springs without an engine: free sliding, rolling along the wheel, or held still when
    // the drive has no engine to turn it.
    Vec3 s;
    if (m_contactGripFlags & PGFEngineGrip) {
        s = Vec3();
    } else if (m_contactGripFlags & PGFRollGrip) {
        const Vec3 a = withoutComponent(node->getAbsoluteTransformation().getRow(0), n);
        const float aa = a.lengthSq();
        const Vec3 ts = aa >= 1.1920929e-07f ? a * (t.dot(a) / aa) : Vec3();
        s = -ts;
    } else {
        s = -t;
    }
    const float mu = m_friction;
    const float staticLimit = mu * 2.25f * 9.82f / 30.0f * n.y;
    const float dynamicLimit = mu * 1.5f * 9.82f / 30.0f * n.y;
    const Vec3 f = limitFriction(s, staticLimit, dynamicLimit, m_contactGripFlags);
    if (std::isfinite(f.x + f.y + f.z))
        R->addFrictionAtAbsolutePosition(node->getAbsolutePosition() + m_averageContactPosition, f * 30.0f);
    if (v.lengthSq() > 0.1f && R->getSleepiness() >= 0) R->setIsAwake();
    clearMeans();
}

} // namespace kelo::ruv::world
