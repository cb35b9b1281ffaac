#include "Physics/Response/Response.h"

#include <cmath>

#include "Scene/Object/IMaterialManager.h"
#include "Math/Random.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/ResponseMaterials.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

constexpr float MeshEpsilon = 1.1920929e-07f;

// Normalises in place: a vector already of unit length (within the epsilon) is kept, a
// shorter one than the epsilon becomes the fallback.
Vec3 normalizedOr(Vec3 v, const Vec3& fallback) {
    const float sq = v.lengthSq();
    if (sq < MeshEpsilon) return fallback;
    if (std::fabs(sq - 1.0f) <= MeshEpsilon) return v;
    return v / std::sqrt(sq);
}

bool isServerLogic() { return gameLogicState && gameLogicState->isServer(); }

} // namespace

float materialFriction(int id) { return materialManager ? materialManager->getFrictionForMaterial(id) : 1.0f; }
float materialElasticity(int id) { return materialManager ? materialManager->getElasticityForMaterial(id) : 0.0f; }
float materialResistance(int id) { return materialManager ? materialManager->getResistanceForMaterial(id) : 0.0f; }

void setAdjust(float& value, float sample) {
    if (!std::isfinite(sample)) return;
    if (value == 0.0f) value = sample;
    else if (value > 0.0f) {
        if (sample > 0.0f) {
            if (sample > value) value = sample;
        } else {
            value += sample;
        }
    } else if (sample < 0.0f) {
        if (sample < value) value = sample;
    } else {
        value += sample;
    }
}

void setAdjustVector(Vec3* value, const Vec3* sample) {
    setAdjust(value->x, sample->x);
    setAdjust(value->y, sample->y);
    setAdjust(value->z, sample->z);
}

int addAdjustVector(Vec3* mean, const Vec3* sample, int count) {
    const float n = static_cast<float>(count);
    Vec3 m = (*mean * n + *sample) / (n + 1.0f);
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z)) m = *mean;
    for (float* c : {&m.x, &m.y, &m.z})
        if (std::fabs(*c) < 0.000001f) *c = 0.0f;
    *mean = m;
    return count + 1;
}

float frictionCurve(float x, float peakAt, float minDynamic) {
    const float a = std::fabs(x);
    float value;
    if (a <= peakAt) {
        value = peakAt > 0.0f ? a / peakAt : 1.0f;
    } else {
        // A peak at 1 has no falling part: past it the curve is at its sliding level.
        const float fall = peakAt != 1.0f ? minDynamic + (a - 1.0f) * (1.0f - minDynamic) / (peakAt - 1.0f) : minDynamic;
        value = fall > minDynamic ? fall : minDynamic;
    }
    if (!std::isfinite(value)) value = 0.0f;
    return x > 0.0f ? value : (x < 0.0f ? -value : 0.0f);
}

float computeWheelSpeed(float w, float T, float Tb, float I, float dt) {
    if (!(I > 0.0f) || !std::isfinite(I)) return std::isfinite(w) ? w : 0.0f;
    const float u = w + dt * T / I;
    const float left = std::fabs(u) - dt * Tb / I;
    const float m = left > 0.0f ? left : 0.0f;
    const float r = u > 0.0f ? m : (u < 0.0f ? -m : 0.0f);
    return std::isfinite(r) ? r : 0.0f;
}

float computeSlopeTorque(const Vec3& n, const Vec3& f, float r, float m) {
    const float g = basicPhysicsGravity();
    const Vec3 G(0.0f, g * m, 0.0f);
    return (G - n * n.dot(G)).dot(f) * r;
}

void ResponsePhysics::clearMeans() {
    m_contactCount = 0;
    m_averageNormal = Vec3();
    m_averageRelativeSpeed = Vec3();
    m_averageContactPosition = Vec3();
}

void ResponsePhysics::reset() {
    m_positionalAdjust = Vec3();
    m_rootPositionalAdjust = Vec3();
    clearMeans();
    m_contacts.clear();
}

