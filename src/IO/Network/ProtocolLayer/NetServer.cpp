#include "IO/Network/ProtocolLayer/NetServer.h"

#include <algorithm>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/StringUtil.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"
#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "IO/Network/ProtocolLayer/INetBanList.h"
#include "IO/Network/ProtocolLayer/NetClock.h"
#include "IO/Network/ProtocolLayer/NetServerThread.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "IO/Network/ProtocolLayer/PacketHeaders.h"
#include "IO/Network/ProtocolLayer/SWConnection.h"

// Control packets, after the basic header (8-bit id, 4-bit type):
//   1 connect request   32 protocol (61445), 32 network version, 1 unused,
//                       256 password (zero-terminated unless 32 characters), 32 reconnect code
//   2 connect accept    8 connection id, 32 server clock, 1 bit 0
//   3 connect denied    32 reason
//   4 accept ack        nothing (the header carries the id)
//   5 disconnect        32 reason; from the server also 16 text length (<= 200) and the text
//   7 ping request      extended header, 1 has-sent-data, 32 sender clock
//   8 ping response     extended header, 1 has-sent-data, 32 echoed clock, 32 responder clock
//   9 server info req.  ignored
//  15 data              extended header, 16 payload length, payload from byte 9

namespace kelo::ruv::io {

namespace {

constexpr unsigned int kBatch = 64; // datagrams read per system call

// Records the server acts on (or that end its receive loop): a peer's disconnect reason
// equal to one of them is not passed on, so a peer cannot fake a connection event.
bool isActedOnRecord(std::uint32_t reason) {
    return reason == PROk || reason == PRNewConnection || reason == PRNoPacket || reason == PRTimeOut ||
           reason == PRDisconnect;
}

} // namespace

NetServer::NetServer() { m_clockOrigin = netClockMicros(); }

NetServer::~NetServer() {
    shutDown();
    freeResources();
}

IBase* NetServer::queryInterface(unsigned int iid) {
    if (iid == IID_INetServer || iid == IID_IBase) return this;
    return nullptr;
}

unsigned int NetServer::getTime() {
    const std::uint64_t stoppedAt = m_stoppedAt.load();
    const std::uint64_t now = stoppedAt != 0 ? stoppedAt : netClockMicros();
    return static_cast<unsigned int>((now - m_clockOrigin) / 1000u);
}

// ---------------------------------------------------------------------------------------
// Life cycle

std::int32_t NetServer::init(const std::string& address, unsigned int port, bool) {
    if (m_running.load()) return PRFailed;
    ISocketManager* manager = m_socketManager ? m_socketManager : socketManager;
    if (!manager || !manager->init()) return PRSocketFailed;
    m_socketManager = manager;
    m_clockOrigin = m_stoppedAt.load() != 0 ? m_stoppedAt.load() : netClockMicros();
    m_lastUpkeep = 0;

    const std::string listenAddress = formatString("%s:%d", address.c_str(), static_cast<int>(port));
    m_socket = manager->listen(listenAddress, false);
    if (!m_socket) {
        shutDown();
        return PRSocketFailed;
    }
    m_port = port;
    m_serverAddress = listenAddress;

    m_sendBuffer = static_cast<unsigned char*>(std::calloc(kControlBufferSize, 1));
    m_recvBuffers = static_cast<unsigned char*>(std::calloc(kBatch, kControlBufferSize));
    m_threadBuffers = static_cast<unsigned char*>(std::calloc(kBatch, kControlBufferSize));
    m_handover = static_cast<unsigned char*>(std::calloc(kTakenRecords, kMaxDatagramSize));
    m_controlStream = new (std::nothrow) BitStream(m_sendBuffer, m_sendBuffer ? kControlBufferSize : 0);
    m_readStream = new (std::nothrow) BitStream(static_cast<unsigned char*>(nullptr), 0);
    bool ok = m_sendBuffer && m_recvBuffers && m_threadBuffers && m_handover && m_controlStream && m_readStream;
    m_takenCount = m_takenNext = 0;
    for (unsigned int i = 0; ok && i < kMaxConnections; ++i) {
        m_pool[i] = new (std::nothrow) SWConnection();
        if (!m_pool[i] || !m_pool[i]->isValid()) ok = false;
    }
    if (!ok) {
        shutDown();
        freeResources();
        return PRAllocFailed;
    }

    // Every id of the table is available; admission is bounded by the maximum, so the
    // lowest ids are handed out first and a freed id is the next one reused.
    m_freeIdCount = 0;
    for (int id = kMaxConnections - 1; id >= 0; --id) m_freeIds[m_freeIdCount++] = static_cast<std::uint8_t>(id);
    m_tableCount = 0;
    m_closingCount = 0;
    m_receivePosition = 0;
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        m_table[i] = nullptr;
        m_isClosing[i] = false;
    }

    m_quit = false;
    m_stop = false;
    if (!startReceiveThread()) {
        shutDown();
        freeResources();
        return PRFailed;
    }
    m_running = true;
    if (settings) {
        const bool def = false;
        const bool debug = settings->boolGet("GSDebugNetwork", def);
        MutexLock lock(m_serverMutex);
        m_debug = debug;
    }
    return PROk;
}

