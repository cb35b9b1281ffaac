#include "Game/GameEvents/ObjectEvents.h"

#include <cmath>

#include "Core/Debug.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Game/Common/NetworkManager.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {

constexpr float ZeroLimit = 1.1920929e-7f;

void writeVec3(io::BitStream* s, const Vec3& v) {
    s->writeFloat(v.x);
    s->writeFloat(v.y);
    s->writeFloat(v.z);
}

Vec3 readVec3(io::BitStream* s) {
    Vec3 v;
    s->readFloat(v.x);
    s->readFloat(v.y);
    s->readFloat(v.z);
    return v;
}

std::uint16_t read16(io::BitStream* s) {
    std::uint32_t v = 0;
    s->readUInt(v, 16);
    return static_cast<std::uint16_t>(v);
}

std::uint8_t read8(io::BitStream* s) {
    std::uint32_t v = 0;
    s->readUInt(v, 8);
    return static_cast<std::uint8_t>(v);
}

void confirmOn(void* context, unsigned short networkId) {
    if (game && context) game->confirmGhost(*static_cast<int*>(context), networkId);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CreateObjectEvent

CreateObjectEvent::CreateObjectEvent(unsigned int templateId, unsigned short networkId, int team,
                                     const Vec3& position, const Vec3& rotation)
    : m_templateId(templateId), m_networkId(networkId), m_position(position), m_rotation(rotation), m_team(team) {}

CreateObjectEvent::CreateObjectEvent(unsigned int templateId, unsigned short networkId, unsigned int count, int team)
    : m_templateId(templateId), m_networkId(networkId), m_team(team), m_count(count) {}

bool CreateObjectEvent::isZero(const Vec3& v) {
    return std::fabs(v.x) <= ZeroLimit && std::fabs(v.y) <= ZeroLimit && std::fabs(v.z) <= ZeroLimit;
}

bool CreateObjectEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_networkId, 16);
    writeInRange(s, m_team, MaxTeam, 2);
    s->writeUInt(m_templateId, 32);
    const bool many = m_count != 1;
    s->writeBool(many);
    if (many) {
        writeInRange(s, static_cast<int>(m_count > MaxCount ? MaxCount + 1 : m_count), MaxCount, 8);
    } else {
        const bool hasPosition = !isZero(m_position), hasRotation = !isZero(m_rotation);
        s->writeBool(hasPosition);
        if (hasPosition) writeVec3(s, m_position);
        s->writeBool(hasRotation);
        if (hasRotation) writeVec3(s, m_rotation);
    }
    return finish(s);
}

bool CreateObjectEvent::deSerialize(io::BitStream* s) {
    std::uint32_t team = 0;
    m_networkId = read16(s);
    s->readUInt(team, 2);
    s->readUInt(m_templateId, 32);
    m_team = static_cast<std::int32_t>(team);
    m_position = m_rotation = Vec3();
    bool many = false;
    s->readBool(many);
    if (many) {
        m_count = read8(s);
    } else {
        m_count = 1;
        bool has = false;
        s->readBool(has);
        if (has) m_position = readVec3(s);
        s->readBool(has);
        if (has) m_rotation = readVec3(s);
    }
    return finish(s);
}

// The client game creates objects; this program has none.
bool CreateObjectEvent::executeClient() { return false; }

void CreateObjectEvent::eventReceivedByRemote(void* context) { confirmOn(context, m_networkId); }

// ---------------------------------------------------------------------------------------
// CreateKitEvent

CreateKitEvent::CreateKitEvent(unsigned int templateId, unsigned short networkId, int creationIndex, int unlockLevel,
                               const Vec3& position)
    : m_templateId(templateId), m_networkId(networkId), m_position(position), m_creationIndex(creationIndex),
      m_unlockLevel(unlockLevel) {}

bool CreateKitEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_templateId, 32);
    s->writeUInt(m_networkId, 16);
    writeVec3(s, m_position);
    writeInRange(s, m_creationIndex, MaxCreationIndex, 4);
    // Level + 1: 0 on the wire is none (-1).
    writeInRange(s, m_unlockLevel + 1, MaxUnlockLevel + 1, 4);
    return finish(s);
}

