#include "Game/Common/StandIn/GhostManager.h"

#include "IO/BitStream.h"

namespace kelo::ruv {

bool GhostManager::processReceivedPacket(io::BitStream* stream) {
    std::uint32_t present = 0;
    if (!stream->readUInt(present, 1) || present != 0) {
        stream->clearError();
        m_error = SMEMalformed;
        return false;
    }
    m_bitsRead = 1;
    return true;
}

unsigned int GhostManager::transmit(io::BitStream* stream, PacketStatus&, unsigned int) {
    if (!stream->writeUInt(0, 1)) {
        m_error = SMEWriteFailed;
        return 0;
    }
    m_bitsWritten = 1;
    return 1;
}

} // namespace kelo::ruv
