#pragma once
// The transport's packet record and the two fixed-capacity rings a connection keeps:
// the send buffer of data packets built but not yet sent, and the receive queue of
// payloads and connection events waiting for the main thread. Each ring allocates its
// records and one block of 1472-byte slots once; queuing and taking copy only the
// packet's bytes and never allocate.
#include <cstdint>

namespace kelo::ruv::io {

// Size limits of the protocol.
constexpr unsigned int kMaxDatagramSize = 1472;                 // bytes read per datagram
constexpr unsigned int kControlBufferSize = 1473;               // buffer of a control packet
constexpr unsigned int kDataHeaderSize = 9;                     // basic + extended header + length
constexpr unsigned int kMaxPayloadSize = kMaxDatagramSize - 14; // 1458
constexpr unsigned int kPayloadLengthOffset = 7;                // byte of the length field

// Packet types of the basic header.
enum PacketType : std::uint32_t {
    PTConnectRequest = 1,
    PTConnectAccept = 2,
    PTConnectDenied = 3,
    PTAcceptAck = 4,
    PTDisconnect = 5,
    PTPingRequest = 7,
    PTPingResponse = 8,
    PTServerInfoRequest = 9,
    PTData = 15,
};

struct Packet {
    std::uint32_t length = 0;   // total bytes of the datagram
    std::int32_t offset = 0;    // receive queue: byte position of the payload-length field
    std::int32_t sequence = 0;  // 6 significant bits
    std::int32_t result = 0;    // PResult: 0 a payload, else a connection event without data
    std::uint32_t time = 0;     // received: server clock (ms) when read
    unsigned char* data = nullptr;
};

class PacketRing {
public:
    // n must be a power of two.
    PacketRing(unsigned int n, const char* allocFailureText);
    ~PacketRing();
    PacketRing(const PacketRing&) = delete;
    PacketRing& operator=(const PacketRing&) = delete;

    void clear();
    Packet* getFront();
    // The i-th record from the oldest; null past the count.
    Packet* at(unsigned int i) { return i < m_count ? &m_records[(m_oldest + i) & m_mask] : nullptr; }
    bool popFront();
    unsigned int getCount() const { return m_count; }
    unsigned int getCapacity() const { return m_capacity; }
    bool isFull() const { return m_count >= m_capacity; }
    bool isEmpty() const { return m_count == 0; }

protected:
    // The next free record, counted; null when full.
    Packet* takeNew();

    std::uint32_t m_count = 0;
    std::uint32_t m_newest = 0;
    std::uint32_t m_oldest = 0;
    Packet* m_records = nullptr;
    unsigned char* m_slots = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_mask = 0;
    bool m_clearSequenceOnPop = false;
};

// Send buffer: data packets built in place.
class PacketBuffer : public PacketRing {
public:
    explicit PacketBuffer(unsigned int n);
    // A fresh record to fill in place; null when full.
    Packet* getNewPacketPtr() { return takeNew(); }
    // Copies a packet in; false for 1473 bytes or more or a full ring.
    bool pushBack(const Packet& packet);
};

// Receive queue: payloads and connection events.
class PacketQueue : public PacketRing {
public:
    explicit PacketQueue(unsigned int n);
    // Copies a payload record (result 0) with its bytes, or an event record (result only);
    // false when full or the payload is larger than a slot.
    bool insert(const Packet& packet);
};

} // namespace kelo::ruv::io
