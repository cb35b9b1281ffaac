#include "NetTestClient.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace kzrtest {

void Bits::put(std::uint64_t value, unsigned int n) {
    for (unsigned int i = 0; i < n; ++i, ++bitCount) {
        if (bitCount % 8 == 0) bytes.push_back(0);
        if ((value >> i) & 1u) bytes.back() |= static_cast<std::uint8_t>(1u << (bitCount % 8));
    }
}

void Bits::putBytes(const void* data, std::size_t n) {
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) put(p[i], 8);
}

bool BitReader::get(std::uint64_t& value, unsigned int n) {
    value = 0;
    if (m_pos + n > m_len * 8) {
        m_ok = false;
        return false;
    }
    for (unsigned int i = 0; i < n; ++i, ++m_pos)
        if ((m_data[m_pos / 8] >> (m_pos % 8)) & 1u) value |= std::uint64_t(1) << i;
    return true;
}

namespace {
// The header of data and ping packets: id, type, the acknowledged and the own sequence
// number, the acknowledgement mask.
Bits extendedHeader(unsigned int id, unsigned int type, unsigned int ack, unsigned int sequence, std::uint32_t mask) {
    Bits b;
    b.put(id, 8);
    b.put(type, 4);
    b.put(ack, 6);
    b.put(sequence, 6);
    b.put(mask, 32);
    return b;
}
} // namespace

std::uint64_t NetTestClient::nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

NetTestClient::NetTestClient(unsigned short serverPort, const char* serverIp, const char* localIp) {
    m_serverPort = serverPort;
    m_serverIp = inet_addr(serverIp);
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = localIp ? inet_addr(localIp) : htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
    m_localPort = ntohs(sa.sin_port);
    int rcv = 1 << 20;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
}

NetTestClient::~NetTestClient() {
    if (m_fd >= 0) ::close(m_fd);
}

void NetTestClient::sendRaw(const std::vector<std::uint8_t>& datagram) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(m_serverPort);
    sa.sin_addr.s_addr = m_serverIp;
    ::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

bool NetTestClient::receiveRaw(std::vector<std::uint8_t>& out, int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    std::uint8_t buf[2048];
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n < 0) return false;
    out.assign(buf, buf + n);
    return true;
}

bool NetTestClient::parse(const std::vector<std::uint8_t>& d, Reply& r) {
    BitReader in(d.data(), d.size());
    r = Reply();
    r.raw = d;
    r.receivedAtMs = nowMs();
    r.id = static_cast<unsigned int>(in.get(8));
    r.type = static_cast<unsigned int>(in.get(4));
    if (!in.ok()) return false;
    switch (r.type) {
    case ConnectAccept:
        r.acceptedId = static_cast<unsigned int>(in.get(8));
        r.serverClock = static_cast<std::uint32_t>(in.get(32));
        in.get(1);
        break;
    case ConnectDenied: r.reason = static_cast<std::uint32_t>(in.get(32)); break;
    case Disconnect: {
        r.reason = static_cast<std::uint32_t>(in.get(32));
        const unsigned int n = static_cast<unsigned int>(in.get(16));
        for (unsigned int i = 0; i < n && in.ok(); ++i) r.text.push_back(static_cast<char>(in.get(8)));
        break;
    }
    case PingRequest:
    case PingResponse:
    case Data:
        r.ack = static_cast<unsigned int>(in.get(6));
        r.sequence = static_cast<unsigned int>(in.get(6));
        r.mask = static_cast<std::uint32_t>(in.get(32));
        if (r.type == Data) {
            r.lengthField = static_cast<unsigned int>(in.get(16));
            if (d.size() >= 9) r.payload.assign(d.begin() + 9, d.end());
        } else {
            r.hasSentData = in.get(1) != 0;
            if (r.type == PingRequest) {
                r.clock = static_cast<std::uint32_t>(in.get(32));
            } else {
                r.echoed = static_cast<std::uint32_t>(in.get(32));
                r.clock = static_cast<std::uint32_t>(in.get(32));
            }
        }
        break;
    default: break;
    }
    return in.ok();
}

void NetTestClient::handleAuto(const Reply& r) {
    if (!autoAnswer || m_id < 0) return;
    if (r.type == PingRequest) {
        sendRaw(pingResponse(static_cast<unsigned int>(m_id), m_lastReceived, static_cast<unsigned int>(m_lastSent) & 63,
                             m_receiveMask, m_lastSent >= 0, r.clock, static_cast<std::uint32_t>(nowMs())));
    } else if (r.type == Data) {
        bookData(r);
    }
}

bool NetTestClient::nextReply(std::uint64_t endMs, Reply& out) {
    for (;;) {
        const std::uint64_t now = nowMs();
        if (now >= endMs) return false;
        std::vector<std::uint8_t> d;
        if (!receiveRaw(d, static_cast<int>(endMs - now))) return false;
        Reply r;
        if (!parse(d, r)) continue;
        log.push_back(r);
        out = r;
        return true;
    }
}

bool NetTestClient::waitFor(unsigned int type, Reply& out, int timeoutMs) {
    const std::uint64_t end = nowMs() + static_cast<std::uint64_t>(timeoutMs);
    Reply r;
    while (nextReply(end, r)) {
        handleAuto(r);
        if (r.type == type) {
            out = r;
            return true;
        }
    }
    return false;
}

