// Golden bytes of every transport packet kind: the server writes each one on a live loopback
// connection and the bytes are compared with the hand-made files of tests/golden; the files
// are read back field by field with the project's header readers and bit stream, and the
// server acts on the client's records (request, acknowledgement, ping, data) as written.
// Clocks are the server's own time: their bits are compared apart.
#include <gtest/gtest.h>

#include "NetServerFixture.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "IO/Network/ProtocolLayer/PacketHeaders.h"
#include "support/Golden.h"

using namespace nettest;
using kzrtest::goldenFile;
using kzrtest::sameAsGolden;

namespace {

constexpr std::uint32_t kClientClock = 0x01020304;

class WireGolden : public NetServerTest {
protected:
    void configure() override {
        server->setPassword("kzr");
        server->setPingInterval(50);
    }
};

// Sets `width` bits from stream bit `pos` to 0, returning what they held.
std::uint32_t takeBits(std::vector<std::uint8_t>& b, unsigned int pos, unsigned int width) {
    std::uint32_t v = 0;
    for (unsigned int i = 0; i < width; ++i) {
        const unsigned int k = pos + i;
        if (k / 8 >= b.size()) break;
        v |= static_cast<std::uint32_t>((b[k / 8] >> (k % 8)) & 1u) << i;
        b[k / 8] &= static_cast<std::uint8_t>(~(1u << (k % 8)));
    }
    return v;
}

// The next datagram of a packet type, or an empty one.
std::vector<std::uint8_t> nextOfType(kzrtest::NetTestClient& c, unsigned int type) {
    std::vector<std::uint8_t> d;
    const auto end = kzrtest::NetTestClient::nowMs() + kzrtest::NetTestClient::kWaitMs;
    while (kzrtest::NetTestClient::nowMs() < end) {
        if (c.receiveRaw(d, 100) && d.size() >= 2 && (d[1] & 0x0F) == type) return d;
    }
    return {};
}

// A reading stream over a golden file, past its basic header (checked).
struct GoldenReader {
    std::vector<std::uint8_t> bytes;
    io::BitStream s{1500};
    GoldenReader(const char* name, unsigned int id, unsigned int type) : bytes(goldenFile(name)) {
        s.setData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        s.startReading();
        unsigned char readId = 0;
        unsigned int readType = 0;
        EXPECT_TRUE(io::readBasicHeader(&s, readId, readType)) << name;
        EXPECT_EQ(readId, id) << name;
        EXPECT_EQ(readType, type) << name;
    }
    std::uint32_t u(unsigned int n) {
        std::uint32_t v = 0;
        EXPECT_TRUE(s.readUInt(v, n));
        return v;
    }
};

} // namespace

