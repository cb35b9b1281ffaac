#include "Game/Common/DataBlockManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Game/Common/GameEventManager.h"
#include "Game/GameEvents/DataBlockEvent.h"

namespace kelo::ruv {

DataBlock::DataBlock(std::uint32_t t, std::uint32_t s) : type(t), size(s), buffer(new unsigned char[s ? s : 1]) {}

DataBlock::~DataBlock() { delete[] buffer; }

DataBlockManager::DataBlockManager(GameEventManager* manager, bool immediate)
    : m_eventManager(manager), m_immediate(immediate) {}

DataBlockManager::~DataBlockManager() {
    for (DataBlock* b : m_sendQueue) delete b;
    delete m_current;
    delete m_incoming;
}

bool DataBlockManager::enqueueDataBlock(unsigned int type, const void* data, unsigned int size) {
    if (!data || size == 0) return false;
    auto* block = new DataBlock(type, size);
    std::memcpy(block->buffer, data, size);
    m_sendQueue.push_back(block);
    if (m_immediate) update();
    return true;
}

void DataBlockManager::update() {
    if (!m_current) {
        if (m_sendQueue.empty()) return;
        m_current = m_sendQueue.front();
        m_sendQueue.pop_front();
    }
    DataBlock* b = m_current;
    if (b->done == 0) m_eventManager->addEvent(new DataBlockEvent(b->type, b->size));
    unsigned int sent = 0;
    while (b->done < b->size) {
        if (!m_immediate && sent == 3) return; // the rest goes in later turns, without a header
        const unsigned int n = std::min<std::uint32_t>(b->size - b->done, DataBlockChunkSize);
        m_eventManager->addEvent(new DataBlockEvent(b->buffer + b->done, n));
        b->done += n;
        ++sent;
    }
    delete b;
    m_current = nullptr;
}

bool DataBlockManager::newDataBlock(unsigned int type, unsigned int size) {
    if (m_incoming) return false;
    m_incoming = new DataBlock(type, size);
    return true;
}

bool DataBlockManager::addDataChunk(const void* data, unsigned int length) {
    if (!m_incoming) return false;
    DataBlock* b = m_incoming;
    if (static_cast<std::uint64_t>(b->done) + length > b->size) return false;
    if (length) std::memcpy(b->buffer + b->done, data, length);
    b->done += length;
    if (b->done == b->size) {
        auto* node = new DataBlockReadyEvent(m_eventManager->getConnectionId(), b->type, b->size, b->buffer);
        b->buffer = nullptr; // now the node's
        delete b;
        m_incoming = nullptr;
        if (eventManager)
            eventManager->postEvent(EC_Network, node, 0.0f);
        else
            node->release();
    }
    return true;
}

} // namespace kelo::ruv
