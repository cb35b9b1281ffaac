// The player's private state sync: what only the player's own client receives about its
// controlled object, inside the control-object block of its packet.
//
// Layout (least significant bit first; docs/rule-network-state.md):
//   hit indicator 1 | giving replenish 1, giving ability 1, repairing 1 | invite 8 |
//   hit-direction bit [+ angle 8] | camera-shake bit [+ shake 8] |
//   with a control object, per slot 0-2: present 1 [+ zoom 2, flags 2, fire rate 2,
//   ammo + 1 in [0, mag size + 1], mags + 1 in [0, max mags + 1], heat 8 if it uses heat] |
//   spawn at tick 32 | man down 1 | health sign 1 + 8 | inside CP 1, sprint 1,
//   sprint last tick 1
#include <cmath>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "IO/BitStream.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectPredicators.h"

namespace kelo::ruv::world {

namespace playersync {

constexpr float TwoPi = 6.28318530717958647692f;
// Magazine limits beyond this are treated as this, on both sides, so that a ranged width
// stays small and its arithmetic cannot overflow.
constexpr int MaxMagazineValue = 1 << 20;

IPlayerControlObject* nearestPco(IObject* o, IObject** owner) {
    for (; o; o = o->getParent()) {
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject))) {
            if (owner) *owner = o;
            return pco;
        }
    }
    return nullptr;
}

IWeaponObject* slotWeapon(IPlayerControlObject* pco, int slot, IObject** object) {
    IObject* o = pco ? pco->getActiveWeapon(slot) : nullptr;
    if (object) *object = o;
    return o ? static_cast<IWeaponObject*>(o->queryInterface(IID_IWeaponObject)) : nullptr;
}

int limit(int v) { return v < -1 ? -1 : (v > MaxMagazineValue ? MaxMagazineValue : v); }

std::uint32_t steps255(float v) {
    if (!std::isfinite(v)) return 0;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(v * 255.0f);
}

// value + 1 in [0, top + 1]; the writer keeps the value within [-1, top].
void writeCount(io::BitStream& s, int value, int top) {
    const unsigned int bits = io::BitStream::bitsForRange(0, static_cast<std::int64_t>(top) + 1);
    if (value > top) value = top;
    if (value < -1) value = -1;
    if (bits) s.writeUInt(static_cast<std::uint32_t>(value + 1), bits);
}

bool readCount(io::BitStream& s, int top, int& value) {
    const unsigned int bits = io::BitStream::bitsForRange(0, static_cast<std::int64_t>(top) + 1);
    std::uint32_t v = 0;
    if (bits && !s.readUInt(v, bits)) return false;
    if (static_cast<std::int64_t>(v) > static_cast<std::int64_t>(top) + 1) return false;
    value = static_cast<int>(v) - 1;
    return true;
}

IArmorGLComp* soldierArmour(IObject* soldier) {
    if (!soldier || !soldier->getTemplate() || soldier->getTemplate()->getClassID() != CID_SoldierTemplate) return nullptr;
    return soldier->armorComp ? static_cast<IArmorGLComp*>(soldier->armorComp->queryInterface(IID_IArmorGLComp))
                              : nullptr;
}

} // namespace playersync

using namespace playersync;

void Player::updateFiringState(unsigned int slotMask, IObject* object) {
    PlayerNetData& net = getNetData();
    IPlayerControlObject* pco = object ? nearestPco(object, nullptr) : nearestPco(getWeaponVehicle(), nullptr);
    if (!pco) {
        for (PlayerWeaponSync& w : net.sync) w.ammo = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(slotMask & (1u << i))) continue;
        PlayerWeaponSync& v = net.sync[i];
        IObject* o = nullptr;
        IWeaponObject* w = slotWeapon(pco, i, &o);
        if (!w || o->hasFlags(OFDisabled)) {
            v.present = false;
            v.ammo = 0;
            continue;
        }
        v.present = true;
        v.ammo = w->getAmmoInMag(0);
        v.maxMags = limit(w->getMaxNrOfMags());
        v.currentMags = v.maxMags == -1 ? -1 : limit(w->getCurrentNrOfMags());
        v.fireRate = w->getFireRate();
        v.zoom = w->getZoom();
        v.flags = w->getFlags();
        v.heat = w->getHeat();
        v.usesHeat = w->getUsesHeat();
        v.magSize = limit(w->getMagSize());
        if (v.currentMags > v.maxMags) v.currentMags = v.maxMags;
    }
}

