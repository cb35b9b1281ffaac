// The soldier's tick: sprint bookkeeping, standing upright, sky diving, drowning while
// lying in deep water, the kit and its ability, the server's kit drop for a soldier that is
// down, the ammunition summary; barbed wire; the body's and the camera's transformation.
#include <cmath>

#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/Kit.h"
#include "Game/Objects/Controllable/PlayerControlObjectTemplate.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Controllable/SoldierTemplate.h"
#include "Game/Objects/Controllable/SoldierTunables.h"
#include "Physics/IPhysicsNode.h"
#include "Physics/Response/SoldierResponse.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

bool soldierOnServer();

namespace {

constexpr int drowningDamageType = 78;

float updateClamp(float v, float lo, float hi) {
    if (!std::isfinite(v)) return 0.0f;
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

void Soldier::makeUpright() {
    const Mat4& m = getAbsoluteTransformation();
    Vec3 forward = m.getRow(2);
    forward.y = 0.0f;
    const float l = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (!(l > 1.1920929e-7f)) return; // looking straight up or down: no heading to keep
    if (m.m[1][0] == 0.0f && m.m[1][1] == 1.0f && m.m[1][2] == 0.0f) return;
    forward = forward * (1.0f / l);
    Mat4 upright = Mat4::getIdentity();
    upright.m[0][0] = forward.z;
    upright.m[0][2] = -forward.x;
    upright.m[2][0] = forward.x;
    upright.m[2][2] = forward.z;
    upright.setTranslation(m.getTranslation());
    setAbsoluteTransformation(upright);
}

void Soldier::handleUpdate(float dt, unsigned int flags) {
    const bool repeated = (flags & 4) != 0;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const bool attached = getParent() != nullptr;
    m_sprint.handleUpdate(isWalking() || attached || m_pose == SPCrouch || m_pose == SPLie, dt);
    if (m_dieAnimationPending && !repeated) m_dieAnimationPending = false; // no death animation on this server
    if (!attached) {
        makeUpright();
        if (physicsNode) setIsSkyDiving(physicsNode->getPositionalSpeed().y < *soldiertun::skydiveAtSpeed);
        if (m_pose == SPLie && !soldierCanGoProne()) {
            if (m_requestedPose != SPStand) m_requestedPose = SPStand;
            else giveSoldierDamage(100.0f / *soldiertun::drownDamage * dt, drowningDamageType);
        }
    }
    m_characterMode = CMThirdPerson;
    if (m_kit) {
        m_kit->updateFlags(0, OFDisabled);
        if (!repeated) {
            if (m_currentAbility >= 0.0f) {
                m_currentAbility += m_kit->getAbilityUpdate();
                if (m_currentAbility > 1.0f) m_currentAbility = 1.0f;
            }
            if (m_weaponEnableTime > 0.0f) {
                m_weaponEnableTime -= dt;
                if (m_weaponEnableTime <= 0.0f) {
                    m_weaponEnableTime = 0.0f;
                    if (IItemObject* item = itemOf(getItem(m_activeItemIndex))) item->enableItem();
                }
            }
        }
        // Without a rag doll a downed soldier rests at once: the rules drop its kit.
        IPlayer* player = getOccupingPlayer();
        if (soldierOnServer() && player && player->getIsManDown())
            controllableRules().handleDrop(m_kit, player, this, true);
    }
    updateFlags(OFVisible, 0);
    if (hasFlags(OFDisabled)) return;
    SimpleObject::handleUpdate(dt, flags);
    if (m_occupied)
        if (IObject* camera = getSoldierCamera()) camera->handleUpdate(dt, flags);
    if (!attached) makeUpright();
    if (auto* response = dynamic_cast<SoldierResponsePhysics*>(responsePhysics)) response->reset();
    if (soldierOnServer()) m_ammoStatus = calcAmmoStatus();
}

bool Soldier::handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                              CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) {
    const IMaterial* material =
        materialManager ? materialManager->getMaterialPtr(static_cast<unsigned int>(materialB)) : nullptr;
    if (other && material && material->getIsBarbwire()) {
        m_barbwireContact = true;
        other->handleMessage(TemplateMessage(0), nullptr, false);
        if (soldierOnServer()) giveSoldierDamage(0.5f, -1);
        return false;
    }
    m_lastContactMaterial = materialB;
    return Bundle::handleCollision(other, a, b, c, materialA, materialB, infoA, infoB);
}

void Soldier::updateTransformation() {
    Mat4 r = Mat4::getIdentity();
    setRotateYDeg(r, m_yaw);
    if (m_usedVehicle.get()) {
        if (const PlayerControlObjectTemplate* seat = usedVehicleSeatTemplate()) {
            Mat4 m;
            m.mult(r, seat->getSeatTransformation());
            setRelativeTransformation(m);
        }
        return;
    }
    if (getParent()) return;
    r.setTranslation(getAbsolutePosition());
    setAbsoluteTransformation(r);
}

void Soldier::updateCameraTransformation() {
    const float side = soldiertun::lookMaxAngle->x, pitchLimit = soldiertun::lookMaxAngle->y;
    m_lookSide = updateClamp(m_lookSide, -side, side);
    m_lookUpDown = updateClamp(m_lookUpDown, -pitchLimit, pitchLimit);
    float headYaw = m_yawOffset + m_lookSide;
    const float pitch = updateClamp(m_lookUpDown + m_pitchOffset, -pitchLimit, pitchLimit);
    if (const PlayerControlObjectTemplate* seat = m_usedVehicle.get() ? usedVehicleSeatTemplate() : nullptr) {
        const float left = seat->getSeatLeftRotationLimit(), right = seat->getSeatRightRotationLimit();
        if (headYaw > side && m_yaw + (headYaw - side) > right) headYaw = side;
        if (headYaw < -side && m_yaw + (headYaw + side) < left) headYaw = -side;
    }
    IObject* camera = getSoldierCamera();
    if (!camera) return;
    Mat4 rx = Mat4::getIdentity(), ry = Mat4::getIdentity();
    setRotateXDeg(rx, pitch);
    setRotateYDeg(ry, headYaw);
    Mat4 m = Mat4::getIdentity();
    m.rotMult(rx, ry);
    const Vec3 p = camera->getRelativeTransformation().getTranslation();
    const Vec3 c = getPoseCameraPosition(getParent() ? SPCrouch : m_pose);
    m.setTranslation(p + (c - p) * 0.5f);
    camera->setRelativeTransformation(m);
}

void Soldier::increaseSoldierCameraTransformation(float yaw, float pitch) {
    const float mod = getMouseSpeedMod();
    const float dy = yaw * mod * *soldiertun::lookFactorX, dp = pitch * mod * *soldiertun::lookFactorY;
    if (std::isfinite(dy)) m_yawOffset += dy;
    if (std::isfinite(dp)) m_pitchOffset += dp;
    updateCameraTransformation();
}

void Soldier::setLookUpDownAngle(float a) {
    m_lookUpDown = std::isfinite(a) ? a : 0.0f;
    updateCameraTransformation();
}

void Soldier::setLookLeftRightAngle(float a) {
    m_lookSide = std::isfinite(a) ? a : 0.0f;
    updateCameraTransformation();
}

// Without an animation library the soldier has no collision skeleton: line tests use its
// collision mesh.
anim::ISkeleton* Soldier::getCollisionSkeleton(int) { return nullptr; }

bool Soldier::getIsOnGround() {
    auto* response = dynamic_cast<SoldierResponsePhysics*>(responsePhysics);
    return response && response->getOnGround();
}

} // namespace kelo::ruv::world
