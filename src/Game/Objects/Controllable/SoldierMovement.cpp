// The soldier's input: looking and turning (the head turns freely up to the side limit, then
// the body follows and takes the head's turn back), walking at the speed of its pose with
// smoothed inputs, sprinting, jumping, sky diving, swimming and pose requests.
#include <cmath>

#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Controllable/SoldierTunables.h"
#include "IO/Input/Input.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/SoldierResponse.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IWeaponObject.h"

namespace kelo::ruv::world {

namespace {

constexpr float movementEpsilon = 1.1920929e-7f;
// The most a look input may turn in one tick (degrees): more is no aim but a broken input.
constexpr float maxLookPerTick = 360.0f;

// A mapped input, or 0; values that are not finite read as 0.
float movementInput(const io::PlayerInput& in, io::PlayerInputMap m) {
    const float v = in.getInput(m);
    return std::isfinite(v) ? v : 0.0f;
}
float movementDeadZone(float x) { return std::fabs(x) < 0.001f ? 0.0f : x; }
// Clamped to [-1, 1], then the signed square.
float movementShape(float x) {
    x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    return x * std::fabs(x);
}
float movementLook(float input, float factor) {
    float v = input * factor;
    if (!std::isfinite(v)) return 0.0f;
    v = v < -maxLookPerTick ? -maxLookPerTick : (v > maxLookPerTick ? maxLookPerTick : v);
    return movementDeadZone(v);
}
// Normalised; a vector shorter than the tolerance becomes zero, a unit one stays.
Vec3 movementNormalise(Vec3 v) {
    const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (sq < movementEpsilon) return Vec3();
    if (std::fabs(sq - 1.0f) <= movementEpsilon) return v;
    const float l = std::sqrt(sq);
    return Vec3(v.x / l, v.y / l, v.z / l);
}
float movementDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

SoldierResponsePhysics* soldierResponseOf(IObject* o) { return dynamic_cast<SoldierResponsePhysics*>(o->responsePhysics); }

} // namespace

const Mat4& Soldier::getMovementMatrix() {
    if (IObject* camera = getSoldierCamera()) return camera->getAbsoluteTransformation();
    // Without a camera the soldier looks along its body.
    m_movementMatrix = getAbsoluteTransformation();
    return m_movementMatrix;
}

void Soldier::handlePlayerInput(IPlayer* player, io::PlayerInput& record, float dt, unsigned int flags) {
    const bool repeated = (flags & 4) != 0;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (!repeated) {
        for (float* timer : {&m_airControlDelay, &m_jumpTime}) {
            if (*timer > 0.0f) {
                *timer -= dt;
                if (*timer <= 0.0f) *timer = -1.0f;
            }
        }
    }
    m_pitchOffset = m_yawOffset = 0.0f;
    const bool attached = getParent() != nullptr;
    if (attached && !hasHandWeaponActive()) return;
    io::PlayerInput input = record;

    float yawInput = movementLook(movementInput(input, io::PIMouseLookX), *soldiertun::lookFactorX);
    float pitchInput = movementLook(movementInput(input, io::PIMouseLookY), *soldiertun::lookFactorY);
    if (isDown()) {
        m_lookDelta[0] = m_lookDelta[1] = 0.0f;
        m_yaw = 0.0f;
        m_sideRestoreLeft = 0.0f;
        m_lookSide += yawInput;
        m_lookUpDown += pitchInput;
        updateCameraTransformation();
        return;
    }
    for (IObject* o : m_playerInputObjects) o->handlePlayerInput(player, record, dt, flags);

    float jump = movementDeadZone(movementInput(input, io::PIAction));
    float forward = movementDeadZone(movementShape(movementInput(input, io::PIThrottle)));
    float strafe = movementDeadZone(movementShape(movementInput(input, io::PIYaw)));
    if (m_barbwireContact) {
        forward /= 3.0f;
        m_barbwireContact = false;
    }
    if (getOccupingPlayer()) {
        const float mod = getMouseSpeedMod();
        yawInput *= mod;
        pitchInput *= mod;
    }
    if (m_inWater) jump = 0.0f;
    const bool jumpPressed = jump != 0.0f;
    if (jumpPressed && m_pose != SPStand) jump = 0.0f;
    if (attached) forward = strafe = jump = 0.0f;

    float yawTotal = yawInput, pitchTotal = pitchInput;
    if (IObject* selected = getItem(m_activeItemIndex)) {
        auto* w = static_cast<IWeaponObject*>(selected->queryInterface(IID_IWeaponObject));
        if (w && w->hasRecoilForce()) {
            const float yr = w->getYawRecoil(), pr = w->getPitchRecoil();
            if (std::isfinite(yr)) yawTotal += yr;
            if (std::isfinite(pr)) pitchTotal += pr;
        }
    }
    m_lookDelta[0] = yawTotal;
    m_lookDelta[1] = pitchTotal;
    m_lookUpDown += pitchTotal;
    float turn = yawTotal;

    float minYaw = -9999.0f, maxYaw = 9999.0f;
    const PlayerControlObjectTemplate* seat = usedVehicleSeatTemplate();
    if (seat) {
        minYaw = seat->getSeatLeftRotationLimit();
        maxYaw = seat->getSeatRightRotationLimit();
    }
    const float side = soldiertun::lookMaxAngle->x;
    if (std::fabs(forward) <= 0.01f) {
        m_lookSide += yawTotal;
        if (m_lookSide > -side && m_lookSide < side) {
            turn = 0.0f;
        } else if (!m_usedVehicle.get()) {
            m_sideRestoreLeft = m_lookSide;
        } else {
            m_lookSide = m_lookSide < 0.0f ? -side : side;
        }
    } else if (m_lookSide != 0.0f) {
        m_sideRestoreLeft = m_lookSide;
    }
    if (m_sideRestoreLeft != 0.0f) {
        float step = m_sideRestoreLeft > 0.0f ? *soldiertun::lookSideRestore : -*soldiertun::lookSideRestore;
        if (m_sideRestoreLeft > 0.0f && step > m_sideRestoreLeft) step = m_sideRestoreLeft;
        if (m_sideRestoreLeft < 0.0f && step < m_sideRestoreLeft) step = m_sideRestoreLeft;
        m_sideRestoreLeft -= step;
        m_lookSide -= step;
        turn += step;
    }
    m_yaw = std::fmod(m_yaw + turn, 360.0f);
    if (!std::isfinite(m_yaw)) m_yaw = 0.0f;
    m_yaw = m_yaw < minYaw ? minYaw : (m_yaw > maxYaw ? maxYaw : m_yaw);
    updateCameraTransformation();

    if (attached) {
        m_inWater = false;
        if (m_pose != m_requestedPose) executePoseChange();
        return;
    }
    SoldierResponsePhysics* response = soldierResponseOf(this);
    if (!physicsNode || !response) {
        updateSoldierPose(movementInput(input, io::PILie) != 0.0f, movementInput(input, io::PICrouch) != 0.0f);
        updateTransformation();
        return;
    }
    m_inWater = response->getFloating();
    if (m_inWater && m_pose != SPSwim) {
        m_requestedPose = SPSwim;
        executePoseChange();
    } else if (!m_inWater && (m_pose == SPSwim || m_requestedPose == SPSwim)) {
        m_requestedPose = SPStand;
        executePoseChange();
    }

    const Mat4& M = getMovementMatrix();
    const Vec3 forwardDir = movementNormalise(Vec3(M.m[2][0], 0.0f, M.m[2][2]));
    const Vec3 rightDir = movementNormalise(Vec3(M.m[0][0], 0.0f, M.m[0][2]));
    updateSpeedState();
    const Vec3 v = physicsNode->getPositionalSpeed();
    const bool onGround = response->getOnGround();
    if (onGround && jump != 0.0f) {
        m_jumpTime = 2.0f;
        if (response->getGroundNormal().y < 0.8f) m_airControlDelay = 0.5f;
        const float f = *soldiertun::jumpLengthFactor;
        Vec3 h = forwardDir * (movementDot(v, forwardDir) * f) + rightDir * (movementDot(v, rightDir) * f);
        const float limit = getSoldierSpeed(SSCurrent) * f;
        const float length = std::sqrt(h.x * h.x + h.z * h.z);
        if (length > limit && length > 0.0f) h = h * (limit / length);
        const Vec3 jumpSpeed(h.x, *soldiertun::jumpFactor * 6.0f, h.z);
        physicsNode->setPositionalAcceleration(jumpSpeed);
        physicsNode->setPositionalSpeed(jumpSpeed);
        float stamina = m_sprint.getStamina() - m_template->getSprintLossAtJump();
        m_sprint.setStamina(stamina > 0.0f ? stamina : 0.0f);
        updateSoldierSpeed(false, forward, forwardDir, strafe, rightDir, dt);
    } else if (onGround || m_inWater) {
        updateSoldierSpeed(false, forward, forwardDir, strafe, rightDir, dt);
    } else if (!m_skyDiving) {
        updateSoldierSpeed(true, forward, forwardDir, strafe, rightDir, dt);
    } else {
        Vec3 d = M.getRow(2);
        if (d.y > 0.0f) {
            d.y = 0.0f;
            d = movementNormalise(d);
        }
        physicsNode->addAccelerationAtRelativePosition(Vec3(), d * *soldiertun::skydiveSpeed);
    }
    physicsNode->setRotationalSpeed(Vec3(0.0f, dt > 0.0f ? turn / dt : 0.0f, 0.0f));

    const bool lie = movementInput(input, io::PILie) != 0.0f;
    const bool crouch = movementInput(input, io::PICrouch) != 0.0f || (jumpPressed && m_pose == SPLie);
    updateSoldierPose(lie, crouch);
    updateTransformation();
    if (!repeated) {
        if (auto* w = m_activeWeapons[0] ? static_cast<IWeaponObject*>(m_activeWeapons[0]->queryInterface(IID_IWeaponObject))
                                         : nullptr)
            w->updateDeviation(input, jumpPressed);
    }
}

void Soldier::updateSoldierSpeed(bool inAir, float forward, const Vec3& forwardDir, float strafe, const Vec3& rightDir,
                                 float dt) {
    if (m_sprint.getIsSprinting() || m_inWater) strafe = 0.0f;
    float speed = getSoldierSpeed(SSCurrent);
    if (m_speedBlendTime < m_speedBlendDuration) {
        m_speedBlendTime += dt;
        speed = m_speedBlendStart + (speed - m_speedBlendStart) * m_speedBlendTime / m_speedBlendDuration;
    }
    const bool window = m_airControlDelay < 0.0f && m_jumpTime > 0.0f;
    const float cap = inAir && window ? m_jumpTime * 0.5f * *soldiertun::inAirSpeed : 0.0f;
    const float acc = *soldiertun::acceleration, dec = *soldiertun::deceleration;
    m_forwardInput = movementDeadZone(m_forwardInput + (forward - m_forwardInput) * (forward == 0.0f ? dec : acc));
    m_strafeInput = movementDeadZone(m_strafeInput + (strafe - m_strafeInput) * (strafe == 0.0f ? dec : acc));
    Vec3 move = forwardDir * m_forwardInput + rightDir * m_strafeInput;
    const float length = std::sqrt(m_strafeInput * m_strafeInput + m_forwardInput * m_forwardInput);
    if (length > 1.0f) move = move * (1.0f / length);
    IResponsePhysics* response = responsePhysics;
    if (!response) return;
    const float scale = speed * *soldiertun::speedFactor;
    if (!inAir) {
        response->setSurfacePositionalSpeed(move * scale);
    } else if (window && physicsNode) {
        const Vec3 before = physicsNode->getPositionalSpeed();
        const float h0 = std::sqrt(before.x * before.x + before.z * before.z);
        physicsNode->addPositionalSpeed(Vec3(move.x * scale, 0.0f, move.z * scale));
        const Vec3 after = physicsNode->getPositionalSpeed();
        const float h1 = std::sqrt(after.x * after.x + after.z * after.z);
        if (cap < h0 && h0 < h1) {
            const float k = h0 / h1;
            physicsNode->setPositionalSpeed(Vec3(after.x * k, after.y, after.z * k));
        }
    }
}

bool Soldier::isWalking() {
    auto* w = m_activeWeapons[0] ? static_cast<IWeaponObject*>(m_activeWeapons[0]->queryInterface(IID_IWeaponObject))
                                 : nullptr;
    return w && w->getZoom() != 0;
}

void Soldier::updateSpeedState() {
    switch (m_pose) {
    case SPStand: m_speedState = m_sprint.getIsSprinting() ? SSSprint : (isWalking() ? SSWalk : SSRun); break;
    case SPCrouch: m_speedState = SSCrouch; break;
    case SPLie: m_speedState = SSCrawl; break;
    case SPSwim: m_speedState = m_sprint.getIsSprinting() ? SSSwimFast : SSSwim; break;
    default: break;
    }
}

float Soldier::getSoldierSpeed(SpeedState state) const {
    float speed = soldiertun::speed(state == SSCurrent ? m_speedState : state);
    if (m_pose == SPCrouch && m_occupyingPlayer.get()) speed *= const_cast<Soldier*>(this)->getMouseSpeedMod();
    return speed;
}

float Soldier::getMouseSpeedMod() {
    IPlayer* player = getOccupingPlayer();
    if (!player) return 1.0f;
    // No camera object reports a narrower view on this server: the player's view is kept.
    float m = 1.0f;
    if (IObject* selected = getItem(m_activeItemIndex)) {
        if (auto* w = static_cast<IWeaponObject*>(selected->queryInterface(IID_IWeaponObject))) {
            const float wm = w->getMouseSpeedMod();
            if (std::isfinite(wm)) m *= wm;
        }
    }
    return m;
}

void Soldier::updateSoldierPose(bool lie, bool crouch) {
    const int before = m_requestedPose;
    requestPose(lie, crouch);
    if (m_requestedPose != before) updateSoldierSpawnPoint(m_requestedPose);
}

void Soldier::requestPose(bool lie, bool crouch) {
    if (m_inWater || m_skyDiving) return;
    if (lie) {
        if (m_poseKeys & 2) return;
        m_requestedPose = m_pose == SPLie ? SPStand : (soldierCanGoProne() ? SPLie : SPStand);
        m_poseKeys |= 2;
        return;
    }
    m_poseKeys &= ~2;
    if (crouch) {
        if (!(m_poseKeys & 1)) {
            m_poseKeys |= 1;
            m_requestedPose = SPCrouch;
        }
        return;
    }
    m_poseKeys = 0;
    if (m_pose == SPCrouch) m_requestedPose = SPStand;
}

bool Soldier::soldierCanGoProne() {
    if (!heightmapCluster) return true;
    const Vec3 p = getAbsolutePosition();
    return !(heightmapCluster->getWaterLevelInWorldCoords(p.x, p.z) > p.y + getSoldierRadius() - *soldiertun::proneInWaterLimit);
}

void Soldier::executePoseChange() {
    m_speedBlendStart = getSoldierSpeed(SSCurrent);
    const SpeedState old = m_speedState;
    m_speedBlendTime = 0.0f;
    handleMessage(TMPoseChangeBegin, getOccupingPlayer(), false);
    m_pose = m_requestedPose;
    handleMessage(TMPoseChangeDone, getOccupingPlayer(), false);
    updateWeaponIsActiveState();
    updateSpeedState();
    m_speedBlendDuration = soldiertun::transition(old, m_speedState);
}

void Soldier::setIsSkyDiving(bool on) {
    if (on == m_skyDiving) return;
    m_skyDiving = on;
    if (m_activeItemIndex != -1) {
        m_requestedPose = SPStand;
        executePoseChange();
    }
}

} // namespace kelo::ruv::world
