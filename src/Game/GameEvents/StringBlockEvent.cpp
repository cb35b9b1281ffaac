#include "Game/GameEvents/StringBlockEvent.h"

#include <cstring>

#include "Core/Debug.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameServerAccess.h"
#include "Game/Common/StringManager.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

StringBlockEvent::StringBlockEvent(const void* data, unsigned char length) {
    if (length >= 64) {
        KZR_ERROR << " Data out of range";
        return;
    }
    m_length = length;
    if (length) std::memcpy(m_data, data, length);
}

bool StringBlockEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeBool(m_header);
    if (m_header) {
        stream->writeUInt(m_blockSize, 8);
    } else {
        stream->writeUInt(m_length, 8);
        if (m_length) stream->writeBits(m_data, m_length * 8u);
    }
    return finish(stream);
}

bool StringBlockEvent::deSerialize(io::BitStream* stream) {
    stream->readBool(m_header);
    std::uint32_t v = 0;
    stream->readUInt(v, 8);
    if (m_header) {
        m_blockSize = static_cast<std::uint8_t>(v);
        if (v < StringTrailerSize) {
            finish(stream);
            return false;
        }
    } else {
        if (v > sizeof(m_data)) {
            finish(stream);
            return false;
        }
        m_length = static_cast<std::uint8_t>(v);
        if (v) stream->readBits(m_data, v * 8u);
    }
    return finish(stream);
}

bool StringBlockEvent::executeServer(int connection) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    IClientConnection* c = server->getConnection(connection);
    if (!c) return true;
    IStringManager* m = c->getStringManager();
    if (!m) return true;
    if (m_header)
        m->newStringDataBlock(m_blockSize);
    else
        m->addStringDataChunk(m_data, m_length, false);
    return true;
}

} // namespace kelo::ruv