void ResponsePhysics::setHeavierObjectHit(IObject* object) {
    m_heavierObjectHit = object ? object->getWeakPtr() : WeakPtr<IObject>();
    m_holdsHeavierObjectHit = object != nullptr;
}

void ResponsePhysics::impulseOn(Vec3 position, Vec3 relativeSpeed, Vec3 normal, float depth, int material1,
                                int material2) {
    if (!m_enabled) return;
    // Nothing that is not a number enters the step's state.
    if (!std::isfinite(position.x + position.y + position.z + relativeSpeed.x + relativeSpeed.y + relativeSpeed.z +
                       normal.x + normal.y + normal.z + depth))
        return;
    const float f1 = materialFriction(material1), f2 = materialFriction(material2);
    const float e1 = materialElasticity(material1), e2 = materialElasticity(material2);
    Contact c;
    c.position = position;
    c.normal = normal;
    c.separatingSpeed = -relativeSpeed;
    c.approachSpeed = -normal.dot(relativeSpeed);
    c.elasticity = (e1 + e2) * 0.5f;
    c.friction = (f1 + f2) * 0.5f;
    m_contacts.push_back(c);

    const Vec3 push = normal * -depth;
    setAdjustVector(&m_positionalAdjust, &push);
    addAdjustVector(&m_averageNormal, &normal, m_contactCount);
    addAdjustVector(&m_averageContactPosition, &position, m_contactCount);
    addAdjustVector(&m_averageRelativeSpeed, &relativeSpeed, m_contactCount);
    m_contactGripFlags = static_cast<unsigned char>((m_contactGripFlags & PGFStaticFriction) | getPermanentGrip());
    m_friction = c.friction;
    m_elasticity = c.elasticity;
    m_resistance = (materialResistance(material1) + materialResistance(material2)) * 0.5f;
    IResponsePhysics* root = getRootResponse();
    if (root && root != this) m_rootPositionalAdjust = root->getPositionalAdjusts();
    ++m_contactCount;
}

void ResponsePhysics::solveImpulse(IPhysicsNode* node) {
    if (!m_enabled || !m_object) return;
    m_collisionDamageBoost = 0.0f;
    m_pushOutCounter = m_pushOutCounter - 1 < -1 ? -1 : (m_pushOutCounter - 1 > 3 ? 3 : m_pushOutCounter - 1);

    if (m_contactCount > 0 && templateClassOf(m_object) == tcid::Spring) {
        // A spring is moved along the mean contact normal by its push-out, at most one unit;
        // its means stay for addFriction.
        m_averageNormal = normalizedOr(m_averageNormal, Vec3(0.0f, 1.0f, 0.0f));
        Vec3 axis = m_averageNormal;
        if (g_projSpringOnUpAxis != 1) {
            IObject* root = getRootParent(m_object);
            if (root) axis = root->getAbsoluteTransformation().getRow(1);
        }
        float t = axis.dot(m_positionalAdjust) - axis.dot(m_rootPositionalAdjust);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        if (node && axis * t != Vec3()) node->setAbsolutePosition(node->getAbsolutePosition() + axis * t);
    } else if (m_positionalAdjust != Vec3()) {
        if (isServerLogic()) {
            // Deep push-outs in a row boost the collision damage of the next tests.
            const float s2 = m_positionalAdjust.lengthSq();
            if (s2 > g_phyDamageScaleLimit * g_phyDamageScaleLimit) m_pushOutCounter += 2;
            const float deepest = m_maxPushOutSquared > s2 ? m_maxPushOutSquared : s2;
            if (m_pushOutCounter >= g_phyDamageFrameCount)
                m_collisionDamageBoost = (std::sqrt(deepest) - g_phyDamageScaleLimit) * g_phyDamageScale;
            m_maxPushOutSquared = deepest;
        }
        if (m_object->getParent()) {
            IObject* root = getRootParent(m_object);
            node = root ? root->physicsNode : nullptr;
        }
        if (node) {
            node->setAbsolutePosition(node->getAbsolutePosition() + m_positionalAdjust);
            float W = 0.0f;
            for (const Contact& c : m_contacts) W += c.approachSpeed > 0.0f ? c.approachSpeed : 0.0f;
            const float f = W > 0.0001f ? 1.0f / W : W;
            for (const Contact& c : m_contacts) {
                const float w = c.approachSpeed > 0.0f ? c.approachSpeed : 0.0f;
                const Vec3 a = c.separatingSpeed * (w * f);
                const float k = c.approachSpeed * w * f;
                Vec3 t = a - c.normal * k;
                float mu;
                if (t.lengthSq() <= 0.001f) {
                    t = Vec3();
                    mu = c.friction;
                } else {
                    t.normalize();
                    const Vec3 ah = normalizedOr(a, Vec3());
                    const float cosine = c.normal.dot(ah);
                    mu = (1.0f - cosine * cosine * cosine) * c.friction * g_cFric;
                }
                Vec3 J = (c.normal + t * mu) * (k * (1.0f + c.elasticity * g_cRest));
                const float len = J.length();
                if (len > g_maxImpulseMagnitude) J *= g_maxImpulseMagnitude / len;
                if (J.x - J.x + J.y - J.y + J.z - J.z == 0.0f) node->addRelativeImpulse(c.position, J);
            }
            if (node->getShouldGravityCompensateOnContact() &&
                static_cast<int>(m_contacts.size()) >= g_contactAdjustGravityCount)
                node->setHasContact(true);
        }
        clearMeans();
    }
    m_positionalAdjust = Vec3();
    m_rootPositionalAdjust = Vec3();
    m_contacts.clear();
    playPendingEffects();
}

