#pragma once
// The stream manager (id 1) that gives a connection a reliable, ordered stream of game
// events over a transport that never resends.
//
// Event section of a payload (least significant bit first):
//   present      1   0: nothing else follows
//   count        8   events in the block, 1 to 255
//   block index  5   the block's number modulo 32
//   resend       1   the block is sent again after a loss (not used by the reader)
//   events           each as its serialize writes it (type id, fields), at most 1024 bits
// The 15 header bits are reserved first and written after the events.
//
// At most one block per payload; at most 14 blocks unconfirmed. A lost block goes out
// again first, alone, under its old index. The receiver parks blocks that come early and
// releases them strictly in index order; the sender learns of delivery (the events'
// eventReceivedByRemote) in queue order.
#include <cstdint>
#include <vector>

#include "Game/Common/GameEvent.h"
#include "Game/Common/IStreamManager.h"
#include "Game/Common/RingQueue.h"

namespace kelo::ruv {

class GameEventManager : public IStreamManager {
public:
    static constexpr int kWindow = 15;
    static constexpr unsigned int kMaxEventsPerBlock = 255;

    explicit GameEventManager(bool discard = false);
    ~GameEventManager() override;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    int getStreamManagerId() override { return m_streamManagerId; }
    void setStreamManagerId(int id) override {
        if (m_streamManagerId == -1) m_streamManagerId = id;
    }
    bool processReceivedPacket(io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus& status, bool& delivered) override;
    unsigned int transmit(io::BitStream* stream, PacketStatus& status, unsigned int budget) override;
    void setConnectionId(int id) override { m_connectionId = id; }
    int getConnectionId() override { return m_connectionId; }
    int getError() override { return m_error; }

    // Empties the send queue, the parked blocks and the confirmed slots and restarts the
    // block and sequence numbers; unconfirmed blocks, the resend queue and the receive
    // queue stay.
    virtual void reset();
    // Takes over the caller's reference. With the discard flag the event is dropped.
    virtual bool addEvent(GameEvent* event);
    // The oldest released event not yet executed (empty when none).
    virtual SmartPtr<GameEvent> getNextRcvdEvent();
    // Takes over the caller's reference; false for null.
    virtual bool addEventToSendQueue(GameEvent* event);

    enum WriteResult { WRWritten, WRNoRoom, WRFailed };
    // Writes one event or leaves the stream as it was.
    WriteResult writeGameEvent(io::BitStream* stream, GameEvent* event);
    // Reads a type id and the event's fields; empty on an unknown id or a failed read.
    SmartPtr<GameEvent> readGameEvent(io::BitStream* stream);
    int getNumUnconfirmed() const;
    bool advanceLastConfirmedBlockIndex();

    // Inspection.
    std::size_t getSendQueueSize() const { return m_sendQueue.size(); }
    // The i-th event waiting to be sent (oldest first); null beyond the queue.
    GameEvent* peekSendQueue(std::size_t i) { return i < m_sendQueue.size() ? m_sendQueue[i] : nullptr; }
    std::size_t getReceiveQueueSize() const { return m_receiveQueue.size(); }
    std::size_t getResendQueueSize() const { return m_resendQueue.size(); }
    std::uint32_t getEventsSent() const { return m_eventsSent; }
    std::uint32_t getEventsReceived() const { return m_eventsReceived; }
    // True when a section would be only its 0 bit and no error is pending.
    bool sectionIsIdle() const { return m_error == 0 && m_resendQueue.empty() && m_sendQueue.empty(); }

private:
    using EventList = std::vector<GameEvent*>; // each entry holds one reference

    struct EventSaveQueueEntry {
        std::uint32_t blockIndex = 0;
        EventList events;
    };

    EventList takeList();
    void recycle(EventList& list); // releases the events, keeps the storage
    bool releaseInOrder();

    std::int32_t m_refCount = 1;
    std::int32_t m_connectionId = 0;
    std::int32_t m_error = 0;
    RingQueue<GameEvent*> m_sendQueue;
    RingQueue<EventSaveQueueEntry> m_unconfirmed;
    RingQueue<EventSaveQueueEntry> m_resendQueue;
    EventList m_parked[32];
    std::uint32_t m_parkedMask = 0; // bit i: m_parked[i] holds a parked block
    RingQueue<GameEvent*> m_receiveQueue;
    std::uint32_t m_nextBlock = 0;
    std::uint32_t m_nextExpectedBlock = 0;
    std::uint32_t m_lastConfirmedBlockIndex = 31;
    std::int32_t m_streamManagerId = -1;
    std::uint32_t m_nextSendSequence = 0;
    std::uint32_t m_eventsSent = 0;
    std::uint32_t m_eventsReceived = 0;
    std::uint32_t m_nextReceiveSequence = 0;
    EventList m_confirmed[32];
    bool m_discard;
    EventList m_readList;
    std::vector<EventList> m_spareLists;
};

} // namespace kelo::ruv