void NetServer::shutDown() {
    if (m_socket && m_controlStream) {
        MutexLock lock(m_serverMutex);
        for (unsigned int id = 0; id < kMaxConnections; ++id) {
            SWConnection* c = m_table[id];
            if (c && (c->getState() == SWConnection::SAccepted || c->getState() == SWConnection::SConnected))
                closeConnectionLocked(static_cast<int>(id), PRDisconnect, std::string());
        }
    }
    endReceiveThread();
    m_running = false;
    freeResources();
}

void NetServer::freeResources() {
    MutexLock lock(m_serverMutex);
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        delete m_table[i];
        m_table[i] = nullptr;
        m_isClosing[i] = false;
        delete m_pool[i];
        m_pool[i] = nullptr;
    }
    m_tableCount = 0;
    m_closingCount = 0;
    m_freeIdCount = 0;
    m_receivePosition = 0;
    delete m_controlStream;
    m_controlStream = nullptr;
    delete m_readStream;
    m_readStream = nullptr;
    std::free(m_sendBuffer);
    m_sendBuffer = nullptr;
    std::free(m_recvBuffers);
    m_recvBuffers = nullptr;
    std::free(m_threadBuffers);
    m_threadBuffers = nullptr;
    m_takenCount = m_takenNext = 0;
    std::free(m_handover);
    m_handover = nullptr;
    delete m_socket;
    m_socket = nullptr;
}

bool NetServer::startReceiveThread() {
    m_thread = new (std::nothrow) NetServerThread(this);
    if (!m_thread) {
        KZR_ERROR << "serverReceiveThread was not created successfully";
        return false;
    }
    if (!m_thread->start("NetServerThread", Thread::PriorityHigh)) {
        delete m_thread;
        m_thread = nullptr;
        KZR_ERROR << "serverReceiveThread was not created successfully";
        return false;
    }
    return true;
}

void NetServer::endReceiveThread() {
    if (!m_thread) return;
    m_quit = true;
    {
        MutexLock lock(m_stopMutex);
        m_stop = true;
    }
    // Wake the thread from its wait with an empty datagram to our own port, so that
    // shutting down does not wait for the wait's time-out. The socket is shared with the
    // thread's passes: under the server mutex (the stop mutex is not held here).
    if (m_socket) {
        MutexLock lock(m_serverMutex);
        ISocket::Address self = m_socket->getLocalAddress();
        if (self.ip == 0) self.ip = htonl(INADDR_LOOPBACK);
        static const unsigned char nothing = 0;
        m_socket->sendTo(&nothing, 0, self);
    }
    m_thread->stop();
    delete m_thread;
    m_thread = nullptr;
}

bool NetServer::shouldStop() {
    MutexLock lock(m_stopMutex);
    return m_stop.load();
}

bool NetServer::runReceiveStep() {
    std::vector<ISocket*> sockets{m_socket};
    m_socketManager->sleep(sockets, m_receiveWait.load());
    // Each batch is read from the socket without the lock. An upkeep pass runs before each
    // batch is handled (and once when none came), so that every datagram meets the state
    // of the clock when it was read: windows and time-outs at their time.
    ISocket::Datagram batch[kBatch];
    unsigned int handled = 0;
    do {
        for (unsigned int i = 0; i < kBatch; ++i) {
            batch[i].data = m_threadBuffers + static_cast<std::size_t>(i) * kControlBufferSize;
            batch[i].capacity = kMaxDatagramSize;
        }
        const int n = m_socket->receiveBatch(batch, static_cast<int>(kBatch));
        const std::uint32_t now = getTime();
        {
            MutexLock lock(m_serverMutex);
            upkeepPassLocked(now);
        }
        if (n <= 0) break;
        // One datagram per hold of the lock: the main thread waits at most for the
        // handling of one datagram.
        // A datagram is counted as read once it has been handled.
        for (int i = 0; i < n; ++i) {
            MutexLock lock(m_serverMutex);
            // A datagram larger than the largest packet is not a packet of this protocol.
            if (!batch[i].truncated) handleDatagramLocked(batch[i].data, batch[i].length, batch[i].from, now);
            ++m_datagramsRead;
        }
        // Read on until the socket is empty (or the pass's budget is spent): under load a
        // batch is often part full, and going back to the wait would cost a system call.
        handled += static_cast<unsigned int>(n);
    } while (handled < kDatagramsPerPass && !m_quit.load());
    return !m_quit.load();
}

void NetServer::handleBatchLocked(const ISocket::Datagram* batch, int n) {
    const std::uint32_t now = getTime();
    for (int i = 0; i < n; ++i) {
        // A datagram larger than the largest packet is not a packet of this protocol.
        if (batch[i].truncated) continue;
        handleDatagramLocked(batch[i].data, batch[i].length, batch[i].from, now);
    }
    m_datagramsRead += static_cast<std::uint64_t>(n);
}

std::uint64_t NetServer::getDatagramsRead() {
    MutexLock lock(m_serverMutex);
    return m_datagramsRead;
}

