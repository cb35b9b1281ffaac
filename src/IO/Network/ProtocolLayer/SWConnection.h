#pragma once
// The transport's state for one remote peer: a sliding window without retransmission.
// Every data packet is sent once; the peer's acknowledgements turn into one result per
// packet, delivered or lost, in send order, and the layers above decide what to send
// again. At most 30 packets beyond the last acknowledged one are outstanding.
//
// Threads: the network server calls every member under its server mutex. The receive
// thread works the receive side (data, pings, acknowledgements, queued records); the main
// thread builds and sends data packets and takes records and delivery results.
#include <cstdint>
#include <deque>

#include "IO/Network/NetworkLayer/Socket/ISocket.h"
#include "IO/Network/ProtocolLayer/PResult.h"

namespace kelo::ruv::io {

class BitStream;
struct Packet;
class PacketBuffer;
class PacketQueue;

// One statistics sample: rates per second and the round-trip time.
struct CONNSTATSENTRY {
    float bytesSent = 0, bytesReceived = 0, packetsSent = 0, packetsReceived = 0;
    float inboundLosses = 0, outboundLosses = 0;
    std::uint32_t rtt = 0; // ms
};

// What the server reports for a connection (loss rates in the opposite order).
struct ConnectionStatus {
    float bytesSent = 0, bytesReceived = 0, packetsSent = 0, packetsReceived = 0;
    float outboundLosses = 0, inboundLosses = 0;
    std::uint32_t rtt = 0; // ms
};

class SWConnection {
public:
    enum State : std::int32_t { SNotInUse = 0, SAccepted = 1, SConnected = 2 };
    static constexpr unsigned int kSendBufferSize = 32;
    static constexpr unsigned int kRecvQueueSize = 256;
    static constexpr unsigned int kWindow = 30;

    SWConnection();
    ~SWConnection();
    SWConnection(const SWConnection&) = delete;
    SWConnection& operator=(const SWConnection&) = delete;

    // Sequences, counters, times, rings and results back to a fresh connection; the id and
    // the state stay.
    void reset();
    bool isValid() const { return m_recvQueue && m_sendBuffer && m_packetStream; }

    const ISocket::Address& getPeerAddress() const { return m_peer; }
    void setPeerAddress(const ISocket::Address& address);
    void setConnectionId(int id) { m_id = id; }
    int getConnectionId() const { return m_id; }
    std::int32_t getState() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }
    bool isReserved() const { return m_reserved; }
    void setReserved(bool reserved) { m_reserved = reserved; }

    // Sending (main thread).
    // Builds a data packet with the next sequence in the send buffer: 0, 9 without an id,
    // 16 for a payload over 1458 bytes, 15 when the send buffer is full.
    PResult addPacketToSendBuffer(const unsigned char* data, unsigned int len, unsigned int unused = 0);
    // Sends buffered packets, oldest first, while the window allows: 0; 15 when the window
    // stopped it (the rest waits); 5 without a socket.
    PResult send(ISocket* socket);
    // The batched form of send, in two steps. prepareSends writes the headers of the
    // buffered packets that the window allows, oldest first, and lists them in `out` (at
    // most `room`); it returns how many, and through `windowFull` whether the window held
    // back a packet. Once the socket has taken the first `sent` of them, commitSends takes
    // those out of the buffer and counts them; the others wait for the next send.
    unsigned int prepareSends(ISocket::OutDatagram* out, unsigned int room, bool* windowFull = nullptr);
    void commitSends(unsigned int sent);
    bool getPacketDeliveryStatus(bool& delivered);

    // Receiving (receive thread).
    // Applies an acknowledgement: appends one result per newly acknowledged packet. False
    // for a peer that acknowledges packets that were never sent (nothing changes then).
    bool confirmPacket(unsigned int ack, unsigned int mask);
    // Books a received data packet whose extended header held `sequence`: 11 stale or
    // duplicate (dropped whole), 14 dropped for a full receive queue (counted lost), 13
    // when its acknowledgement was refused (the record 13 is queued), else 0 (queued).
    PResult receiveDataPacket(unsigned int sequence, unsigned int ack, unsigned int mask, const Packet& datagram);
    // A ping's loss report: with hasSentData, everything up to the peer's last sent
    // sequence that did not arrive counts as lost.
    void applyLossReport(bool hasSentData, unsigned int lastSentByPeer);
    bool addPacketToRecvQueue(const Packet& packet);
    // Queues a connection event record (no payload); false when the queue is full.
    bool queueEvent(std::int32_t result);

