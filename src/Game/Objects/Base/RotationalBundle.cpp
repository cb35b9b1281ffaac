#include "Game/Objects/Base/RotationalBundle.h"

#include <algorithm>
#include <cmath>

#include "Core/Debug.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Scene/Object/Vars.h"
#include "IO/Input/Input.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv::world {

namespace {

// 1 selects the first rotation model, anything else the second; read on every update.
const int* const rotUseOld = Vars::getInt("rot-use-old", 1);
[[maybe_unused]] const float* const rotationSoundSmoothTime = Vars::getFloat("rotationalbundle-sound-smooth-time", 0.15f);

constexpr float kTolerance = 1.1920929e-07f;
constexpr float kRestSpeedSq = 9.999999e-09f;
constexpr float kSleepDelay = 0.5f;
constexpr float kDegreesPerRadian = 57.2957764f;
constexpr std::uint32_t OFContinuousRotationRoot = 0x4000000;

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// An angle outside [-180, 180] comes back into it (181 gives -179), whatever its size.
float wrapAngle(float a) { return (a > 180.0f || a < -180.0f) ? std::remainder(a, 360.0f) : a; }

// A client's input: a value that is not finite reads as 0, the rest is clamped to the
// bank's limit.
float inputOf(const io::PlayerInput& input, io::PlayerInputMap m) {
    if (static_cast<int>(m) < 0 || static_cast<int>(m) >= io::PlayerInputCount) return 0.0f;
    const float v = input.getInput(m);
    if (!std::isfinite(v)) return 0.0f;
    return clampf(v, -RotationalBundle::MaxInput, RotationalBundle::MaxInput);
}

bool nearZero(const Vec3& v) {
    return std::fabs(v.x) <= kTolerance && std::fabs(v.y) <= kTolerance && std::fabs(v.z) <= kTolerance;
}

} // namespace

RotationalBundle::RotationalBundle(const RotationalBundleTemplate* tmpl) : Bundle(tmpl), m_rotTemplate(tmpl) {
    if (tmpl)
        m_autoRotateCapable =
            tmpl->getContinousRotationSpeed().lengthSq() > 0.0001f || tmpl->getStartAutoRotateOnEnter();
    if (m_autoRotateActive || m_autoRotateCapable) updateFlags(OFHasUpdate, 0);
    updateFlags(OFMobile, 0);
}

RotationalBundle::~RotationalBundle() = default;

void RotationalBundle::init() {
    Bundle::init();
    if (!m_rotTemplate) return;
    if (m_rotTemplate->getRestoreRotationOnExit()) m_savedRotation = m_rotation;
    if (m_rotTemplate->getContinousRotationSpeed().length() > kTolerance)
        if (IObject* root = getRootParent(this)) root->updateFlags(OFContinuousRotationRoot, 0);
}

void RotationalBundle::enableCachedObject() {
    Bundle::enableCachedObject();
    applyRotation(m_rotation);
}

void RotationalBundle::disableCachedObject() {
    m_rotation = m_speed = m_input = m_excessInput = Vec3();
    m_lastForward = Vec3(0.0f, 0.0f, 1.0f);
    m_firstUpdate = true;
    m_limited = false;
    m_sleepTimer = kSleepDelay;
    SimpleObject::disableCachedObject();
}

void RotationalBundle::initNetworkableComp() { bindNetworkable(CID_RotationalBundleNetworkable); }

bool RotationalBundle::keepsOffUpdateList() const {
    IObjectTemplate* t = getTemplate();
    const unsigned int cid = t ? t->getClassID() : 0;
    return cid == CID_CameraTemplate || cid == CID_EngineTemplate;
}

bool RotationalBundle::badTimeStep(float dt) {
    if (dt > 0.0f && std::isfinite(dt)) return false;
    if (!m_loggedTimeStep) {
        m_loggedTimeStep = true;
        KZR_LOG << "RotationalBundle " << (getTemplate() ? getTemplate()->getName() : std::string())
                << ": time step " << dt << " ignored";
    }
    return true;
}

// Placement ----------------------------------------------------------------------------------------