void Player::updateWeaponLimits(IObject* object) {
    PlayerNetData& net = getNetData();
    IPlayerControlObject* pco = nearestPco(object, nullptr);
    for (int i = 0; pco && i < 3; ++i) {
        IWeaponObject* w = slotWeapon(pco, i, nullptr);
        if (!w) continue;
        PlayerWeaponSync& v = net.sync[i];
        v.maxMags = limit(w->getMaxNrOfMags());
        v.currentMags = v.maxMags == -1 ? -1 : limit(w->getCurrentNrOfMags());
        v.magSize = limit(w->getMagSize());
        v.usesHeat = w->getUsesHeat();
        if (v.currentMags > v.maxMags) v.currentMags = v.maxMags;
    }
}

void Player::forceSetClientAmmo(unsigned int slotMask) {
    PlayerNetData& net = getNetData();
    IPlayerControlObject* pco = nearestPco(getWeaponVehicle(), nullptr);
    if (!pco) {
        for (PlayerWeaponSync& w : net.sync) w.ammo = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(slotMask & (1u << i))) continue;
        IWeaponObject* w = slotWeapon(pco, i, nullptr);
        if (!w) continue;
        const PlayerWeaponSync& v = net.sync[i];
        IWeaponObject::WeaponState state;
        state.ammoInMag = v.ammo;
        state.fireRate = v.fireRate;
        state.currentNrOfMags = v.currentMags;
        state.zoom = v.zoom;
        state.flags = v.flags;
        state.heat = v.heat;
        w->setStateSync(state);
    }
}

bool Player::getStateSync(io::BitStream* stream, IObject* controlObject) {
    if (!stream) return false;
    io::BitStream& s = *stream;
    PlayerNetData& net = getNetData();
    s.writeBool(getHitIndicator());
    s.writeBool(m_isGivingReplenish);
    s.writeBool(m_isGivingAbility);
    s.writeBool(m_isRepairing);
    s.writeUInt(m_inviteMask & 0xFF, 8);
    s.writeBool(m_hitFromDirectionCounter != 0);
    if (m_hitFromDirectionCounter != 0) {
        s.writeUInt(steps255((m_hitFromDirection / TwoPi + 1.0f) * 0.5f), 8);
        --m_hitFromDirectionCounter;
    }
    s.writeBool(m_cameraShakeCounter != 0);
    if (m_cameraShakeCounter != 0) {
        const float shake = std::isfinite(m_cameraShake) ? std::fmin(m_cameraShake, 25.0f) : 0.0f;
        s.writeUInt(steps255(shake / 25.0f), 8);
        --m_cameraShakeCounter;
    }
    if (controlObject) {
        updateFiringState(7u, controlObject);
        for (const PlayerWeaponSync& v : net.sync) {
            s.writeBool(v.present);
            if (!v.present) continue;
            s.writeUInt(static_cast<std::uint32_t>(v.zoom), 2);
            s.writeUInt(static_cast<std::uint32_t>(v.flags), 2);
            s.writeUInt(static_cast<std::uint32_t>(v.fireRate), 2);
            writeCount(s, v.ammo, v.magSize);
            writeCount(s, v.currentMags, v.maxMags);
            if (v.usesHeat) {
                const float heat = std::isfinite(v.heat) ? std::fmin(std::fmax(v.heat, 0.0f), 6.0f) : 0.0f;
                s.writeUInt(static_cast<std::uint32_t>(heat / 6.0f * 255.0f), 8);
            }
        }
    }
    s.writeUInt(m_spawnAtTick, 32);
    s.writeBool(m_isManDown);
    std::uint32_t health = 0;
    if (IArmorGLComp* armour = soldierArmour(getDefaultVehicle())) {
        const float max = armour->getMaxHitPoints();
        float hp = std::ceil(armour->getHitPoints());
        if (!std::isfinite(hp) || hp < 0.0f) hp = 0.0f;
        if (max > 0.0f && std::isfinite(max)) {
            const float ratio = hp / max * 255.0f;
            health = ratio >= 255.0f ? 255u : static_cast<std::uint32_t>(ratio);
        }
    }
    s.writeUInt(0, 1); // the sign: health is never below 0
    s.writeUInt(health, 8);
    s.writeBool(m_isInsideCP);
    s.writeBool(m_sprint);
    s.writeBool(m_sprintLastTick);
    return true;
}

