// The connection handshake over real UDP on loopback: ids, refusals, resends, time-outs.
#include "NetServerFixture.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace nettest;
using kzrtest::NetTestClient;

TEST_F(NetServerTest, AcceptsWithTheLowestFreeIdAndReusesFreedIds) {
    NetTestClient a(port), b(port), c(port);
    EXPECT_EQ(connectClient(a), 0);
    EXPECT_EQ(connectClient(b), 1);
    EXPECT_EQ(server->getNumberOfConnections(), 2u);
    EXPECT_EQ(server->closeConnection(0, io::PRDisconnect, "bye"), io::PROk);
    NetTestClient::Reply r;
    ASSERT_TRUE(a.waitFor(NetTestClient::Disconnect, r, kWait));
    EXPECT_EQ(r.reason, 13u);
    EXPECT_EQ(r.text, "bye");
    // Removed at the next upkeep pass; then id 0 is the next one handed out.
    ASSERT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 1u; }));
    EXPECT_EQ(connectClient(c), 0);
    std::string ip;
    ASSERT_TRUE(server->getConnectionIp(0, ip));
    EXPECT_EQ(ip, "127.0.0.1:" + std::to_string(c.localPort()));
}

TEST_F(NetServerTest, AcceptCarriesIdAndServerClock) {
    NetTestClient a(port);
    NetTestClient::Reply r;
    ASSERT_TRUE(a.request("", kVersion, r));
    ASSERT_EQ(r.type, NetTestClient::ConnectAccept);
    EXPECT_EQ(r.id, 0u) << "control packets of the server carry header id 0";
    EXPECT_EQ(r.acceptedId, 0u);
    EXPECT_LE(r.serverClock, server->getTime());
    EXPECT_EQ(r.raw.size(), 7u); // 12 + 8 + 32 + 1 bits
    // Nothing is announced before the acknowledgement.
    EXPECT_EQ(nextRecord(50).result, io::PRNoPacket);
}

TEST_F(NetServerTest, RefusalsCarryTheirReasons) {
    server->setPassword("abc");
    struct Case {
        const char* name;
        std::uint32_t protocol, version;
        std::string password;
        int reason;
    } cases[] = {
        {"wrong password", NetTestClient::kProtocol, kVersion, "xyz", 17},
        {"password with an extra character", NetTestClient::kProtocol, kVersion, "abcd", 17},
        {"older protocol", 61444, kVersion + 5, "abc", 23},
        {"newer protocol", 61446, kVersion - 5, "abc", 24},
        {"older network version", NetTestClient::kProtocol, kVersion - 1, "abc", 23},
        {"newer network version", NetTestClient::kProtocol, kVersion + 1, "abc", 24},
    };
    for (const Case& c : cases) {
        NetTestClient cl(port);
        cl.sendRaw(NetTestClient::connectRequest(c.protocol, c.version, c.password));
        NetTestClient::Reply r;
        ASSERT_TRUE(cl.waitFor(NetTestClient::ConnectDenied, r, kWait)) << c.name;
        EXPECT_EQ(static_cast<int>(r.reason), c.reason) << c.name;
        EXPECT_EQ(r.raw.size(), 6u) << c.name;
    }
    NetTestClient ok(port);
    EXPECT_EQ(connectClient(ok, "abc"), 0);
    EXPECT_EQ(server->getNumberOfConnections(), 1u);
}

TEST_F(NetServerTest, EmptyServerPasswordAcceptsAnyPassword) {
    NetTestClient a(port);
    EXPECT_EQ(connectClient(a, "whatever"), 0);
}

TEST_F(NetServerTest, PasswordFieldWithoutTerminatorIsAThirtyTwoCharacterPassword) {
    const std::string full(32, 'p');
    ASSERT_TRUE(server->setPassword(full));
    EXPECT_FALSE(server->setPassword(full + "q")) << "more than 32 characters";
    NetTestClient a(port), b(port);
    EXPECT_EQ(a.connect(full.substr(0, 31), kVersion), -17);
    EXPECT_EQ(connectClient(b, full), 0);
}