ISocket::Address NetServer::getListenAddress() {
    MutexLock lock(m_serverMutex);
    if (!m_socket) {
        ISocket::Address zero;
        zero.family = 0;
        return zero;
    }
    return m_socket->getLocalAddress();
}

// ---------------------------------------------------------------------------------------
// Settings

void NetServer::setConnectionTimeOut(unsigned int ms) {
    MutexLock lock(m_serverMutex);
    m_timeOut = ms;
}

unsigned int NetServer::getConnectionTimeOut() {
    MutexLock lock(m_serverMutex);
    return m_timeOut;
}

void NetServer::setVersion(unsigned int version) {
    MutexLock lock(m_serverMutex);
    m_version = version;
}

unsigned int NetServer::getVersion() {
    MutexLock lock(m_serverMutex);
    return m_version;
}

bool NetServer::setPassword(const std::string& password) {
    if (password.size() > kMaxPasswordLength) return false;
    MutexLock lock(m_serverMutex);
    m_password = password;
    return true;
}

std::string NetServer::getPassword() {
    MutexLock lock(m_serverMutex);
    return m_password;
}

bool NetServer::setReservedPassword(const std::string& password, int slots) {
    if (password.size() > kMaxPasswordLength) return false;
    MutexLock lock(m_serverMutex);
    m_reservedPassword = password;
    m_reservedSlots = slots;
    m_freeReservedSlots = slots;
    return true;
}

bool NetServer::setReconnectPassword(const std::string& password, int slots) {
    if (password.size() > kMaxReconnectPasswordLength) return false;
    MutexLock lock(m_serverMutex);
    m_reconnectPassword = password;
    m_reconnectSlots = slots;
    m_reconnectWindow = m_reconnectWindowLength;
    // The window starts now: the next upkeep pass counts only the time after this call,
    // not the time since the pass before it.
    m_lastUpkeep = getTime();
    return true;
}

bool NetServer::setMaxNumberOfConnections(unsigned int n) {
    if (n > kMaxConnections) return false;
    MutexLock lock(m_serverMutex);
    m_maxConnections = n;
    return true;
}

unsigned int NetServer::getMaxNumberOfConnections() {
    MutexLock lock(m_serverMutex);
    return m_maxConnections;
}

void NetServer::setName(const std::string& name) {
    MutexLock lock(m_serverMutex);
    m_name = name;
}

std::string NetServer::getName() {
    MutexLock lock(m_serverMutex);
    return m_name;
}

void NetServer::setBanList(INetBanList* banList) {
    MutexLock lock(m_serverMutex);
    m_banList = banList;
}

void NetServer::setPingInterval(unsigned int ms) {
    MutexLock lock(m_serverMutex);
    m_pingInterval = ms;
}

void NetServer::setReceiveWaitTime(float seconds) {
    m_receiveWait = seconds > 0.0f ? seconds : 0.0f;
}

void NetServer::setReconnectWindowLength(int ms) {
    MutexLock lock(m_serverMutex);
    m_reconnectWindowLength = ms;
}

void NetServer::setDebugNetwork(bool on) {
    MutexLock lock(m_serverMutex);
    m_debug = on;
}

void NetServer::advanceClock(std::uint32_t ms) { m_clockOrigin -= static_cast<std::uint64_t>(ms) * 1000u; }

void NetServer::setClockStopped(bool stopped) {
    const std::uint64_t now = netClockMicros();
    const std::uint64_t stoppedAt = m_stoppedAt.load();
    if (stopped && stoppedAt == 0) {
        m_stoppedAt = now;
    } else if (!stopped && stoppedAt != 0) {
        m_clockOrigin += now - stoppedAt; // the time it stood still does not count
        m_stoppedAt = 0;
    }
}

float NetServer::getPacketDropRatio() {
    MutexLock lock(m_serverMutex);
    UDPSocket* s = dynamic_cast<UDPSocket*>(m_socket);
    return s ? 1.0f - s->getPassPercentage() / 100.0f : 0.0f;
}

void NetServer::setPacketDropRatio(float ratio) {
    MutexLock lock(m_serverMutex);
    if (UDPSocket* s = dynamic_cast<UDPSocket*>(m_socket)) s->setPacketDropRatio(ratio);
}

// ---------------------------------------------------------------------------------------
// Queries

SWConnection* NetServer::lookUpLocked(int id) const {
    if (id < 0 || id >= static_cast<int>(kMaxConnections)) return nullptr;
    return m_table[id];
}

unsigned int NetServer::getNumberOfConnections() {
    MutexLock lock(m_serverMutex);
    return m_tableCount;
}

bool NetServer::setStatsGatheringEnabled(int id, bool on) {
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    if (!c) return false;
    c->setStatsGatheringEnabled(on);
    return true;
}

bool NetServer::getStatsGatheringEnabled(int id) {
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    return c && c->getStatsGatheringEnabled();
}

bool NetServer::getConnectionStatus(int id, ConnectionStatus& status) {
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    CONNSTATSENTRY e;
    if (!c || !c->getConnectionStats(&e)) return false;
    status.bytesSent = e.bytesSent;
    status.bytesReceived = e.bytesReceived;
    status.packetsSent = e.packetsSent;
    status.packetsReceived = e.packetsReceived;
    status.outboundLosses = e.outboundLosses;
    status.inboundLosses = e.inboundLosses;
    status.rtt = e.rtt;
    return true;
}

