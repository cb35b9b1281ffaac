// Batched sends: the socket's sendmmsg loop (partial batches, refusals, no batch call), a
// connection whose socket fails mid-batch, and the server's mixed-destination batches.
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "NetServerFixture.h"

using namespace nettest;
using kzrtest::NetTestClient;

namespace {

// A UDP socket whose batch call follows a script: each step sends at most `take` of the
// datagrams it is offered through the real call, or fails with `error` sending nothing.
struct ScriptedSocket : io::UDPSocket {
    struct Step {
        int take;
        int error;
    };
    std::deque<Step> script;
    std::vector<unsigned int> offered;
    int sendBatchCall(void* messages, unsigned int count) override {
        offered.push_back(count);
        if (script.empty()) return UDPSocket::sendBatchCall(messages, count);
        const Step s = script.front();
        script.pop_front();
        if (s.error) {
            errno = s.error;
            return -1;
        }
        const unsigned int n = static_cast<unsigned int>(s.take) < count ? static_cast<unsigned int>(s.take) : count;
        return UDPSocket::sendBatchCall(messages, n);
    }
};

// A bound loopback socket that collects what arrives.
struct Sink {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    io::ISocket::Address address;
    Sink() {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        int big = 1 << 22;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        address = io::UDPSocket::makeAddress(INADDR_LOOPBACK, ntohs(sa.sin_port));
    }
    ~Sink() { ::close(fd); }
    // The first byte pair (a 16-bit number) of each datagram (-1 for an empty one) until none comes for 200 ms.
    std::vector<int> numbers() {
        std::vector<int> out;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 200) > 0) {
            unsigned char b[2048];
            const ssize_t n = ::recv(fd, b, sizeof b, 0);
            if (n >= 2) out.push_back(b[0] | (b[1] << 8));
            if (n == 0) out.push_back(-1);
        }
        return out;
    }
};

} // namespace

TEST(BatchedSendTest, PartialBatchesRefusalsAndTheMissingCallSendEachDatagramOnceInOrder) {
    Sink sink;
    ScriptedSocket s;
    ASSERT_TRUE(s.create(false));
    // 150 datagrams of 2 to 1472 bytes (the largest datagram, and 0-byte ones below).
    constexpr int kCount = 150;
    std::vector<std::vector<unsigned char>> bytes(kCount);
    std::vector<io::ISocket::OutDatagram> out(kCount);
    for (int i = 0; i < kCount; ++i) {
        bytes[i].assign(i == 7 ? 1472 : 2 + i, static_cast<unsigned char>(i));
        bytes[i][0] = static_cast<unsigned char>(i);
        bytes[i][1] = static_cast<unsigned char>(i >> 8);
        out[i] = {bytes[i].data(), static_cast<unsigned int>(bytes[i].size()), sink.address};
    }
    // 3 sent of 64; the 4th refused (full send buffer); an interrupted call; 10 sent; then
    // whole batches of 64 and the last 8.
    s.script = {{3, 0}, {0, EAGAIN}, {0, EINTR}, {10, 0}};
    EXPECT_EQ(s.sendBatch(out.data(), kCount), kCount);
    EXPECT_EQ((std::vector<unsigned int>{64, 64, 64, 64, 64, 64, 8}), s.offered);

    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
        if (i != 3) expected.push_back(i);
    EXPECT_EQ(sink.numbers(), expected) << "the refused datagram is dropped, no other is lost or sent twice";
    EXPECT_EQ(s.getSentCount(), static_cast<unsigned int>(kCount)) << "a refused datagram counts as sent";
    EXPECT_EQ(s.getSendFailureCount(), 1u);

    // A system without the batch call: that batch and every later one go out singly, 0-byte
    // datagrams too.
    s.script = {{0, ENOSYS}};
    s.offered.clear();
    EXPECT_EQ(s.sendBatch(out.data() + 10, 3), 3);
    unsigned char zero = 0;
    io::ISocket::OutDatagram two[2] = {{&zero, 0, sink.address}, {bytes[5].data(), 7, sink.address}};
    EXPECT_EQ(s.sendBatch(two, 2), 2);
    EXPECT_EQ(s.offered, (std::vector<unsigned int>{3}));
    EXPECT_EQ(sink.numbers(), (std::vector<int>{10, 11, 12, -1, 5}));
}