TEST_F(NetServerTest, BannedAddressIsRefusedWithTwentyTwo) {
    bans.bannedIp = inet_addr("127.0.0.1");
    NetTestClient a(port);
    EXPECT_EQ(a.connect("", kVersion), -22);
    EXPECT_GE(bans.queries.load(), 1);
    bans.bannedIp = 0;
    EXPECT_EQ(connectClient(a), 0);
}

TEST_F(NetServerTest, FullServerRefusesWithTwoAndAnyMaximumUpToSixtyFourHolds) {
    EXPECT_TRUE(server->setMaxNumberOfConnections(40));
    EXPECT_EQ(server->getMaxNumberOfConnections(), 40u);
    EXPECT_FALSE(server->setMaxNumberOfConnections(65));
    EXPECT_EQ(server->getMaxNumberOfConnections(), 40u);
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    NetTestClient a(port), b(port), c(port);
    EXPECT_EQ(connectClient(a), 0);
    EXPECT_EQ(connectClient(b), 1);
    EXPECT_EQ(c.connect("", kVersion), -2);
}

TEST_F(NetServerTest, FortyPlayersMeansForty) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(40));
    std::vector<std::unique_ptr<NetTestClient>> clients;
    for (int i = 0; i < 41; ++i) clients.push_back(std::make_unique<NetTestClient>(port));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(clients[i]->connect("", kVersion), i);
    EXPECT_EQ(clients[40]->connect("", kVersion), -2);
    EXPECT_EQ(server->getNumberOfConnections(), 40u);
}

TEST_F(NetServerTest, ReservedSlotsKeepRoomForReservedPlayers) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(4));
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    NetTestClient a(port), b(port), c(port), v1(port), v2(port), v3(port);
    EXPECT_EQ(connectClient(a), 0);
    EXPECT_EQ(connectClient(b), 1);
    // 0 reconnect + 2 connected + 2 free reserved >= 4: kept for reserved players.
    EXPECT_EQ(c.connect("", kVersion), -30);
    EXPECT_EQ(connectClient(v1, "vip"), 2);
    EXPECT_EQ(connectClient(v2, "vip"), 3);
    // No free reserved slot left and the server is full: 2.
    EXPECT_EQ(c.connect("", kVersion), -2);
    EXPECT_EQ(v3.connect("vip", kVersion), -2);
}

TEST_F(NetServerTest, RefusedReservedRequestDoesNotUseUpTheSlot) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(1));
    ASSERT_TRUE(server->setReservedPassword("vip", 1));
    server->setPassword("pw");
    NetTestClient a(port), v(port), n(port);
    EXPECT_EQ(a.connect("nope", kVersion), -30) << "neither password: 30 once slots are reserved";
    EXPECT_EQ(connectClient(a, "vip"), 0); // takes the reserved slot
    EXPECT_EQ(v.connect("vip", kVersion), -2); // full: refused
    server->closeConnection(0, io::PRDisconnect, "");
    ASSERT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 0u; }));
    // The reserved slot came back with the close and the refusal took none: a player
    // without the reserved password still may not take it.
    EXPECT_EQ(n.connect("pw", kVersion), -30);
    EXPECT_EQ(connectClient(v, "vip"), 0);
}

TEST_F(NetServerTest, ReconnectSlotsAcceptTheCode) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    EXPECT_FALSE(server->setReconnectPassword("toolong", 1));
    ASSERT_TRUE(server->setReconnectPassword("rc", 1));
    NetTestClient a(port), b(port), r(port);
    EXPECT_EQ(connectClient(a), 0);
    // 1 reconnect slot + 1 connection >= 2: kept for the reconnecting player.
    EXPECT_EQ(b.connect("", kVersion), -2);
    EXPECT_EQ(b.connect("", kVersion, "xx"), -2);
    EXPECT_EQ(r.connect("", kVersion, "rc"), 1);
}