void RotationalBundle::applyRotation(const Vec3& r) {
    Mat4 rotation;
    setRotationZXY(rotation, -r.z, -r.y, -r.x);
    const Vec3 pivot = m_rotTemplate ? m_rotTemplate->getPivotPosition() : Vec3();
    Mat4 result;
    if (pivot.length() > 0.0f) {
        rotation.setTranslation(pivot);
        Mat4 toPivot;
        toPivot.setTranslation(-pivot);
        Mat4 turned;
        turned.mult(toPivot, rotation);
        result.mult(turned, getBundleTransformation());
    } else {
        result.mult(rotation, getBundleTransformation());
    }
    setRelativeTransformation(result);
}

float RotationalBundle::stabilizationYaw() {
    IObject* root = getRootParent(this);
    IObject* p = getParent();
    if (!root || !p || root == p) return 0.0f;
    const Mat4& F = p->getAbsoluteTransformation();
    const Mat4& G = root->getAbsoluteTransformation();
    float h = std::asin(clampf(G.getRow(0).dot(F.getRow(2)), -1.0f, 1.0f)) * kDegreesPerRadian;
    if (G.getRow(2).dot(F.getRow(2)) < 0.0f) h = 180.0f - h;
    return h;
}

void RotationalBundle::setState() {
    if (!m_rotTemplate) return;
    if (m_rotTemplate->getAutomaticReset()) {
        const Vec3& mn = m_rotTemplate->getMinRotation();
        const Vec3& mx = m_rotTemplate->getMaxRotation();
        for (int i = 0; i < 3; ++i) {
            if (m_rotation[i] > mx[i]) m_rotation[i] = mx[i];
            else if (m_rotation[i] < mn[i]) m_rotation[i] = mn[i];
        }
    }
    Vec3 applied = m_rotation;
    if (m_rotTemplate->getAutomaticYawStabilization()) applied.x -= stabilizationYaw();
    applyRotation(applied);
}

// Input and regulation -------------------------------------------------------------------------------

Vec3 RotationalBundle::updateRegulate(float dt) {
    if (!m_rotTemplate) return {};
    const Vec2* reg[3] = {&m_rotTemplate->getRegulateYaw(), &m_rotTemplate->getRegulatePitch(),
                          &m_rotTemplate->getRegulateRoll()};
    if (reg[0]->x == 0.0f && reg[1]->x == 0.0f && reg[2]->x == 0.0f) return {};
    IObject* root = getRootParent(this);
    if (!root || !root->physicsNode || !(dt > 0.0f)) return {};
    const Vec3 w = root->physicsNode->getRotationalSpeed();
    Mat4 M;
    M.mult(getAbsoluteTransformation(), root->getInvAbsoluteTransformation());
    const Vec3 P = transformVector(w, M);
    const Mat4& R = root->getAbsoluteTransformation();
    const Vec3 rows[3] = {R.getRow(1), R.getRow(0), R.getRow(2)};
    Vec3 result;
    for (int i = 0; i < 3; ++i) {
        const float D = rows[i].dot(P);
        const float C = rows[i].dot(P / dt);
        const float r = clampf(reg[i]->x * (C * reg[i]->y + D), -1.0f, 1.0f);
        result[i] = std::isfinite(r) ? r : 0.0f;
    }
    return result;
}

void RotationalBundle::handlePlayerInput(IPlayer*, io::PlayerInput& input, float dt, unsigned int flags) {
    if (!m_rotTemplate || badTimeStep(dt)) return;
    m_regulation = updateRegulate(dt);
    m_input = Vec3(inputOf(input, m_rotTemplate->getInputToYaw()), inputOf(input, m_rotTemplate->getInputToPitch()),
                   inputOf(input, m_rotTemplate->getInputToRoll()));
    bool merge = !(flags & 4);
    if (!merge) {
        for (IObject* o = this; o; o = o->getParent()) {
            if (o->queryInterface(IID_IPlayerControlObject)) {
                merge = o->getParent() == nullptr;
                break;
            }
        }
    }
    if (merge) {
        for (int i = 0; i < 3; ++i) {
            const float in = m_input[i], reg = m_regulation[i];
            if (in == 0.0f || (in * reg > 0.0f && std::fabs(reg) > std::fabs(in))) m_input[i] = reg;
        }
    }
    if (!hasFlags(OFHasUpdate) && !keepsOffUpdateList()) {
        updateFlags(OFHasUpdate, 0);
        m_sleepTimer = kSleepDelay;
    }
}