bool CreateKitEvent::deSerialize(io::BitStream* s) {
    std::uint32_t index = 0, level = 0;
    s->readUInt(m_templateId, 32);
    m_networkId = read16(s);
    m_position = readVec3(s);
    s->readUInt(index, 4);
    s->readUInt(level, 4);
    m_creationIndex = static_cast<std::int32_t>(index);
    m_unlockLevel = static_cast<std::int32_t>(level) - 1;
    return finish(s);
}

bool CreateKitEvent::executeClient() { return false; }

void CreateKitEvent::eventReceivedByRemote(void* context) { confirmOn(context, m_networkId); }

// ---------------------------------------------------------------------------------------
// DestroyObjectEvent, EnterVehicleEvent, ExitVehicleEvent

bool DestroyObjectEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_networkId, 16);
    return finish(s);
}

bool DestroyObjectEvent::deSerialize(io::BitStream* s) {
    m_networkId = read16(s);
    return finish(s);
}

bool DestroyObjectEvent::executeClient() { return false; }

bool EnterVehicleEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_vehicle, 16);
    s->writeBool(m_ownSoldier);
    return finish(s);
}

bool EnterVehicleEvent::deSerialize(io::BitStream* s) {
    m_player = read8(s);
    m_vehicle = read16(s);
    s->readBool(m_ownSoldier);
    return finish(s);
}

bool EnterVehicleEvent::executeClient() { return false; }

bool ExitVehicleEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_player, 8);
    s->writeBool(m_dead);
    return finish(s);
}

bool ExitVehicleEvent::deSerialize(io::BitStream* s) {
    m_player = read8(s);
    s->readBool(m_dead);
    return finish(s);
}

bool ExitVehicleEvent::executeClient() { return false; }

// ---------------------------------------------------------------------------------------
// HandleDropEvent, HandlePickupEvent

bool HandleDropEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_item, 16);
    s->writeUInt(m_holder, 16);
    writeVec3(s, m_position);
    return finish(s);
}

bool HandleDropEvent::deSerialize(io::BitStream* s) {
    m_player = read8(s);
    m_item = read16(s);
    m_holder = read16(s);
    m_position = readVec3(s);
    return finish(s);
}

// A client's game logic moves the item; the server's did it before sending.
bool HandleDropEvent::executeClient() { return false; }

bool HandlePickupEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_player, 8);
    s->writeUInt(m_item, 16);
    s->writeUInt(m_picker, 16);
    return finish(s);
}

bool HandlePickupEvent::deSerialize(io::BitStream* s) {
    m_player = read8(s);
    m_item = read16(s);
    m_picker = read16(s);
    return finish(s);
}

bool HandlePickupEvent::executeClient() { return false; }

// ---------------------------------------------------------------------------------------
// AmbientEffectAreaEvent

AmbientEffectAreaEvent::AmbientEffectAreaEvent(world::IAmbientEffectArea* area, int effectIndex,
                                               const Vec3& position, unsigned short object)
    : m_position(position), m_effectIndex(static_cast<std::uint8_t>(effectIndex)), m_area(area) {
    if (!area) return;
    m_areaId = area->getId();
    m_object = area->getAllowsObjectTie() ? object : 0;
}

bool AmbientEffectAreaEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(static_cast<std::uint32_t>(m_areaId) & 0xFFFFu, 16);
    s->writeUInt(m_effectIndex, 8);
    s->writeUInt(m_object, 16);
    writeVec3(s, m_position);
    return finish(s);
}

bool AmbientEffectAreaEvent::deSerialize(io::BitStream* s) {
    m_areaId = read16(s);
    m_effectIndex = read8(s);
    m_object = read16(s);
    if (world::ambientEffectAreaManager)
        m_area = world::ambientEffectAreaManager->getAreaFromId(m_areaId);
    else
        KZR_LOG << "Ambienteffectareamanager not found.";
    m_position = readVec3(s);
    return finish(s);
}

bool AmbientEffectAreaEvent::executeClient() {
    if (!m_area) return true;
    world::IObject* tied = m_object && game ? game->getObjectFromNetworkableId(m_object) : nullptr;
    m_area->playEffect(m_position, m_effectIndex, tied);
    return true;
}

} // namespace kelo::ruv