namespace {

// Takes what the connection offers until `failAfter` datagrams, then fails.
struct FailingSocket : io::ISocket {
    std::vector<std::vector<unsigned char>> sent;
    int failAfter = 1 << 30;
    Address peer;
    void close() override {}
    bool send(const unsigned char*, int) override { return false; }
    int receiveFrom(unsigned char*, int) override { return 0; }
    int receive(unsigned char*, int) override { return 0; }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override { peer = a; }
    const Address& getPeerAddress() const override { return peer; }
    std::uint32_t getChallengeIp(const Address& a) const override { return a.ip; }
    bool addressToString(const Address&, std::string*) const override { return false; }
    bool getPacketInfo(io::PacketInfo*) const override { return false; }
    bool getBlockingMode() const override { return false; }
    bool setBlockingMode(bool) override { return true; }
    int receiveBatch(Datagram*, int) override { return 0; }
    bool sendTo(const unsigned char* d, int n, const Address&) override {
        if (failAfter <= 0) return false;
        --failAfter;
        sent.emplace_back(d, d + n);
        return true;
    }
    int getDescriptor() const override { return -1; }
    Address getLocalAddress() const override { return Address(); }
};

unsigned int sequenceIn(const std::vector<unsigned char>& d) { return (d[2] >> 2) & 63u; }

} // namespace

TEST(BatchedSendTest, ConnectionKeepsWhatTheSocketDidNotTakeAndSendsItNextInOrder) {
    io::SWConnection c;
    c.setConnectionId(2);
    c.setState(io::SWConnection::SConnected);
    unsigned char payload[5] = {};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(c.addPacketToSendBuffer(payload, 5), io::PROk);
    FailingSocket s;
    s.failAfter = 4;
    EXPECT_EQ(c.send(&s), io::PRSocketFailed);
    EXPECT_EQ(c.getPacketsSent(), 4u);
    EXPECT_EQ(c.getSendBufferCount(), 2u);
    s.failAfter = 100;
    EXPECT_EQ(c.send(&s), io::PROk);
    ASSERT_EQ(s.sent.size(), 6u);
    for (unsigned int i = 0; i < 6; ++i) EXPECT_EQ(sequenceIn(s.sent[i]), i + 1) << "datagram " << i;
    EXPECT_EQ(c.getLastSent(), 6);
}

TEST_F(NetServerTest, OneBatchedSendReachesEveryListedClientInOrderAndSkipsAVanishedOne) {
    constexpr int kClients = 5;
    std::vector<std::unique_ptr<NetTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<NetTestClient>(port));
        clients.back()->autoAnswer = false;
        ASSERT_EQ(connectClient(*clients.back()), i);
    }
    // 20 packets each (100 datagrams: two system calls), payload = client and packet number.
    for (int k = 0; k < 20; ++k)
        for (int i = 0; i < kClients; ++i) {
            const unsigned char p[2] = {static_cast<unsigned char>(i), static_cast<unsigned char>(k)};
            ASSERT_EQ(server->bufferPacket(i, p, 2, 0), io::PROk);
        }
    clients[2].reset(); // gone before the send: its datagrams go nowhere, the rest goes on
    const int ids[] = {4, 0, 1, 2, 3, 0, 4};
    ASSERT_EQ(server->send(ids, 7), io::PROk);
    for (int i = 0; i < kClients; ++i) {
        if (!clients[i]) continue;
        std::vector<int> order;
        for (const auto& r : clients[i]->collectUntil(NetTestClient::Data, 20))
            if (r.type == NetTestClient::Data && r.payload.size() == 2 && r.payload[0] == i) order.push_back(r.payload[1]);
        std::vector<int> expected(20);
        for (int k = 0; k < 20; ++k) expected[k] = k;
        EXPECT_EQ(order, expected) << "client " << i << ": each packet once, in order, listed twice or not";
    }
    unsigned char p[1] = {};
    ASSERT_EQ(server->bufferPacket(0, p, 1, 0), io::PROk);
    EXPECT_EQ(server->send(nullptr, 0), io::PROk) << "an empty list sends nothing";
    const int missing[] = {9, -1, 64};
    EXPECT_EQ(server->send(missing, 3), io::PROk) << "ids without a connection are skipped";
    EXPECT_EQ(clients[0]->collect(100).size(), 0u);
}