// Update ---------------------------------------------------------------------------------------------

bool RotationalBundle::goToSleep(float dt) {
    if (m_autoRotateCapable) return false;
    if (m_autoRotateActive || !nearZero(m_input)) {
        m_sleepTimer = kSleepDelay;
        if (!hasFlags(OFHasUpdate) && !keepsOffUpdateList()) updateFlags(OFHasUpdate, 0);
        return false;
    }
    const Vec3 cont = m_rotTemplate ? m_rotTemplate->getContinousRotationSpeed() : Vec3();
    const Vec3 s(std::fabs(m_speed.x) + std::fabs(cont.x), std::fabs(m_speed.y) + std::fabs(cont.y),
                 std::fabs(m_speed.z) + std::fabs(cont.z));
    if (s.lengthSq() < kRestSpeedSq) {
        m_sleepTimer -= dt;
        if (m_sleepTimer <= 0.0f) {
            m_sleepTimer = 0.0f;
            if (hasFlags(OFHasUpdate)) {
                updateFlags(0, OFHasUpdate);
                return true;
            }
        }
    } else {
        m_sleepTimer = kSleepDelay;
    }
    return false;
}

void RotationalBundle::handleUpdate(float dt, unsigned int flags) {
    if (badTimeStep(dt)) return;
    Bundle::handleUpdate(dt, flags);
    if (!m_rotTemplate) return;
    const RotationalBundleTemplate& t = *m_rotTemplate;
    if (m_autoRotateActive && (flags & 4)) return;
    if (goToSleep(dt)) return;
    if (m_autoRotateActive || t.getDebugAutoRotate()) m_input = Vec3(1.0f, 1.0f, 1.0f);
    if (getParent()) {
        if (m_firstUpdate) {
            m_firstUpdate = false;
            applyRotation(m_rotation);
            m_lastForward = getAbsoluteTransformation().getRow(2);
        }
        if (nearZero(t.getMaxSpeed())) return;
        if (t.getHasLesserYawAtSpeed()) {
            IObject* root = getRootParent(this);
            if (root && root->physicsNode) {
                const Vec3 v = root->physicsNode->getPositionalSpeed();
                const float limit = t.getLesserYawAtSpeed();
                if (v.lengthSq() > limit * limit) m_rotation.x *= limit * std::sqrt(v.length());
            } else if (!m_loggedLesserYaw) {
                m_loggedLesserYaw = true;
                KZR_LOG << "Object with LesserYawAtSpeed set needs root with physicsNode!";
            }
        }
        m_limited = true;
        const Vec3 old = m_rotation;
        for (int i = 0; i < 3; ++i)
            if (t.getMaxSpeed()[i] != 0.0f) calculateAndClipAngle(t, i, dt);
        Vec3 applied = m_rotation;
        if (t.getAutomaticYawStabilization()) applied.x -= stabilizationYaw();
        if (!nearZero(applied - old)) applyRotation(applied);
        m_lastForward = getAbsoluteTransformation().getRow(2);
    }
    updateRotationalSound(true, 0.0f);
}

