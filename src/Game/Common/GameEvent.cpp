#include "Game/Common/GameEvent.h"

#include "Core/Debug.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

GameEventRegistry gameEventRegistry;
const std::string UnknownEventName = "Unknown event";
std::int32_t GameEvent::s_lastStreamError = 0;

bool GameEvent::writeTypeId(io::BitStream* stream) const {
    const unsigned int bits = gameEventRegistry.getTypeIdBits();
    if (bits == 0) return true;
    return stream->writeUInt(getType(), bits);
}

bool GameEvent::finish(io::BitStream* stream) {
    if (stream->getError()) {
        s_lastStreamError = stream->getErrorCode();
        stream->clearError();
        return false;
    }
    return true;
}

bool GameEventRegistry::registerEventMaker(unsigned int id, const std::string& name, IGameEventMaker* maker) {
    // A program that registers one id twice is broken: the report ends the process.
    if (m_makers.count(id)) KZR_ERROR << "attempting to register an already registred type" << id;
    m_makers.emplace(id, maker);
    m_names.emplace(id, name);
    if (static_cast<std::int64_t>(id) > m_highestId) {
        m_highestId = static_cast<std::int32_t>(id);
        m_typeIdBits = typeIdBitsFor(id);
    }
    return true;
}

IGameEventMaker* GameEventRegistry::getEventMaker(unsigned int id) const {
    auto it = m_makers.find(id);
    return it == m_makers.end() ? nullptr : it->second;
}

const std::string& GameEventRegistry::getEventName(unsigned int id) const {
    auto it = m_names.find(id);
    return it == m_names.end() ? UnknownEventName : it->second;
}

} // namespace kelo::ruv