bool NetServer::getPing(int id, int* ms) {
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    if (!c) return false;
    *ms = static_cast<int>(c->getRoundTripTime());
    return true;
}

bool NetServer::getConnectionIp(int id, std::string& out) {
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    if (!c) return false;
    return UDPSocket::UDPaddressToString(c->getPeerAddress(), &out);
}

std::uint32_t NetServer::getChallengeIp(int id) {
    if (id == -1) {
        std::string address;
        {
            MutexLock lock(m_serverMutex);
            address = m_serverAddress;
        }
        // Resolved on the calling (main) thread, outside the lock.
        ISocket::Address a;
        if (address.empty() || UDPSocket::nameToAddress(address, &a) != 0) return 0;
        return a.ip;
    }
    MutexLock lock(m_serverMutex);
    SWConnection* c = lookUpLocked(id);
    return c ? c->getPeerAddress().ip : 0;
}

std::string NetServer::getServerAddress() {
    // Resolved once per process; the first non-empty answer stays.
    static Mutex onceMutex;
    static std::string resolved;
    MutexLock once(onceMutex);
    if (!resolved.empty()) return resolved;
    std::string address;
    {
        MutexLock lock(m_serverMutex);
        if (!m_socket) return std::string();
        address = m_serverAddress;
    }
    ISocket::Address a;
    std::string text;
    if (UDPSocket::nameToAddress(address, &a) != 0) {
        resolved = "(dns error)";
        return resolved;
    }
    UDPSocket::UDPaddressToString(a, &text);
    resolved = text.substr(0, text.find(':'));
    return resolved;
}

bool NetServer::sendRawPacket(const char* ip, unsigned short port, const char* data, int len) {
    if (!ip || !data || len <= 0 || len > 65507) return false;
    in_addr a;
    if (::inet_aton(ip, &a) == 0) return false;
    MutexLock lock(m_serverMutex);
    if (!m_socket) return false;
    ISocket::Address to;
    to.ip = a.s_addr;
    to.port = htons(port);
    return m_socket->sendTo(reinterpret_cast<const unsigned char*>(data), len, to);
}

// ---------------------------------------------------------------------------------------
// Main-thread operations

std::int32_t NetServer::takeRecordLocked(int* id, unsigned char** payload, unsigned int* len) {
    for (unsigned int pos = m_receivePosition; pos < kMaxConnections; ++pos) {
        SWConnection* c = m_table[pos];
        if (!c || c->getRecvQueueCount() == 0) continue;
        m_receivePosition = pos;
        *id = static_cast<int>(pos);
        return c->getPacketPtrFromRecvQueue(payload, len);
    }
    m_receivePosition = 0;
    return PRNoPacket;
}

bool NetServer::nextTakenRecord(TakenRecord*& record) {
    for (;;) {
        if (m_takenNext == m_takenCount && !takeRecords()) return false;
        record = &m_taken[m_takenNext++];
        // A record of a connection that has left the table since (its id may already
        // belong to someone else) is not handed out.
        if (m_generation[record->id].load(std::memory_order_acquire) == record->generation) return true;
    }
}

bool NetServer::takeRecords() {
    MainThreadLock lock(*this);
    m_takenNext = m_takenCount = 0;
    if (!m_handover) return false;
    while (m_takenCount < kTakenRecords) {
        TakenRecord& r = m_taken[m_takenCount];
        unsigned char* payload = nullptr;
        r.length = 0;
        r.result = takeRecordLocked(&r.id, &payload, &r.length);
        if (r.result == PRNoPacket) break;
        r.data = m_handover + static_cast<std::size_t>(m_takenCount) * kMaxDatagramSize;
        // Copied while the lock is held: the queue's slot may be refilled as soon as the
        // lock is gone.
        if (payload && r.length) std::memcpy(r.data, payload, r.length);
        r.generation = m_generation[r.id].load(std::memory_order_relaxed);
        ++m_takenCount;
    }
    return m_takenCount != 0;
}

std::int32_t NetServer::receive(int* id, BitStream* stream) {
    TakenRecord* r = nullptr;
    if (!nextTakenRecord(r)) return PRNoPacket;
    *id = r->id;
    if (r->result == PROk) {
        stream->setBuffer(r->data, r->length);
        stream->startReading();
    }
    return r->result;
}

std::int32_t NetServer::receive(int* id, unsigned char* dst, unsigned int* len) {
    TakenRecord* r = nullptr;
    if (!nextTakenRecord(r)) {
        *len = 0;
        return PRNoPacket;
    }
    *id = r->id;
    if (r->result == PROk && r->length) std::memcpy(dst, r->data, r->length);
    *len = r->result == PROk ? r->length : 0;
    return r->result;
}

std::int32_t NetServer::bufferPacket(int id, const unsigned char* data, unsigned int len, unsigned int unused) {
    MainThreadLock lock(*this);
    SWConnection* c = lookUpLocked(id);
    if (!c) return PRInvalidParam;
    return c->addPacketToSendBuffer(data, len, unused);
}