TEST_F(NetServerTest, RefusedReconnectingRequestDoesNotUseUpTheSlot) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    ASSERT_TRUE(server->setReconnectPassword("rc", 1));
    NetTestClient a(port), r(port), b(port);
    EXPECT_EQ(connectClient(a), 0); // 1 reconnect slot + 0 connections < 2
    ASSERT_TRUE(server->setMaxNumberOfConnections(1));
    EXPECT_EQ(r.connect("", kVersion, "rc"), -2) << "full";
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    // The slot is still kept for a reconnecting player.
    EXPECT_EQ(b.connect("", kVersion), -2);
    EXPECT_EQ(r.connect("", kVersion, "rc"), 1);
}

// The window is long enough that no machine is too slow for the handshakes inside it; the
// test moves the server clock past its end.
TEST_F(NetServerTest, ReconnectSlotsEndWithTheirWindow) {
    server->setClockStopped(true);
    server->setConnectionTimeOut(1000000000u); // the clock jump must not time the client out
    server->setReconnectWindowLength(60000);
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    ASSERT_TRUE(server->setReconnectPassword("rc", 1));
    NetTestClient a(port), b(port);
    EXPECT_EQ(connectClient(a), 0);
    EXPECT_EQ(b.connect("", kVersion), -2);
    server->advanceClock(59000);
    EXPECT_EQ(b.connect("", kVersion), -2) << "still inside the window";
    server->advanceClock(2000);
    EXPECT_EQ(b.connect("", kVersion), 1);
}

// Setting the reconnect password starts its window then: the time since the last upkeep
// pass before the call does not count against it.
TEST_F(NetServerTest, ReconnectWindowStartsWhenThePasswordIsSet) {
    server->setClockStopped(true);
    server->setConnectionTimeOut(1000000000u);
    server->setReconnectWindowLength(60000);
    ASSERT_TRUE(server->setMaxNumberOfConnections(2));
    NetTestClient a(port), b(port);
    EXPECT_EQ(connectClient(a), 0);
    server->advanceClock(100000); // as if the last pass was long ago
    ASSERT_TRUE(server->setReconnectPassword("rc", 1));
    EXPECT_EQ(b.connect("", kVersion), -2) << "the slot is kept for the whole window";
}

TEST_F(NetServerTest, RepeatedRequestGetsTheAcceptAgainAndDoesNotAnnounceTwice) {
    server->setClockStopped(true); // every request below comes within 20 ms of server time
    NetTestClient a(port);
    NetTestClient::Reply r;
    ASSERT_TRUE(a.request("", kVersion, r));
    ASSERT_TRUE(a.request("", kVersion, r)) << "a resend within 20 ms is answered again";
    EXPECT_EQ(r.acceptedId, 0u);
    a.setConnectionId(0);
    a.sendRaw(NetTestClient::basic(0, NetTestClient::AcceptAck));
    EXPECT_EQ(nextRecord().result, io::PRNewConnection);
    // A request right behind the acknowledgement (a late duplicate) gets the accept but
    // leaves the connection connected: a second acknowledgement announces nothing.
    ASSERT_TRUE(a.request("", kVersion, r));
    a.sendRaw(NetTestClient::basic(0, NetTestClient::AcceptAck));
    EXPECT_EQ(nextRecord(100).result, io::PRNoPacket);
    EXPECT_EQ(server->getNumberOfConnections(), 1u);
}

TEST_F(NetServerTest, RequestFromAConnectedPeerAfterTwentyMillisecondsClosesTheOldConnection) {
    NetTestClient a(port);
    server->setClockStopped(true);
    ASSERT_EQ(connectClient(a), 0);
    server->advanceClock(40);
    a.sendRaw(NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion, ""));
    std::vector<NetTestClient::Reply> got = a.collectUntil(NetTestClient::Disconnect, 3);
    int disconnects = 0;
    for (const auto& r : got) {
        EXPECT_NE(r.type, static_cast<unsigned>(NetTestClient::ConnectAccept)) << "no answer to the request";
        if (r.type == NetTestClient::Disconnect) {
            ++disconnects;
            EXPECT_EQ(r.reason, 4u);
        }
    }
    EXPECT_EQ(disconnects, 3);
    // The client's next request finds it gone.
    EXPECT_EQ(a.connect("", kVersion), 0);
}

