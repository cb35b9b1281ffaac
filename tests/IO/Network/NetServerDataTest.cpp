// Data, pings, delivery reports, the hand-over to the main thread and shutdown, over UDP.
#include "NetServerFixture.h"

#include <chrono>

using namespace nettest;
using kzrtest::NetTestClient;

TEST_F(NetServerTest, PayloadsReachTheMainThreadAndRepliesReachTheClient) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.sendData({1, 2, 3, 4});
    Record r = nextRecord();
    ASSERT_EQ(r.result, io::PROk);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.payload, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    // The stream form points a read-mode stream at the payload.
    a.sendData({9, 8});
    io::BitStream in(static_cast<unsigned char*>(nullptr), 0);
    int id = -1;
    std::int32_t res = io::PRNoPacket;
    for (int i = 0; i < 1000 && res == io::PRNoPacket; ++i) {
        res = server->receive(&id, &in);
        if (res == io::PRNoPacket) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(res, io::PROk);
    EXPECT_EQ(in.getMode(), 1);
    EXPECT_EQ(in.getBitSize(), 16u);
    std::uint32_t v = 0;
    in.readUInt(v, 8);
    EXPECT_EQ(v, 9u);

    io::BitStream out(64);
    out.writeUInt(0xABC, 12);
    ASSERT_EQ(server->bufferPacket(0, &out, 0), io::PROk);
    ASSERT_EQ(server->send(0), io::PROk);
    NetTestClient::Reply d;
    ASSERT_TRUE(a.waitFor(NetTestClient::Data, d, kWait));
    EXPECT_EQ(d.id, 0u);
    EXPECT_EQ(d.lengthField, 2u) << "bits rounded up to bytes";
    EXPECT_EQ(d.payload, (std::vector<std::uint8_t>{0xBC, 0x0A}));
    EXPECT_EQ(d.ack, 2u) << "the server acknowledges the client's second packet";
    EXPECT_EQ(d.mask & 3u, 3u);
    EXPECT_EQ(d.sequence, 1u);

    EXPECT_EQ(server->bufferPacket(5, &out, 0), io::PRInvalidParam);
    EXPECT_EQ(server->send(5), io::PRFailed);
    bool delivered;
    EXPECT_FALSE(server->getPacketDeliveryStatus(5, delivered));
}

TEST_F(NetServerTest, OversizedPayloadIsRefusedWithSixteenAndTheServerGoesOn) {
    LogCapture log;
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    std::vector<unsigned char> big(1459, 1);
    EXPECT_EQ(server->bufferPacket(0, big.data(), 1459, 0), io::PRPacketTooBig);
    EXPECT_TRUE(log.contains("Packet to big 1459, packet splitting is not supported."));
    EXPECT_EQ(server->bufferPacket(0, big.data(), 1458, 0), io::PROk);
    server->send(0);
    NetTestClient::Reply d;
    ASSERT_TRUE(a.waitFor(NetTestClient::Data, d, kWait));
    EXPECT_EQ(d.raw.size(), 1467u);
    EXPECT_EQ(d.payload.size(), 1458u);
}

TEST_F(NetServerTest, WindowHoldsThirtyUnacknowledgedPackets) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    unsigned char p[8] = {};
    for (int i = 0; i < 32; ++i) ASSERT_EQ(server->bufferPacket(0, p, 8, 0), io::PROk);
    EXPECT_EQ(server->bufferPacket(0, p, 8, 0), io::PRSendBufferOverflow);
    server->send(0);
    int data = 0;
    for (const auto& r : a.collectUntil(NetTestClient::Data, 30)) data += r.type == NetTestClient::Data;
    EXPECT_EQ(data, 30);
    // Acknowledge all thirty with a ping; the rest go out with the next send.
    a.sendRaw(NetTestClient::pingRequest(0, 30, 63, 0x3FFFFFFFu, false, 1));
    NetTestClient::Reply pong;
    ASSERT_TRUE(a.waitFor(NetTestClient::PingResponse, pong, kWait));
    server->send();
    data = 0;
    for (const auto& r : a.collectUntil(NetTestClient::Data, 2)) data += r.type == NetTestClient::Data;
    EXPECT_EQ(data, 2);
    bool delivered = false;
    int n = 0;
    while (server->getPacketDeliveryStatus(0, delivered)) {
        EXPECT_TRUE(delivered);
        ++n;
    }
    EXPECT_EQ(n, 30);
}