std::int32_t NetServer::bufferPacket(int id, BitStream* stream, unsigned int unused) {
    MainThreadLock lock(*this);
    SWConnection* c = lookUpLocked(id);
    if (!c) return PRInvalidParam;
    return c->addPacketToSendBuffer(stream->getBuffer(), stream->getByteSize(), unused);
}

std::int32_t NetServer::send(int id) {
    MainThreadLock lock(*this);
    SWConnection* c = lookUpLocked(id);
    if (!c) return PRFailed;
    c->send(m_socket);
    return PROk;
}

std::int32_t NetServer::send() {
    if (!m_running.load()) return PRFailed;
    MainThreadLock lock(*this);
    return sendLocked(nullptr, kMaxConnections);
}

std::int32_t NetServer::send(const int* ids, unsigned int count) {
    if (!m_running.load()) return PRFailed;
    MainThreadLock lock(*this);
    return sendLocked(ids, count);
}

std::int32_t NetServer::sendLocked(const int* ids, unsigned int count) {
    if (!m_socket) return PRFailed;
    ISocket::OutDatagram batch[kSendBatch];
    SWConnection* owners[kSendBatch];
    unsigned int owned[kSendBatch];
    unsigned int used = 0, ownerCount = 0;
    // Hands the batch to the socket and takes what it sent out of each owner's buffer.
    const auto flush = [&]() {
        const int taken = used ? m_socket->sendBatch(batch, static_cast<int>(used)) : 0;
        unsigned int left = taken > 0 ? static_cast<unsigned int>(taken) : 0;
        for (unsigned int i = 0; i < ownerCount; ++i) {
            const unsigned int k = owned[i] < left ? owned[i] : left;
            owners[i]->commitSends(k);
            left -= k;
        }
        const bool ok = taken >= static_cast<int>(used);
        used = ownerCount = 0;
        return ok;
    };
    bool listed[kMaxConnections] = {};
    for (unsigned int i = 0; i < count; ++i) {
        const int id = ids ? ids[i] : static_cast<int>(i);
        SWConnection* c = lookUpLocked(id);
        if (!c || listed[id]) continue;
        listed[id] = true;
        // A connection's packets go out in one batch (it holds at most 32 of them).
        if (used + c->getSendBufferCount() > kSendBatch && !flush()) return PRSocketFailed;
        const unsigned int n = c->prepareSends(batch + used, kSendBatch - used);
        owners[ownerCount] = c;
        owned[ownerCount++] = n;
        used += n;
    }
    return flush() ? PROk : PRSocketFailed;
}

bool NetServer::getPacketDeliveryStatus(int id, bool& delivered) {
    MainThreadLock lock(*this);
    SWConnection* c = lookUpLocked(id);
    return c && c->getPacketDeliveryStatus(delivered);
}

std::int32_t NetServer::closeConnection(int id, unsigned int reason, const std::string& text) {
    MainThreadLock lock(*this);
    return closeConnectionLocked(id, reason, text);
}

std::int32_t NetServer::update(int* id) {
    if (!m_running.load()) return PRNoPacket;
    MutexLock lock(m_serverMutex);
    upkeepPassLocked(getTime());
    datagramPassLocked();
    if (id) *id = -1;
    return PRNoPacket;
}

void NetServer::processDatagram(const unsigned char* data, unsigned int len, const ISocket::Address& from) {
    MutexLock lock(m_serverMutex);
    if (!m_readStream) return;
    handleDatagramLocked(data, len, from, getTime());
}

// ---------------------------------------------------------------------------------------
// Connections

SWConnection* NetServer::takeFromPool() {
    MutexLock lock(m_poolMutex);
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        if (m_pool[i]) {
            SWConnection* c = m_pool[i];
            m_pool[i] = nullptr;
            return c;
        }
    }
    return nullptr;
}

void NetServer::returnToPool(SWConnection* c) {
    MutexLock lock(m_poolMutex);
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        if (!m_pool[i]) {
            m_pool[i] = c;
            return;
        }
    }
    KZR_ERROR << "broken connection pool behaviour, this can't really happen";
}

SWConnection* NetServer::findByAddressLocked(const ISocket::Address& from, int* id) {
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        SWConnection* c = m_table[i];
        if (c && UDPSocket::equalAddressAndPort(c->getPeerAddress(), from)) {
            *id = static_cast<int>(i);
            return c;
        }
    }
    return nullptr;
}

std::int32_t NetServer::closeConnectionLocked(int id, unsigned int reason, const std::string& text) {
    SWConnection* c = lookUpLocked(id);
    if (!c || m_isClosing[id] || m_closingCount >= 256) return PRFailed;
    const std::string cut = text.substr(0, kMaxDisconnectText);
    BitStream& out = *m_controlStream;
    out.init(m_sendBuffer, kControlBufferSize);
    writeBasicHeader(&out, m_headerId, PTDisconnect);
    out.writeUInt(reason, 32);
    out.writeUInt(static_cast<std::uint32_t>(cut.size()), 16);
    if (!cut.empty()) out.writeBits(cut.data(), static_cast<unsigned int>(cut.size()) * 8);
    for (int i = 0; i < 3; ++i)
        m_socket->sendTo(m_sendBuffer, static_cast<int>(out.getByteSize()), c->getPeerAddress());
    if (c->isReserved() && m_freeReservedSlots < m_reservedSlots) ++m_freeReservedSlots;
    m_isClosing[id] = true;
    m_closing[m_closingCount++] = id;
    return PROk;
}