TEST_F(NetServerTest, DataFromAnAcceptedPeerResendsTheAccept) {
    NetTestClient a(port);
    NetTestClient::Reply r;
    ASSERT_TRUE(a.request("", kVersion, r));
    a.sendRaw(NetTestClient::data(0, 0, 1, 0, {1, 2, 3}));
    ASSERT_TRUE(a.waitFor(NetTestClient::ConnectAccept, r, kWait));
    EXPECT_EQ(nextRecord(50).result, io::PRNoPacket);
}

TEST_F(NetServerTest, ConnectionCloseSendsThreeDisconnectsOnce) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    const std::string longText(300, 'x');
    EXPECT_EQ(server->closeConnection(0, 21, longText), io::PROk);
    EXPECT_EQ(server->closeConnection(0, 21, longText), io::PRFailed);
    EXPECT_EQ(server->closeConnection(7, 21, ""), io::PRFailed);
    int n = 0;
    for (const auto& r : a.collectUntil(NetTestClient::Disconnect, 3)) {
        if (r.type != NetTestClient::Disconnect) continue;
        ++n;
        EXPECT_EQ(r.reason, 21u);
        EXPECT_EQ(r.text, std::string(200, 'x'));
    }
    EXPECT_EQ(n, 3);
}

// Time-outs on the server clock, which the tests move: the time-out is far longer than any
// pause of a loaded machine, and the tests jump the clock past it.
class NetServerShortTimeOut : public NetServerTest {
    void configure() override {
        server->setConnectionTimeOut(kTimeOut);
        server->setClockStopped(true);
    }

protected:
    static constexpr unsigned int kTimeOut = 60000;
};

TEST_F(NetServerShortTimeOut, SilentAcceptedPeerIsClosedWithTen) {
    EXPECT_EQ(server->getConnectionTimeOut(), kTimeOut);
    NetTestClient a(port);
    NetTestClient::Reply r;
    ASSERT_TRUE(a.request("", kVersion, r));
    server->advanceClock(kTimeOut - 5000);
    for (const auto& d : a.collect(50)) EXPECT_NE(d.type, static_cast<unsigned>(NetTestClient::Disconnect)) << "not yet";
    server->advanceClock(6000);
    int n = 0;
    for (const auto& d : a.collectUntil(NetTestClient::Disconnect, 3)) {
        if (d.type != NetTestClient::Disconnect) continue;
        ++n;
        EXPECT_EQ(d.reason, 10u);
    }
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 0u; }));
    EXPECT_EQ(server->getNumberOfConnections(), 0u);
    EXPECT_EQ(nextRecord(20).result, io::PRNoPacket) << "the main thread never saw it";
}

TEST_F(NetServerShortTimeOut, SilentConnectedPeerIsReportedUntilClosed) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    server->advanceClock(kTimeOut + 1000);
    Record r = nextRecord();
    EXPECT_EQ(r.result, io::PRTimeOut);
    EXPECT_EQ(nextRecord().result, io::PRTimeOut) << "repeated until the game closes it";
    server->closeConnection(0, io::PRTimeOut, "");
    EXPECT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 0u; }));
}

TEST_F(NetServerShortTimeOut, DebugFlagKeepsSilentPeers) {
    server->setDebugNetwork(true);
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    server->advanceClock(kTimeOut + 1000);
    EXPECT_EQ(nextRecord(400).result, io::PRNoPacket);
    EXPECT_EQ(server->getNumberOfConnections(), 1u);
}

TEST(NetServerDefaults, ValuesOfAFreshServer) {
    io::NetServer* s = new io::NetServer();
    EXPECT_EQ(s->getConnectionTimeOut(), 10000u);
    EXPECT_EQ(s->getMaxNumberOfConnections(), 64u);
    EXPECT_EQ(s->getMaxPacketSize(), 1472u);
    EXPECT_EQ(s->getVersion(), 0u);
    EXPECT_EQ(s->queryInterface(io::IID_INetServer), s);
    EXPECT_EQ(s->queryInterface(1), s);
    EXPECT_EQ(s->queryInterface(2), nullptr);
    int id = 0;
    EXPECT_EQ(s->update(&id), io::PRNoPacket);
    EXPECT_EQ(s->send(), io::PRFailed);
    s->release();
}

