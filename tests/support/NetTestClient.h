#pragma once
// A small UDP client of the game transport for tests: it builds and parses the transport's
// packets with a bit packer of its own (independent of the server's BitStream), speaks the
// connection handshake and keeps the peer side of sequencing and acknowledgement.
//
//   NetTestClient c(port);
//   int id = c.connect("", version);   // >= 0: connection id; < 0: -(refusal reason)
//   c.sendData({1, 2, 3});
//   c.waitFor(NetTestClient::Data, reply, 500);
#include <cstdint>
#include <string>
#include <vector>

namespace kzrtest {

// Least-significant-bit-first bit packer and reader, written from the packet layouts.
class Bits {
public:
    void put(std::uint64_t value, unsigned int n);
    void putBytes(const void* data, std::size_t n);
    std::vector<std::uint8_t> bytes;
    std::size_t bitCount = 0;
};

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t len) : m_data(data), m_len(len) {}
    // false (and value 0) when fewer than n bits are left.
    bool get(std::uint64_t& value, unsigned int n);
    std::uint64_t get(unsigned int n) {
        std::uint64_t v = 0;
        get(v, n);
        return v;
    }
    bool ok() const { return m_ok; }

private:
    const std::uint8_t* m_data;
    std::size_t m_len;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class NetTestClient {
public:
    enum Type : unsigned int {
        ConnectRequest = 1,
        ConnectAccept = 2,
        ConnectDenied = 3,
        AcceptAck = 4,
        Disconnect = 5,
        PingRequest = 7,
        PingResponse = 8,
        ServerInfoRequest = 9,
        Data = 15,
    };
    static constexpr std::uint32_t kProtocol = 61445;

    // A packet from the server, parsed by type.
    struct Reply {
        unsigned int id = 0;
        unsigned int type = 0;
        std::vector<std::uint8_t> raw;
        // accept
        unsigned int acceptedId = 0;
        std::uint32_t serverClock = 0;
        // denied / disconnect
        std::uint32_t reason = 0;
        std::string text;
        // extended header (data and pings)
        unsigned int ack = 0, sequence = 0;
        std::uint32_t mask = 0;
        bool hasSentData = false;
        std::uint32_t echoed = 0, clock = 0;
        // data
        unsigned int lengthField = 0;
        std::vector<std::uint8_t> payload;
        std::uint64_t receivedAtMs = 0;
    };

    // localIp: the loopback address to send from (any of 127.0.0.0/8), 127.0.0.1 by default.
    explicit NetTestClient(unsigned short serverPort, const char* serverIp = "127.0.0.1",
                           const char* localIp = nullptr);
    ~NetTestClient();
    NetTestClient(const NetTestClient&) = delete;
    NetTestClient& operator=(const NetTestClient&) = delete;

    unsigned short localPort() const { return m_localPort; }
    int connectionId() const { return m_id; }
    void setConnectionId(int id) { m_id = id; }

    // Raw datagrams.
    void sendRaw(const std::vector<std::uint8_t>& datagram);
    // The next datagram within timeoutMs; false on time-out.
    bool receiveRaw(std::vector<std::uint8_t>& out, int timeoutMs);
    static bool parse(const std::vector<std::uint8_t>& datagram, Reply& out);
    // Waits for a packet of the type, answering the server's ping requests and booking its
    // data packets on the way (unless autoAnswer is off); false on time-out.
    bool waitFor(unsigned int type, Reply& out, int timeoutMs);
    // Receives for `ms` and returns everything that arrived.
    std::vector<Reply> collect(int ms);
    // Receives until `count` packets of the type have arrived (or timeoutMs has passed),
    // then for settleMs more, so that a packet too many shows; returns everything.
    std::vector<Reply> collectUntil(unsigned int type, std::size_t count, int timeoutMs = kWaitMs, int settleMs = 50);
    // Generous deadline of a wait for something that must come: the machine may be slow and
    // loaded, and a wait that ends early fails the test.
    static constexpr int kWaitMs = 10000;
    bool autoAnswer = true;

    // Packet builders.
    static std::vector<std::uint8_t> connectRequest(std::uint32_t protocol, std::uint32_t version,
                                                    const std::string& password, const std::string& code = "",
                                                    unsigned int headerId = 0);
    static std::vector<std::uint8_t> basic(unsigned int id, unsigned int type);
    static std::vector<std::uint8_t> disconnect(unsigned int id, std::uint32_t reason);
    static std::vector<std::uint8_t> pingRequest(unsigned int id, unsigned int ack, unsigned int sequence,
                                                 std::uint32_t mask, bool hasSent, std::uint32_t clock);
    static std::vector<std::uint8_t> pingResponse(unsigned int id, unsigned int ack, unsigned int sequence,
                                                  std::uint32_t mask, bool hasSent, std::uint32_t echoed,
                                                  std::uint32_t clock);
    static std::vector<std::uint8_t> data(unsigned int id, unsigned int ack, unsigned int sequence, std::uint32_t mask,
                                          const std::vector<std::uint8_t>& payload, int lengthField = -1);

    // The handshake: request, accept, acknowledgement. Returns the id (>= 0), -(reason)
    // for a refusal, or -1000 when nothing came back.
    int connect(const std::string& password, std::uint32_t version, const std::string& code = "",
                int timeoutMs = kWaitMs);
    // The request alone: the reply (accept or denial) or false on time-out.
    bool request(const std::string& password, std::uint32_t version, Reply& reply, const std::string& code = "",
                 int timeoutMs = kWaitMs);

    // Peer side of the data stream.
    // Sends a data packet with the next sequence and the current acknowledgement state.
    void sendData(const std::vector<std::uint8_t>& payload);
    // Sends a ping request with the current acknowledgement state and the client clock.
    void sendPing();
    // Books a data packet from the server into the acknowledgement state.
    void bookData(const Reply& data);
    unsigned int lastReceived() const { return m_lastReceived; }
    std::uint32_t receiveMask() const { return m_receiveMask; }
    unsigned int nextSequence() const { return m_nextSequence; }
    int lastSent() const { return m_lastSent; }
    void setNextSequence(unsigned int s) { m_nextSequence = s; }
    // Milliseconds of a monotonic clock.
    static std::uint64_t nowMs();

    // Everything received so far by waitFor/collect, in order.
    std::vector<Reply> log;

private:
    void handleAuto(const Reply& r);
    // The next packet that parses (added to the log), or false at the deadline (nowMs() clock)
    // or when receiving fails.
    bool nextReply(std::uint64_t endMs, Reply& out);

    int m_fd = -1;
    unsigned short m_localPort = 0;
    std::uint32_t m_serverIp = 0;
    unsigned short m_serverPort = 0;
    int m_id = -1;
    unsigned int m_nextSequence = 1;
    int m_lastSent = -1;
    unsigned int m_lastReceived = 0;
    std::uint32_t m_receiveMask = 0;
};

} // namespace kzrtest