    // Taking records (main thread). 8 when empty; otherwise the oldest record's result. For
    // a payload the pointer form hands out a pointer into the queue's slot (valid only
    // while the server mutex is held), the copying form copies into dst (room for 1472).
    // A payload whose length field is 0 gives 9.
    PResult getPacketPtrFromRecvQueue(unsigned char** payload, unsigned int* len);
    PResult getPacketFromRecvQueue(unsigned char* dst, unsigned int* len);

    // Ping bodies with this connection's acknowledgement state; 0, or 9 on overflow.
    PResult sendPingRequest(BitStream* stream, unsigned char id, unsigned int time);
    PResult sendPingResponse(BitStream* stream, unsigned char id, unsigned int echoedTime, unsigned int ownTime);

    // Statistics.
    void updateStats();
    bool getConnectionStats(CONNSTATSENTRY* out) const;
    void outputStats() {}
    void setStatsGatheringEnabled(bool on) { m_statsOn = on; }
    bool getStatsGatheringEnabled() const { return m_statsOn; }

    // Times on the server clock (ms).
    std::uint32_t getLastHeard() const { return m_lastHeard; }
    void setLastHeard(std::uint32_t t) { m_lastHeard = t; }
    std::int32_t getLastPingRequestTime() const { return m_lastPingRequest; }
    void setLastPingRequestTime(std::int32_t t) { m_lastPingRequest = t; }
    std::uint32_t getRoundTripTime() const { return m_rtt; }
    void setRoundTripTime(std::uint32_t ms) { m_rtt = ms; }

    // Inspection.
    std::int32_t getNextSequence() const { return m_nextSequence; }
    std::int32_t getLastReceived() const { return m_lastReceived; }
    std::uint32_t getLastAcknowledged() const { return m_lastAcked; }
    std::int32_t getLastSent() const { return m_lastSent; }
    std::uint32_t getReceiveMask() const { return m_receiveMask; }
    bool hasSentData() const { return m_lastSent >= 0; }
    std::uint32_t getPacketsSent() const { return m_packetsSent; }
    std::uint32_t getResultsProduced() const { return m_resultsProduced; }
    std::uint32_t getPacketsReceived() const { return m_packetsReceived; }
    std::uint32_t getInboundLosses() const { return m_inboundLosses; }
    std::uint32_t getOutboundLosses() const { return m_outboundLosses; }
    unsigned int getSendBufferCount() const;
    unsigned int getRecvQueueCount() const;
    std::size_t getPendingResultCount() const { return m_results.size(); }

private:
    std::uint32_t connectionClock() const;
    void shiftLosses(unsigned int gap);
    PResult takeRecord(unsigned char** payload, unsigned int* len);

    // Statistics.
    int m_statSlots = 10;
    CONNSTATSENTRY* m_stats = nullptr;
    float m_lastCounters[6] = {};
    std::uint32_t m_lastSampleTime = 0;
    bool m_statsOn = true;
    int m_statIndex = 0;

    bool m_reserved = false;
    PacketQueue* m_recvQueue = nullptr;
    PacketBuffer* m_sendBuffer = nullptr;
    BitStream* m_packetStream = nullptr;

    std::int32_t m_nextSequence = 1;
    std::int32_t m_lastReceived = 0;
    std::uint32_t m_lastAcked = 0;
    std::int32_t m_lastSent = -1;

    std::uint32_t m_packetsSent = 0;
    std::uint32_t m_resultsProduced = 0;
    std::uint32_t m_packetsReceived = 0;
    std::uint32_t m_bytesSent = 0;
    std::uint32_t m_bytesReceived = 0;
    std::uint32_t m_inboundLosses = 0;
    std::uint32_t m_outboundLosses = 0;

    std::uint32_t m_lastHeard = 0;
    std::int32_t m_lastPingRequest = 0;
    std::uint32_t m_rtt = 0;

    std::int32_t m_state = SNotInUse;
    int m_id = -1;
    ISocket::Address m_peer;
    std::uint64_t m_clockOrigin = 0; // µs of the transport clock
    std::uint32_t m_receiveMask = 0;
    std::deque<bool> m_results;
};

} // namespace kelo::ruv::io