TEST(NetServerDefaults, InitWithoutSocketManagerOrOnAForeignAddressFails) {
    io::shutdownSocketManager();
    io::NetServer* s = new io::NetServer();
    EXPECT_EQ(s->init("127.0.0.1", 0, true), io::PRSocketFailed);
    io::setSocketManager();
    EXPECT_EQ(s->init("192.0.2.1", 0, true), io::PRSocketFailed) << "not an address of this host";
    ASSERT_EQ(s->init("127.0.0.1", 0, true), io::PROk);
    EXPECT_EQ(s->getServerAddress(), "127.0.0.1");
    EXPECT_EQ(s->getChallengeIp(-1), inet_addr("127.0.0.1"));
    s->release();
}

// The server clock is 32 bits of milliseconds: it passes its sign bit after 24.8 days and
// wraps after 49.7. Neither may change how often pings go out or whether silence times out.
TEST_F(NetServerTest, PingsKeepTheirIntervalPastTheClocksSignBit) {
    ASSERT_TRUE(server->setReconnectPassword("rc", 1)); // a reconnect window is running
    server->setClockStopped(true);
    server->advanceClock(0x80000000u + 1000u - server->getTime());
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    // The first ping goes out at once (none was sent yet), the next 3000 ms later.
    NetTestClient::Reply r;
    ASSERT_TRUE(a.waitFor(NetTestClient::PingRequest, r, kWait));
    for (int round = 0; round < 2; ++round) {
        int pings = 0;
        for (const auto& reply : a.collect(200)) pings += reply.type == NetTestClient::PingRequest;
        EXPECT_EQ(pings, 0) << "one ping per 3000 ms, not one per pass";
        server->advanceClock(3001);
        ASSERT_TRUE(a.waitFor(NetTestClient::PingRequest, r, kWait));
    }
}

TEST_F(NetServerShortTimeOut, SilenceAcrossTheClockWrapTimesOut) {
    server->advanceClock(0xFFFFFFFFu - 40u - server->getTime());
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    server->advanceClock(kTimeOut + 1000);
    EXPECT_EQ(nextRecord().result, io::PRTimeOut);
    EXPECT_LT(server->getTime(), 0x80000000u) << "the clock wrapped";
}

TEST_F(NetServerTest, UnacknowledgedAcceptsAreLimitedPerAddressAndToHalfTheFreeSlots) {
    ASSERT_TRUE(server->setMaxNumberOfConnections(8));
    std::vector<std::unique_ptr<NetTestClient>> peers;
    // 0 accepted, else the refusal's reason (-1: no answer).
    auto request = [&](const char* ip) {
        peers.push_back(std::make_unique<NetTestClient>(port, "127.0.0.1", ip));
        NetTestClient::Reply r;
        if (!peers.back()->request("", kVersion, r)) return -1;
        return r.type == NetTestClient::ConnectAccept ? 0 : static_cast<int>(r.reason);
    };
    // One address: two wait for their acknowledgement; a third is refused as a full server.
    EXPECT_EQ(request("127.0.0.2"), 0);
    EXPECT_EQ(request("127.0.0.2"), 0);
    EXPECT_EQ(request("127.0.0.2"), 2);
    // Together at most half of the free slots (8 free: 4).
    EXPECT_EQ(request("127.0.0.3"), 0);
    EXPECT_EQ(request("127.0.0.4"), 0);
    EXPECT_EQ(request("127.0.0.5"), 2);
    // Once the share is taken, a newcomer is refused until the oldest waiting connection
    // has waited a second; then it takes that one's place, and a real player gets in.
    NetTestClient early(port);
    EXPECT_EQ(early.connect("", kVersion), -2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    NetTestClient good(port);
    EXPECT_GE(connectClient(good), 0);
}
