// The client connection: payload building, write limits, reports in send order, ping
// smoothing, connection types and the recording connection.
#include "StreamsTestSupport.h"

#include "Game/Common/DataBlockManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/PlayerActionManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/StringManager.h"
#include "Core/System.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/WorldServices.h"

#include <cstring>

using namespace streamstest;
using kzrtest::FakePlayer;

namespace {

// A manager that records the write limit it was given and the reports it got.
class SpyManager : public IStreamManager {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    int getStreamManagerId() override { return id; }
    void setStreamManagerId(int i) override {
        if (id == -1) id = i;
    }
    bool processReceivedPacket(io::BitStream*) override { return true; }
    void handlePacketStatus(PacketStatus& s, bool& delivered) override { reports.push_back({s.packetNumber, delivered}); }
    unsigned int transmit(io::BitStream* s, PacketStatus& st, unsigned int) override {
        limit = s->getWriteLimit();
        s->writeUInt(say ? 1 : 0, 1);
        if (say) st.managerMask |= 1u << id;
        return 1;
    }
    void setConnectionId(int) override {}
    int getConnectionId() override { return 0; }
    int getError() override { return 0; }

    int id = -1;
    bool say = false;
    unsigned int limit = 0;
    std::vector<std::pair<std::uint32_t, bool>> reports;
};

} // namespace

using ConnectionTest = StreamsTest;

