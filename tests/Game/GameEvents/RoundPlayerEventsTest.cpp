// Round and player events: their wire images, the name field, and what the server does
// with the requests (only for the sender's own player, team and squad).
#include <cstring>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/EventFakes.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "IO/Network/INetworkable.h"

using namespace streamstest;
using eventfakes::FakeSquadManager;
using kzrtest::FakePlayer;

namespace {

class RoundPlayerEventsTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        for (int id : {3, 4, 5}) {
            conns[id] = std::make_unique<TestServerConnection>();
            conns[id]->setConnectionId(id);
            server.connections[id] = conns[id].get();
            ps[id] = std::make_unique<FakePlayer>(id, "p" + std::to_string(id));
            ps[id]->team = id == 5 ? 2 : 1;
            conns[id]->setPlayer(ps[id].get());
            players.addPlayer(ps[id].get());
        }
        server.squads = &squads;
        bus->registerEventHandler(EC_AI, &data, 0);
    }
    std::map<int, std::unique_ptr<TestServerConnection>> conns;
    std::map<int, std::unique_ptr<FakePlayer>> ps;
    FakeSquadManager squads;
    eventfakes::DataRecorder data;
    io::BitStream s{512};
};

} // namespace

TEST_F(RoundPlayerEventsTest, CreatePlayerCarriesThePlayerIn305BitsAndANameOfAtMost31) {
    FakePlayer p(7, std::string(40, 'n'));
    p.team = 2;
    p.spawnGroup = 9;
    p.ai = true;
    eventfakes::FakeNetworkable net(8);
    p.networkable = &net;
    CreatePlayerEvent e(&p, true);
    EXPECT_EQ(eventBitsAfterId(e, s), 305);
    EXPECT_EQ(bitString(s, 6 + 1 + 8 + 16 + 3 + 4, 16), std::string(16, '0')) << "reserved is 0";
    auto back = eventRoundTrip(e);
    ASSERT_TRUE(back);
    auto* c = static_cast<CreatePlayerEvent*>(back.get());
    EXPECT_EQ(std::string(c->m_name), std::string(31, 'n'));
    EXPECT_TRUE(c->m_remote);
    EXPECT_TRUE(c->m_ai);
    EXPECT_EQ(c->m_playerId, 7);
    EXPECT_EQ(c->m_networkId, 8);
    EXPECT_EQ(c->m_team, 2);
    EXPECT_EQ(c->m_spawnGroup, 9);

    // A group that does not fit 4 bits goes as 0; a team beyond 7 fails to write.
    p.spawnGroup = 200;
    CreatePlayerEvent big(&p, false);
    EXPECT_EQ(static_cast<CreatePlayerEvent*>(eventRoundTrip(big).get())->m_spawnGroup, 0);
    LogCapture log;
    p.team = 8;
    CreatePlayerEvent badTeam(&p, false);
    EXPECT_EQ(eventBitsAfterId(badTeam, s), -1);
    EXPECT_TRUE(log.contains("Value out of bounds val: 8"));
}

TEST_F(RoundPlayerEventsTest, ANameFieldIsReadUpToItsFirstZeroAndNeverBeyondByte30) {
    const std::pair<std::string, std::string> cases[] = {{std::string(32, 'a'), std::string(31, 'a')},
                                                         {std::string("ab\0cd", 5) + std::string(27, 'x'), "ab"}};
    for (const auto& [raw, expected] : cases) {
        io::BitStream b(512);
        b.writeUInt(GEChangePlayerName, 6);
        b.writeUInt(3, 8);
        b.writeBits(raw.data(), 256);
        b.startReading();
        GameEventManager m;
        auto e = m.readGameEvent(&b);
        ASSERT_TRUE(e);
        auto* c = static_cast<ChangePlayerNameEvent*>(e.get());
        EXPECT_EQ(std::string(c->m_name), expected);
        for (std::size_t i = std::strlen(c->m_name); i < 32; ++i) EXPECT_EQ(c->m_name[i], 0);
    }
}

TEST_F(RoundPlayerEventsTest, ARenameActsOnlyForTheSendersOwnPlayer) {
    LogCapture log;
    ChangePlayerNameEvent other(5, "thief");
    EXPECT_EQ(eventBitsAfterId(other, s), 8 + 256);
    eventRoundTrip(other)->executeServer(4);
    EXPECT_TRUE(server.renames.empty()) << "connection 4 naming player 5 changes nothing";
    EXPECT_TRUE(log.contains("ChangePlayerNameEvent from 4 for player 5 dropped"));
    ChangePlayerNameEvent own(4, "newname");
    eventRoundTrip(own)->executeServer(4);
    ChangePlayerNameEvent local(5, "byserver");
    local.executeServer(-1);
    EXPECT_EQ(server.renames, (std::vector<std::pair<int, std::string>>{{4, "newname"}, {5, "byserver"}}));
}

