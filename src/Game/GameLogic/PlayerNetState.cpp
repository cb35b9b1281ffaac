// The player's ghost update: the snapshot filled once per network update, its change
// mask, the writer run once per client and the reader of a client or demo.
//
// Layout (least significant bit first; ranged fields as value - lower in the width of
// upper - lower + 1; docs/rule-network-state.md):
//   mask 27 | alive 1 | spawn group [0,255] | score sign 1 + 11, deaths [0,2047],
//   kills [0,2047], rplScore sign 1 + 11, team kills [0,2047] | flag holder 1 |
//   call for medic 1 | weapon section (at ghost and full precision) | sprint 1,
//   sprint last tick 1 | ping [0,1023] | spawn at tick 32, man down 1 | team + 1 [0,3] |
//   view mode [0,8], spare 1 | time outside [0,255] | kit byte [0,255] | squad [0,15] |
//   rank + 1 [0,31], three places [0,255] | free camera 1 | overhead camera 1 |
//   invite 8 | trace id + 1 [0,65536] | squad leader 1 (always) | commander block |
//   connected 1 (always)
#include <cmath>
#include <cstring>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "IO/BitStream.h"
#include "IO/Network/RegistredNetworkStats.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/IWeaponObject.h"

namespace kelo::ruv::world {

namespace playernet {

io::RegistredNetworkStats& stats() {
    static io::RegistredNetworkStats s("Player", Vec3(240.0f, 100.0f, 100.0f));
    return s;
}

int clampInt(long long v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// min(max(v, 0), 1) * steps, truncated.
std::uint32_t unitToSteps(float v, float steps) {
    v = finiteOr0(v);
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(v * steps);
}

constexpr std::uint32_t SlotBits[3] = {PNMWeapon0, PNMWeapon1, PNMWeapon2};

// The weapon section travels at ghost precision, and at full precision, which carries
// everything; both sides decide by the same rule.
bool hasWeaponSection(int precision) { return precision >= io::StatePrecisionGhost; }

IWeaponObject* weaponOf(IObject* o) {
    return o ? static_cast<IWeaponObject*>(o->queryInterface(IID_IWeaponObject)) : nullptr;
}

IPlayerControlObject* pcoOf(IObject* o) {
    return o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

// The camera's view mode: the free camera reports it; other cameras count as mode 0.
int viewModeOf(IObject* camera) {
    if (!camera) return 0;
    auto* free = static_cast<IFreeCameraNetState*>(camera->queryInterface(IID_IFreeCameraNetState));
    return free ? free->getViewMode() : 0;
}

// A ranged field read back; a value the range does not hold makes the update unreadable.
bool readRanged(io::BitStream& s, int lower, int upper, int& out) {
    std::uint32_t v = 0;
    const unsigned int bits = io::BitStream::bitsForRange(lower, upper);
    if (bits && !s.readUInt(v, bits)) return false;
    const long long value = static_cast<long long>(lower) + v;
    if (value > upper) return false;
    out = static_cast<int>(value);
    return true;
}

bool readSigned11(io::BitStream& s, int& out) {
    std::uint32_t sign = 0, magnitude = 0;
    if (!s.readUInt(sign, 1) || !s.readUInt(magnitude, 11)) return false;
    out = sign ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
    return true;
}

void writeSigned11(io::BitStream& s, int v) {
    s.writeUInt(v < 0 ? 1u : 0u, 1);
    s.writeUInt(static_cast<std::uint32_t>(v < 0 ? -v : v), 11);
}

bool readFlag(io::BitStream& s, bool& out) { return s.readBool(out); }

} // namespace playernet

using namespace playernet;

PlayerNetData& Player::getNetData() {
    if (!m_net) init(nullptr);
    return *m_net;
}

void Player::setCommanderAssetStatus(const CommanderAssetStatus& status) { getNetData().assets = status; }

bool Player::getFiringState() const { return m_firing || (m_net && m_net->ghostFiring); }

IObject* Player::getWeaponVehicle() {
    for (IObject* start : {getVehicle(), getDefaultVehicle()}) {
        for (IObject* o = start; o; o = o->getParent()) {
            if (IPlayerControlObject* pco = pcoOf(o)) {
                if (!pco->getWeapons().empty()) return o;
                break;
            }
        }
    }
    return nullptr;
}

void Player::updateGhostFiringState() {
    PlayerNetData& net = getNetData();
    IPlayerControlObject* pco = pcoOf(getWeaponVehicle());
    for (int i = 0; i < 3; ++i) {
        PlayerWeaponSnapshot& g = net.ghost[i];
        g = PlayerWeaponSnapshot{};
        IObject* o = pco ? pco->getActiveWeapon(i) : nullptr;
        IWeaponObject* w = weaponOf(o);
        if (!w || o->hasFlags(OFDisabled) || w->getMagSize() == 0) continue;
        g.ammo = w->getAmmoInMag(0);
        g.fireRate = w->getFireRate();
        g.moreThanOneMag = w->getCurrentNrOfMags() > 1;
        g.heat = finiteOr0(w->getHeat());
        g.flags = w->getFlags();
        g.heatMode = w->getUsesHeat() && g.heat >= 1.0f;
    }
}

void Player::init(void*) {
    if (!m_net) m_net = std::make_unique<PlayerNetData>();
    PlayerNetData& net = *m_net;
    for (PlayerSnapshot& s : net.snapshots) {
        s = PlayerSnapshot{};
        s.spawnGroup = (m_spawnGroup < 0 || m_spawnGroup > 255) ? 0 : m_spawnGroup;
        s.flagHolder = m_flagHolder;
        s.score = clampInt(m_score.score, -2047, 2047);
        s.kills = clampInt(m_score.kills, 0, 2047);
        s.rplScore = clampInt(m_score.rplScore, -2047, 2047);
        s.deaths = clampInt(m_score.deaths, 0, 2047);
        s.fireCounter = m_fireCounter;
        s.weapons[0].firing = m_firing;
        s.weapons[1].firing = m_altFiring;
        s.weapons[2].firing = m_flareFiring;
        s.sprint = m_sprint;
        s.sprintLastTick = m_sprintLastTick;
        s.team = (m_team < -1 || m_team > 2) ? -1 : m_team;
        s.ping = static_cast<std::uint16_t>(m_ping > 1023 ? 1023 : m_ping);
        s.spawnAtTick = m_spawnAtTick;
        s.manDown = m_isManDown;
        s.viewMode = clampInt(viewModeOf(m_camera), 0, 8);
        s.timeOutsideWorld = static_cast<std::uint8_t>(clampInt(static_cast<long long>(std::floor(finiteOr0(m_timeOutsideWorld))), 0, 255));
        s.firstPlace = clampInt(m_score.firstPlace, 0, 255);
        s.secondPlace = clampInt(m_score.secondPlace, 0, 255);
        s.thirdPlace = clampInt(m_score.thirdPlace, 0, 255);
        s.kitAndUnlock = static_cast<std::uint8_t>(getKitAndUnlockLevelNetworkValue());
        s.squadLeader = m_isSquadLeader;
        s.commander = m_isCommander;
        s.tracePlayerId = (m_tracePlayerId < -1 || m_tracePlayerId > 65535) ? -1 : m_tracePlayerId;
    }
    net.serverCurrent = 0;
    for (PlayerWeaponSnapshot& g : net.ghost) g = PlayerWeaponSnapshot{};
}

void Player::updateStateMask(unsigned int* maskOut) {
    PlayerNetData& net = getNetData();
    const PlayerSnapshot& prev = net.snapshots[net.serverCurrent];
    net.serverCurrent = 1 - net.serverCurrent;
    PlayerSnapshot& cur = net.snapshots[net.serverCurrent];
    unsigned int mask = maskOut ? *maskOut : 0;

    cur.alive = m_isAlive;
    if (cur.alive != prev.alive) mask |= PNMAlive;

    cur.spawnGroup = (m_spawnGroup < 0 || m_spawnGroup > 255) ? 0 : m_spawnGroup;
    if (cur.spawnGroup != prev.spawnGroup) mask |= PNMSpawnGroup;

    cur.score = clampInt(m_score.score, -2047, 2047);
    cur.deaths = clampInt(m_score.deaths, 0, 2047);
    cur.kills = clampInt(m_score.kills, 0, 2047);
    cur.rplScore = clampInt(m_score.rplScore, -2047, 2047);
    cur.teamKills = clampInt(m_score.teamKills, 0, 2047);
    if (cur.score != prev.score || cur.deaths != prev.deaths || cur.kills != prev.kills ||
        cur.rplScore != prev.rplScore || cur.teamKills != prev.teamKills)
        mask |= PNMScore;

    cur.flagHolder = m_flagHolder;
    if (cur.flagHolder != prev.flagHolder) mask |= PNMFlagHolder;
    cur.callForMedic = false;
    if (cur.callForMedic != prev.callForMedic) mask |= PNMCallForMedic;

    if (getAndResetReloadState()) mask |= PNMReload;

    cur.fireCounter = m_fireCounter;
    if (cur.fireCounter != prev.fireCounter) mask |= PNMFireCounter;

    const bool firing[3] = {m_firing, m_altFiring, m_flareFiring};
    for (int i = 0; i < 3; ++i) {
        PlayerWeaponSnapshot& w = cur.weapons[i];
        const PlayerWeaponSnapshot& g = net.ghost[i];
        w.firing = firing[i];
        if (w.firing != prev.weapons[i].firing || (mask & PNMReload)) mask |= SlotBits[i];
        w.ammo = clampInt(g.ammo, -1, 62);
        w.fireRate = g.fireRate;
        w.moreThanOneMag = g.moreThanOneMag;
        w.heat = g.heat;
        w.flags = g.flags;
        w.heatMode = g.heatMode;
    }

    cur.sprint = m_sprint;
    if (cur.sprint != prev.sprint) mask |= PNMSprint;
    cur.sprintLastTick = (mask & PNMSprint) ? m_sprintLastTick : prev.sprintLastTick;

    const unsigned int tick = WorldPref::getTickCount();
    if (static_cast<unsigned long long>(tick) < static_cast<unsigned long long>(m_healRepairedAtTick) + 10) mask |= PNMHealed;
    if (static_cast<unsigned long long>(tick) < static_cast<unsigned long long>(m_gaveAmmoAtTick) + 10) mask |= PNMGaveAmmo;

    cur.team = (m_team < -1 || m_team > 2) ? -1 : m_team;
    if (cur.team != prev.team) mask |= PNMTeam;

    cur.ping = static_cast<std::uint16_t>(m_ping > 1023 ? 1023 : m_ping);
    if (cur.ping != prev.ping) mask |= PNMPing;

    cur.spawnAtTick = m_spawnAtTick;
    cur.manDown = m_isManDown;
    if (cur.spawnAtTick != prev.spawnAtTick || cur.manDown != prev.manDown) mask |= PNMSpawn;

    if (m_camera) {
        cur.viewMode = clampInt(viewModeOf(m_camera), 0, 8);
        if (cur.viewMode != prev.viewMode) mask |= PNMCamera;
    } else {
        cur.viewMode = prev.viewMode;
    }
    cur.spareCamera = 0;

    cur.timeOutsideWorld =
        static_cast<std::uint8_t>(clampInt(static_cast<long long>(std::floor(finiteOr0(m_timeOutsideWorld))), 0, 255));
    if (cur.timeOutsideWorld != prev.timeOutsideWorld) mask |= PNMTimeOutside;

    cur.rank = m_score.rank == 0xFFFFFFFFu ? -1 : clampInt(m_score.rank, -1, 30);
    cur.firstPlace = clampInt(m_score.firstPlace, 0, 255);
    cur.secondPlace = clampInt(m_score.secondPlace, 0, 255);
    cur.thirdPlace = clampInt(m_score.thirdPlace, 0, 255);
    if (cur.rank != prev.rank || cur.firstPlace != prev.firstPlace || cur.secondPlace != prev.secondPlace ||
        cur.thirdPlace != prev.thirdPlace)
        mask |= PNMPlaces;

    cur.kitAndUnlock = static_cast<std::uint8_t>(getKitAndUnlockLevelNetworkValue());
    if (cur.kitAndUnlock != prev.kitAndUnlock) mask |= PNMKit;

    cur.squadId = m_squadId < 0 || m_squadId > 15 ? 0 : m_squadId;
    if (cur.squadId != prev.squadId) mask |= PNMSquad;

    cur.freeCameraEnabled = m_freeCameraEnabled;
    if (cur.freeCameraEnabled != prev.freeCameraEnabled) mask |= PNMFreeCamera;
    cur.overheadCameraEnabled = m_overheadCameraEnabled;
    if (cur.overheadCameraEnabled != prev.overheadCameraEnabled) mask |= PNMOverheadCamera;

    cur.inviteByte = static_cast<std::uint8_t>(m_inviteMask & 0xFF);
    if (cur.inviteByte != prev.inviteByte) mask |= PNMInvite;

    cur.tracePlayerId = (m_tracePlayerId < -1 || m_tracePlayerId > 65535) ? -1 : m_tracePlayerId;
    if (cur.tracePlayerId != prev.tracePlayerId) mask |= PNMTrace;

    cur.squadLeader = m_isSquadLeader;

    const CommanderAssetStatus& a = net.assets;
    cur.commander = m_isCommander;
    cur.uavReady = getUAVIsReady();
    cur.satelliteReady = getSatelliteIsReady();
    cur.hasSatellite = a.hasSatellite;
    cur.hasArtillery = a.hasArtillery;
    cur.hasUAV = a.hasUAV;
    cur.satelliteHealth = a.satelliteHealth;
    cur.artilleryHealth = a.artilleryHealth;
    cur.uavHealth = a.uavHealth;
    if (cur.commander != prev.commander || cur.uavReady != prev.uavReady || cur.satelliteReady != prev.satelliteReady ||
        cur.hasSatellite != prev.hasSatellite || cur.hasArtillery != prev.hasArtillery || cur.hasUAV != prev.hasUAV ||
        cur.satelliteHealth != prev.satelliteHealth || cur.artilleryHealth != prev.artilleryHealth ||
        cur.uavHealth != prev.uavHealth)
        mask |= PNMCommander;

    if (maskOut) *maskOut = mask;
}

bool Player::getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int precision) {
    PlayerNetData& net = getNetData();
    const PlayerSnapshot& c = net.snapshots[net.serverCurrent];
    const unsigned int start = s.getWritePosition();
    mask &= (1u << PlayerNetMaskBits) - 1;

    s.writeUInt(mask, PlayerNetMaskBits);
    if (mask & PNMAlive) s.writeBool(c.alive);
    if (mask & PNMSpawnGroup) s.writeRangedInt(c.spawnGroup, 0, 255);
    if (mask & PNMScore) {
        writeSigned11(s, c.score);
        s.writeRangedInt(c.deaths, 0, 2047);
        s.writeRangedInt(c.kills, 0, 2047);
        writeSigned11(s, c.rplScore);
        s.writeRangedInt(c.teamKills, 0, 2047);
    }
    if (mask & PNMFlagHolder) s.writeBool(c.flagHolder);
    if (mask & PNMCallForMedic) s.writeBool(c.callForMedic);
    if (hasWeaponSection(precision)) {
        if (mask & PNMFireCounter) s.writeUInt(c.fireCounter & 3u, 2);
        for (int i = 0; i < 3; ++i) {
            if (!(mask & (SlotBits[i] | PNMReload))) continue;
            const PlayerWeaponSnapshot& w = c.weapons[i];
            s.writeBool(w.firing);
            if (!w.firing && !(mask & PNMReload)) continue;
            s.writeRangedInt(w.ammo + 1, 0, 63);
            s.writeUInt(static_cast<std::uint32_t>(w.fireRate), 2);
            s.writeBool(w.moreThanOneMag);
            s.writeBool(w.heatMode);
            if (w.heatMode) s.writeUInt(unitToSteps(w.heat / 10.0f, 255.0f), 8);
            else s.writeUInt(unitToSteps(w.heat, 63.0f), 6);
            s.writeUInt(static_cast<std::uint32_t>(w.flags), 4);
        }
    }
    if (mask & PNMSprint) {
        s.writeBool(c.sprint);
        s.writeBool(c.sprintLastTick);
    }
    if (mask & PNMPing) s.writeRangedInt(static_cast<int>(c.ping), 0, 1023);
    if (mask & PNMSpawn) {
        s.writeUInt(c.spawnAtTick, 32);
        s.writeBool(c.manDown);
    }
    if (mask & PNMTeam) s.writeRangedInt(c.team + 1, 0, 3);
    if (mask & PNMCamera) {
        s.writeRangedInt(c.viewMode, 0, 8);
        s.writeUInt(c.spareCamera, 1);
    }
    if (mask & PNMTimeOutside) s.writeRangedInt(static_cast<int>(c.timeOutsideWorld), 0, 255);
    if (mask & PNMKit) s.writeRangedInt(static_cast<int>(c.kitAndUnlock), 0, 255);
    if (mask & PNMSquad) s.writeRangedInt(c.squadId, 0, 15);
    if (mask & PNMPlaces) {
        s.writeRangedInt(c.rank + 1, 0, 31);
        s.writeRangedInt(c.firstPlace, 0, 255);
        s.writeRangedInt(c.secondPlace, 0, 255);
        s.writeRangedInt(c.thirdPlace, 0, 255);
    }
    if (mask & PNMFreeCamera) s.writeBool(c.freeCameraEnabled);
    if (mask & PNMOverheadCamera) s.writeBool(c.overheadCameraEnabled);
    if (mask & PNMInvite) s.writeUInt(c.inviteByte, 8);
    if (mask & PNMTrace) s.writeRangedInt(c.tracePlayerId + 1, 0, 65536);
    s.writeBool(c.squadLeader);
    if (mask & PNMCommander) {
        s.writeBool(c.commander);
        if (c.commander) {
            s.writeBool(c.uavReady);
            s.writeBool(c.satelliteReady);
            s.writeBool(c.hasSatellite);
            s.writeBool(c.hasArtillery);
            s.writeBool(c.hasUAV);
            s.writeUInt(unitToSteps(c.satelliteHealth, 255.0f), 8);
            s.writeUInt(unitToSteps(c.artilleryHealth, 255.0f), 8);
            s.writeUInt(unitToSteps(c.uavHealth, 255.0f), 8);
        }
    }
    s.writeBool(m_isConnected);
    if (s.getError()) {
        s.clearError();
        return false;
    }
    stats().bitsWritten += s.getWritePosition() - start;
    return true;
}

namespace playernet {

// Reads one update into `c` (a copy of the previous record); false when it is unreadable.
bool readPlayerUpdate(io::BitStream& s, PlayerSnapshot& c, std::uint32_t& mask, bool weapons,
                      IPlayerControlObject* ownVehicle) {
    if (!s.readUInt(mask, PlayerNetMaskBits)) return false;
    bool ok = true;
    if (mask & PNMAlive) ok = ok && readFlag(s, c.alive);
    if (mask & PNMSpawnGroup) ok = ok && readRanged(s, 0, 255, c.spawnGroup);
    if (mask & PNMScore) {
        ok = ok && readSigned11(s, c.score) && readRanged(s, 0, 2047, c.deaths) && readRanged(s, 0, 2047, c.kills) &&
             readSigned11(s, c.rplScore) && readRanged(s, 0, 2047, c.teamKills);
    }
    if (mask & PNMFlagHolder) ok = ok && readFlag(s, c.flagHolder);
    if (mask & PNMCallForMedic) ok = ok && readFlag(s, c.callForMedic);
    if (weapons) {
        if (mask & PNMFireCounter) {
            std::uint32_t v = 0;
            ok = ok && s.readUInt(v, 2);
            c.fireCounter = v;
        }
        for (int i = 0; ok && i < 3; ++i) {
            if (!(mask & (SlotBits[i] | PNMReload))) continue;
            PlayerWeaponSnapshot& w = c.weapons[i];
            ok = readFlag(s, w.firing);
            if (!ok || (!w.firing && !(mask & PNMReload))) continue;
            int ammo = 0;
            std::uint32_t rate = 0, heat = 0, flags = 0;
            ok = readRanged(s, 0, 63, ammo) && s.readUInt(rate, 2) && readFlag(s, w.moreThanOneMag) &&
                 readFlag(s, w.heatMode);
            if (!ok) break;
            if (w.heatMode) {
                ok = s.readUInt(heat, 8);
                w.heat = static_cast<float>(heat) / 255.0f * 10.0f;
            } else {
                ok = s.readUInt(heat, 6);
                w.heat = static_cast<float>(heat) / 63.0f;
            }
            ok = ok && s.readUInt(flags, 4);
            w.ammo = ammo - 1;
            w.fireRate = static_cast<int>(rate);
            w.flags = static_cast<int>(flags);
            // A weapon of ours that knows no heat shows none.
            IWeaponObject* own = weaponOf(ownVehicle ? ownVehicle->getActiveWeapon(i) : nullptr);
            if (own && !own->getUsesHeat()) w.heat = 0.0f;
        }
    }
    if (mask & PNMSprint) ok = ok && readFlag(s, c.sprint) && readFlag(s, c.sprintLastTick);
    if (mask & PNMPing) {
        int ping = 0;
        ok = ok && readRanged(s, 0, 1023, ping);
        c.ping = static_cast<std::uint16_t>(ping);
    }
    if (mask & PNMSpawn) ok = ok && s.readUInt(c.spawnAtTick, 32) && readFlag(s, c.manDown);
    if (mask & PNMTeam) {
        ok = ok && readRanged(s, 0, 3, c.team);
        c.team -= 1;
    }
    if (mask & PNMCamera) {
        std::uint32_t spare = 0;
        ok = ok && readRanged(s, 0, 8, c.viewMode) && s.readUInt(spare, 1);
        c.spareCamera = static_cast<std::uint8_t>(spare);
    }
    int byte = 0;
    if (mask & PNMTimeOutside) {
        ok = ok && readRanged(s, 0, 255, byte);
        c.timeOutsideWorld = static_cast<std::uint8_t>(byte);
    }
    if (mask & PNMKit) {
        ok = ok && readRanged(s, 0, 255, byte);
        c.kitAndUnlock = static_cast<std::uint8_t>(byte);
    }
    if (mask & PNMSquad) ok = ok && readRanged(s, 0, 15, c.squadId);
    if (mask & PNMPlaces) {
        ok = ok && readRanged(s, 0, 31, c.rank) && readRanged(s, 0, 255, c.firstPlace) &&
             readRanged(s, 0, 255, c.secondPlace) && readRanged(s, 0, 255, c.thirdPlace);
        c.rank -= 1;
    }
    if (mask & PNMFreeCamera) ok = ok && readFlag(s, c.freeCameraEnabled);
    if (mask & PNMOverheadCamera) ok = ok && readFlag(s, c.overheadCameraEnabled);
    if (mask & PNMInvite) {
        std::uint32_t v = 0;
        ok = ok && s.readUInt(v, 8);
        c.inviteByte = static_cast<std::uint8_t>(v);
    }
    if (mask & PNMTrace) {
        ok = ok && readRanged(s, 0, 65536, c.tracePlayerId);
        c.tracePlayerId -= 1;
    }
    ok = ok && readFlag(s, c.squadLeader);
    if (mask & PNMCommander) {
        ok = ok && readFlag(s, c.commander);
        if (ok && c.commander) {
            std::uint32_t h[3] = {};
            ok = readFlag(s, c.uavReady) && readFlag(s, c.satelliteReady) && readFlag(s, c.hasSatellite) &&
                 readFlag(s, c.hasArtillery) && readFlag(s, c.hasUAV) && s.readUInt(h[0], 8) && s.readUInt(h[1], 8) &&
                 s.readUInt(h[2], 8);
            c.satelliteHealth = static_cast<float>(h[0]) / 255.0f;
            c.artilleryHealth = static_cast<float>(h[1]) / 255.0f;
            c.uavHealth = static_cast<float>(h[2]) / 255.0f;
        }
    }
    return ok && !s.getError();
}

} // namespace playernet

bool Player::setNetUpdate(io::BitStream& s, float time, bool reset, io::BaseLineData*, int precision) {
    PlayerNetData& net = getNetData();
    const unsigned int start = s.getReadPosition();
    makeRoomForNextUpdate(reset);
    PlayerSnapshot& cur = net.snapshots[ringWrite & 3];
    const PlayerSnapshot& prev = net.snapshots[ringPrevious & 3];
    const std::uint32_t previousFireCounter = prev.fireCounter;
    if (&cur != &prev) cur = prev;
    cur.updateTime = time;

    // Read into a copy: an update that does not read whole changes nothing.
    PlayerSnapshot next = cur;
    std::uint32_t mask = 0;
    bool connected = false;
    const bool ok = readPlayerUpdate(s, next, mask, hasWeaponSection(precision), pcoOf(getWeaponVehicle())) &&
                    s.readBool(connected);
    if (!ok) {
        KZR_LOG << "read error";
        s.clearError();
        return false;
    }
    cur = next;
    stats().bitsRead += s.getReadPosition() - start;
    m_isConnected = connected;
    if (mask & PNMHealed) m_healRepairedAtTick = WorldPref::getTickCount();
    if (mask & PNMGaveAmmo) m_gaveAmmoAtTick = WorldPref::getTickCount();
    if (mask == 0) return true;

    const PlayerSnapshot& c = cur;
    if (mask & PNMAlive) setIsAlive(c.alive);
    if (mask & PNMSpawnGroup) setSpawnGroup(c.spawnGroup);
    const bool localHuman = playerManager && playerManager->getLocalHumanPlayer() == this;
    if (!localHuman) {
        unsigned int ammoMask = 0;
        for (int i = 0; i < 3; ++i) {
            if (!(mask & SlotBits[i])) continue;
            const bool firing = c.weapons[i].firing;
            if (i == 0) {
                setFiringState(firing);
                if (firing) net.ghostFiring = true;
            } else if (i == 1) {
                setAltFiringState(firing);
            } else {
                setFlareFiringState(firing);
            }
            if (firing || (mask & PNMReload)) ammoMask |= 1u << i;
        }
        if (ammoMask || (mask & PNMReload)) forceSetRemoteClientAmmo(ammoMask);
        if ((mask & PNMFireCounter) && ((c.fireCounter - previousFireCounter) & 3u) != 0) net.ghostFiring = true;
        m_fireCounter = c.fireCounter;
        if (mask & PNMSprint) {
            setSprintState(c.sprint);
            setSprintStateLastTick(c.sprintLastTick);
        }
    }
    if (mask & PNMReload) setReloadState();
    if (mask & PNMScore) {
        m_score.score = c.score;
        m_score.deaths = c.deaths;
        m_score.kills = c.kills;
        m_score.rplScore = c.rplScore;
        m_score.teamKills = c.teamKills;
    }
    if (mask & PNMFlagHolder) setFlagHolder(c.flagHolder);
    if (mask & PNMPing) setPing(c.ping);
    if (mask & PNMSpawn) {
        m_spawnAtTick = c.spawnAtTick;
        m_isManDown = c.manDown;
    }
    if (mask & PNMTeam) {
        // A new team clears the spawn group; the group the server chose in the same
        // update stands.
        setTeam(c.team);
        m_spawnGroup = c.spawnGroup;
    }
    if (mask & PNMTimeOutside) m_timeOutsideWorld = static_cast<float>(c.timeOutsideWorld);
    if (mask & PNMKit) {
        setKit(c.kitAndUnlock & 0xF);
        setChosenUnlockLevel(c.kitAndUnlock & 0xF, m_team, c.kitAndUnlock >> 4);
    }
    if (mask & PNMSquad) setSquadId(static_cast<unsigned int>(c.squadId));
    if (mask & PNMPlaces) {
        m_score.setRank(static_cast<unsigned int>(c.rank), this);
        m_score.firstPlace = c.firstPlace;
        m_score.secondPlace = c.secondPlace;
        m_score.thirdPlace = c.thirdPlace;
    }
    if (mask & PNMFreeCamera) setFreeCameraEnabled(c.freeCameraEnabled);
    if (mask & PNMOverheadCamera) setOverheadCameraEnabled(c.overheadCameraEnabled);
    if (mask & PNMInvite) m_inviteMask = c.inviteByte;
    if (mask & PNMTrace) m_tracePlayerId = c.tracePlayerId;
    m_isSquadLeader = c.squadLeader;
    if (c.commander != m_isCommander) setIsCommander(c.commander);
    if (m_isCommander) {
        m_uavReady = c.uavReady;
        m_satelliteReady = c.satelliteReady;
        net.assets.hasSatellite = c.hasSatellite;
        net.assets.hasArtillery = c.hasArtillery;
        net.assets.hasUAV = c.hasUAV;
        net.assets.satelliteHealth = c.satelliteHealth;
        net.assets.artilleryHealth = c.artilleryHealth;
        net.assets.uavHealth = c.uavHealth;
    }
    return true;
}

void Player::forceSetRemoteClientAmmo(unsigned int slotMask) {
    PlayerNetData& net = getNetData();
    IPlayerControlObject* pco = pcoOf(getWeaponVehicle());
    if (!pco) return;
    const PlayerSnapshot& c = net.snapshots[ringWrite & 3];
    for (int i = 0; i < 3; ++i) {
        if (!(slotMask & (1u << i))) continue;
        IWeaponObject* w = weaponOf(pco->getActiveWeapon(i));
        if (!w) continue;
        const PlayerWeaponSnapshot& v = c.weapons[i];
        w->setAmmoInMag(0, v.ammo);
        w->setFireRate(v.fireRate);
        if (w->getUsesHeat()) w->setHeat(v.heat);
        w->setCurrentNrOfMags(v.moreThanOneMag ? 2 : 1);
        w->setFlags(v.flags);
    }
}

} // namespace kelo::ruv::world
