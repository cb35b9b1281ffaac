// One peer connection without a socket: window, acknowledgements, loss reports, stats.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "IO/BitStream.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "IO/Network/ProtocolLayer/SWConnection.h"
#include "NetServerFixture.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

// Captures the datagrams a connection sends.
struct FakeSocket : ISocket {
    std::vector<std::vector<unsigned char>> sent;
    Address peer;
    void close() override {}
    bool send(const unsigned char* d, int n) override {
        sent.emplace_back(d, d + n);
        return true;
    }
    int receiveFrom(unsigned char*, int) override { return 0; }
    int receive(unsigned char*, int) override { return 0; }
    bool setBroadcast(unsigned short) override { return false; }
    void setPeerAddress(const Address& a) override { peer = a; }
    const Address& getPeerAddress() const override { return peer; }
    std::uint32_t getChallengeIp(const Address& a) const override { return a.ip; }
    bool addressToString(const Address&, std::string*) const override { return false; }
    bool getPacketInfo(PacketInfo*) const override { return false; }
    bool getBlockingMode() const override { return false; }
    bool setBlockingMode(bool) override { return true; }
    int receiveBatch(Datagram*, int) override { return 0; }
    bool sendTo(const unsigned char* d, int n, const Address&) override { return send(d, n); }
    int getDescriptor() const override { return -1; }
    Address getLocalAddress() const override { return Address(); }
};

unsigned int sequenceOf(const std::vector<unsigned char>& d) {
    unsigned char copy[16] = {};
    std::memcpy(copy, d.data(), d.size() < 16 ? d.size() : 16);
    BitStream bs(copy, 16);
    bs.setBuffer(copy, 16);
    bs.startReading();
    std::uint32_t v = 0;
    bs.readUInt(v, 12);
    bs.readUInt(v, 6);
    bs.readUInt(v, 6);
    return v;
}

Packet dataPacket(unsigned char* buf, unsigned int payload) {
    Packet p;
    p.data = buf;
    p.length = 9 + payload;
    buf[7] = static_cast<unsigned char>(payload);
    buf[8] = static_cast<unsigned char>(payload >> 8);
    return p;
}

std::vector<bool> results(SWConnection& c) {
    std::vector<bool> r;
    bool d;
    while (c.getPacketDeliveryStatus(d)) r.push_back(d);
    return r;
}

class SWConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.setConnectionId(3);
        c.setState(SWConnection::SConnected);
    }
    void queue(int n) {
        unsigned char payload[10] = {};
        for (int i = 0; i < n; ++i) ASSERT_EQ(c.addPacketToSendBuffer(payload, 10), PROk);
    }
    SWConnection c;
    FakeSocket sock;
};

} // namespace

TEST_F(SWConnectionTest, DataPacketLayout) {
    std::vector<unsigned char> payload(100, 0x5A);
    ASSERT_EQ(c.addPacketToSendBuffer(payload.data(), 100), PROk);
    ASSERT_EQ(c.send(&sock), PROk);
    ASSERT_EQ(sock.sent.size(), 1u);
    const auto& d = sock.sent[0];
    EXPECT_EQ(d.size(), 109u);
    EXPECT_EQ(d[0], 3);          // connection id
    EXPECT_EQ(d[1] & 0x0F, 15);  // data
    EXPECT_EQ(d[7], 100);        // length field
    EXPECT_EQ(d[8], 0);
    EXPECT_EQ(sequenceOf(d), 1u);
    EXPECT_EQ(d[108], 0x5A);
}

TEST_F(SWConnectionTest, PayloadSizeLimitAndMissingId) {
    nettest::LogCapture log;
    std::vector<unsigned char> p(1459);
    EXPECT_EQ(c.addPacketToSendBuffer(p.data(), 1458), PROk);
    EXPECT_EQ(c.addPacketToSendBuffer(p.data(), 1459), PRPacketTooBig);
    EXPECT_TRUE(log.contains("Packet to big 1459, packet splitting is not supported."));
    EXPECT_EQ(c.getSendBufferCount(), 1u);
    c.send(&sock);
    EXPECT_EQ(sock.sent.back().size(), 1467u);
    EXPECT_EQ(c.addPacketToSendBuffer(p.data(), 0xFFFFFFFFu), PRPacketTooBig) << "no wrap-around";
    EXPECT_DEATH(
        {
            SWConnection fresh;
            fresh.addPacketToSendBuffer(p.data(), 1);
        },
        "connection ID must be set");
}

TEST_F(SWConnectionTest, WindowOfThirty) {
    queue(32);
    EXPECT_EQ(c.addPacketToSendBuffer(nullptr, 0), PRSendBufferOverflow) << "send buffer holds 32";
    EXPECT_EQ(c.send(&sock), PRSendBufferOverflow);
    ASSERT_EQ(sock.sent.size(), 30u);
    EXPECT_EQ(sequenceOf(sock.sent.back()), 30u);
    EXPECT_EQ(c.getSendBufferCount(), 2u);
    // Acknowledging 1 opens the window for 31.
    ASSERT_TRUE(c.confirmPacket(1, 1));
    EXPECT_EQ(c.send(&sock), PRSendBufferOverflow);
    EXPECT_EQ(sock.sent.size(), 31u);
    ASSERT_TRUE(c.confirmPacket(30, 0xFFFFFFFFu));
    EXPECT_EQ(c.send(&sock), PROk);
    EXPECT_EQ(sock.sent.size(), 32u);
}

