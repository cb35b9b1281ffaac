#include "Game/Common/GameEventManager.h"

#include "Core/Debug.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

GameEventManager::GameEventManager(bool discard) : m_discard(discard) {}

GameEventManager::~GameEventManager() {
    reset();
    while (!m_unconfirmed.empty()) {
        EventSaveQueueEntry e = m_unconfirmed.pop_front();
        recycle(e.events);
    }
    while (!m_resendQueue.empty()) {
        EventSaveQueueEntry e = m_resendQueue.pop_front();
        recycle(e.events);
    }
    while (!m_receiveQueue.empty()) m_receiveQueue.pop_front()->release();
}

IBase* GameEventManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IStreamManager) return this;
    return nullptr;
}

GameEventManager::EventList GameEventManager::takeList() {
    if (m_spareLists.empty()) return EventList();
    EventList l = std::move(m_spareLists.back());
    m_spareLists.pop_back();
    return l;
}

void GameEventManager::recycle(EventList& list) {
    for (GameEvent* e : list) e->release();
    list.clear();
    if (list.capacity() != 0 && m_spareLists.size() < 64) m_spareLists.push_back(std::move(list));
}

void GameEventManager::reset() {
    while (!m_sendQueue.empty()) m_sendQueue.pop_front()->release();
    for (int i = 0; i < 32; ++i) {
        recycle(m_parked[i]);
        recycle(m_confirmed[i]);
    }
    m_parkedMask = 0;
    m_nextBlock = 0;
    m_nextExpectedBlock = 0;
    m_nextSendSequence = 0;
    m_nextReceiveSequence = 0;
    m_eventsSent = 0;
    m_eventsReceived = 0;
}

bool GameEventManager::addEvent(GameEvent* event) {
    if (m_discard) {
        if (event) event->release();
        return true;
    }
    return addEventToSendQueue(event);
}

bool GameEventManager::addEventToSendQueue(GameEvent* event) {
    if (!event) return false;
    event->setSequenceNumber(static_cast<std::int32_t>(m_nextSendSequence++));
    m_sendQueue.push_back(event); // the caller's reference passes to the queue
    return true;
}

SmartPtr<GameEvent> GameEventManager::getNextRcvdEvent() {
    if (m_receiveQueue.empty()) return SmartPtr<GameEvent>();
    return SmartPtr<GameEvent>::adopt(m_receiveQueue.pop_front());
}

int GameEventManager::getNumUnconfirmed() const {
    return static_cast<int>(((m_nextBlock & 31u) - m_lastConfirmedBlockIndex) & 31u);
}

GameEventManager::WriteResult GameEventManager::writeGameEvent(io::BitStream* stream, GameEvent* event) {
    stream->setRollbackPoint();
    const unsigned int start = stream->getWritePosition();
    GameEvent::setLastStreamError(0);
    if (!event->serialize(stream)) {
        stream->rollback();
        // Lack of room is no fault: the event waits for a later payload. Anything else (a
        // value out of its range, an event that refuses to write) never writes.
        return GameEvent::getLastStreamError() == io::BitStream::BSE_WriteOverflow ? WRNoRoom : WRFailed;
    }
    stream->clearRollbackPoint();
    event->logInfo(true, m_connectionId);
    const unsigned int bits = stream->getWritePosition() - start;
    if (bits > MaximumGameEventSize) {
        KZR_LOG << "bitSize > (uint)MaximumGameEventSize" << "Event of type " << event->getType() << " size is too big"
                << bits;
        stream->setWritePositionRaw(start);
        stream->setBitSize(start);
        return WRFailed;
    }
    return WRWritten;
}

unsigned int GameEventManager::transmit(io::BitStream* stream, PacketStatus& status, unsigned int budget) {
    if (m_resendQueue.empty() && m_sendQueue.empty()) {
        // Nothing to say: the single 0 bit (the connection always leaves room for it).
        const unsigned int start = stream->getBitSize();
        stream->writeUInt(0, 1);
        m_bitsWritten = stream->getBitSize() - start;
        return m_bitsWritten;
    }
    const unsigned int oldLimit = stream->getWriteLimit();
    const unsigned int start = stream->getBitSize();
    if (budget != 0) {
        const std::uint64_t capped = static_cast<std::uint64_t>(start) + budget;
        if (oldLimit == 0 || capped < oldLimit) stream->setWriteLimit(static_cast<unsigned int>(capped));
    }
    auto finish = [&](unsigned int written) {
        if (budget != 0) stream->setWriteLimit(oldLimit);
        m_bitsWritten = written;
        return written;
    };
    auto writeIdle = [&]() {
        stream->setWritePositionRaw(start);
        stream->setBitSize(start);
        stream->writeUInt(0, 1);
        return finish(stream->getBitSize() - start);
    };

    io::BSPosition header;
    stream->getPosition(header);
    stream->setRollbackPoint();
    if (!stream->skipBits(15)) {
        stream->rollback();
        if (budget != 0) stream->setWriteLimit(oldLimit);
        stream->writeUInt(0, 1);
        return finish(stream->getBitSize() - start);
    }
    stream->clearRollbackPoint();

    EventSaveQueueEntry block;
    bool resend = false;
    if (!m_resendQueue.empty()) {
        block = m_resendQueue.pop_front();
        resend = true;
        for (GameEvent* e : block.events) {
            if (writeGameEvent(stream, e) != WRWritten) {
                // A block once written no longer fits: the stream cannot keep its promise.
                m_error = SMEWriteFailed;
                recycle(block.events);
                stream->setWritePositionRaw(start);
                stream->setBitSize(start);
                if (budget != 0) stream->setWriteLimit(oldLimit);
                m_bitsWritten = 0;
                return 0;
            }
        }
    } else if (m_sendQueue.empty()) {
        return writeIdle();
    } else if (getNumUnconfirmed() < kWindow) {
        block.events = takeList();
        while (!m_sendQueue.empty() && block.events.size() < kMaxEventsPerBlock) {
            GameEvent* e = m_sendQueue.front();
            const WriteResult r = writeGameEvent(stream, e);
            if (r == WRNoRoom) break;
            m_sendQueue.pop_front();
            if (r == WRFailed) {
                // Logged where it failed; dropped so that the stream keeps moving.
                KZR_LOG << "Game event of type " << e->getType() << " failed to write and is dropped";
                e->release();
                continue;
            }
            block.events.push_back(e);
            ++m_eventsSent;
        }
        if (!block.events.empty()) block.blockIndex = m_nextBlock++ & 31u;
    }

    if (block.events.empty()) {
        recycle(block.events);
        return writeIdle();
    }

    const auto count = static_cast<std::uint32_t>(block.events.size());
    status.eventCount = count;
    status.blockIndex = block.blockIndex;
    status.managerMask |= 1u << (m_streamManagerId & 31);
    stream->setWritePosition(header);
    stream->writeUInt(1, 1);
    stream->writeUInt(count, 8);
    stream->writeUInt(block.blockIndex, 5);
    stream->writeUInt(resend ? 1u : 0u, 1);
    stream->resetWritePosition();
    recycle(m_confirmed[block.blockIndex]);
    m_unconfirmed.push_back(std::move(block));
    return finish(stream->getBitSize() - start);
}

