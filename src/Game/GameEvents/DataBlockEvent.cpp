#include "Game/GameEvents/DataBlockEvent.h"

#include <cstring>

#include "Core/Debug.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/DataBlockManager.h"
#include "Game/Common/GameServerAccess.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

DataBlockEvent::DataBlockEvent(const void* data, unsigned int length) {
    if (length >= 64) {
        KZR_ERROR << " Data out of range";
        return;
    }
    m_length = static_cast<std::uint8_t>(length);
    if (length) std::memcpy(m_data, data, length);
}

bool DataBlockEvent::serialize(io::BitStream* stream) {
    writeTypeId(stream);
    stream->writeBool(m_header);
    if (m_header) {
        stream->writeUInt(m_blockSize, 32);
        stream->writeUInt(m_blockType, 32);
    } else {
        stream->writeUInt(m_length, 8);
        if (m_length) stream->writeBits(m_data, m_length * 8u);
    }
    return finish(stream);
}

bool DataBlockEvent::deSerialize(io::BitStream* stream) {
    stream->readBool(m_header);
    if (m_header) {
        stream->readUInt(m_blockSize, 32);
        stream->readUInt(m_blockType, 32);
        if (m_blockSize > MaxReceivedDataBlockSize) {
            finish(stream);
            return false;
        }
    } else {
        std::uint32_t length = 0;
        stream->readUInt(length, 8);
        if (length > sizeof(m_data)) {
            finish(stream);
            return false;
        }
        m_length = static_cast<std::uint8_t>(length);
        if (length) stream->readBits(m_data, length * 8u);
    }
    return finish(stream);
}

bool DataBlockEvent::executeServer(int connection) {
    IGameServer* server = getGameServer();
    if (!server) return false;
    IClientConnection* c = server->getConnection(connection);
    if (!c) return true;
    IDataBlockManager* m = c->getDataBlockManager();
    if (!m) return true;
    if (m_header)
        m->newDataBlock(m_blockType, m_blockSize);
    else
        m->addDataChunk(m_data, m_length);
    return true;
}

} // namespace kelo::ruv