void ResponsePhysics::addEffect(int material1, int material2, Vec3 direction, float strength, const Vec3& position,
                                const Vec3& normal) {
    ISoundObject* sound = materialManager ? materialManager->getSound(material1, material2, 0, true) : nullptr;
    CollisionEffectSlot& slot = sound ? m_soundEffectSlot : m_effectSlot;
    if (slot.state != 0 || !(strength > slot.strength)) return;
    slot.sound = sound;
    slot.state = 1;
    slot.material1 = material1;
    slot.material2 = material2;
    slot.strength = strength;
    const std::uint32_t raw = static_cast<std::uint32_t>(Rand.getRaw());
    slot.timeLeft = static_cast<float>(((raw >> 7) | 1u) + 1u) * (1.0f / 16777216.0f) + 0.5f;
    slot.position = position;
    slot.normal = normal;
    const float len = direction.length();
    slot.direction = len > 0.0f ? direction / len : Vec3();
}

void ResponsePhysics::updateEffect(float dt) {
    for (CollisionEffectSlot* slot : {&m_effectSlot, &m_soundEffectSlot}) {
        if (!(slot->timeLeft > 0.0f)) continue;
        slot->timeLeft -= m_contacts.empty() ? 4.0f * dt : dt;
        if (slot->timeLeft <= 0.0f || !std::isfinite(slot->timeLeft)) {
            slot->strength = 0.0f;
            slot->state = 0;
        }
    }
}

void ResponsePhysics::playPendingEffects() {
    if (m_effectSlot.state == 1 && materialManager) {
        if (const IObjectTemplate* effect =
                materialManager->getEffectTemplate(m_effectSlot.material1, m_effectSlot.material2, 0)) {
            playCollisionEffect(m_effectSlot.position, effect, m_effectSlot.normal, m_effectSlot.direction);
            m_effectSlot.state = 2;
        }
    }
    CollisionEffectSlot& s = m_soundEffectSlot;
    if (s.state == 1 && s.material1 != 61 && s.material1 != 67 && materialManager) {
        if (ISoundObject* sound = materialManager->getSound(s.material1, s.material2, 0, true)) {
            sound->setSoundFlags(1);
            sound->playAt(s.position + s.normal * 0.05f, 1);
            s.state = 2;
        }
        if (const IObjectTemplate* effect = materialManager->getEffectTemplate(s.material1, s.material2, 0)) {
            playCollisionEffect(s.position, effect, s.normal, s.direction);
            s.state = 2;
        }
    }
}

} // namespace kelo::ruv::world
