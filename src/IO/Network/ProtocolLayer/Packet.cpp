#include "IO/Network/ProtocolLayer/Packet.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Core/Debug.h"

namespace kelo::ruv::io {

PacketRing::PacketRing(unsigned int n, const char* allocFailureText) {
    if (n == 0 || (n & (n - 1)) != 0) {
        KZR_ERROR << allocFailureText;
        return;
    }
    m_records = new (std::nothrow) Packet[n];
    m_slots = static_cast<unsigned char*>(std::calloc(n, kMaxDatagramSize));
    if (!m_records || !m_slots) {
        delete[] m_records;
        std::free(m_slots);
        m_records = nullptr;
        m_slots = nullptr;
        KZR_ERROR << allocFailureText;
        return;
    }
    for (unsigned int i = 0; i < n; ++i) m_records[i].data = m_slots + static_cast<std::size_t>(i) * kMaxDatagramSize;
    m_capacity = n;
    m_mask = n - 1;
}

PacketRing::~PacketRing() {
    delete[] m_records;
    std::free(m_slots);
}

void PacketRing::clear() {
    m_count = 0;
    m_newest = 0;
    m_oldest = 0;
}

Packet* PacketRing::takeNew() {
    if (m_count >= m_capacity) return nullptr;
    m_newest = (m_newest + 1) & m_mask;
    if (m_count == 0) m_oldest = m_newest;
    ++m_count;
    return &m_records[m_newest];
}

Packet* PacketRing::getFront() { return m_count ? &m_records[m_oldest] : nullptr; }

bool PacketRing::popFront() {
    if (m_count == 0) return false;
    m_records[m_oldest].length = 0;
    if (m_clearSequenceOnPop) m_records[m_oldest].sequence = 0;
    m_oldest = (m_oldest + 1) & m_mask;
    --m_count;
    return true;
}

PacketBuffer::PacketBuffer(unsigned int n) : PacketRing(n, "Failed to allocate memory for PacketBuffer") {}

bool PacketBuffer::pushBack(const Packet& packet) {
    if (packet.length >= kControlBufferSize || packet.length > kMaxDatagramSize) return false;
    Packet* p = takeNew();
    if (!p) return false;
    p->sequence = packet.sequence;
    p->length = packet.length;
    p->offset = packet.offset;
    p->time = packet.time;
    p->result = packet.result;
    if (packet.length) std::memcpy(p->data, packet.data, packet.length);
    return true;
}

PacketQueue::PacketQueue(unsigned int n) : PacketRing(n, "Failed to allocate memory for PacketQueue") {
    m_clearSequenceOnPop = true;
}

bool PacketQueue::insert(const Packet& packet) {
    if (packet.result == 0 && packet.length > kMaxDatagramSize) return false;
    Packet* p = takeNew();
    if (!p) return false;
    p->result = packet.result;
    if (packet.result != 0) {
        p->length = 0;
        return true;
    }
    p->sequence = packet.sequence;
    p->length = packet.length;
    p->offset = packet.offset;
    p->time = packet.time;
    if (packet.length) std::memcpy(p->data, packet.data, packet.length);
    return true;
}

} // namespace kelo::ruv::io
