#include "Game/Common/PlayerActionManager.h"

#include "Core/Debug.h"
#include "IO/BitStream.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

PlayerActionManager::PlayerActionManager() {
    for (PlayerAction& a : m_window) a = neutralPlayerAction(0);
}

IBase* PlayerActionManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IStreamManager) return this;
    return nullptr;
}

bool PlayerActionManager::add(PlayerAction& action) {
    if (m_windowCount == 3) {
        m_window[0] = m_window[1];
        m_window[1] = m_window[2];
        m_windowCount = 2;
    }
    m_window[m_windowCount++] = action;
    return true;
}

unsigned int PlayerActionManager::transmit(io::BitStream* stream, PacketStatus& status, unsigned int budget) {
    const unsigned int start = stream->getBitSize();
    if (!m_player) {
        stream->writeUInt(0, 1);
        m_bitsWritten = stream->getBitSize() - start;
        return m_bitsWritten;
    }
    const unsigned int oldLimit = stream->getWriteLimit();
    if (budget != 0) {
        const std::uint64_t capped = static_cast<std::uint64_t>(start) + budget;
        if (oldLimit == 0 || capped < oldLimit) stream->setWriteLimit(static_cast<unsigned int>(capped));
    }
    io::BSPosition header;
    stream->getPosition(header);
    stream->setRollbackPoint();
    if (!stream->skipBits(14)) {
        stream->rollback();
        stream->setWriteLimit(oldLimit);
        stream->writeUInt(0, 1);
        m_bitsWritten = stream->getBitSize() - start;
        return m_bitsWritten;
    }
    stream->clearRollbackPoint();
    if (m_windowCount == 0) {
        stream->setWritePositionRaw(start);
        stream->setBitSize(start);
        stream->writeUInt(0, 1);
    } else {
        const std::int32_t first = m_window[0].index;
        const std::uint32_t magnitude =
            first < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(first)) : static_cast<std::uint32_t>(first);
        stream->writeUInt(first < 0 ? 1u : 0u, 1);
        stream->writeUInt(magnitude & 0x7FFFFFFFu, 31);
        for (int k = 0; k < m_windowCount; ++k) {
            if (!m_window[k].writeToStream(stream) || stream->getError()) {
                KZR_ERROR << "PlayerActionManager failed to write stream size " << stream->getByteSize()
                          << " numNewActions " << k;
                m_error = SMEWriteFailed;
                if (budget != 0) stream->setWriteLimit(oldLimit);
                return 0;
            }
        }
        status.managerMask |= 1u << (m_streamManagerId & 31);
        stream->setWritePosition(header);
        stream->writeUInt(1, 1);
        stream->writeUInt(static_cast<std::uint32_t>(m_windowCount), 4);
        stream->writeUInt(m_interpolationTime & 0x1FFu, 9);
        stream->resetWritePosition();
    }
    if (budget != 0) stream->setWriteLimit(oldLimit);
    m_bitsWritten = stream->getBitSize() - start;
    return m_bitsWritten;
}

bool PlayerActionManager::processReceivedPacket(io::BitStream* stream) {
    const unsigned int start = stream->getReadPosition();
    std::uint32_t header = 0;
    if (!stream->readUInt(header, 1)) {
        stream->clearError();
        m_error = SMEMalformed;
        return false;
    }
    if (header != 1) return true;
    // Count (4 bits) and interpolation time (9 bits) in one field.
    if (!stream->readUInt(header, 13) || (header & 15u) > MaxReceivedActions) {
        // More actions than the store holds: a conforming sender sends three.
        stream->clearError();
        m_error = SMEMalformed;
        return false;
    }
    const std::uint32_t count = header & 15u;
    m_interpolationTime = header >> 4;
    if (m_player) m_player->setInterpolationTime(m_interpolationTime);
    std::int64_t first = 0;
    if (count > 0) {
        std::uint32_t index = 0; // sign in bit 0, magnitude above it
        if (!stream->readUInt(index, 32)) {
            stream->clearError();
            m_error = SMEMalformed;
            return false;
        }
        const std::int64_t magnitude = index >> 1;
        first = (index & 1u) ? -magnitude : magnitude;
    }
    int fresh = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        // Index arithmetic in 64 bits: first + k must not pass the largest index.
        const std::int64_t index = first + k;
        if (index > INT32_MAX) {
            m_error = SMEMalformed;
            return false;
        }
        if (index <= m_lastReceivedIndex) {
            // Already passed on: only its length matters.
            if (stream->getBitsLeft() < PlayerAction::WireBits) {
                m_error = SMEMalformed;
                return false;
            }
            stream->setReadPosition(stream->getReadPosition() + PlayerAction::WireBits);
            continue;
        }
        if (!m_received[fresh].readFromStream(stream)) {
            m_error = SMEMalformed;
            return false;
        }
        m_received[fresh++].index = static_cast<std::int32_t>(index);
    }
    if (fresh > 0) processRcvdPlayerActions(fresh);
    m_bitsRead = stream->getReadPosition() - start;
    return true;
}

bool PlayerActionManager::processRcvdPlayerActions(int count) {
    if (count == 0) return false;
    // Without a player the actions have nowhere to go: they are dropped.
    ActionBuffer* buffer = m_player ? m_player->getActionBuffer() : nullptr;
    if (!buffer) return true;
    for (int k = 0; k < count && k < MaxReceivedActions; ++k) {
        if (m_received[k].index > m_lastReceivedIndex) {
            m_lastReceivedIndex = m_received[k].index;
            buffer->pushBack(m_received[k]);
        }
    }
    return true;
}

} // namespace kelo::ruv
