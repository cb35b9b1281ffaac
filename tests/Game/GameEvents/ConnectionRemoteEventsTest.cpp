// Admission events, remote engine events and script commands: their wire images and what
// the server does with them when a client sends them.
#include "support/FakeGameLogic.h"
#include "Game/Common/StreamsTestSupport.h"

#include <cstring>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/GameEventScriptHost.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameLogic/IGameLogic.h"

using namespace streamstest;
using kzrtest::FakePlayer;

namespace {

// Serializes and reads back through the registry, as a receiver does.
template <class T>
SmartPtr<GameEvent> wire(T& e) {
    io::BitStream s(512);
    EXPECT_TRUE(e.serialize(&s));
    s.startReading();
    GameEventManager m;
    return m.readGameEvent(&s);
}

// Hand-written event bits after a type id, read through the registry.
SmartPtr<GameEvent> readRaw(unsigned int type, const std::function<void(io::BitStream&)>& body) {
    io::BitStream s(512);
    s.writeUInt(type, 6);
    body(s);
    s.startReading();
    GameEventManager m;
    return m.readGameEvent(&s);
}

struct ScriptHost : IGameEventScriptHost {
    struct Call {
        int command;
        world::IPlayer* player;
        std::vector<int> args;
    };
    void handleClientCommand(int command, world::IPlayer* player, const int a[4]) override {
        calls.push_back({command, player, {a[0], a[1], a[2], a[3]}});
    }
    std::vector<Call> calls;
};

class EventsTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        for (int id : {2, 3, 5}) {
            conns[id] = std::make_unique<TestServerConnection>();
            conns[id]->setConnectionId(id);
            server.connections[id] = conns[id].get();
            playersById[id] = std::make_unique<FakePlayer>(id);
            playersById[id]->remote = true;
            conns[id]->setPlayer(playersById[id].get());
            players.addPlayer(playersById[id].get());
        }
        gameEventScriptHost = &host;
    }
    void TearDown() override {
        gameEventScriptHost = nullptr;
        StreamsTest::TearDown();
    }
    std::map<int, std::unique_ptr<TestServerConnection>> conns;
    std::map<int, std::unique_ptr<FakePlayer>> playersById;
    ScriptHost host;
    io::BitStream s{512};
};

} // namespace

TEST_F(EventsTest, ChallengeCarriesTheChallengeAndAModNameOfAtMostFifteen) {
    LogCapture log;
    ChallengeEvent empty("abcdefghi", "");
    EXPECT_EQ(eventBitsAfterId(empty, s), 88);
    ChallengeEvent longName("abcdefghi", std::string("twentycharactersmod!"));
    EXPECT_TRUE(log.contains("modName to long twentycharactersmod!"));
    EXPECT_EQ(eventBitsAfterId(longName, s), 88 + 15 * 8);
    auto back = wire(longName);
    ASSERT_TRUE(back);
    auto* c = static_cast<ChallengeEvent*>(back.get());
    EXPECT_STREQ(c->m_modName, "twentycharacter");
    EXPECT_EQ(std::memcmp(c->m_challenge, "abcdefghi", 10), 0);
    EXPECT_FALSE(readRaw(GEChallenge, [](io::BitStream& b) {
        const unsigned char zero[10] = {};
        b.writeBits(zero, 80);
        b.writeUInt(16, 8); // a name longer than the buffer
        b.writeUInt(0, 32), b.writeUInt(0, 32), b.writeUInt(0, 32), b.writeUInt(0, 32);
    })) << "unreadable";
    EXPECT_FALSE(empty.executeClient()) << "no client game on this server";
}

TEST_F(EventsTest, ChallengeResponseAndContentCheckReachTheGameServer) {
    char response[73] = "response";
    ChallengeResponseEvent r(response, 7);
    r.m_networkVersion = 269061643;
    EXPECT_EQ(eventBitsAfterId(r, s), 73 * 8 + 64);
    auto back = wire(r);
    ASSERT_TRUE(back);
    back->executeServer(3);
    EXPECT_EQ(server.challengeVersions, (std::vector<std::pair<int, std::uint32_t>>{{3, 269061643}}));

    unsigned char a[16], b[16], c[16];
    std::memset(a, 'a', 16), std::memset(b, 'b', 16), std::memset(c, 'c', 16);
    ContentCheckEvent check(a, b, c);
    EXPECT_EQ(eventBitsAfterId(check, s), 384);
    wire(check)->executeServer(5);
    ASSERT_EQ(server.contentChecks.size(), 1u);
    EXPECT_EQ(server.contentChecks[0].first, 5);
    EXPECT_EQ(server.contentChecks[0].second, std::string(16, 'a') + std::string(16, 'b') + std::string(16, 'c'));

    game = nullptr;
    EXPECT_FALSE(r.executeServer(3)) << "without the game server interface";
}