TEST_F(ConnectionTest, ConstructionManagersAndTypes) {
    TestServerConnection c;
    EXPECT_EQ(c.getStreamManager(0), static_cast<IStreamManager*>(c.getPlayerActionManager()));
    EXPECT_EQ(c.getStreamManager(1), static_cast<IStreamManager*>(c.getGameEventManager()));
    EXPECT_EQ(c.getStreamManager(2), static_cast<IStreamManager*>(c.getGhostManager()));
    EXPECT_EQ(c.getStreamManager(3), nullptr);
    EXPECT_EQ(c.getStreamManager(-1), nullptr);
    EXPECT_EQ(c.getOutgoingStream()->getBufferSize(), 1458u) << "room for the largest payload";
    EXPECT_EQ(c.getPacketSize(), 1400);
    EXPECT_EQ(c.getUpdateRate(), 20);
    EXPECT_EQ(c.getConnectionType(), CTConnecting);
    EXPECT_EQ(c.getServerUpdateRate(), 4);
    EXPECT_EQ(c.getServerPacketSize(), 260);
    c.setConnectionType(CTLanT1);
    EXPECT_EQ(c.getServerUpdateRate(), 20);
    EXPECT_EQ(c.getServerPacketSize(), 640);
    c.setConnectionType(static_cast<ConnectionType>(6));
    EXPECT_EQ(c.getConnectionType(), CTLanT1) << "a value without a row keeps the old type";
    EXPECT_EQ(getConnectionTypeFromName("CTCable256Kbps"), CTCable256Kbps);
    EXPECT_EQ(getConnectionTypeFromName("fast"), CTNumTypes);
    EXPECT_STREQ(getConnectionTypeName(9), "CTNumTypes");

    const char* ch = c.initChallengeString(nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(ch[i] >= 'a' && ch[i] <= 'z') << i;
    EXPECT_EQ(ch[9], 0);
    EXPECT_EQ(std::memcmp(c.initChallengeString("DEMORECORD"), "DEMORECORD", 10), 0);

    // Demo quality q: f = (q - 1) / 9 sizes the recording.
    struct {
        int quality, writes, rate, size;
    } q[] = {{1, 40, 4, 260}, {5, 135, 11, 1964}, {10, 255, 20, 4096}};
    for (const auto& r : q) {
        ClientConnection rec(CDMRecording, r.quality);
        EXPECT_EQ(rec.getGhostManager()->getMaxGhostWrites(), r.writes) << r.quality;
        EXPECT_EQ(rec.getUpdateRate(), r.rate) << r.quality;
        EXPECT_EQ(rec.getPacketSize(), r.size) << r.quality;
        EXPECT_EQ(rec.getOutgoingStream()->getBufferSize(), 65536u);
    }

    SpyManager spies[4];
    for (int i = 0; i < 3; ++i) c.addStreamManager(&spies[i]);
    c.addStreamManager(nullptr);
    EXPECT_EQ(c.getStreamManager(5), &spies[2]);
    EXPECT_DEATH(c.addStreamManager(&spies[3]), "Too many streamManagers");
}

TEST_F(ConnectionTest, NothingToSayIsAnEmptyPayloadWithoutAStatus) {
    TestServerConnection c;
    ASSERT_TRUE(c.transmitMsgs());
    EXPECT_EQ(c.getOutgoingStream()->getBitSize(), 0u);
    EXPECT_EQ(c.getNumOutstandingPackets(), 0u);
    EXPECT_EQ(c.getPacketCounter(), 0u);
    bool delivered = true;
    EXPECT_FALSE(c.handlePacketStatusNotification(delivered)) << "a report with nothing outstanding";
}

// A server connection that builds every payload section by section.
class SectionBuiltConnection : public TestServerConnection {
public:
    SectionBuiltConnection() { m_quietShortcut = false; }
};

TEST_F(ConnectionTest, AQuietPayloadMatchesTheSectionBuild) {
    // Twins in the same state, one with the shortcut for payloads in which nobody has
    // anything to say: the same stream, buffer, statistics and manager state after each
    // payload, whether or not the shortcut applies.
    FakePlayer player(3);
    player.remote = true;
    io::NetworkableDescriptor kept, dropped;
    kept.netId = 40;
    dropped.netId = 41;
    const char block[5] = {1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::function<void(ClientConnection&)> setup;
    } cases[] = {
        {"fresh", [](ClientConnection&) {}},
        {"smallest payload for the shortcut", [](ClientConnection& c) { c.setPacketSize(6); }},
        {"a payload too small for the ghost header", [](ClientConnection& c) { c.setPacketSize(5); }},
        {"no payload size", [](ClientConnection& c) { c.setPacketSize(0); }},
        {"a remote player", [&](ClientConnection& c) { c.setPlayer(&player); }},
        {"an event sent and confirmed",
         [](ClientConnection& c) {
             c.getGameEventManager()->addEvent(new BlobEvent(8, 1));
             ASSERT_TRUE(c.transmitMsgs());
             bool delivered = true;
             ASSERT_TRUE(c.handlePacketStatusNotification(delivered));
         }},
        {"an event lost", // goes out again
         [](ClientConnection& c) {
             c.getGameEventManager()->addEvent(new BlobEvent(8, 1));
             ASSERT_TRUE(c.transmitMsgs());
             bool delivered = false;
             ASSERT_TRUE(c.handlePacketStatusNotification(delivered));
         }},
        {"a data block queued", [&](ClientConnection& c) { c.getDataBlockManager()->enqueueDataBlock(5, block, 5); }},
        {"a line queued",
         [](ClientConnection& c) { c.getStringManager()->enqueueString(TargetChannel(0), ChannelMessageType(0), 1, "hi", 0, 0); }},
        {"a record in scope, not yet weighed", [&](ClientConnection& c) { c.getGhostManager()->ghostObject(&kept, 1.0f, false); }},
        {"a record to drop",
         [&](ClientConnection& c) {
             c.getGhostManager()->ghostObject(&dropped, 1.0f, false);
             c.getGhostManager()->removeGhostObject(&dropped);
         }},
        {"a record dropped, then in scope again",
         [&](ClientConnection& c) {
             c.getGhostManager()->ghostObject(&kept, 1.0f, false);
             c.getGhostManager()->removeGhostObject(&kept);
             c.getGhostManager()->ghostObject(&kept, 1.0f, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SectionBuiltConnection full;
        TestServerConnection quick;
        k.setup(full);
        k.setup(quick);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ClientConnection* twins[2] = {&full, &quick};
            for (ClientConnection* c : twins) c->getOutgoingStream()->getBuffer()[0] = 0xFF;
            ASSERT_EQ(full.transmitMsgs(), quick.transmitMsgs());
            io::BitStream* a = full.getOutgoingStream();
            io::BitStream* b = quick.getOutgoingStream();
            EXPECT_EQ(a->getBitSize(), b->getBitSize());
            EXPECT_EQ(a->getWritePosition(), b->getWritePosition());
            EXPECT_EQ(a->getWriteLimit(), b->getWriteLimit());
            EXPECT_EQ(a->getError(), b->getError());
            EXPECT_EQ(std::memcmp(a->getBuffer(), b->getBuffer(), 64), 0);
            EXPECT_EQ(full.getPacketCounter(), quick.getPacketCounter());
            EXPECT_EQ(full.getNumOutstandingPackets(), quick.getNumOutstandingPackets());
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(full.getStreamManager(i)->m_bitsWritten, quick.getStreamManager(i)->m_bitsWritten) << i;
                EXPECT_EQ(full.getStreamManagerStats()[i].lastPacketBytes, quick.getStreamManagerStats()[i].lastPacketBytes);
                EXPECT_EQ(full.getStreamManagerStats()[i].totalBytes, quick.getStreamManagerStats()[i].totalBytes);
            }
            EXPECT_EQ(full.debugGetNumActiveGhosts(), quick.debugGetNumActiveGhosts());
        }
    }
}

TEST_F(ConnectionTest, WriteLimitsLeaveRoomForEveryLaterSection) {
    // Spies see the limit of their place: with six managers 1400 bytes give 11194 to 11199.
    TestServerConnection c;
    SpyManager spies[3];
    for (auto& s : spies) c.addStreamManager(&s);
    c.getGameEventManager()->addEvent(new BlobEvent(8, 1));
    ASSERT_TRUE(c.transmitMsgs());
    EXPECT_EQ(spies[0].limit, 11197u);
    EXPECT_EQ(spies[1].limit, 11198u);
    EXPECT_EQ(spies[2].limit, 11199u);

    // A packet filled with events still ends with the ghost section's 0 bit.
    TestServerConnection full;
    for (int i = 0; i < 255; ++i) full.getGameEventManager()->addEvent(new BlobEvent(200, static_cast<std::uint32_t>(i)));
    ASSERT_TRUE(full.transmitMsgs());
    io::BitStream* s = full.getOutgoingStream();
    EXPECT_LE(s->getBitSize(), 11200u);
    EXPECT_GT(s->getBitSize(), 11200u - BlobEvent::wireBits(200));
    const unsigned int last = s->getBitSize() - 1;
    EXPECT_EQ((s->getBuffer()[last / 8] >> (last % 8)) & 1, 0) << "the ghost section";
}

TEST_F(ConnectionTest, ReportsReachOnlyTheManagersThatWroteInSendOrder) {
    TestServerConnection c;
    SpyManager a, b;
    c.addStreamManager(&a);
    c.addStreamManager(&b);
    a.say = true;
    ASSERT_TRUE(c.transmitMsgs()); // packet 0: only a
    a.say = false;
    b.say = true;
    ASSERT_TRUE(c.transmitMsgs()); // packet 1: only b
    EXPECT_EQ(c.getNumOutstandingPackets(), 2u);
    bool lost = false, delivered = true;
    ASSERT_TRUE(c.handlePacketStatusNotification(lost));
    ASSERT_TRUE(c.handlePacketStatusNotification(delivered));
    EXPECT_EQ(a.reports, (std::vector<std::pair<std::uint32_t, bool>>{{0, false}}));
    EXPECT_EQ(b.reports, (std::vector<std::pair<std::uint32_t, bool>>{{1, true}}));
    EXPECT_FALSE(c.handlePacketStatusNotification(delivered));
}

TEST_F(ConnectionTest, PingIsSmoothedOverThirtyTwoDeliveredReports) {
    TestServerConnection c;
    FakePlayer player(0);
    player.remote = true;
    c.setPlayer(&player);
    SpyManager a;
    a.say = true;
    c.addStreamManager(&a);
    auto run = [&](int ping, int reports) {
        c.setPing(ping);
        for (int i = 0; i < reports; ++i) {
            ASSERT_TRUE(c.transmitMsgs());
            bool delivered = true;
            ASSERT_TRUE(c.handlePacketStatusNotification(delivered));
        }
    };
    run(100, 31);
    EXPECT_EQ(c.getSmoothedRoundTripTime(), 0.0) << "no average before 32 samples";
    run(100, 1);
    EXPECT_NEAR(c.getSmoothedRoundTripTime(), 0.05, 1e-6);
    EXPECT_EQ(player.ping, 50u);
    run(2000, 32); // samples of 1.5 s and more are left out: no average, no change
    EXPECT_NEAR(c.getSmoothedRoundTripTime(), 0.05, 1e-6);
    run(300, 32);
    EXPECT_NEAR(c.getSmoothedRoundTripTime(), 0.175, 1e-6);
    EXPECT_EQ(player.ping, 175u);
}

TEST_F(ConnectionTest, ReceivedEventsRunBetweenTheEventAndTheGhostSection) {
    // A payload written by a peer connection: actions 0, one event, ghosts 0.
    ClientConnection peer;
    peer.getGameEventManager()->addEvent(new BlobEvent(8, 42));
    ASSERT_TRUE(peer.transmitMsgs());
    io::BitStream* out = peer.getOutgoingStream();
    std::vector<unsigned char> bytes(out->getBuffer(), out->getBuffer() + out->getByteSize());

    TestServerConnection c;
    c.setConnectionId(6);
    io::BitStream in(bytes.data(), static_cast<unsigned int>(bytes.size()));
    in.setBitSize(out->getBitSize());
    in.startReading();
    ASSERT_TRUE(c.processReceivedPacket(&in));
    EXPECT_EQ(BlobEvent::executed(), (std::vector<std::pair<std::uint32_t, int>>{{42, 6}}));
    EXPECT_EQ(c.getPayloadsReceived(), 1u);

    // A ghost section that says it holds ghosts is malformed; the events still ran.
    peer.getGameEventManager()->addEvent(new BlobEvent(8, 43));
    ASSERT_TRUE(peer.transmitMsgs());
    out = peer.getOutgoingStream();
    bytes.assign(out->getBuffer(), out->getBuffer() + out->getByteSize());
    const unsigned int ghostBit = out->getBitSize() - 1;
    bytes[ghostBit / 8] |= static_cast<unsigned char>(1u << (ghostBit % 8));
    io::BitStream in2(bytes.data(), static_cast<unsigned int>(bytes.size()));
    in2.setBitSize(out->getBitSize());
    in2.startReading();
    EXPECT_FALSE(c.processReceivedPacket(&in2));
    EXPECT_EQ(BlobEvent::executed().back().first, 43u);
    EXPECT_EQ(c.getGhostManager()->getError(), 2);
    EXPECT_TRUE(c.processReceivedPacket(nullptr)) << "a call only to run queued events";
}

TEST_F(ConnectionTest, HostilePayloadsAreRefusedOrReadNeverOverrun) {
    // Random payloads, half of them with a plausible start (an event block of a known type),
    // against a server connection: each is read or refused (a refused connection is broken
    // for good and replaced), and nothing is read or written out of bounds.
    LogCapture log;
    FakePlayer player(2);
    ActionBuffer buffer;
    player.actionBuffer = &buffer;
    auto fresh = [&] {
        auto c = std::make_unique<TestServerConnection>();
        c->setConnectionId(2);
        c->setPlayer(&player);
        server.connections[2] = c.get();
        return c;
    };
    auto c = fresh();
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const unsigned int types[] = {1, 2, 3, 4, 11, 15, 46, 49, 55, 18};
    int refused = 0, read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> bytes(next() % 96);
        for (auto& b : bytes) b = static_cast<unsigned char>(next());
        io::BitStream s(256);
        if (round % 2 == 0 && !bytes.empty()) {
            s.writeUInt(0, 1); // no actions
            s.writeUInt(1, 1);
            s.writeUInt(1 + next() % 4, 8);
            s.writeUInt(next() % 32, 5);
            s.writeUInt(0, 1);
            s.writeUInt(types[next() % 10], 6);
        }
        for (unsigned char b : bytes) s.writeUInt(b, 8);
        s.startReading();
        if (c->processReceivedPacket(&s)) {
            ++read;
            EXPECT_TRUE(c->transmitMsgs()) << round;
        } else {
            ++refused;
            c = fresh();
        }
        buffer.m_actions.clear();
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
    server.connections.erase(2);
}

namespace {

// The engine clock, moved forward by the test in fixed steps.
class LatencyTestClock {
public:
    void setNow(double seconds) {
        system.advanceExactTime(static_cast<unsigned int>((seconds - now) * 1e6 + 0.5));
        now = seconds;
    }
    System system;
    double now = 0.0;
};

float quarterSecondLatency(world::IPlayer*) { return 0.25f; }

class LocalLatencyTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        m_savedSystem = g_system;
        m_savedManager = io::networkManager;
        m_savedLatency = world::getLocalLatency;
        g_system = &clock.system;
        io::networkManager = &nm;
        for (int i = 0; i < 3; ++i) actions.m_actions.push_back(PlayerAction());
        player.actionBuffer = &actions;
    }
    void TearDown() override {
        g_system = m_savedSystem;
        io::networkManager = m_savedManager;
        world::getLocalLatency = m_savedLatency;
        ClientConnection::m_useAutoPingAdjust = true;
        StreamsTest::TearDown();
    }
    // `payloads` empty payloads received, then `reports` payloads sent and delivered.
    void run(ClientConnection& c, int payloads, int reports) {
        for (int i = 0; i < payloads; ++i) {
            io::BitStream in(4);
            in.writeUInt(0, 3);
            in.startReading();
            ASSERT_TRUE(c.processReceivedPacket(&in));
        }
        for (int i = 0; i < reports; ++i) {
            ASSERT_TRUE(c.transmitMsgs());
            bool delivered = true;
            ASSERT_TRUE(c.handlePacketStatusNotification(delivered));
        }
    }

    LatencyTestClock clock;
    io::NetworkManager nm;
    FakePlayer player{1};
    ActionBuffer actions;
    System* m_savedSystem = nullptr;
    io::NetworkManager* m_savedManager = nullptr;
    float (*m_savedLatency)(world::IPlayer*) = nullptr;
};

} // namespace