TEST_F(NetServerTest, DeliveryAndLossAreReportedInSendOrder) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    unsigned char p[4] = {};
    for (int i = 0; i < 10; ++i) server->bufferPacket(0, p, 4, 0);
    server->send(0);
    std::vector<NetTestClient::Reply> got;
    for (const auto& r : a.collectUntil(NetTestClient::Data, 10))
        if (r.type == NetTestClient::Data) got.push_back(r);
    ASSERT_EQ(got.size(), 10u);
    // The client "receives" 1, 2, 4, 5, 9 and 10 and acknowledges with its next data packet.
    for (unsigned s : {1u, 2u, 4u, 5u, 9u, 10u}) a.bookData(got[s - 1]);
    a.sendData({7});
    ASSERT_EQ(nextRecord().result, io::PROk);
    std::vector<bool> results;
    bool delivered;
    while (server->getPacketDeliveryStatus(0, delivered)) results.push_back(delivered);
    EXPECT_EQ(results,
              (std::vector<bool>{true, true, false, true, true, false, false, false, true, true}));
}

TEST_F(NetServerTest, PingsAreAnsweredAtOnceAndGiveTheRoundTripTime) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    a.sendRaw(NetTestClient::pingRequest(0, 0, 63, 0, false, 777));
    NetTestClient::Reply r;
    ASSERT_TRUE(a.waitFor(NetTestClient::PingResponse, r, kWait));
    EXPECT_EQ(r.echoed, 777u);
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(r.sequence, 63u) << "no data sent yet";
    EXPECT_FALSE(r.hasSentData);
    EXPECT_LE(r.clock, server->getTime());
    // The server's own pings: answered by the client, they set the round-trip time.
    server->setPingInterval(30);
    a.autoAnswer = true;
    ASSERT_TRUE(a.waitFor(NetTestClient::PingRequest, r, kWait));
    int ms = -1;
    // The client has answered; its answer sets the round-trip time once it arrives.
    EXPECT_TRUE(waitUntil([&] {
        a.collect(5);
        return server->getPing(0, &ms) && ms >= 0;
    }));
    EXPECT_LT(ms, kWait);
    EXPECT_FALSE(server->getPing(9, &ms));
}

// The real ping interval: the first request of a fresh server comes once its clock has
// passed 3000 ms, and no second one follows soon after.
TEST_F(NetServerTest, PingsGoOutEveryThreeSeconds) {
    server->setClockStopped(true);
    server->advanceClock(100 - server->getTime());
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    NetTestClient::Reply r;
    server->advanceClock(2900);
    EXPECT_FALSE(a.waitFor(NetTestClient::PingRequest, r, 50)) << "not before 3000 ms have passed";
    server->advanceClock(1);
    ASSERT_TRUE(a.waitFor(NetTestClient::PingRequest, r, kWait));
    EXPECT_EQ(r.clock, 3001u);
    server->advanceClock(3000);
    EXPECT_FALSE(a.waitFor(NetTestClient::PingRequest, r, 50));
    server->advanceClock(1);
    ASSERT_TRUE(a.waitFor(NetTestClient::PingRequest, r, kWait));
    EXPECT_EQ(r.clock, 6002u);
}

TEST_F(NetServerTest, PeerDisconnectReasonsCannotFakeConnectionEvents) {
    struct Case {
        std::uint32_t reason;
        std::vector<int> records;
    } cases[] = {{21, {21, 13}}, {1, {13}}, {0, {13}}, {10, {13}}, {13, {13}}, {8, {13}}};
    for (const Case& c : cases) {
        NetTestClient a(port);
        const int id = connectClient(a);
        ASSERT_GE(id, 0);
        a.sendRaw(NetTestClient::disconnect(static_cast<unsigned>(id), c.reason));
        std::vector<int> got;
        for (const Record& r : recordsUntil(c.records.size())) {
            EXPECT_EQ(r.id, id);
            got.push_back(r.result);
        }
        EXPECT_EQ(got, c.records) << "peer reason " << c.reason;
        server->closeConnection(id, io::PRDisconnect, "");
        ASSERT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 0u; }));
    }
}

TEST_F(NetServerTest, ReceiveVisitsConnectionsInIdOrder) {
    NetTestClient a(port), b(port);
    ASSERT_EQ(connectClient(a), 0);
    ASSERT_EQ(connectClient(b), 1);
    // The main thread reads until nothing is left, which brings it back to the first connection.
    EXPECT_EQ(nextRecord(0).result, io::PRNoPacket);
    // The main thread reads once all three are queued.
    std::uint64_t read = server->getDatagramsRead();
    b.sendData({2});
    a.sendData({1});
    a.sendData({1});
    ASSERT_TRUE(waitForDatagrams(read, 3));
    Record r1 = nextRecord(0), r2 = nextRecord(0), r3 = nextRecord(0), r4 = nextRecord(0);
    EXPECT_EQ(r1.id, 0);
    EXPECT_EQ(r2.id, 0);
    EXPECT_EQ(r3.id, 1);
    EXPECT_EQ(r4.result, io::PRNoPacket);
    read = server->getDatagramsRead();
    a.sendData({1});
    b.sendData({2});
    ASSERT_TRUE(waitForDatagrams(read, 2));
    EXPECT_EQ(nextRecord(0).id, 0) << "starts again at the first connection";
}

