#include "IO/Network/ProtocolLayer/SWConnection.h"

#include <cstring>
#include <new>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "IO/BitStream.h"
#include "IO/Network/ProtocolLayer/NetClock.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "IO/Network/ProtocolLayer/PacketHeaders.h"

namespace kelo::ruv::io {

SWConnection::SWConnection() {
    m_recvQueue = new (std::nothrow) PacketQueue(kRecvQueueSize);
    if (!m_recvQueue || m_recvQueue->getCapacity() == 0) {
        KZR_ERROR << "Failed to create recv queue";
        return;
    }
    m_sendBuffer = new (std::nothrow) PacketBuffer(kSendBufferSize);
    if (!m_sendBuffer || m_sendBuffer->getCapacity() == 0) {
        KZR_ERROR << "Failed to create send buffer";
        return;
    }
    m_packetStream = new (std::nothrow) BitStream(static_cast<unsigned char*>(nullptr), 0);
    if (!m_packetStream) {
        KZR_ERROR << "Failed to create packetStream";
        return;
    }
    m_id = -1;
    m_state = SNotInUse;
    reset();
}

SWConnection::~SWConnection() {
    if (isValid()) reset();
    delete m_recvQueue;
    delete m_sendBuffer;
    delete m_packetStream;
    delete[] m_stats;
}

void SWConnection::reset() {
    m_nextSequence = 1;
    m_lastSent = -1;
    m_lastAcked = 0;
    m_lastReceived = 0;
    m_receiveMask = 0;
    m_packetsSent = m_resultsProduced = m_packetsReceived = 0;
    m_bytesSent = m_bytesReceived = 0;
    m_inboundLosses = m_outboundLosses = 0;
    m_lastHeard = 0;
    m_lastPingRequest = 0;
    m_rtt = 0;
    m_statsOn = true;
    m_statSlots = 10;
    m_statIndex = 0;
    m_lastSampleTime = 0;
    std::memset(m_lastCounters, 0, sizeof m_lastCounters);
    if (m_stats)
        for (int i = 0; i < m_statSlots; ++i) m_stats[i] = CONNSTATSENTRY();
    m_clockOrigin = netClockMicros();
    m_reserved = false;
    if (m_recvQueue) m_recvQueue->clear();
    if (m_sendBuffer) m_sendBuffer->clear();
    if (m_packetStream) m_packetStream->clear();
    m_results.clear();
}

void SWConnection::setPeerAddress(const ISocket::Address& address) {
    const unsigned int n = address.length < 16 ? address.length : 16;
    ISocket::Address a;
    std::memset(static_cast<void*>(&a), 0, 16);
    std::memcpy(static_cast<void*>(&a), &address, n);
    a.length = static_cast<std::uint8_t>(n);
    m_peer = a;
}

std::uint32_t SWConnection::connectionClock() const {
    return static_cast<std::uint32_t>((netClockMicros() - m_clockOrigin) / 1000u);
}

unsigned int SWConnection::getSendBufferCount() const { return m_sendBuffer ? m_sendBuffer->getCount() : 0; }

unsigned int SWConnection::getRecvQueueCount() const { return m_recvQueue ? m_recvQueue->getCount() : 0; }

PResult SWConnection::addPacketToSendBuffer(const unsigned char* data, unsigned int len, unsigned int) {
    if (m_id == -1) {
        KZR_ERROR << "connection ID must be set";
        return PRFailed;
    }
    if (len > kMaxPayloadSize) { // len + 14 > 1472, without wrapping
        // The caller's payload, not a broken invariant: refuse it and go on.
        KZR_LOG << formatString("Packet to big %d, packet splitting is not supported.", static_cast<int>(len));
        return PRPacketTooBig;
    }
    Packet* p = m_sendBuffer->getNewPacketPtr();
    if (!p) return PRSendBufferOverflow;
    m_packetStream->init(p->data, kMaxDatagramSize);
    writeBasicHeader(m_packetStream, static_cast<unsigned char>(m_id), PTData);
    writeExtendedHeader(m_packetStream, 0, 0, 0);
    m_packetStream->writeUInt(len, 16);
    if (len) std::memcpy(p->data + kDataHeaderSize, data, len);
    p->length = kDataHeaderSize + len;
    p->offset = kPayloadLengthOffset;
    p->sequence = m_nextSequence & 63;
    p->result = PROk;
    p->time = 0;
    ++m_nextSequence;
    return PROk;
}

PResult SWConnection::send(ISocket* socket) {
    if (!socket) return PRInvalidParam;
    ISocket::OutDatagram batch[kSendBufferSize];
    bool windowFull = false;
    const unsigned int n = prepareSends(batch, kSendBufferSize, &windowFull);
    const int taken = n ? socket->sendBatch(batch, static_cast<int>(n)) : 0;
    const unsigned int sent = taken > 0 ? static_cast<unsigned int>(taken) : 0;
    commitSends(sent < n ? sent : n);
    if (sent < n) return PRSocketFailed;
    return windowFull ? PRSendBufferOverflow : PROk;
}

unsigned int SWConnection::prepareSends(ISocket::OutDatagram* out, unsigned int room, bool* windowFull) {
    if (windowFull) *windowFull = false;
    unsigned int n = 0;
    for (; n < room; ++n) {
        Packet* p = m_sendBuffer->at(n);
        if (!p) break;
        const std::uint32_t ahead = (static_cast<std::uint32_t>(p->sequence) - m_lastAcked) & 63u;
        if (ahead > kWindow) {
            if (windowFull) *windowFull = true;
            break;
        }
        m_packetStream->init(p->data, kMaxDatagramSize);
        writeBasicHeader(m_packetStream, static_cast<unsigned char>(m_id), PTData);
        writeExtendedHeader(m_packetStream, static_cast<unsigned int>(p->sequence),
                            static_cast<unsigned int>(m_lastReceived), m_receiveMask);
        out[n].data = p->data;
        out[n].length = p->length;
        out[n].to = m_peer;
    }
    // The headers are in the packets' bytes before anyone reads them.
    m_packetStream->getBuffer();
    return n;
}

void SWConnection::commitSends(unsigned int sent) {
    for (unsigned int i = 0; i < sent; ++i) {
        Packet* p = m_sendBuffer->getFront();
        if (!p) break;
        m_lastSent = p->sequence;
        ++m_packetsSent;
        m_bytesSent += p->length;
        m_sendBuffer->popFront();
    }
    if (m_statsOn) updateStats();
}

bool SWConnection::getPacketDeliveryStatus(bool& delivered) {
    if (m_results.empty()) return false;
    delivered = m_results.front();
    m_results.pop_front();
    return true;
}

bool SWConnection::confirmPacket(unsigned int ack, unsigned int mask) {
    const std::uint32_t n = (ack - m_lastAcked) & 63u;
    if (n >= 32) return true; // old or impossible acknowledgement
    // A peer may only acknowledge packets that were sent and not yet reported on.
    if (n > m_packetsSent - m_resultsProduced) return false;
    m_lastAcked = ack & 63u;
    for (int k = static_cast<int>(n) - 1; k >= 0; --k) {
        const bool delivered = ((mask >> k) & 1u) != 0;
        m_results.push_back(delivered);
        if (!delivered) ++m_outboundLosses;
        ++m_resultsProduced;
    }
    return true;
}

void SWConnection::shiftLosses(unsigned int gap) {
    if (gap == 0) return;
    m_receiveMask = gap >= 32 ? 0 : (m_receiveMask << gap);
    m_inboundLosses += gap;
}

PResult SWConnection::receiveDataPacket(unsigned int sequence, unsigned int ack, unsigned int mask,
                                        const Packet& datagram) {
    ++m_packetsReceived;
    const std::uint32_t d = (sequence - static_cast<std::uint32_t>(m_lastReceived)) & 63u;
    if (d == 0 || d >= 32) return PRIgnored;
    PResult result = PROk;
    if (!confirmPacket(ack, mask)) {
        queueEvent(PRDisconnect);
        result = PRDisconnect;
    }
    shiftLosses(d - 1);
    if (m_recvQueue->isFull()) {
        shiftLosses(1);
        m_lastReceived = static_cast<std::int32_t>(sequence & 63u);
        return PRRecvBufferOverflow;
    }
    m_receiveMask = (m_receiveMask << 1) | 1u;
    m_lastReceived = static_cast<std::int32_t>(sequence & 63u);
    m_bytesReceived += datagram.length;
    Packet record = datagram;
    record.result = PROk;
    record.offset = kPayloadLengthOffset;
    record.sequence = static_cast<std::int32_t>(sequence & 63u);
    m_recvQueue->insert(record);
    return result;
}

void SWConnection::applyLossReport(bool hasSentData, unsigned int lastSentByPeer) {
    if (!hasSentData) return;
    const std::uint32_t d = (lastSentByPeer - static_cast<std::uint32_t>(m_lastReceived)) & 63u;
    if (d == 0 || d >= 32) return;
    shiftLosses(d);
    m_lastReceived = static_cast<std::int32_t>(lastSentByPeer & 63u);
}

bool SWConnection::addPacketToRecvQueue(const Packet& packet) { return m_recvQueue->insert(packet); }

bool SWConnection::queueEvent(std::int32_t result) {
    Packet p;
    p.result = result;
    return m_recvQueue->insert(p);
}

PResult SWConnection::takeRecord(unsigned char** payload, unsigned int* len) {
    Packet* p = m_recvQueue->getFront();
    if (!p) return PRNoPacket;
    const PResult result = static_cast<PResult>(p->result);
    *payload = nullptr;
    *len = 0;
    if (result == PROk && p->length > 0) {
        const std::uint32_t fieldEnd = static_cast<std::uint32_t>(p->offset) + 2;
        if (p->length < fieldEnd) {
            m_recvQueue->popFront();
            return PRFailed;
        }
        std::uint32_t n = static_cast<std::uint32_t>(p->data[p->offset]) |
                          (static_cast<std::uint32_t>(p->data[p->offset + 1]) << 8);
        if (n == 0) {
            m_recvQueue->popFront();
            return PRFailed;
        }
        // A length past the datagram is cut to what arrived.
        if (n > p->length - fieldEnd) n = p->length - fieldEnd;
        *payload = p->data + fieldEnd;
        *len = n;
    }
    m_recvQueue->popFront();
    return result;
}

PResult SWConnection::getPacketPtrFromRecvQueue(unsigned char** payload, unsigned int* len) {
    return takeRecord(payload, len);
}

PResult SWConnection::getPacketFromRecvQueue(unsigned char* dst, unsigned int* len) {
    unsigned char* payload = nullptr;
    unsigned int n = 0;
    const PResult r = takeRecord(&payload, &n);
    if (payload && n) std::memcpy(dst, payload, n);
    *len = n;
    return r;
}

PResult SWConnection::sendPingRequest(BitStream* stream, unsigned char id, unsigned int time) {
    writeBasicHeader(stream, id, PTPingRequest);
    writeExtendedHeader(stream, static_cast<unsigned int>(m_lastSent), static_cast<unsigned int>(m_lastReceived),
                        m_receiveMask);
    stream->writeBool(hasSentData());
    stream->writeUInt(time, 32);
    if (stream->getError()) {
        stream->clearError();
        return PRFailed;
    }
    return PROk;
}

PResult SWConnection::sendPingResponse(BitStream* stream, unsigned char id, unsigned int echoedTime,
                                       unsigned int ownTime) {
    writeBasicHeader(stream, id, PTPingResponse);
    writeExtendedHeader(stream, static_cast<unsigned int>(m_lastSent), static_cast<unsigned int>(m_lastReceived),
                        m_receiveMask);
    stream->writeBool(hasSentData());
    stream->writeUInt(echoedTime, 32);
    stream->writeUInt(ownTime, 32);
    if (stream->getError()) {
        stream->clearError();
        return PRFailed;
    }
    return PROk;
}

void SWConnection::updateStats() {
    if (!m_stats) {
        m_stats = new (std::nothrow) CONNSTATSENTRY[m_statSlots];
        if (!m_stats) return;
    }
    const std::uint32_t now = connectionClock();
    const std::uint32_t elapsed = now - m_lastSampleTime;
    if (elapsed < 500) return;
    const float counters[6] = {float(m_bytesSent),       float(m_bytesReceived),  float(m_packetsSent),
                               float(m_packetsReceived), float(m_inboundLosses), float(m_outboundLosses)};
    const float f = 1000.0f / static_cast<float>(elapsed);
    CONNSTATSENTRY& s = m_stats[m_statIndex];
    s.bytesSent = f * (counters[0] - m_lastCounters[0]);
    s.bytesReceived = f * (counters[1] - m_lastCounters[1]);
    s.packetsSent = f * (counters[2] - m_lastCounters[2]);
    s.packetsReceived = f * (counters[3] - m_lastCounters[3]);
    s.inboundLosses = f * (counters[4] - m_lastCounters[4]);
    s.outboundLosses = f * (counters[5] - m_lastCounters[5]);
    s.rtt = m_rtt;
    m_statIndex = (m_statIndex + 1) % m_statSlots;
    std::memcpy(m_lastCounters, counters, sizeof counters);
    m_lastSampleTime = now;
}

bool SWConnection::getConnectionStats(CONNSTATSENTRY* out) const {
    if (!m_statsOn || !m_stats) return false;
    CONNSTATSENTRY sum;
    std::uint64_t rtt = 0;
    for (int i = 0; i < m_statSlots; ++i) {
        sum.bytesSent += m_stats[i].bytesSent;
        sum.bytesReceived += m_stats[i].bytesReceived;
        sum.packetsSent += m_stats[i].packetsSent;
        sum.packetsReceived += m_stats[i].packetsReceived;
        sum.inboundLosses += m_stats[i].inboundLosses;
        sum.outboundLosses += m_stats[i].outboundLosses;
        rtt += m_stats[i].rtt;
    }
    const float n = static_cast<float>(m_statSlots);
    out->bytesSent = sum.bytesSent / n;
    out->bytesReceived = sum.bytesReceived / n;
    out->packetsSent = sum.packetsSent / n;
    out->packetsReceived = sum.packetsReceived / n;
    out->inboundLosses = sum.inboundLosses / n;
    out->outboundLosses = sum.outboundLosses / n;
    out->rtt = static_cast<std::uint32_t>(rtt / static_cast<std::uint64_t>(m_statSlots));
    return true;
}

} // namespace kelo::ruv::io
