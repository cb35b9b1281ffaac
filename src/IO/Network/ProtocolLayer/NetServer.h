#pragma once
// The UDP game server endpoint: one listening socket, up to 64 peer connections keyed by
// an 8-bit id, the connection handshake (password, reserved slots, reconnect slots,
// versions) with its refusals, disconnects, pings and time-outs, and the queues through
// which payloads and connection events reach the main thread.
//
// Threads: all datagram handling runs on the receive thread (NetServerThread), which waits
// on the socket and reads each batch of up to 64 datagrams (recvmmsg) holding no lock, and
// takes the server mutex for an upkeep pass and then once per batch to handle it. Every
// main-thread operation takes the same mutex for its own duration only; receive takes up
// to 64 records at once and hands them out one per call without the lock. Neither thread
// spins on the other. The pool mutex nests inside the server mutex; the stop mutex is
// taken alone.
#include <atomic>
#include <cstdint>
#include <string>

#include "Core/Mutex.h"
#include "IO/Network/NetworkLayer/Socket/ISocket.h"
#include "IO/Network/ProtocolLayer/INetServer.h"

namespace kelo::ruv::io {

class BitStream;
class INetBanList;
class ISocketManager;
class NetServerThread;
class SWConnection;
struct Packet;

class NetServer : public INetServer {
    KZR_IMPLEMENT_REFCOUNT

public:
    static constexpr unsigned int kMaxConnections = 64;
    // Connections of one address that may wait for the acknowledgement of their accept.
    static constexpr int kMaxUnacknowledgedPerAddress = 2;
    // Milliseconds after which an unacknowledged connection may give its place to a newcomer.
    static constexpr std::uint32_t kHalfOpenEvictMs = 1000;
    static constexpr std::uint32_t kProtocolNumber = 61445;
    static constexpr unsigned int kMaxPasswordLength = 32;
    static constexpr unsigned int kMaxReconnectPasswordLength = 4;
    static constexpr unsigned int kMaxDisconnectText = 200;
    // Defaults of the timing parameters.
    static constexpr unsigned int kDefaultTimeOut = 10000;        // ms of silence
    static constexpr unsigned int kDefaultPingInterval = 3000;    // ms between ping requests
    static constexpr float kDefaultReceiveWait = 3.0f;            // s the thread waits on the socket
    static constexpr int kDefaultReconnectWindow = 180000;        // ms reconnect slots last
    static constexpr unsigned int kRepeatedRequestWindow = 20;    // ms: a repeated request is a resend
    // Datagrams handled per hold of the server mutex; the thread lets the main thread in
    // between batches, so a flood cannot keep the main thread waiting.
    static constexpr unsigned int kDatagramsPerPass = 256;
    // Datagrams handed to the socket per batched send.
    static constexpr unsigned int kSendBatch = 64;

    NetServer();

    IBase* queryInterface(unsigned int iid) override;

    std::int32_t init(const std::string& address, unsigned int port, bool unused) override;
    void shutDown() override;
    std::int32_t bufferPacket(int id, const unsigned char* data, unsigned int len, unsigned int unused) override;
    std::int32_t bufferPacket(int id, BitStream* stream, unsigned int unused) override;
    std::int32_t send() override;
    std::int32_t send(int id) override;
    // Sends the buffered packets of the listed connections (each once, however often it is
    // listed), all destinations mixed in batches of up to kSendBatch datagrams per system
    // call; per connection in order. 0, or 5 when the socket failed (the rest waits).
    std::int32_t send(const int* ids, unsigned int count);
    std::int32_t receive(int* id, unsigned char* dst, unsigned int* len) override;
    // Points the stream at the payload (read mode, cursors 0); the payload stays valid and
    // unchanged until the next call of receive.
    std::int32_t receive(int* id, BitStream* stream);
    std::int32_t update(int* id) override;
    void setConnectionTimeOut(unsigned int ms) override;
    unsigned int getConnectionTimeOut() override;
    void setVersion(unsigned int version) override;
    unsigned int getVersion() override;
    bool setPassword(const std::string& password) override;
    bool setReconnectPassword(const std::string& password, int slots) override;
    bool setReservedPassword(const std::string& password, int slots) override;
    std::string getPassword() override;
    bool setMaxNumberOfConnections(unsigned int n) override;
    unsigned int getMaxNumberOfConnections() override;
    bool getPacketDeliveryStatus(int id, bool& delivered) override;
    std::int32_t closeConnection(int id, unsigned int reason, const std::string& text) override;
    unsigned int getNumberOfConnections() override;
    unsigned int getTime() override;
    unsigned int getMaxPacketSize() override { return 1472; }
    float getPacketDropRatio() override;
    void setPacketDropRatio(float ratio) override;
    bool setStatsGatheringEnabled(int id, bool on) override;
    bool getStatsGatheringEnabled(int id) override;
    bool getConnectionStatus(int id, ConnectionStatus& status) override;
    bool getPing(int id, int* ms) override;
    bool getConnectionIp(int id, std::string& out) override;
    std::uint32_t getChallengeIp(int id) override;
    std::string getServerAddress() override;