void NetServer::sendAcceptLocked(SWConnection* c, std::uint32_t now) {
    BitStream& out = *m_controlStream;
    out.init(m_sendBuffer, kControlBufferSize);
    writeBasicHeader(&out, m_headerId, PTConnectAccept);
    out.writeUInt(static_cast<std::uint32_t>(c->getConnectionId()) & 0xFF, 8);
    out.writeUInt(now, 32);
    out.writeBool(false);
    m_socket->sendTo(m_sendBuffer, static_cast<int>(out.getByteSize()), c->getPeerAddress());
}

void NetServer::sendDenyLocked(const ISocket::Address& to, std::uint32_t reason) {
    BitStream& out = *m_controlStream;
    out.init(m_sendBuffer, kControlBufferSize);
    writeBasicHeader(&out, m_headerId, PTConnectDenied);
    out.writeUInt(reason, 32);
    m_socket->sendTo(m_sendBuffer, static_cast<int>(out.getByteSize()), to);
}

void NetServer::sendPingRequestLocked(SWConnection* c, std::uint32_t now) {
    BitStream& out = *m_controlStream;
    out.init(m_sendBuffer, kControlBufferSize);
    if (c->sendPingRequest(&out, m_headerId, now) != PROk) return;
    m_socket->sendTo(m_sendBuffer, static_cast<int>(out.getByteSize()), c->getPeerAddress());
    c->setLastPingRequestTime(static_cast<std::int32_t>(now));
}

// ---------------------------------------------------------------------------------------
// The receive thread's passes

void NetServer::upkeepPassLocked(std::uint32_t now) {
    if (!m_socket || !m_controlStream) return;
    for (unsigned int id = 0; id < kMaxConnections; ++id) {
        SWConnection* c = m_table[id];
        if (!c || m_isClosing[id]) continue;
        // Times are compared modulo 2^32: the clock passes its sign bit after 24.8 days and
        // wraps after 49.7. Every stored time lies at or before `now`.
        if (msSince(now, static_cast<std::uint32_t>(c->getLastPingRequestTime())) > m_pingInterval)
            sendPingRequestLocked(c, now);
        if (m_debug) continue;
        if (msSince(now, c->getLastHeard()) <= m_timeOut) continue;
        if (c->getState() == SWConnection::SAccepted)
            closeConnectionLocked(static_cast<int>(id), PRTimeOut, std::string());
        else if (c->getState() == SWConnection::SConnected)
            c->queueEvent(PRTimeOut); // repeated every pass until the main thread closes it
    }

    // The receive thread reads its time before it takes the lock, so a pass may come with a
    // time from before the last pass or before setReconnectPassword started the window: such a
    // pass counts no time (read modulo 2^32 it would close the window at once).
    const std::int32_t elapsed = static_cast<std::int32_t>(msSince(now, m_lastUpkeep));
    if (elapsed > 0) {
        // Kept from running below -10^9 so that it never wraps on long runs.
        const std::int64_t windowLeft = static_cast<std::int64_t>(m_reconnectWindow) - elapsed;
        m_reconnectWindow = windowLeft < -1000000000 ? -1000000000 : static_cast<int>(windowLeft);
        m_lastUpkeep = now;
    }
    if (m_reconnectWindow < 0 && m_reconnectSlots > 0) m_reconnectSlots = 0;

    if (m_closingCount == 0) return;
    for (unsigned int i = 0; i < m_closingCount; ++i) {
        const int id = m_closing[i];
        SWConnection* c = m_table[id];
        if (!c) continue;
        m_table[id] = nullptr;
        m_isClosing[id] = false;
        m_generation[id].fetch_add(1, std::memory_order_release);
        --m_tableCount;
        returnToPool(c);
        if (m_freeIdCount < kMaxConnections) m_freeIds[m_freeIdCount++] = static_cast<std::uint8_t>(id);
    }
    m_receivePosition = 0;
    m_closingCount = 0;
}

bool NetServer::datagramPassLocked() {
    if (!m_socket || !m_recvBuffers) return false;
    ISocket::Datagram batch[kBatch];
    unsigned int handled = 0;
    while (handled < kDatagramsPerPass) {
        for (unsigned int i = 0; i < kBatch; ++i) {
            batch[i].data = m_recvBuffers + static_cast<std::size_t>(i) * kControlBufferSize;
            batch[i].capacity = kMaxDatagramSize;
        }
        const int n = m_socket->receiveBatch(batch, static_cast<int>(kBatch));
        if (n <= 0) return false;
        handleBatchLocked(batch, n);
        handled += static_cast<unsigned int>(n);
        if (n < static_cast<int>(kBatch)) return false;
        if (m_mainWaiting.load() > 0) return true; // let the main thread in
    }
    return true;
}