TEST_F(EventsTest, ConnectionTypeTravelsInThreeBitsAndOnlyRealTypesApply) {
    LogCapture log;
    ConnectionTypeEvent five(5);
    EXPECT_EQ(eventBitsAfterId(five, s), 3);
    EXPECT_EQ(bitString(s, 6, 3), "101") << "5, least significant bit first";
    ConnectionTypeEvent seven(7);
    EXPECT_EQ(eventBitsAfterId(seven, s), -1) << "out of [0, 6]: the write fails";
    EXPECT_TRUE(log.contains("(fatal error) Value out of bounds val: 7 lower 0 upper: 6"));

    wire(five)->executeServer(2);
    EXPECT_EQ(conns[2]->getConnectionType(), CTLanT1);
    EXPECT_EQ(server.chokes, 1);
    for (unsigned int t : {6u, 7u}) {
        auto e = readRaw(GEConnectionType, [t](io::BitStream& b) { b.writeUInt(t, 3); });
        ASSERT_TRUE(e);
        e->executeServer(2);
    }
    EXPECT_EQ(conns[2]->getConnectionType(), CTLanT1) << "6 and 7 have no row: the old type stays";
    EXPECT_EQ(server.typesSet.size(), 1u);
    EXPECT_TRUE(log.contains("names no connection type (7)"));
}

TEST_F(EventsTest, KickBanFromAClientIsDropped) {
    struct Rules : kzrtest::FakeGameLogicBase {
        int getGameStatus() const override { return GSPlaying; }
        int getBeginRoundState() const override { return 0; }
        bool reset() override { return true; }
        bool isServer() const override { return server; }
        bool server = false;
    } rules;
    gameLogic = &rules;
    LogCapture log;
    KickBanEvent onClient(3, true, 2);
    EXPECT_TRUE(recorder.posted.empty()) << "built where the rules are not the server's: no notice yet";
    gameLogic = nullptr;
    KickBanEvent noRules(3, true, 2);
    EXPECT_TRUE(recorder.posted.empty());
    rules.server = true;
    gameLogic = &rules;
    KickBanEvent kick(3, true, 2);
    EXPECT_EQ(eventBitsAfterId(kick, s), 17);
    EXPECT_EQ(recorder.posted.size(), 1u) << "the notice runs on the server too (player 3 is known)";
    EXPECT_EQ(recorder.posted[0].id, 68u);
    EXPECT_TRUE(wire(kick)->executeServer(3));
    EXPECT_TRUE(log.contains("Server shouldnt get KickBanEvents from outside."));
    KickBanEvent unknown(40, false, 0);
    EXPECT_EQ(recorder.posted.size(), 1u) << "an unknown player: nothing";
    gameLogic = nullptr;
}