TEST_F(LocalLatencyTest, ALocalPlayersLatencyFollowsPayloadSpacingAndBufferedInput) {
    ClientConnection c;
    c.setPlayer(&player);
    SpyManager a;
    a.say = true;
    c.addStreamManager(&a);
    c.setPing(100);

    // Sent with each payload: the interpolation time plus the player's own latency.
    world::getLocalLatency = &quarterSecondLatency;
    ASSERT_TRUE(c.transmitMsgs());
    EXPECT_EQ(c.getPlayerActionManager()->getInterpolationTime(), 100u + 250u);
    bool delivered = true;
    ASSERT_TRUE(c.handlePacketStatusNotification(delivered));

    // After eight averages of 32 reports: 1000 x seconds per received payload plus
    // 1000 x buffered actions / 30 (3 actions: 100).
    clock.setNow(12.0);
    run(c, 64, 255);
    EXPECT_EQ(nm.getInterpolationTime(), 187u + 100u); // 12 s over 64 payloads
    EXPECT_EQ(nm.getExtrapolationTime(), 287u);
    clock.setNow(14.0);
    actions.m_actions.pop_back();
    run(c, 40, 256);
    EXPECT_EQ(nm.getInterpolationTime(), 50u + 66u);

    // Switched off, or for a remote player, the times stay.
    struct Case {
        bool autoAdjust, remote;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& k : cases) {
        ClientConnection::m_useAutoPingAdjust = k.autoAdjust;
        player.remote = k.remote;
        nm.setInterpolationTime(100);
        clock.setNow(clock.now + 5.0);
        run(c, 10, 256);
        EXPECT_EQ(nm.getInterpolationTime(), 100u) << k.autoAdjust << k.remote;
    }
}

TEST_F(LocalLatencyTest, APlaybackShowsRecordedStatesWithoutInterpolation) {
    bool delivered = true;
    ClientConnection live;
    EXPECT_FALSE(live.handlePacketStatusNotification(delivered));
    EXPECT_EQ(nm.getInterpolationTime(), 100u);
    EXPECT_EQ(nm.getExtrapolationTime(), 1200u);
    ClientConnection playback(CDMPlayback);
    EXPECT_FALSE(playback.handlePacketStatusNotification(delivered));
    EXPECT_EQ(nm.getInterpolationTime(), 0u);
    EXPECT_EQ(nm.getExtrapolationTime(), 500u);
}