void NetServer::handleDatagramLocked(const unsigned char* data, unsigned int len, const ISocket::Address& from,
                                     std::uint32_t now) {
    if (len == 0 || len > kMaxDatagramSize || !m_socket) return;
    BitStream& in = *m_readStream;
    in.setBuffer(const_cast<unsigned char*>(data), len);
    in.startReading();
    unsigned char id = 0;
    unsigned int type = 0;
    if (!readBasicHeader(&in, id, type)) return;

    if (type == PTServerInfoRequest) return;
    if (type == PTConnectRequest) {
        handleConnectRequestLocked(in, from, now);
        return;
    }
    SWConnection* c = lookUpLocked(id);
    // Only the connection's own peer speaks for it; a closed connection hears nothing more.
    if (!c || m_isClosing[id] || !UDPSocket::equalAddressAndPort(c->getPeerAddress(), from)) return;
    c->setLastHeard(now);

    if (type == PTAcceptAck) {
        if (c->getState() != SWConnection::SAccepted) return;
        c->setState(SWConnection::SConnected);
        c->setConnectionId(id);
        c->setLastHeard(now);
        c->queueEvent(PRNewConnection);
        return;
    }
    if (c->getState() == SWConnection::SAccepted) {
        sendAcceptLocked(c, now);
        return;
    }
    if (c->getState() != SWConnection::SConnected) return;
    switch (type) {
    case PTDisconnect: handleDisconnectLocked(c, in); break;
    case PTPingRequest: handlePingRequestLocked(c, in, now); break;
    case PTPingResponse: handlePingResponseLocked(c, in, now); break;
    case PTData: handleDataLocked(c, in, data, len, now); break;
    default: break;
    }
}

void NetServer::handleConnectRequestLocked(BitStream& in, const ISocket::Address& from, std::uint32_t now) {
    if (m_banList && m_banList->isAddressBanned(&from)) {
        sendDenyLocked(from, PRBanned);
        return;
    }
    int existingId = -1;
    SWConnection* existing = findByAddressLocked(from, &existingId);

    std::uint32_t protocol = 0, version = 0;
    bool unusedBit = false;
    unsigned char password[kMaxPasswordLength] = {};
    unsigned char code[4] = {};
    in.readUInt(protocol, 32);
    in.readUInt(version, 32);
    in.readBool(unusedBit);
    in.readBits(password, kMaxPasswordLength * 8);
    in.readBits(code, 32);
    if (in.getError()) return; // short body: no answer

    // The password field holds the text up to its first zero byte, or all 32 bytes.
    std::size_t passwordLength = 0;
    while (passwordLength < kMaxPasswordLength && password[passwordLength] != 0) ++passwordLength;
    const std::string given(reinterpret_cast<const char*>(password), passwordLength);
    const bool P = m_password.empty() || given == m_password;
    const bool R = m_reservedPassword.empty() || given == m_reservedPassword;
    if (m_reservedSlots <= 0) {
        if (!P) {
            sendDenyLocked(from, PRInvalidPassword);
            return;
        }
    } else if (!P && !R) {
        sendDenyLocked(from, PRInvalidReservedPassword);
        return;
    }

    if (protocol != kProtocolNumber) {
        sendDenyLocked(from, protocol < kProtocolNumber ? PRVersionTooOld : PRVersionTooNew);
        return;
    }
    if (version != m_version) {
        sendDenyLocked(from, version < m_version ? PRVersionTooOld : PRVersionTooNew);
        return;
    }

    if (existing) {
        if (m_isClosing[existingId]) return; // gone at the next upkeep pass; the client retries
        if (msSince(now, existing->getLastHeard()) > kRepeatedRequestWindow) {
            closeConnectionLocked(existingId, PRConnectFailed, std::string());
            return;
        }
        // A resent request: answer it again. A connection that already completed the
        // handshake stays connected, so a repeated request cannot announce it twice.
        existing->setLastHeard(now);
        sendAcceptLocked(existing, now);
        return;
    }

    // A new peer. Reserved and reconnect slots are counted only once it is accepted.
    const int N = static_cast<int>(m_tableCount);
    const int M = static_cast<int>(m_maxConnections);
    // Peers that never acknowledge their accept must not lock real players out: an address
    // holds at most kMaxUnacknowledgedPerAddress of them, and together they hold at most
    // half of the slots that acknowledged connections leave free (at least one).
    // When that share is taken, the oldest connection that has waited kHalfOpenEvictMs
    // (far longer than any real client's round trip) gives its place to the newcomer, so
    // that a flood from many addresses cannot hold the share for ever.
    int unacknowledged = 0, fromAddress = 0, oldest = -1;
    for (unsigned int i = 0; i < kMaxConnections; ++i) {
        const SWConnection* t = m_table[i];
        if (!t || m_isClosing[i] || t->getState() != SWConnection::SAccepted) continue;
        ++unacknowledged;
        if (t->getPeerAddress().ip == from.ip) ++fromAddress;
        if (oldest < 0 || msSince(now, m_acceptedAt[i]) > msSince(now, m_acceptedAt[oldest])) oldest = static_cast<int>(i);
    }
    if (fromAddress >= kMaxUnacknowledgedPerAddress) {
        sendDenyLocked(from, PRServerIsFull);
        return;
    }
    const int freeForNewcomers = M - (N - unacknowledged);
    if (unacknowledged >= std::max(1, freeForNewcomers / 2)) {
        if (oldest < 0 || msSince(now, m_acceptedAt[oldest]) < kHalfOpenEvictMs ||
            closeConnectionLocked(oldest, PRConnectFailed, std::string()) != PROk) {
            sendDenyLocked(from, PRServerIsFull);
            return;
        }
    }
    const bool usesReserved = m_reservedSlots > 0 && R;
    const int freeReserved = usesReserved ? m_freeReservedSlots - 1 : m_freeReservedSlots;
    if (m_reservedSlots > 0 && !usesReserved && m_reconnectSlots + N + m_freeReservedSlots >= M) {
        sendDenyLocked(from, m_freeReservedSlots <= 0 ? PRServerIsFull : PRInvalidReservedPassword);
        return;
    }
    bool usesReconnect = false;
    if (m_reconnectSlots > 0) {
        unsigned char expected[4] = {};
        std::memcpy(expected, m_reconnectPassword.data(), m_reconnectPassword.size());
        usesReconnect = m_reconnectPassword.empty() || std::memcmp(expected, code, 4) == 0;
        if (!usesReconnect && m_reconnectSlots + N + freeReserved >= M) {
            sendDenyLocked(from, PRServerIsFull);
            return;
        }
    }
    if (N >= M) {
        sendDenyLocked(from, PRServerIsFull);
        return;
    }
    if (m_freeIdCount == 0) return; // PRAllocFailed: not answered
    const int id = m_freeIds[m_freeIdCount - 1];
    SWConnection* c = takeFromPool();
    if (!c) return; // PRAllocFailed: not answered
    --m_freeIdCount;
    c->reset();
    c->setState(SWConnection::SAccepted);
    c->setPeerAddress(from);
    c->setConnectionId(id);
    c->setLastHeard(now);
    c->setReserved(usesReserved);
    m_table[id] = c;
    m_acceptedAt[id] = now;
    m_isClosing[id] = false;
    ++m_tableCount;
    if (usesReserved) --m_freeReservedSlots;
    if (usesReconnect) --m_reconnectSlots;
    sendAcceptLocked(c, now);
}