TEST_F(EventsTest, RemoteEventWireAndTheClientRequestsTheServerTakes) {
    PostRemoteEvent bare(EC_Network, NESelectTeam, false, nullptr, 0, 0.0f);
    EXPECT_EQ(eventBitsAfterId(bare, s) + 6, 82);

    const std::uint32_t team = 2;
    struct {
        EventCategory category;
        unsigned int id;
        bool taken;
    } cases[] = {{EC_Network, 2, true},  {EC_Network, 4, true},  {EC_Network, 5, true},  {EC_Network, 6, true},
                 {EC_Network, 7, true},  {EC_Network, 8, true},  {EC_Network, 12, true}, {EC_Network, 18, true},
                 {EC_Network, 17, false}, {EC_Network, 20, false}, {EC_Network, 1, false}, {EC_GameLogic, 7, false},
                 {EC_Engine, 7, false}};
    for (const auto& c : cases) {
        recorder.posted.clear();
        PostRemoteEvent e(c.category, c.id, false, &team, 4, 0.0f);
        auto back = wire(e);
        ASSERT_TRUE(back);
        back->executeServer(5);
        ASSERT_EQ(recorder.posted.size(), c.taken ? 1u : 0u) << c.category << "/" << c.id;
        if (!c.taken) continue;
        EXPECT_EQ(recorder.posted[0].id, c.id);
        EXPECT_EQ(recorder.posted[0].source, 5) << "the sender is the connection";
        std::uint32_t first;
        std::memcpy(&first, recorder.posted[0].data.data(), 4);
        EXPECT_EQ(first, team);
    }

    // A client's delay is not trusted: NaN or huge, the event is posted at once.
    for (float delay : {std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        recorder.posted.clear();
        PostRemoteEvent e(EC_Network, NESuicide, false, nullptr, 0, delay);
        wire(e)->executeServer(2);
        EXPECT_EQ(recorder.posted.size(), 1u);
    }

    // Lengths over 52: refused on both sides.
    LogCapture log;
    unsigned char big[60] = {};
    PostRemoteEvent tooLong(EC_Network, NESelectKit, false, big, 53, 0.0f);
    EXPECT_EQ(eventBitsAfterId(tooLong, s), -1);
    EXPECT_TRUE(log.contains("PostRemoteEvent of 53 bytes refused"));
    EXPECT_FALSE(readRaw(GEPostRemote, [](io::BitStream& b) {
        b.writeUInt(6, 4), b.writeUInt(7, 32), b.writeUInt(0, 32), b.writeUInt(53, 8);
        for (int i = 0; i < 53; ++i) b.writeUInt(0, 8);
    }));
}

TEST_F(EventsTest, EndOfRoundGuardIsPostedOnceConfirmedAndNestedPostsKeepTheirData) {
    GameEventManager& m = *conns[5]->getGameEventManager();
    m.addEvent(new PostRemoteEvent(EC_Network, NEEndOfRoundGuard, false, nullptr, 0, 0.0f));
    io::BitStream out(1458);
    PacketStatus st;
    m.transmit(&out, st, 0);
    EXPECT_TRUE(recorder.posted.empty());
    bool delivered = true;
    m.handlePacketStatus(st, delivered);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].id, 20u);
    EXPECT_EQ(recorder.posted[0].source, 5);

    // A listener that posts a remote event while the shared node is being dispatched.
    recorder.posted.clear();
    const std::uint32_t outer = 0x11111111, inner = 0x22222222;
    bool nested = false;
    std::vector<std::uint32_t> seen;
    recorder.onEvent = [&](EventCategory, unsigned int id) {
        if (id == NESelectTeam && !nested) {
            nested = true;
            PostRemoteEvent(EC_Network, NESelectKit, false, &inner, 4, 0.0f).executeServer(3);
        }
    };
    PostRemoteEvent(EC_Network, NESelectTeam, false, &outer, 4, 0.0f).executeServer(2);
    recorder.onEvent = nullptr;
    ASSERT_EQ(recorder.posted.size(), 2u);
    // The inner event is recorded first (it completes inside the outer dispatch).
    std::uint32_t a, b;
    std::memcpy(&a, recorder.posted[0].data.data(), 4);
    std::memcpy(&b, recorder.posted[1].data.data(), 4);
    EXPECT_EQ(recorder.posted[0].source, 3);
    EXPECT_EQ(a, inner);
    EXPECT_EQ(recorder.posted[1].source, 2);
    EXPECT_EQ(b, outer) << "the outer node was not overwritten";
}

TEST_F(EventsTest, DelayedRemoteEventKeepsItsDataAfterTheEventIsGone) {
    const std::uint32_t value = 77;
    {
        PostRemoteEvent local(EC_Network, NESelectTeam, true, &value, 4, 0.5f); // runs here, delayed
    }
    EXPECT_TRUE(recorder.posted.empty());
    bus->processEvents(1.0f);
    ASSERT_EQ(recorder.posted.size(), 1u);
    std::uint32_t got;
    std::memcpy(&got, recorder.posted[0].data.data(), 4);
    EXPECT_EQ(got, value);
    EXPECT_EQ(recorder.posted[0].source, -1);
}

TEST_F(EventsTest, ScriptCommandsCarryTheirArgumentsAndActOnlyForTheSender) {
    struct {
        int a[4];
        unsigned int count;
    } cases[] = {{{7, 0, 3, 0}, 3}, {{0, 0, 0, 0}, 0}, {{0, 0, 0, 9}, 4}, {{5, 0, 0, 0}, 1}};
    for (const auto& c : cases) {
        PythonCommandEvent e(100, 2, false, true, c.a[0], c.a[1], c.a[2], c.a[3]);
        EXPECT_EQ(e.m_count, c.count);
        EXPECT_EQ(eventBitsAfterId(e, s), static_cast<int>(32 + 8 + 4 + 32 * c.count));
    }
    PythonCommandEvent e(100, 2, false, true, 7, 0, 3, 0);
    auto back = wire(e);
    ASSERT_TRUE(back);
    back->executeServer(2);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].command, 100);
    EXPECT_EQ(host.calls[0].player, playersById[2].get());
    EXPECT_EQ(host.calls[0].args, (std::vector<int>{7, 0, 3, 0}));

    back->executeServer(3); // connection 3 names player 2
    PythonCommandEvent(100, 9, false, true, 1, 0, 0, 0).executeServer(2); // unknown player
    EXPECT_EQ(host.calls.size(), 1u);
    PythonCommandEvent(4, 3, false, true, 1, 0, 0, 0).executeServer(-1); // the server itself
    EXPECT_EQ(host.calls.size(), 2u);

    EXPECT_FALSE(readRaw(GEPythonCommand, [](io::BitStream& b) {
        b.writeUInt(100, 32), b.writeUInt(2, 8), b.writeUInt(5, 4);
        for (int i = 0; i < 5; ++i) b.writeUInt(0, 32);
    })) << "more than four arguments is unreadable";
}
