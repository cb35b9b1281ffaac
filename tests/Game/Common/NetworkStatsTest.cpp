// The network statistics of the status screen: stream-manager shares, the networkables'
// samples, the remote players' summed rates and the entries' colours.
#include "Game/Common/NetworkStats.h"
#include "Game/Common/StreamsTestSupport.h"
#include "IO/Network/RegistredNetworkStats.h"

using namespace streamstest;
using kzrtest::FakePlayer;

namespace {

class NetworkStatsTest : public StreamsTest {
protected:
    void setRead(TestServerConnection& c, std::uint32_t a, std::uint32_t b, std::uint32_t g) {
        c.getStreamManager(0)->m_bitsRead = a;
        c.getStreamManager(1)->m_bitsRead = b;
        c.getStreamManager(2)->m_bitsRead = g;
    }
    io::BasicNetworkStats stats;
    TestServerConnection one, two;
};

} // namespace

TEST_F(NetworkStatsTest, StreamSumsTurnIntoSharesAndStartAgain) {
    setRead(one, 100, 50, 400);
    setRead(two, 200, 50, 200);
    stats.sampleStreamManagerReadStats(&one, true);
    stats.sampleStreamManagerReadStats(&two, true);
    EXPECT_EQ(one.getStreamManager(2)->m_bitsRead, 0u) << "the count is taken";
    EXPECT_EQ(stats.getReadSums()[0], 300.0f);
    stats.update();
    EXPECT_FLOAT_EQ(stats.getReadShares()[0], 30.0f);
    EXPECT_FLOAT_EQ(stats.getReadShares()[1], 10.0f);
    EXPECT_FLOAT_EQ(stats.getReadShares()[2], 60.0f);
    EXPECT_EQ(stats.getReadSums()[2], 0.0f);

    // A frame in which nothing was sent keeps the shares.
    stats.update();
    EXPECT_FLOAT_EQ(stats.getReadShares()[2], 60.0f);
    EXPECT_EQ(stats.getWriteShares()[0], 0.0f);

    one.getStreamManager(1)->m_bitsWritten = 8;
    stats.sampleStreamManagerWriteStats(&one, true);
    one.getStreamManager(1)->m_bitsWritten = 4;
    stats.sampleStreamManagerWriteStats(&one, false);
    EXPECT_EQ(stats.getWriteSums()[1], 4.0f) << "not accumulating starts from 0";
}

TEST_F(NetworkStatsTest, RatesOfRemotePlayersOnly) {
    FakePlayer ai(1), a(2), b(3);
    ai.ai = true;
    a.remote = b.remote = true;
    for (FakePlayer* p : {&ai, &a, &b}) players.list.push_back(p);
    io::ConnectionStatus s;
    s.bytesSent = 1000, s.bytesReceived = 2500, s.packetsSent = 15, s.packetsReceived = 20;
    server.statuses[1] = s; // an AI player's would not count even if it had one
    server.statuses[2] = s;
    server.statuses[3] = s;
    stats.update();
    EXPECT_EQ(stats.getTotals().bytesReceived, 5000.0f);
    EXPECT_EQ(stats.getTotals().packetsSent, 30.0f);
    EXPECT_EQ(stats.getTotals().rtt, 0u);

    game = nullptr;
    server.statuses.clear();
    stats.update();
    EXPECT_EQ(stats.getTotals().packetsSent, 30.0f) << "without the game server nothing changes";
}

TEST_F(NetworkStatsTest, NetworkableSamplesAndColours) {
    io::RegistredNetworkStats first("AAStatsTestFirst", Vec3(255.9f, 0.0f, 17.2f));
    io::RegistredNetworkStats second("AAStatsTestSecond", Vec3(1.0f, 2.0f, 300.0f));
    first.bitsWritten = 77;
    second.bitsRead = 5;
    stats.sampleNetworkableWriteStats();
    stats.sampleNetworkableReadStats();
    ASSERT_EQ(stats.getWriteSamples().size(), io::getStatsSize());
    EXPECT_EQ(stats.getWriteSamples()[0], 77.0f) << "map order: by name";
    EXPECT_EQ(stats.getReadSamples()[1], 5.0f);
    EXPECT_EQ(first.bitsWritten, 0u);
    EXPECT_EQ(second.bitsRead, 0u);

    std::vector<unsigned int> colours(io::getStatsSize());
    EXPECT_TRUE(io::getNetworkableColors(colours.data()));
    EXPECT_EQ(colours[0], 0xFFFF0011u);
    EXPECT_EQ(colours[1], 0xFF01022Cu) << "300 is cut to 8 bits";
}