TEST_F(SWConnectionTest, WindowAcrossTheWrap) {
    // Drive the last acknowledged sequence to 60.
    for (int round = 0; round < 2; ++round) {
        queue(30);
        c.send(&sock);
        c.confirmPacket(static_cast<unsigned>(c.getLastSent()), 0xFFFFFFFFu);
    }
    EXPECT_EQ(c.getLastAcknowledged(), 60u);
    sock.sent.clear();
    queue(31); // sequences 61 .. 63, 0 .. 27
    EXPECT_EQ(c.send(&sock), PRSendBufferOverflow);
    EXPECT_EQ(sock.sent.size(), 30u);
    EXPECT_EQ(sequenceOf(sock.sent.back()), 26u) << "26 is 30 ahead of 60; 27 waits";
}

TEST_F(SWConnectionTest, AcknowledgementMaskGivesResultsInSendOrder) {
    queue(5);
    c.send(&sock);
    // Bits 4..0 = 1 0 1 1 1 for sequences 1..5.
    ASSERT_TRUE(c.confirmPacket(5, 0b10111));
    EXPECT_EQ(results(c), (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(c.getOutboundLosses(), 1u);
    ASSERT_TRUE(c.confirmPacket(5, 0b10111));
    EXPECT_TRUE(results(c).empty()) << "the same acknowledgement twice yields nothing";
    EXPECT_TRUE(c.confirmPacket(40, 0)) << "an old or impossible acknowledgement changes nothing";
    EXPECT_TRUE(results(c).empty());
}

TEST_F(SWConnectionTest, AcknowledgingPacketsNeverSentIsRefused) {
    queue(3);
    c.send(&sock);
    EXPECT_FALSE(c.confirmPacket(5, 0xFFFFFFFFu));
    EXPECT_TRUE(results(c).empty()) << "nothing is reported for packets never sent";
    EXPECT_EQ(c.getLastAcknowledged(), 0u);
    ASSERT_TRUE(c.confirmPacket(3, 0b111));
    EXPECT_EQ(results(c).size(), 3u);
}

TEST_F(SWConnectionTest, ReceivingSequencesGapsAndDuplicates) {
    unsigned char buf[1472] = {};
    for (unsigned s : {1u, 2u, 4u}) EXPECT_EQ(c.receiveDataPacket(s, 0, 0, dataPacket(buf, 4)), PROk);
    EXPECT_EQ(c.getReceiveMask() & 0xF, 0b1101u);
    EXPECT_EQ(c.getInboundLosses(), 1u);
    EXPECT_EQ(c.getLastReceived(), 4);
    EXPECT_EQ(c.receiveDataPacket(4, 0, 0, dataPacket(buf, 4)), PRIgnored) << "duplicate";
    EXPECT_EQ(c.receiveDataPacket(3, 0, 0, dataPacket(buf, 4)), PRIgnored) << "stale";
    EXPECT_EQ(c.receiveDataPacket(4 + 40, 0, 0, dataPacket(buf, 4)), PRIgnored) << "32 or more ahead is stale";
    EXPECT_EQ(c.getRecvQueueCount(), 3u);

    // A duplicate's acknowledgement is ignored too.
    queue(2);
    c.send(&sock);
    EXPECT_EQ(c.receiveDataPacket(4, 2, 3, dataPacket(buf, 4)), PRIgnored);
    EXPECT_TRUE(results(c).empty());
}

TEST_F(SWConnectionTest, PingAnnouncesLossesUpToThePeersLastSent) {
    unsigned char buf[1472] = {};
    for (unsigned s : {1u, 2u, 3u, 4u}) c.receiveDataPacket(s, 0, 0, dataPacket(buf, 1));
    c.applyLossReport(true, 7);
    EXPECT_EQ(c.getLastReceived(), 7);
    EXPECT_EQ(c.getInboundLosses(), 3u);
    EXPECT_EQ(c.getReceiveMask() & 0xFF, 0b1111000u);
    c.applyLossReport(false, 20);
    EXPECT_EQ(c.getLastReceived(), 7);
}

TEST_F(SWConnectionTest, FullReceiveQueueCountsThePacketLost) {
    unsigned char buf[1472] = {};
    unsigned s = 1;
    for (int i = 0; i < 256; ++i, s = (s + 1) & 63) {
        ASSERT_EQ(c.receiveDataPacket(s, 0, 0, dataPacket(buf, 1)), PROk);
        // Keep each step within the 32 ahead rule.
    }
    EXPECT_EQ(c.receiveDataPacket(s, 0, 0, dataPacket(buf, 1)), PRRecvBufferOverflow);
    EXPECT_EQ(c.getReceiveMask() & 1u, 0u) << "the peer will see it as lost";
    EXPECT_EQ(c.getInboundLosses(), 1u);
    EXPECT_EQ(c.getLastReceived(), static_cast<int>(s));
}

TEST_F(SWConnectionTest, TakingRecords) {
    unsigned char buf[1472] = {};
    for (int i = 0; i < 20; ++i) buf[9 + i] = static_cast<unsigned char>(i + 1);
    Packet p = dataPacket(buf, 20);
    c.receiveDataPacket(1, 0, 0, p);
    p.length = 9 + 5; // the length field says 20: cut to what arrived
    c.receiveDataPacket(2, 0, 0, p);
    buf[7] = 0;
    c.receiveDataPacket(3, 0, 0, p);
    c.queueEvent(PRDisconnect);
    unsigned char out[1472];
    unsigned int len = 0;
    EXPECT_EQ(c.getPacketFromRecvQueue(out, &len), PROk);
    EXPECT_EQ(len, 20u);
    EXPECT_EQ(out[19], 20);
    EXPECT_EQ(c.getPacketFromRecvQueue(out, &len), PROk);
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(c.getPacketFromRecvQueue(out, &len), PRFailed) << "length field 0";
    EXPECT_EQ(c.getPacketFromRecvQueue(out, &len), PRDisconnect);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(c.getPacketFromRecvQueue(out, &len), PRNoPacket);
}

TEST_F(SWConnectionTest, PingBodies) {
    unsigned char buf[32];
    BitStream bs(buf, sizeof buf);
    EXPECT_EQ(c.sendPingRequest(&bs, 0, 1234), PROk);
    EXPECT_EQ(bs.getBitSize(), 56u + 1 + 32);
    bs.startReading();
    std::uint32_t v;
    bs.readUInt(v, 12);
    bs.readUInt(v, 6);
    bs.readUInt(v, 6);
    EXPECT_EQ(v, 63u) << "no data sent yet";
    bs.readUInt(v, 32);
    bs.readUInt(v, 1);
    EXPECT_EQ(v, 0u);
    bs.readUInt(v, 32);
    EXPECT_EQ(v, 1234u);
    unsigned char tiny[4];
    BitStream small(tiny, sizeof tiny);
    EXPECT_EQ(c.sendPingResponse(&small, 0, 1, 2), PRFailed);
}

TEST_F(SWConnectionTest, StatisticsAfterTheFirstSample) {
    CONNSTATSENTRY e;
    EXPECT_FALSE(c.getConnectionStats(&e)) << "before the first send";
    queue(1);
    c.send(&sock);
    EXPECT_TRUE(c.getConnectionStats(&e));
    EXPECT_EQ(e.packetsSent, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(520));
    queue(1);
    c.send(&sock);
    ASSERT_TRUE(c.getConnectionStats(&e));
    // One sample of two packets over ~0.52 s, averaged over ten slots.
    EXPECT_GT(e.packetsSent, 0.2f);
    EXPECT_LT(e.packetsSent, 0.4f);
    c.setStatsGatheringEnabled(false);
    EXPECT_FALSE(c.getConnectionStats(&e));
}

// A peer that loses packets at random: every sent packet gets exactly one result, in send
// order, matching what the peer received.
TEST_F(SWConnectionTest, RandomLossReportsEveryPacketOnceInOrder) {
    SWConnection peer;
    peer.setConnectionId(3);
    peer.setState(SWConnection::SConnected);
    std::mt19937 rng(11);
    std::deque<bool> arrived; // per sent packet, in order
    std::vector<bool> reported;
    unsigned char payload[4] = {};
    for (int step = 0; step < 3000; ++step) {
        if (c.getSendBufferCount() < 32) c.addPacketToSendBuffer(payload, 4);
        sock.sent.clear();
        c.send(&sock);
        for (auto& d : sock.sent) {
            const bool ok = rng() % 4 != 0;
            arrived.push_back(ok);
            if (ok) {
                std::vector<unsigned char> copy = d;
                Packet p;
                p.data = copy.data();
                p.length = static_cast<unsigned>(copy.size());
                peer.receiveDataPacket(sequenceOf(d), 0, 0, p);
            }
        }
        unsigned char out[1472];
        unsigned int len;
        while (peer.getPacketFromRecvQueue(out, &len) != PRNoPacket) {
        }
        // Now and then the peer acknowledges; when it is behind it learns the losses from
        // the sender's ping first.
        if (rng() % 3 == 0) {
            peer.applyLossReport(c.hasSentData(), static_cast<unsigned>(c.getLastSent()) & 63);
            ASSERT_TRUE(c.confirmPacket(static_cast<unsigned>(peer.getLastReceived()), peer.getReceiveMask()));
        }
        bool d;
        while (c.getPacketDeliveryStatus(d)) reported.push_back(d);
    }
    ASSERT_LE(reported.size(), arrived.size());
    EXPECT_GT(reported.size(), 1000u);
    for (std::size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], arrived[i]) << "packet " << i;
    EXPECT_EQ(c.getResultsProduced(), reported.size());
}