TEST_F(NetServerTest, RecordsTakenBeforeAConnectionLeavesAreNotHandedToItsSuccessor) {
    auto a = std::make_unique<NetTestClient>(port);
    ASSERT_EQ(connectClient(*a), 0);
    const std::uint64_t read = server->getDatagramsRead();
    for (std::uint8_t k = 1; k <= 3; ++k) a->sendData({k});
    ASSERT_TRUE(waitForDatagrams(read, 3));
    Record first = nextRecord(0);
    ASSERT_EQ(first.result, io::PROk);
    EXPECT_EQ(first.payload, (std::vector<std::uint8_t>{1}));
    // The other two were taken with the first; the connection is closed and leaves the table.
    ASSERT_EQ(server->closeConnection(0, io::PRDisconnect, ""), io::PROk);
    ASSERT_TRUE(waitUntil([&] { return server->getNumberOfConnections() == 0; }));
    a.reset();
    NetTestClient b(port);
    EXPECT_EQ(connectClient(b), 0) << "the newcomer's first record is its connection, not the old payloads";
    EXPECT_EQ(nextRecord(0).result, io::PRNoPacket);
}

TEST_F(NetServerTest, MainThreadNeverWaitsForTheReceiveThreadsWait) {
    server->setReceiveWaitTime(3.0f);
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the thread is in its wait now
    int id;
    unsigned char buf[1472];
    unsigned int len;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        server->receive(&id, buf, &len);
        server->send();
        server->getNumberOfConnections();
    }
    // Far below the thread's 3 s wait, far above what a loaded machine needs for the calls.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
}

TEST_F(NetServerTest, ShutdownTellsEveryPeerThreeTimesAndEndsTheThread) {
    server->setReceiveWaitTime(3.0f);
    NetTestClient a(port), b(port), pending(port);
    ASSERT_EQ(connectClient(a), 0);
    ASSERT_EQ(connectClient(b), 1);
    NetTestClient::Reply r;
    ASSERT_TRUE(pending.request("", kVersion, r)); // state 1
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto t0 = std::chrono::steady_clock::now();
    server->shutDown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000))
        << "the thread is woken, not waited for";
    EXPECT_FALSE(server->isRunning());
    for (NetTestClient* c : {&a, &b, &pending}) {
        int n = 0;
        for (const auto& d : c->collectUntil(NetTestClient::Disconnect, 3)) {
            if (d.type != NetTestClient::Disconnect) continue;
            ++n;
            EXPECT_EQ(d.reason, 13u);
        }
        EXPECT_EQ(n, 3);
    }
    EXPECT_EQ(server->getNumberOfConnections(), 0u);
    int id;
    EXPECT_EQ(server->update(&id), io::PRNoPacket);
    // A second shutdown, and the release after it, are harmless.
    server->shutDown();
}

// The thread is answering a flood of refused requests while the server shuts down: the
// shutdown's wake-up shares the socket with the thread's answers (run under ThreadSanitizer
// as well) and still ends the thread at once.
TEST_F(NetServerTest, ShutdownWhileTheThreadAnswersAFlood) {
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        std::vector<std::unique_ptr<NetTestClient>> senders;
        for (int i = 0; i < 50; ++i) senders.push_back(std::make_unique<NetTestClient>(port));
        const auto bad = NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion + 1, "");
        for (std::size_t i = 0; !stop; ++i, ++sent) senders[i % senders.size()]->sendRaw(bad);
    });
    while (sent.load() < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto t0 = std::chrono::steady_clock::now();
    server->shutDown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_FALSE(server->isRunning());
    stop = true;
    flood.join();
}

TEST_F(NetServerTest, StatusAndAddressQueries) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    EXPECT_EQ(server->getChallengeIp(0), inet_addr("127.0.0.1"));
    EXPECT_EQ(server->getChallengeIp(3), 0u);
    EXPECT_TRUE(server->getStatsGatheringEnabled(0));
    EXPECT_FALSE(server->getStatsGatheringEnabled(3));
    io::ConnectionStatus st;
    EXPECT_FALSE(server->getConnectionStatus(0, st)) << "no send yet";
    unsigned char p[4] = {};
    server->bufferPacket(0, p, 4, 0);
    server->send(0);
    EXPECT_TRUE(server->getConnectionStatus(0, st));
    EXPECT_TRUE(server->setStatsGatheringEnabled(0, false));
    EXPECT_FALSE(server->getConnectionStatus(0, st));
    server->setPacketDropRatio(0.5f);
    EXPECT_FLOAT_EQ(server->getPacketDropRatio(), 0.5f);
    server->setName("srv");
    EXPECT_EQ(server->getName(), "srv");
    // Raw datagrams outside the protocol.
    EXPECT_TRUE(server->sendRawPacket("127.0.0.1", a.localPort(), "\x01\x02", 2));
    std::vector<std::uint8_t> raw;
    while (a.receiveRaw(raw, kWait) && raw.size() != 2) {
    }
    EXPECT_EQ(raw, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(server->sendRawPacket("not an address", 1, "x", 1));
}