    void setName(const std::string& name);
    std::string getName();
    // Sends raw bytes to a dotted address and port through the server's socket.
    bool sendRawPacket(const char* ip, unsigned short port, const char* data, int len);

    // The ban-list query (not owned; null: nobody is banned). Set before init or while
    // running; see INetBanList for the threading contract.
    void setBanList(INetBanList* banList);
    // The socket manager that init uses; the process-wide one when null.
    void setSocketManager(ISocketManager* manager) { m_socketManager = manager; }
    // Timing parameters (defaults above). Tests shorten them.
    void setPingInterval(unsigned int ms);
    void setReceiveWaitTime(float seconds);
    void setReconnectWindowLength(int ms);
    // With the debug flag no connection times out (the setting GSDebugNetwork, read by init).
    void setDebugNetwork(bool on);
    // Moves the server clock forward by ms (tests of long-running servers, whose 32-bit
    // clock passes its sign bit and wraps).
    void advanceClock(std::uint32_t ms);
    // Stops the server clock where it stands (tests): it then moves only with advanceClock,
    // so that windows and time-outs do not depend on how fast the machine runs. Starting it
    // again goes on from the stopped time.
    void setClockStopped(bool stopped);

    // Handles one datagram as if the socket had delivered it from `from` (the receive
    // thread's per-datagram step; also the entry of the packet fuzzer).
    void processDatagram(const unsigned char* data, unsigned int len, const ISocket::Address& from);

    // Receive-thread control.
    bool startReceiveThread();
    void endReceiveThread();
    bool isRunning() const { return m_running.load(); }
    // The receive thread's loop body: wait, then upkeep and datagrams under the mutex.
    // Returns false once the thread should leave.
    bool runReceiveStep();
    bool shouldStop();
    // The local address of the listening socket (for tests and tools).
    ISocket::Address getListenAddress();
    // Datagrams read from the socket since init (statistics).
    std::uint64_t getDatagramsRead();

private:
    ~NetServer() override;

    // Takes the server mutex for a main-thread operation. The receive thread lets a waiting
    // main thread in before it takes the mutex for its next pass, so under a flood the main
    // thread waits for at most one pass.
    class MainThreadLock {
    public:
        explicit MainThreadLock(NetServer& s) : m_server(s) {
            ++m_server.m_mainWaiting;
            m_server.m_serverMutex.lock();
            --m_server.m_mainWaiting;
        }
        ~MainThreadLock() { m_server.m_serverMutex.unlock(); }
        MainThreadLock(const MainThreadLock&) = delete;
        MainThreadLock& operator=(const MainThreadLock&) = delete;

    private:
        NetServer& m_server;
    };

