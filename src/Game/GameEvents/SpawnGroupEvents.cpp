#include "Game/GameEvents/SpawnGroupEvents.h"

#include <cmath>

#include "Game/GameEvents/EventSupport.h"
#include "Game/GameLogic/ISpawnManager.h"

namespace kelo::ruv {

CreateSpawnGroupEvent::CreateSpawnGroupEvent(int groupId, unsigned short networkId, int team, bool active,
                                             bool aiOnly, bool hasSpawnPoints, unsigned char x, unsigned char z)
    : m_groupId(static_cast<std::uint8_t>(groupId)), m_team(team), m_active(active), m_aiOnly(aiOnly),
      m_hasSpawnPoints(hasSpawnPoints), m_x(x), m_z(z), m_networkId(networkId) {}

unsigned char CreateSpawnGroupEvent::quantise(float c, int size) {
    const int half = size / 2;
    if (!(c <= static_cast<float>(half))) return 255; // also a coordinate that is not a number
    if (c < static_cast<float>(-half)) return 0;
    if (half <= 0) return 0;
    const float v = (c + static_cast<float>(half)) / static_cast<float>(2 * half) * 255.0f;
    return static_cast<unsigned char>(v >= 255.0f ? 255 : static_cast<int>(v));
}

float CreateSpawnGroupEvent::unquantise(unsigned char b, int size) {
    return static_cast<float>(b) / 255.0f * static_cast<float>(size) - static_cast<float>(size / 2);
}

bool CreateSpawnGroupEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_groupId, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_team) & 0xFu, 4);
    s->writeBool(m_active);
    s->writeBool(m_aiOnly);
    s->writeBool(m_hasSpawnPoints);
    s->writeUInt(m_x, 8);
    s->writeUInt(m_z, 8);
    s->writeUInt(m_networkId, 16);
    return finish(s);
}

bool CreateSpawnGroupEvent::deSerialize(io::BitStream* s) {
    std::uint32_t group = 0, team = 0, x = 0, z = 0, net = 0;
    s->readUInt(group, 8);
    s->readUInt(team, 4);
    s->readBool(m_active);
    s->readBool(m_aiOnly);
    s->readBool(m_hasSpawnPoints);
    s->readUInt(x, 8);
    s->readUInt(z, 8);
    s->readUInt(net, 16);
    m_groupId = static_cast<std::uint8_t>(group);
    m_team = static_cast<std::int32_t>(team);
    m_x = static_cast<std::uint8_t>(x);
    m_z = static_cast<std::uint8_t>(z);
    m_networkId = static_cast<std::uint16_t>(net);
    return finish(s);
}

// A client game with a spawn manager creates the group (this program runs none).
bool CreateSpawnGroupEvent::executeClient() {
    if (!spawnManager || eventsupport::isGameServer()) return false;
    spawnManager->createClientSpawnGroup(m_groupId, m_networkId, m_team, m_active, m_aiOnly, m_hasSpawnPoints, m_x,
                                         m_z);
    return true;
}

bool RemoveSpawnGroupEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_groupId, 8);
    s->writeUInt(m_networkId, 16);
    return finish(s);
}

bool RemoveSpawnGroupEvent::deSerialize(io::BitStream* s) {
    std::uint32_t group = 0, net = 0;
    s->readUInt(group, 8);
    s->readUInt(net, 16);
    m_groupId = static_cast<std::uint8_t>(group);
    m_networkId = static_cast<std::uint16_t>(net);
    return finish(s);
}

bool RemoveSpawnGroupEvent::executeClient() {
    if (!spawnManager || eventsupport::isGameServer()) return false;
    spawnManager->removeClientSpawnGroup(m_groupId);
    return true;
}

} // namespace kelo::ruv
