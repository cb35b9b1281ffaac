#pragma once
// Data blocks: typed byte arrays that one side of a connection hands to the other (server
// info, map info, map list, client info, remote-console text ...). A block travels in the
// connection's event stream as a header event (type, size) followed by chunk events of at
// most 63 bytes; a live connection moves at most three chunks per packet turn, the demo
// recording connection takes a block whole at once. A completed incoming block is posted
// on the event bus as a DataBlockReadyEvent (network category, id 1).
#include <cstdint>
#include <deque>

#include "Core/IEventManager.h"

namespace kelo::ruv {

class GameEventManager;

// The largest block that a receiver accepts: a header announcing more is unreadable.
constexpr std::uint32_t MaxReceivedDataBlockSize = 64 * 1024;
constexpr unsigned int DataBlockChunkSize = 63;

struct DataBlock {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t done = 0; // bytes sent (outgoing) or received (incoming)
    unsigned char* buffer = nullptr;

    DataBlock(std::uint32_t t, std::uint32_t s);
    ~DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
};

// A completed incoming block, posted on the network category (id 1). Owns the bytes.
class DataBlockReadyEvent : public EventNode {
public:
    static constexpr int EventId = 1;
    DataBlockReadyEvent(int connection, std::uint32_t type, std::uint32_t size, unsigned char* buffer)
        : connectionId(connection), blockType(type), blockSize(size), buffer(buffer) {}
    ~DataBlockReadyEvent() override { delete[] buffer; }
    int getType() const override { return EventId; }

    std::int32_t connectionId;
    std::uint32_t blockType;
    std::uint32_t blockSize;
    unsigned char* buffer;
};

class IDataBlockManager {
public:
    virtual bool enqueueDataBlock(unsigned int type, const void* data, unsigned int size) = 0;
    virtual void update() = 0;
    virtual bool newDataBlock(unsigned int type, unsigned int size) = 0;
    virtual bool addDataChunk(const void* data, unsigned int length) = 0;
    virtual ~IDataBlockManager() = default;
};

class DataBlockManager : public IDataBlockManager {
public:
    DataBlockManager(GameEventManager* manager, bool immediate);
    ~DataBlockManager() override;
    DataBlockManager(const DataBlockManager&) = delete;
    DataBlockManager& operator=(const DataBlockManager&) = delete;

    // Copies the bytes into the send queue; false for no data or size 0. An immediate
    // manager hands the whole block to the event stream at once.
    bool enqueueDataBlock(unsigned int type, const void* data, unsigned int size) override;
    // Once per packet turn: moves at most one block forward.
    void update() override;
    // Opens an incoming block; false while another is open.
    bool newDataBlock(unsigned int type, unsigned int size) override;
    // Appends to the open block; false without one or when the chunk would overflow it.
    bool addDataChunk(const void* data, unsigned int length) override;

    bool getImmediate() const { return m_immediate; }
    std::size_t getQueueSize() const { return m_sendQueue.size() + (m_current ? 1 : 0); }
    // False when update() has nothing to move forward.
    bool hasWork() const { return m_current || !m_sendQueue.empty(); }
    bool hasIncomingBlock() const { return m_incoming != nullptr; }

private:
    std::deque<DataBlock*> m_sendQueue;
    DataBlock* m_current = nullptr;
    DataBlock* m_incoming = nullptr;
    GameEventManager* m_eventManager;
    bool m_immediate;
};

} // namespace kelo::ruv