TEST_F(RoundPlayerEventsTest, RoundEventsFromAClientAreLoggedAndDropped) {
    LogCapture log;
    BeginRoundEvent begin(2, 900, true);
    EXPECT_EQ(eventBitsAfterId(begin, s), 64);
    EXPECT_TRUE(eventRoundTrip(begin)->executeServer(3));
    EndOfRoundEvent end(-2, nullptr, 1, 3);
    EXPECT_EQ(eventBitsAfterId(end, s), 96);
    auto back = eventRoundTrip(end);
    EXPECT_EQ(static_cast<EndOfRoundEvent*>(back.get())->m_roundsLeft, -2);
    EXPECT_TRUE(back->executeServer(3));
    EXPECT_TRUE(log.contains("Server shouldnt get beginroundevents from outside."));
    EXPECT_TRUE(log.contains("Server shouldnt get endofroundevents from outside."));
    EXPECT_TRUE(recorder.posted.empty()) << "no local player: nothing ran here";

    KilledByData d;
    d.victim = 4;
    d.value = 0xFFFF;
    d.objectTemplateId = 11;
    d.sourceTemplateId = 22;
    d.hitDirection = Vec3(0.5f, -1.0f, 2.0f);
    d.hitBone = 3;
    KilledByEvent kill(d);
    EXPECT_EQ(eventBitsAfterId(kill, s), 8 + 8 + 1 + 16 + 32 + 32 + 8 + 2 + 96);
    EXPECT_EQ(bitString(s, 6 + 33, 32), "11010000000000000000000000000000") << "object template id first";
    auto k = static_cast<KilledByEvent*>(eventRoundTrip(kill).get())->m_data;
    EXPECT_EQ(k.attacker, 0);
    EXPECT_FALSE(k.hasAttacker);
    EXPECT_EQ(k.value, 0xFFFF);
    EXPECT_EQ(k.sourceTemplateId, 22u);
    EXPECT_EQ(k.hitDirection.y, -1.0f);
}

TEST_F(RoundPlayerEventsTest, RequestsNeedTheLeaderOfTheSendersSquad) {
    LogCapture log;
    squads.leaders[1 * 100 + 2] = 3; // player 3 leads squad 2 of team 1
    RequestEvent accept(1, 2, RequestEvent::RTAccept);
    EXPECT_EQ(eventBitsAfterId(accept, s), 19);

    // No commander: shown locally, nothing sent.
    eventRoundTrip(accept)->executeServer(3);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].id, 25u);
    EXPECT_TRUE(server.sent.empty());

    // With a commander: a remote event of 12 bytes to him.
    squads.commanders[1] = 4;
    eventRoundTrip(accept)->executeServer(3);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].to, 4);
    auto* remote = static_cast<PostRemoteEvent*>(server.sent[0].event.get());
    EXPECT_EQ(remote->m_length, 12);
    std::int32_t record[3];
    std::memcpy(record, remote->m_data, 12);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[2], RequestEvent::RTAccept);

    // Not the leader, another team, no side, a squad beyond 9: dropped.
    struct {
        int sender, team, squad;
    } refused[] = {{4, 1, 2}, {5, 1, 2}, {3, 3, 2}, {3, 0, 2}, {3, 255, 2}, {3, 1, 12}};
    for (const auto& r : refused) {
        RequestEvent e(r.team, r.squad, RequestEvent::RTNewOrder);
        eventRoundTrip(e)->executeServer(r.sender);
    }
    EXPECT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_TRUE(log.contains("RequestEvent from 4 for team 1 squad 2 dropped"));
}

TEST_F(RoundPlayerEventsTest, FreeCameraNeedsTheSendersPlayer) {
    ToggleFreeCameraEvent e;
    EXPECT_EQ(eventBitsAfterId(e, s), 0);
    EXPECT_TRUE(eventRoundTrip(e)->executeServer(4));
    EXPECT_FALSE(e.executeServer(9)) << "no such connection";
    conns[3]->setPlayer(nullptr);
    EXPECT_FALSE(e.executeServer(3));
    EXPECT_EQ(server.freeCameraToggles, (std::vector<world::IPlayer*>{ps[4].get()}));
}
