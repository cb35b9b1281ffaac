// A spawn group's replicated state: every client keeps a copy of every group (a static
// ghost) and receives the fields that changed.
//
// Layout (least significant bit first; docs/rule-network-state.md): mask 6, then for its
// set bits: has spawn points 1 (0x10), team 4 (0x02, its low 4 bits), active 1 (0x04),
// only for AI 1 (0x08), x 8 and z 8 (0x01, quantised over the world's size), squad + 1
// in 8 bits (0x20, so -1 travels as 0).
#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroupNetState.h"
#include "IO/BitStream.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv {

namespace spawngroupnet {

io::RegistredNetworkStats& stats() {
    static io::RegistredNetworkStats s("SpawnGroup", Vec3(255.0f, 100.0f, 255.0f));
    return s;
}

// The position of a quantised byte pair over the world's size (height 0).
Vec3 dequantise(std::uint8_t x, std::uint8_t z) {
    const int sizeX = settings ? settings->intGet("GLSWorldSizeX", 0) : 0;
    const int sizeZ = settings ? settings->intGet("GLSWorldSizeZ", 0) : 0;
    return Vec3(static_cast<float>(x) / 255.0f * static_cast<float>(sizeX) - static_cast<float>(sizeX / 2), 0.0f,
                static_cast<float>(z) / 255.0f * static_cast<float>(sizeZ) - static_cast<float>(sizeZ / 2));
}

} // namespace spawngroupnet

using namespace spawngroupnet;

void SpawnGroup::init(void*) {
    if (!m_netRecords) m_netRecords = std::make_unique<SpawnGroupNetRecord[]>(4);
    m_netIndex = 0;
    SpawnGroupNetRecord& r = m_netRecords[0];
    r.hasSpawnPoints = m_hasSpawnPoints;
    r.team = getTeam();
    r.active = getActive(false);
    r.onlyForAI = m_onlyForAI;
    r.squad = m_squad;
    getUnsignedWorldPosition(&r.x, &r.z);
}

void SpawnGroup::updateStateMask(unsigned int* maskOut) {
    if (!m_netRecords) init(nullptr);
    const int previous = m_netIndex;
    m_netIndex = (m_netIndex + 1) % 4;
    SpawnGroupNetRecord& cur = m_netRecords[m_netIndex];
    const SpawnGroupNetRecord& prev = m_netRecords[previous];
    cur.hasSpawnPoints = m_hasSpawnPoints;
    cur.team = getTeam();
    cur.active = getActive(false);
    cur.onlyForAI = m_onlyForAI;
    cur.squad = getSquad();
    getUnsignedWorldPosition(&cur.x, &cur.z);
    unsigned int mask = maskOut ? *maskOut : 0;
    if (cur.team != prev.team) mask |= SGMTeam;
    if (cur.active != prev.active) mask |= SGMActive;
    if (cur.onlyForAI != prev.onlyForAI) mask |= SGMOnlyForAI;
    if (cur.hasSpawnPoints != prev.hasSpawnPoints) mask |= SGMHasSpawnPoints;
    if (cur.x != prev.x || cur.z != prev.z) mask |= SGMPosition;
    if (cur.squad != prev.squad) mask |= SGMSquad;
    if (maskOut) *maskOut = mask;
}

bool SpawnGroup::getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int) {
    if (!m_netRecords) init(nullptr);
    const unsigned int start = s.getWritePosition();
    const SpawnGroupNetRecord& r = m_netRecords[m_netIndex];
    mask &= (1u << SpawnGroupNetMaskBits) - 1;
    s.writeUInt(mask, SpawnGroupNetMaskBits);
    if (mask & SGMHasSpawnPoints) s.writeBool(r.hasSpawnPoints);
    if (mask & SGMTeam) s.writeUInt(static_cast<std::uint32_t>(r.team) & 0xFu, 4);
    if (mask & SGMActive) s.writeBool(r.active);
    if (mask & SGMOnlyForAI) s.writeBool(r.onlyForAI);
    if (mask & SGMPosition) {
        s.writeUInt(r.x, 8);
        s.writeUInt(r.z, 8);
    }
    if (mask & SGMSquad) s.writeUInt(static_cast<std::uint32_t>(r.squad + 1) & 0xFFu, 8);
    if (s.getError()) {
        s.clearError();
        return false;
    }
    stats().bitsWritten += s.getWritePosition() - start;
    return true;
}

bool SpawnGroup::setNetUpdate(io::BitStream& s, float, bool reset, io::BaseLineData*, int) {
    if (!m_netRecords) init(nullptr);
    const unsigned int start = s.getReadPosition();
    makeRoomForNextUpdate(reset);
    SpawnGroupNetRecord& cur = m_netRecords[ringWrite & 3];
    const SpawnGroupNetRecord& prev = m_netRecords[ringPrevious & 3];
    if (&cur != &prev) cur = prev;

    // Read into a copy: an update that does not read whole changes nothing.
    SpawnGroupNetRecord next = cur;
    std::uint32_t mask = 0, v = 0;
    bool ok = s.readUInt(mask, SpawnGroupNetMaskBits);
    if (ok && (mask & SGMHasSpawnPoints)) ok = s.readBool(next.hasSpawnPoints);
    if (ok && (mask & SGMTeam)) {
        ok = s.readUInt(v, 4);
        next.team = static_cast<std::int32_t>(v);
    }
    if (ok && (mask & SGMActive)) ok = s.readBool(next.active);
    if (ok && (mask & SGMOnlyForAI)) ok = s.readBool(next.onlyForAI);
    if (ok && (mask & SGMPosition)) {
        std::uint32_t x = 0, z = 0;
        ok = s.readUInt(x, 8) && s.readUInt(z, 8);
        next.x = static_cast<std::uint8_t>(x);
        next.z = static_cast<std::uint8_t>(z);
    }
    if (ok && (mask & SGMSquad)) {
        ok = s.readUInt(v, 8);
        next.squad = static_cast<std::int32_t>(v) - 1;
    }
    if (!ok || s.getError()) {
        KZR_LOG << "Spawn group " << m_groupId << ": read error";
        s.clearError();
        return false;
    }
    cur = next;
    stats().bitsRead += s.getReadPosition() - start;
    if (mask == 0) return true;
    if (mask & SGMHasSpawnPoints) m_hasSpawnPoints = cur.hasSpawnPoints;
    if (mask & SGMTeam) setTeam(cur.team);
    if (mask & SGMActive) setActive(cur.active);
    if (mask & SGMOnlyForAI) m_onlyForAI = cur.onlyForAI;
    if (mask & SGMPosition) setPos(dequantise(cur.x, cur.z));
    if (mask & SGMSquad) setSquad(cur.squad);
    return true;
}

} // namespace kelo::ruv