bool Player::setStateSync(io::BitStream* stream, IObject* controlObject, double) {
    if (!stream) return false;
    io::BitStream& s = *stream;
    PlayerNetData& net = getNetData();

    // Everything is read first; an update that does not read whole changes nothing.
    bool hit = false, replenish = false, ability = false, repairing = false, hasDirection = false, hasShake = false;
    std::uint32_t invite = 0, direction = 0, shake = 0;
    bool ok = s.readBool(hit) && s.readBool(replenish) && s.readBool(ability) && s.readBool(repairing) &&
              s.readUInt(invite, 8) && s.readBool(hasDirection);
    if (ok && hasDirection) ok = s.readUInt(direction, 8);
    ok = ok && s.readBool(hasShake);
    if (ok && hasShake) ok = s.readUInt(shake, 8);
    PlayerWeaponSync sync[3];
    unsigned int present = 0;
    if (ok && controlObject) {
        updateWeaponLimits(controlObject);
        for (int i = 0; ok && i < 3; ++i) {
            PlayerWeaponSync& v = sync[i];
            v = net.sync[i];
            ok = s.readBool(v.present);
            if (!ok || !v.present) continue;
            std::uint32_t zoom = 0, flags = 0, rate = 0;
            ok = s.readUInt(zoom, 2) && s.readUInt(flags, 2) && s.readUInt(rate, 2) && readCount(s, v.magSize, v.ammo) &&
                 readCount(s, v.maxMags, v.currentMags);
            v.zoom = static_cast<int>(zoom);
            v.flags = static_cast<int>(flags);
            v.fireRate = static_cast<int>(rate);
            v.heat = 0.0f;
            if (ok && v.usesHeat) {
                std::uint32_t heat = 0;
                ok = s.readUInt(heat, 8);
                v.heat = static_cast<float>(heat) / 255.0f * 6.0f;
            }
            present |= 1u << i;
        }
    }
    std::uint32_t spawnAt = 0, sign = 0, health = 0;
    bool manDown = false, insideCP = false, sprint = false, sprintLast = false;
    ok = ok && s.readUInt(spawnAt, 32) && s.readBool(manDown) && s.readUInt(sign, 1) && s.readUInt(health, 8) &&
         s.readBool(insideCP) && s.readBool(sprint) && s.readBool(sprintLast);
    if (!ok || s.getError()) {
        KZR_LOG << "read error";
        s.clearError();
        return false;
    }

    m_isGivingReplenish = replenish;
    m_isGivingAbility = ability;
    m_isRepairing = repairing;
    setSquadInviteMask(invite);
    if (!hasDirection) {
        if (m_hitFromDirectionCounter != 0) --m_hitFromDirectionCounter;
    } else {
        float v = 2.0f * (static_cast<float>(direction) / 255.0f) - 1.0f;
        if (std::fabs(v) < 1.0f / 127.5f) v = 0.0f;
        m_hitFromDirection = v * TwoPi;
        if (m_hitFromDirectionCounter == 0 && eventManager) eventManager->postEvent(EC_Engine, 52, nullptr, 0.0f);
        m_hitFromDirectionCounter = 2;
    }
    if (!hasShake) {
        if (m_cameraShakeCounter != 0) --m_cameraShakeCounter;
    } else {
        m_cameraShake = static_cast<float>(shake) / 255.0f * 25.0f;
        m_cameraShakeCounter = 2;
    }
    if (controlObject) {
        for (int i = 0; i < 3; ++i) net.sync[i] = sync[i];
        forceSetClientAmmo(present);
    }
    m_spawnAtTick = spawnAt;
    m_isManDown = manDown;
    if (IArmorGLComp* armour = soldierArmour(getDefaultVehicle())) {
        const int signedHealth = sign ? -static_cast<int>(health) : static_cast<int>(health);
        armour->setHitPoints(static_cast<float>(signedHealth) / 255.0f * armour->getMaxHitPoints());
    }
    m_isInsideCP = insideCP;
    m_sprint = sprint;
    m_sprintLastTick = sprintLast;
    if (hit) setHitIndicator(true);
    return true;
}

} // namespace kelo::ruv::world