TEST_F(WireGolden, HandshakePingsDataAndDisconnectAsDocumented) {
    using C = kzrtest::NetTestClient;
    // The client side's request writer.
    EXPECT_TRUE(sameAsGolden("connect-request.bin", C::connectRequest(C::kProtocol, kVersion, "kzr")));
    {
        GoldenReader r("connect-request.bin", 0, io::PTConnectRequest);
        EXPECT_EQ(r.u(32), C::kProtocol);
        EXPECT_EQ(r.u(32), kVersion);
        EXPECT_EQ(r.u(1), 0u);
        char password[33] = {};
        EXPECT_TRUE(r.s.readBits(password, 256));
        EXPECT_STREQ(password, "kzr");
        EXPECT_EQ(r.u(32), 0u);
        EXPECT_EQ(r.bytes.size() * 8, 368u); // 365 bits, padded
    }

    // The server takes the golden request and answers with the accept.
    C c(port);
    c.sendRaw(goldenFile("connect-request.bin"));
    std::vector<std::uint8_t> accept = nextOfType(c, io::PTConnectAccept);
    ASSERT_FALSE(accept.empty());
    EXPECT_LT(takeBits(accept, 20, 32), 60000u); // the server clock: ms since it started
    EXPECT_TRUE(sameAsGolden("connect-accept.bin", accept));
    {
        GoldenReader r("connect-accept.bin", 0, io::PTConnectAccept);
        EXPECT_EQ(r.u(8), 0u); // the connection id
        EXPECT_EQ(r.u(32), 0u);
        EXPECT_EQ(r.u(1), 0u);
    }

    // The acknowledgement: written with the header writer, taken by the server.
    {
        unsigned char buf[8] = {};
        io::BitStream w(buf, sizeof buf);
        ASSERT_TRUE(io::writeBasicHeader(&w, 0, io::PTAcceptAck));
        EXPECT_TRUE(sameAsGolden("accept-ack.bin", buf, w.getByteSize()));
        GoldenReader r("accept-ack.bin", 0, io::PTAcceptAck);
    }
    c.sendRaw(goldenFile("accept-ack.bin"));
    Record joined = nextRecord();
    EXPECT_EQ(joined.result, io::PRNewConnection);
    EXPECT_EQ(joined.id, 0);

    // The server's own ping request on the fresh connection.
    std::vector<std::uint8_t> ping = nextOfType(c, io::PTPingRequest);
    ASSERT_FALSE(ping.empty());
    takeBits(ping, 57, 32);
    EXPECT_TRUE(sameAsGolden("ping-request.bin", ping));

    // The client's ping and the server's response echoing its clock.
    {
        GoldenReader r("ping-request-client.bin", 0, io::PTPingRequest);
        unsigned int seq = 0, ack = 0, mask = 0;
        EXPECT_TRUE(io::readExtendedHeader(&r.s, seq, ack, mask));
        EXPECT_EQ(ack, 0u);
        EXPECT_EQ(seq, 63u);
        EXPECT_EQ(mask, 0u);
        EXPECT_EQ(r.u(1), 0u);
        EXPECT_EQ(r.u(32), kClientClock);
    }
    c.sendRaw(goldenFile("ping-request-client.bin"));
    std::vector<std::uint8_t> pong = nextOfType(c, io::PTPingResponse);
    ASSERT_FALSE(pong.empty());
    EXPECT_LT(takeBits(pong, 89, 32), 60000u);
    EXPECT_TRUE(sameAsGolden("ping-response.bin", pong));

    // A data packet each way: the server's first one, and the golden one taken as a payload.
    const std::vector<std::uint8_t> payload{0x11, 0x22, 0x33, 0x44};
    ASSERT_EQ(server->bufferPacket(0, payload.data(), 4, 0), io::PROk);
    ASSERT_EQ(server->send(0), io::PROk);
    EXPECT_TRUE(sameAsGolden("data.bin", nextOfType(c, io::PTData)));
    {
        GoldenReader r("data.bin", 0, io::PTData);
        unsigned int seq = 0, ack = 0, mask = 0;
        EXPECT_TRUE(io::readExtendedHeader(&r.s, seq, ack, mask));
        EXPECT_EQ(seq, 1u);
        EXPECT_EQ(r.u(16), 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(r.bytes.begin() + 9, r.bytes.end()), payload);
    }
    c.sendRaw(goldenFile("data.bin"));
    Record data = nextRecord();
    EXPECT_EQ(data.result, io::PROk);
    EXPECT_EQ(data.payload, payload);

    // The information request: header only.
    {
        unsigned char buf[8] = {};
        io::BitStream w(buf, sizeof buf);
        ASSERT_TRUE(io::writeBasicHeader(&w, 0, io::PTServerInfoRequest));
        EXPECT_TRUE(sameAsGolden("server-info-request.bin", buf, w.getByteSize()));
        GoldenReader r("server-info-request.bin", 0, io::PTServerInfoRequest);
    }

    // The server closes the connection with a text.
    ASSERT_EQ(server->closeConnection(0, io::PRDisconnect, "bye"), io::PROk);
    EXPECT_TRUE(sameAsGolden("disconnect.bin", nextOfType(c, io::PTDisconnect)));
    {
        GoldenReader r("disconnect.bin", 0, io::PTDisconnect);
        EXPECT_EQ(r.u(32), 13u);
        EXPECT_EQ(r.u(16), 3u);
        char text[4] = {};
        EXPECT_TRUE(r.s.readBits(text, 24));
        EXPECT_STREQ(text, "bye");
    }
}

TEST_F(WireGolden, DenialAsDocumented) {
    kzrtest::NetTestClient c(port);
    bans.bannedIp = htonl(INADDR_LOOPBACK);
    c.sendRaw(goldenFile("connect-request.bin"));
    EXPECT_TRUE(sameAsGolden("connect-denied.bin", nextOfType(c, io::PTConnectDenied)));
    GoldenReader r("connect-denied.bin", 0, io::PTConnectDenied);
    EXPECT_EQ(r.u(32), static_cast<std::uint32_t>(io::PRBanned));
}
