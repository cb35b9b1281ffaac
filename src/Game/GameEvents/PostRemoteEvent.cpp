#include "Game/GameEvents/PostRemoteEvent.h"

#include <cstring>

#include "Core/Debug.h"
#include "Scene/Object/IPlayerManager.h"
#include "IO/BitStream.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

StaticRemoteEvent PostRemoteEvent::m_event;

OwningRemoteEvent::OwningRemoteEvent(unsigned int id, const void* data, unsigned int length, int source)
    : RemoteEvent(id, nullptr, source) {
    if (data && length) std::memcpy(m_copy, data, length < sizeof(m_copy) ? length : sizeof(m_copy));
    setEvent(id, m_copy);
}

void PostRemoteEvent::init(EventCategory category, unsigned int id, const void* data, unsigned int length,
                           float delay) {
    m_category = category;
    m_eventId = id;
    m_delay = delay;
    if (length > MaxRemoteEventData) {
        KZR_LOG << "PostRemoteEvent of " << length << " bytes refused (at most " << MaxRemoteEventData << ")";
        m_refused = true;
        return;
    }
    m_length = static_cast<std::uint8_t>(length);
    if (data && length) std::memcpy(m_data, data, length);
}

PostRemoteEvent::PostRemoteEvent(EventCategory category, unsigned int id, bool runLocally, const void* data,
                                 unsigned int length, float delay) {
    init(category, id, data, length, delay);
    if (runLocally && !m_refused) executeClient();
}

PostRemoteEvent::PostRemoteEvent(EventCategory category, unsigned int id, int player, const void* data,
                                 unsigned int length, float delay) {
    init(category, id, data, length, delay);
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (local && local->getId() == player && !m_refused) executeClient();
}

bool PostRemoteEvent::serialize(io::BitStream* stream) {
    if (m_refused) return false;
    writeTypeId(stream);
    stream->writeUInt(static_cast<std::uint32_t>(m_category) & 0xFu, 4);
    stream->writeUInt(m_eventId, 32);
    stream->writeFloat(m_delay);
    stream->writeUInt(m_length, 8);
    if (m_length) stream->writeBits(m_data, m_length * 8u);
    return finish(stream);
}

bool PostRemoteEvent::deSerialize(io::BitStream* stream) {
    std::memset(m_data, 0, sizeof(m_data));
    std::uint32_t category = 0, length = 0;
    stream->readUInt(category, 4);
    stream->readUInt(m_eventId, 32);
    stream->readFloat(m_delay);
    stream->readUInt(length, 8);
    if (length > MaxRemoteEventData) {
        finish(stream);
        return false;
    }
    m_category = static_cast<EventCategory>(category);
    m_length = static_cast<std::uint8_t>(length);
    if (length) stream->readBits(m_data, length * 8u);
    return finish(stream);
}

bool PostRemoteEvent::isClientRequest(EventCategory category, unsigned int id) {
    if (category != EC_Network) return false;
    switch (id) {
    case NEClientLoaded:
    case NEWorldStateReceived:
    case NEResetConfirmed:
    case NESelectSpawnGroup:
    case NESelectTeam:
    case NESelectKit:
    case NESuicide:
    case NERemoteConsoleCommand: return true;
    default: return false;
    }
}

void PostRemoteEvent::post(EventCategory category, unsigned int id, int source, float delay) {
    if (!eventManager || !isValidEventCategory(category)) return;
    if (delay > 0.0f || m_event.m_inUse) {
        // A delayed node outlives this event, and a listener may post a remote event while
        // the shared node is being dispatched: both get a node of their own with a copy.
        eventManager->postEvent(category, new OwningRemoteEvent(id, m_data, m_length, source), delay);
        return;
    }
    m_event.setEvent(id, m_data);
    m_event.setSource(source);
    m_event.m_inUse = true;
    eventManager->postEvent(category, &m_event, 0.0f);
    m_event.m_inUse = false;
}

bool PostRemoteEvent::executeServer(int connection) {
    if (connection >= 0) {
        if (!isClientRequest(m_category, m_eventId)) return true; // not a client's to send
        post(m_category, m_eventId, connection, 0.0f);            // a client's delay is not trusted
        return true;
    }
    post(m_category, m_eventId, connection, m_delay);
    return true;
}

bool PostRemoteEvent::executeClient() {
    post(m_category, m_eventId, -1, m_delay);
    return true;
}

void PostRemoteEvent::eventReceivedByRemote(void* context) {
    if (m_category != EC_Network || m_eventId != NEEndOfRoundGuard || !context) return;
    post(EC_Network, NEEndOfRoundGuard, *static_cast<int*>(context), 0.0f);
}

} // namespace kelo::ruv