void NetServer::handleDisconnectLocked(SWConnection* c, BitStream& in) {
    std::uint32_t reason = 0;
    if (!in.readUInt(reason, 32)) return;
    if (!isActedOnRecord(reason)) c->queueEvent(static_cast<std::int32_t>(reason));
    c->queueEvent(PRDisconnect);
}

void NetServer::handlePingRequestLocked(SWConnection* c, BitStream& in, std::uint32_t now) {
    unsigned int seq = 0, ack = 0, mask = 0;
    bool hasSent = false;
    std::uint32_t clock = 0;
    if (!readExtendedHeader(&in, seq, ack, mask)) return;
    in.readBool(hasSent);
    in.readUInt(clock, 32);
    if (in.getError()) return;
    c->applyLossReport(hasSent, seq);
    const bool ackOk = c->confirmPacket(ack, mask);
    BitStream& out = *m_controlStream;
    out.init(m_sendBuffer, kControlBufferSize);
    if (c->sendPingResponse(&out, m_headerId, clock, now) != PROk ||
        !m_socket->sendTo(m_sendBuffer, static_cast<int>(out.getByteSize()), c->getPeerAddress())) {
        c->queueEvent(PRSocketFailed);
        return;
    }
    if (!ackOk) c->queueEvent(PRDisconnect);
}

void NetServer::handlePingResponseLocked(SWConnection* c, BitStream& in, std::uint32_t now) {
    unsigned int seq = 0, ack = 0, mask = 0;
    bool hasSent = false;
    std::uint32_t echoed = 0, theirs = 0;
    if (!readExtendedHeader(&in, seq, ack, mask)) return;
    in.readBool(hasSent);
    in.readUInt(echoed, 32);
    in.readUInt(theirs, 32);
    if (in.getError()) return;
    // Only an echo of a time that has passed gives a round-trip time.
    if (msSince(now, echoed) < 0x80000000u) c->setRoundTripTime(msSince(now, echoed));
    c->applyLossReport(hasSent, seq);
    if (!c->confirmPacket(ack, mask)) c->queueEvent(PRDisconnect);
}

void NetServer::handleDataLocked(SWConnection* c, BitStream& in, const unsigned char* data, unsigned int len,
                                 std::uint32_t now) {
    // A data packet carries at least the 9-byte header with its length field.
    if (len < kDataHeaderSize) return;
    unsigned int seq = 0, ack = 0, mask = 0;
    if (!readExtendedHeader(&in, seq, ack, mask)) return;
    Packet p;
    p.length = len;
    p.offset = kPayloadLengthOffset;
    p.sequence = static_cast<std::int32_t>(seq);
    p.result = PROk;
    p.time = now;
    p.data = const_cast<unsigned char*>(data);
    c->receiveDataPacket(seq, ack, mask, p);
}

} // namespace kelo::ruv::io