void RotationalBundle::calculateAndClipAngle(const RotationalBundleTemplate& t, int i, float dt) {
    const float a = t.getAcceleration()[i];
    const float cont = t.getContinousRotationSpeed()[i];
    if (a == 0.0f && cont == 0.0f) return;
    float rot = m_rotation[i];
    float s = m_speed[i];
    const float input = m_input[i];
    const float maxRot = t.getMaxRotation()[i];
    const float minRot = t.getMinRotation()[i];
    const float maxSpeed = t.getMaxSpeed()[i];
    const float slowing = t.getUseDeAcceleration() ? std::fabs(t.getDeAcceleration()[i]) : std::fabs(a);

    float e;
    if (t.getRememberExcessInput() && input * m_excessInput[i] >= 0.0f) {
        m_excessInput[i] = clampf(m_excessInput[i] + input, -MaxInput, MaxInput);
        e = clampf(m_excessInput[i], -1.0f, 1.0f);
        m_excessInput[i] -= e;
    } else {
        e = input;
        m_excessInput[i] = 0.0f;
    }
    if (t.getSnapToZeroOnNoInput() && ((e < 0.05f && rot > 0.0f) || (e > -0.05f && rot < 0.0f))) rot = 0.0f;

    if (*rotUseOld == 1) {
        const float target = a == 0.0f ? 0.0f : signOf(a) * e * (t.getAutomaticReset() ? maxRot : maxSpeed);
        if (!t.getAutomaticReset()) {
            if (s < target) s = std::min(s + std::fabs(a) * dt, target);
            else if (s > target) s = std::max(s - slowing * dt, target);
            rot += s * dt;
            rot += cont * dt;
        } else {
            if (rot < target) rot = std::min(rot + std::fabs(a) * dt, target);
            else if (rot > target) rot = std::max(rot - slowing * dt, target);
        }
        if (maxRot != 0.0f || minRot != 0.0f) {
            if (rot > maxRot) rot = maxRot;
            else if (rot < minRot) rot = minRot;
            else m_limited = false;
        } else {
            rot = wrapAngle(rot);
            m_limited = false;
        }
    } else {
        bool returning = false;
        if (t.getAutomaticReset() && std::fabs(e) <= kTolerance && std::fabs(rot) > kTolerance) {
            e = rot > 0.0f ? -1.0f : 1.0f;
            returning = true;
        }
        const float target = a > 0.0f ? maxSpeed * e : (a < 0.0f ? -maxSpeed * e : 0.0f);
        const bool useDe = t.getUseDeAcceleration();
        const float deAcc = std::fabs(t.getDeAcceleration()[i]);
        if (target >= 0.0f) {
            if (s < target) s = std::min(s + ((useDe && rot < 0.0f) ? deAcc : std::fabs(a)) * dt, target);
            else if (s > target) s = std::max(s - slowing * dt, target);
        } else {
            if (s > target) s = std::max(s - ((useDe && rot > 0.0f) ? deAcc : std::fabs(a)) * dt, target);
            else if (s < target) s = std::min(s + slowing * dt, target);
        }
        if (returning) {
            float n = rot + s * dt + cont * dt;
            if ((n > 0.0f) != (rot >= 0.0f)) {
                s = 0.0f;
                n = 0.0f;
            }
            rot = n;
        } else {
            rot += s * dt;
            rot += cont * dt;
        }
        if (std::fabs(maxRot) > kTolerance) {
            if (rot > maxRot) rot = maxRot;
            else m_limited = false;
        }
        if (std::fabs(minRot) > kTolerance) {
            if (rot < minRot) rot = minRot;
            else m_limited = false;
        } else {
            rot = wrapAngle(rot);
            m_limited = false;
        }
    }
    m_rotation[i] = std::isfinite(rot) ? rot : 0.0f;
    m_speed[i] = std::isfinite(s) ? s : 0.0f;
}

// Messages ---------------------------------------------------------------------------------------------

void RotationalBundle::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    if (m_rotTemplate) {
        if (message == TMPlayerEnter && m_rotTemplate->getStartAutoRotateOnEnter()) {
            m_autoRotateActive = true;
            m_input = Vec3();
        } else if (message == TMPlayerExit) {
            if (m_rotTemplate->getStartAutoRotateOnEnter()) m_autoRotateActive = false;
            m_input = Vec3();
            if (m_rotTemplate->getRestoreRotationOnExit()) {
                setCurrentRotation(m_savedRotation);
                applyRotation(m_rotation);
            }
            updateRotationalSound(false, 0.0f);
        } else if (message == TMPartDestroyed) {
            updateRotationalSound(false, 0.0f);
        }
    }
    Bundle::handleMessage(message, player, flag);
}

} // namespace kelo::ruv::world