void GameEventManager::handlePacketStatus(PacketStatus& /*status*/, bool& delivered) {
    if (m_unconfirmed.empty()) return;
    EventSaveQueueEntry e = m_unconfirmed.pop_front();
    if (delivered) {
        EventList& slot = m_confirmed[e.blockIndex];
        recycle(slot);
        slot.swap(e.events);
        while (advanceLastConfirmedBlockIndex()) {
        }
        recycle(e.events);
    } else if (!e.events.empty()) {
        m_resendQueue.push_back(std::move(e));
    }
}

bool GameEventManager::advanceLastConfirmedBlockIndex() {
    const std::uint32_t i = (m_lastConfirmedBlockIndex + 1) & 31u;
    if (i == (m_nextBlock & 31u) || m_confirmed[i].empty()) return false;
    EventList list;
    list.swap(m_confirmed[i]);
    m_lastConfirmedBlockIndex = i;
    for (GameEvent* e : list) e->eventReceivedByRemote(&m_connectionId);
    recycle(list);
    return true;
}

SmartPtr<GameEvent> GameEventManager::readGameEvent(io::BitStream* stream) {
    std::uint32_t id = 0;
    const unsigned int bits = gameEventRegistry.getTypeIdBits();
    if (bits != 0 && !stream->readUInt(id, bits)) return SmartPtr<GameEvent>();
    IGameEventMaker* maker = gameEventRegistry.getEventMaker(id);
    if (!maker) return SmartPtr<GameEvent>();
    GameEvent* e = maker->createEvent();
    if (!e->deSerialize(stream)) {
        e->release();
        return SmartPtr<GameEvent>();
    }
    return SmartPtr<GameEvent>::adopt(e);
}

bool GameEventManager::releaseInOrder() {
    for (;;) {
        const std::uint32_t i = m_nextExpectedBlock & 31u;
        if (!(m_parkedMask & (1u << i))) return true;
        for (GameEvent* e : m_parked[i]) {
            e->setSequenceNumber(static_cast<std::int32_t>(m_nextReceiveSequence++));
            m_receiveQueue.push_back(e); // the parked reference moves on
        }
        m_parked[i].clear();
        m_parkedMask &= ~(1u << i);
        ++m_nextExpectedBlock;
    }
}

bool GameEventManager::processReceivedPacket(io::BitStream* stream) {
    const unsigned int start = stream->getReadPosition();
    std::uint32_t present = 0;
    if (!stream->readUInt(present, 1)) {
        stream->clearError();
        m_error = SMEMalformed;
        return false;
    }
    if (present != 1) {
        m_bitsRead = stream->getReadPosition() - start;
        return true;
    }
    std::uint32_t count = 0, index = 0, resend = 0;
    stream->readUInt(count, 8);
    stream->readUInt(index, 5);
    stream->readUInt(resend, 1);
    if (stream->getError()) {
        stream->clearError();
        m_error = SMEMalformed;
        return false;
    }
    if (count >= 1) {
        m_readList.clear();
        for (std::uint32_t k = 0; k < count; ++k) {
            SmartPtr<GameEvent> e = readGameEvent(stream);
            if (!e) {
                stream->clearError();
                for (GameEvent* r : m_readList) r->release();
                m_readList.clear();
                m_error = SMEMalformed;
                return false;
            }
            ++m_eventsReceived;
            e->addRef();
            m_readList.push_back(e.get());
        }
        if (m_parkedMask & (1u << index)) {
            // A block index that is already parked: the peer repeated itself.
            for (GameEvent* r : m_readList) r->release();
            m_readList.clear();
            m_error = SMEMalformed;
            return false;
        }
        m_parked[index].swap(m_readList);
        m_parkedMask |= 1u << index;
        releaseInOrder();
    }
    m_bitsRead = stream->getReadPosition() - start;
    return true;
}

} // namespace kelo::ruv