    void freeResources();
    void upkeepPassLocked(std::uint32_t now);
    // Reads and handles up to one batch budget of datagrams; true when the budget ran out
    // (more may be waiting).
    bool datagramPassLocked();
    void handleBatchLocked(const ISocket::Datagram* batch, int n);
    // A record taken from a connection's receive queue for the main thread.
    struct TakenRecord {
        int id = -1;
        std::int32_t result = 0;
        unsigned int length = 0;
        unsigned char* data = nullptr; // its slot of m_handover
        std::uint32_t generation = 0;  // of its id when taken
    };
    // The next record for the main thread: from the run taken last, or a new run of up to
    // kTakenRecords taken under one hold of the lock. False when none is waiting.
    bool nextTakenRecord(TakenRecord*& record);
    bool takeRecords();
    void handleDatagramLocked(const unsigned char* data, unsigned int len, const ISocket::Address& from,
                              std::uint32_t now);
    void handleConnectRequestLocked(BitStream& in, const ISocket::Address& from, std::uint32_t now);
    void handleDisconnectLocked(SWConnection* c, BitStream& in);
    void handlePingRequestLocked(SWConnection* c, BitStream& in, std::uint32_t now);
    void handlePingResponseLocked(SWConnection* c, BitStream& in, std::uint32_t now);
    void handleDataLocked(SWConnection* c, BitStream& in, const unsigned char* data, unsigned int len,
                          std::uint32_t now);
    std::int32_t closeConnectionLocked(int id, unsigned int reason, const std::string& text);
    // The batched send of the listed connections (all when ids is null).
    std::int32_t sendLocked(const int* ids, unsigned int count);
    void sendAcceptLocked(SWConnection* c, std::uint32_t now);
    void sendDenyLocked(const ISocket::Address& to, std::uint32_t reason);
    void sendPingRequestLocked(SWConnection* c, std::uint32_t now);
    SWConnection* findByAddressLocked(const ISocket::Address& from, int* id);
    SWConnection* takeFromPool();
    void returnToPool(SWConnection* c);
    SWConnection* lookUpLocked(int id) const;
    std::int32_t takeRecordLocked(int* id, unsigned char** payload, unsigned int* len);

    // Connection table, indexed by id (ordered by id), and the main thread's position.
    SWConnection* m_table[kMaxConnections] = {};
    unsigned int m_tableCount = 0;
    unsigned int m_receivePosition = 0;
    // Free ids: taken from and returned to the back, lowest first.
    std::uint8_t m_freeIds[kMaxConnections] = {};
    unsigned int m_freeIdCount = 0;
    // Closing list: ids closed and removed at the next upkeep pass.
    int m_closing[256] = {};
    unsigned int m_closingCount = 0;
    bool m_isClosing[kMaxConnections] = {};
    // Server clock of each connection's first accept.
    std::uint32_t m_acceptedAt[kMaxConnections] = {};
    unsigned int m_maxConnections = 64;

    unsigned int m_port = 16567;
    ISocket* m_socket = nullptr;
    ISocketManager* m_socketManager = nullptr;
    std::uint8_t m_headerId = 0;
    unsigned char* m_sendBuffer = nullptr;  // control packets
    unsigned char* m_recvBuffers = nullptr; // one batch of datagrams
    unsigned char* m_threadBuffers = nullptr; // the receive thread's batch
    unsigned char* m_handover = nullptr;    // the payloads of the records taken for the main thread
    // Records taken for the main thread (main thread only): [m_takenNext, m_takenCount)
    // are still to be handed out, in the order single takes would have given them.
    static constexpr unsigned int kTakenRecords = 64;
    TakenRecord m_taken[kTakenRecords];
    unsigned int m_takenCount = 0;
    unsigned int m_takenNext = 0;
    // Raised when a connection leaves the table, so that a record taken before is dropped.
    std::atomic<std::uint32_t> m_generation[kMaxConnections] = {};
    BitStream* m_controlStream = nullptr;
    BitStream* m_readStream = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false};

    std::string m_name;
    unsigned int m_version = 0;
    unsigned int m_timeOut = kDefaultTimeOut;
    std::string m_password;
    std::string m_reconnectPassword;
    std::string m_reservedPassword;
    std::atomic<std::uint64_t> m_clockOrigin{0}; // µs of the transport clock
    std::atomic<std::uint64_t> m_stoppedAt{0};   // µs where a stopped clock stands; 0: running

    int m_reconnectSlots = 0;
    int m_reservedSlots = 0;
    int m_freeReservedSlots = 0;

    NetServerThread* m_thread = nullptr;
    Mutex m_serverMutex{true}; // held for one datagram or one run of records at a time
    Mutex m_stopMutex;
    std::uint32_t m_lastUpkeep = 0;
    std::string m_serverAddress;
    int m_reconnectWindow = 0;
    bool m_debug = false;
    Mutex m_poolMutex;
    SWConnection* m_pool[kMaxConnections] = {};
    std::atomic<bool> m_stop{false};

    INetBanList* m_banList = nullptr;
    std::atomic<int> m_mainWaiting{0};
    std::uint64_t m_datagramsRead = 0;
    unsigned int m_pingInterval = kDefaultPingInterval;
    std::atomic<float> m_receiveWait{kDefaultReceiveWait};
    int m_reconnectWindowLength = kDefaultReconnectWindow;
};

} // namespace kelo::ruv::io