std::vector<NetTestClient::Reply> NetTestClient::collect(int ms) {
    std::vector<Reply> got;
    const std::uint64_t end = nowMs() + static_cast<std::uint64_t>(ms);
    Reply r;
    while (nextReply(end, r)) {
        handleAuto(r);
        got.push_back(r);
    }
    return got;
}

std::vector<NetTestClient::Reply> NetTestClient::collectUntil(unsigned int type, std::size_t count, int timeoutMs,
                                                              int settleMs) {
    std::vector<Reply> got;
    std::size_t seen = 0;
    std::uint64_t end = nowMs() + static_cast<std::uint64_t>(timeoutMs);
    bool settling = false;
    Reply r;
    for (;;) {
        if (!settling && seen >= count) {
            settling = true;
            end = nowMs() + static_cast<std::uint64_t>(settleMs);
        }
        if (!nextReply(end, r)) break;
        handleAuto(r);
        seen += r.type == type;
        got.push_back(r);
    }
    return got;
}

std::vector<std::uint8_t> NetTestClient::basic(unsigned int id, unsigned int type) {
    Bits b;
    b.put(id, 8);
    b.put(type, 4);
    return b.bytes;
}

std::vector<std::uint8_t> NetTestClient::connectRequest(std::uint32_t protocol, std::uint32_t version,
                                                        const std::string& password, const std::string& code,
                                                        unsigned int headerId) {
    Bits b;
    b.put(headerId, 8);
    b.put(ConnectRequest, 4);
    b.put(protocol, 32);
    b.put(version, 32);
    b.put(0, 1);
    std::uint8_t pw[32] = {};
    std::memcpy(pw, password.data(), password.size() < 32 ? password.size() : 32);
    b.putBytes(pw, 32);
    std::uint8_t c[4] = {};
    std::memcpy(c, code.data(), code.size() < 4 ? code.size() : 4);
    b.putBytes(c, 4);
    return b.bytes;
}

std::vector<std::uint8_t> NetTestClient::disconnect(unsigned int id, std::uint32_t reason) {
    Bits b;
    b.put(id, 8);
    b.put(Disconnect, 4);
    b.put(reason, 32);
    return b.bytes;
}

std::vector<std::uint8_t> NetTestClient::pingRequest(unsigned int id, unsigned int ack, unsigned int sequence,
                                                     std::uint32_t mask, bool hasSent, std::uint32_t clock) {
    Bits b = extendedHeader(id, PingRequest, ack, sequence, mask);
    b.put(hasSent ? 1 : 0, 1);
    b.put(clock, 32);
    return b.bytes;
}

std::vector<std::uint8_t> NetTestClient::pingResponse(unsigned int id, unsigned int ack, unsigned int sequence,
                                                      std::uint32_t mask, bool hasSent, std::uint32_t echoed,
                                                      std::uint32_t clock) {
    Bits b = extendedHeader(id, PingResponse, ack, sequence, mask);
    b.put(hasSent ? 1 : 0, 1);
    b.put(echoed, 32);
    b.put(clock, 32);
    return b.bytes;
}

std::vector<std::uint8_t> NetTestClient::data(unsigned int id, unsigned int ack, unsigned int sequence,
                                              std::uint32_t mask, const std::vector<std::uint8_t>& payload,
                                              int lengthField) {
    Bits b = extendedHeader(id, Data, ack, sequence, mask);
    b.put(lengthField < 0 ? payload.size() : static_cast<std::size_t>(lengthField), 16);
    b.putBytes(payload.data(), payload.size());
    return b.bytes;
}

bool NetTestClient::request(const std::string& password, std::uint32_t version, Reply& reply, const std::string& code,
                            int timeoutMs) {
    sendRaw(connectRequest(kProtocol, version, password, code));
    const std::uint64_t end = nowMs() + static_cast<std::uint64_t>(timeoutMs);
    Reply r;
    while (nextReply(end, r))
        if (r.type == ConnectAccept || r.type == ConnectDenied) {
            reply = r;
            return true;
        }
    return false;
}

int NetTestClient::connect(const std::string& password, std::uint32_t version, const std::string& code,
                           int timeoutMs) {
    Reply r;
    if (!request(password, version, r, code, timeoutMs)) return -1000;
    if (r.type == ConnectDenied) return -static_cast<int>(r.reason);
    m_id = static_cast<int>(r.acceptedId);
    sendRaw(basic(static_cast<unsigned int>(m_id), AcceptAck));
    return m_id;
}

void NetTestClient::sendData(const std::vector<std::uint8_t>& payload) {
    const unsigned int seq = m_nextSequence & 63;
    sendRaw(data(static_cast<unsigned int>(m_id), m_lastReceived, seq, m_receiveMask, payload));
    m_lastSent = static_cast<int>(seq);
    ++m_nextSequence;
}

void NetTestClient::sendPing() {
    sendRaw(pingRequest(static_cast<unsigned int>(m_id), m_lastReceived, static_cast<unsigned int>(m_lastSent) & 63,
                        m_receiveMask, m_lastSent >= 0, static_cast<std::uint32_t>(nowMs())));
}

void NetTestClient::bookData(const Reply& r) {
    const unsigned int d = (r.sequence - m_lastReceived) & 63;
    if (d == 0 || d >= 32) return;
    m_receiveMask = (d - 1 >= 32) ? 0 : (m_receiveMask << (d - 1));
    m_receiveMask = (m_receiveMask << 1) | 1u;
    m_lastReceived = r.sequence;
}

} // namespace kzrtest
