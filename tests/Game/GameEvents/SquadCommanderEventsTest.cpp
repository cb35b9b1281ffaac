// Squad and commander events: wire images, and the server's checks that a request acts
// for its sender's own player, team, squad and role before the squad manager hears of it.
#include <cstring>
#include <limits>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/EventFakes.h"
#include "Game/GameEvents/SquadEvents.h"
#include "Game/GameLogic/IGameRuleTools.h"

using namespace streamstest;
using eventfakes::FakeSquadManager;
using kzrtest::FakePlayer;

namespace {

struct Artillery : world::IArtilleryManager, world::IArtilleryHandler {
    IArtilleryHandler* getHandler(int team) override { return team == 1 || team == 2 ? this : nullptr; }
    bool setTarget(const Vec3& p) override {
        calls.push_back("target " + std::to_string(int(p.x)) + " " + std::to_string(int(p.z)));
        return p.x >= 0.0f;
    }
    void requestFire() override { calls.push_back("fire"); }
    void failedFire() override { calls.push_back("failed"); }
    std::vector<std::string> calls;
};

struct Drops : world::ISupplyDropManager {
    void requestSupplyDrop(int team, const Vec3&) override { teams.push_back(team); }
    std::vector<int> teams;
};

// Players 3 and 4 on team 1 (3 leads squad 2, 4 is in it), 5 on team 2; 6 commands team 1.
class SquadCommanderTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        for (int id : {3, 4, 5, 6}) {
            conns[id] = std::make_unique<TestServerConnection>();
            conns[id]->setConnectionId(id);
            server.connections[id] = conns[id].get();
            ps[id] = std::make_unique<FakePlayer>(id);
            ps[id]->team = id == 5 ? 2 : 1;
            ps[id]->squadId = id == 3 || id == 4 ? 2 : 0;
            players.addPlayer(ps[id].get());
            players.list.push_back(ps[id].get());
        }
        ps[6]->commander = true;
        squads.leaders[102] = 3;
        squads.commanders[1] = 6;
        server.squads = &squads;
        world::artilleryManager = &artillery;
        world::supplyDropManager = &drops;
    }
    void TearDown() override {
        world::artilleryManager = nullptr;
        world::supplyDropManager = nullptr;
        StreamsTest::TearDown();
    }
    // Each event runs on the server from its sender; returns the squad manager's calls.
    std::vector<std::string> run(std::initializer_list<std::pair<GameEvent*, int>> events) {
        squads.calls.clear();
        for (auto& [e, sender] : events) eventRoundTrip(*e)->executeServer(sender);
        return squads.calls;
    }
    std::map<int, std::unique_ptr<TestServerConnection>> conns;
    std::map<int, std::unique_ptr<FakePlayer>> ps;
    FakeSquadManager squads;
    Artillery artillery;
    Drops drops;
    io::BitStream s{1024};
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(SquadCommanderTest, SquadEventsOnTheWire) {
    JoinSquadEvent join(1, 4, 2);
    EXPECT_EQ(eventBitsAfterId(join, s), 24);
    LeaveSquadEvent leave(1, 4, 2, true);
    EXPECT_EQ(eventBitsAfterId(leave, s), 25);
    InviteEvent invite(1, 4, 2, true);
    EXPECT_EQ(eventBitsAfterId(invite, s), 25);
    SetPrivateSquadEvent priv(1, 2, true);
    EXPECT_EQ(eventBitsAfterId(priv, s), 17);
    SetAcceptOrderEvent accept(1, 2, true, 1, 7);
    EXPECT_EQ(eventBitsAfterId(accept, s), 33);

    ChangeSquadNameEvent longName(1, 2, 3, std::string(40, 'q'));
    EXPECT_EQ(eventBitsAfterId(longName, s), 32 + 31 * 8);
    auto held = eventRoundTrip(longName);
    auto* back = static_cast<ChangeSquadNameEvent*>(held.get());
    EXPECT_EQ(std::string(back->m_name), std::string(31, 'q'));
    ChangeSquadNameEvent empty(1, 2, 3, "");
    EXPECT_EQ(eventBitsAfterId(empty, s), 32);
    // A length beyond 31 from a client is unreadable.
    io::BitStream raw(512);
    raw.writeUInt(GEChangeSquadName, 6);
    for (unsigned int v : {2u, 1u, 3u, 32u}) raw.writeUInt(v, 8);
    for (int i = 0; i < 32; ++i) raw.writeUInt('x', 8);
    raw.startReading();
    GameEventManager m;
    EXPECT_FALSE(m.readGameEvent(&raw));

    SquadOrder order;
    order.squadOrderType = 4;
    order.position = Vec3(1, 2, 3);
    order.b = Vec3(4, 5, 6);
    order.c = Vec3(7, 8, 9);
    IssueSquadOrderEvent vectors(1, 2, &order, 0);
    EXPECT_EQ(eventBitsAfterId(vectors, s), 25 + 9 * 32 + 9);
    float second;
    s.startReading();
    s.skipBits(6 + 25 + 32);
    s.readFloat(second);
    EXPECT_EQ(second, 4.0f) << "A.x, B.x, C.x, ...";
    order.target = 650;
    IssueSquadOrderEvent targeted(1, 2, &order, 0);
    EXPECT_EQ(eventBitsAfterId(targeted, s), 25 + 16 + 9);
    auto heldOrder = eventRoundTrip(targeted);
    auto* t = static_cast<IssueSquadOrderEvent*>(heldOrder.get());
    EXPECT_EQ(t->m_target, 650);
    EXPECT_EQ(t->m_a.x, 0.0f) << "no vectors with a target";
}

TEST_F(SquadCommanderTest, SquadRequestsActForTheirSender) {
    LogCapture log;
    JoinSquadEvent joinOther(1, 5, 2);
    JoinSquadEvent joinOtherTeam(2, 3, 2);
    JoinSquadEvent joinBadSquad(1, 3, 12);
    EXPECT_EQ(run({{&joinOther, 4}, {&joinOtherTeam, 3}, {&joinBadSquad, 3}}), Calls{"addToSquad 1 2 4"})
        << "a join naming another player still adds the sender";

    SetSquadLeaderEvent leader(1, 9, 2);
    EXPECT_EQ(run({{&leader, 6}, {&leader, 4}}), Calls{"setSquadLeader 1 2 4 0"}) << "only a member";

    LeaveSquadEvent leaveSelf(1, 4, 2, false), kickOther(1, 4, 2, true);
    EXPECT_EQ(run({{&leaveSelf, 4}, {&kickOther, 6}, {&kickOther, 3}}),
              (Calls{"removeFromSquad 1 2 4 0", "removeFromSquad 1 2 4 1"}));

    InviteEvent set(1, 6, 2, true), clearOwn(1, 4, 2, false), clearOther(1, 6, 2, false);
    EXPECT_EQ(run({{&set, 4}, {&clearOther, 4}, {&clearOwn, 4}, {&set, 3}}),
              (Calls{"inviteToSquad 1 2 4 0 0", "inviteToSquad 1 2 6 1 0"}));

    ChangeSquadNameEvent name(1, 3, 4, "hawks"), forOther(1, 3, 5, "crows");
    EXPECT_EQ(run({{&name, 4}, {&forOther, 4}}), Calls{"setSquadName 1 3 4 hawks 0"});

    SetPrivateSquadEvent priv(1, 2, true);
    EXPECT_EQ(run({{&priv, 4}, {&priv, 3}}), Calls{"setIsPrivate 1 2 1 0"}) << "the leader only";

    SetAcceptOrderEvent acceptOrder(1, 2, true, OTCommanderOrder, 7), acceptRequest(1, 2, true, OTRequest, 1);
    EXPECT_EQ(run({{&acceptOrder, 6}, {&acceptOrder, 3}, {&acceptRequest, 3}, {&acceptRequest, 6}}),
              (Calls{"setIsAccepted 1 2 1 1 7 0", "setIsAccepted 1 2 1 2 1 0"}));

    SquadOrder order;
    order.squadOrderType = 1;
    IssueSquadOrderEvent squadOrder(1, 2, &order, OTSquadOrder), commanderOrder(1, 2, &order, OTCommanderOrder),
        request(1, 2, &order, OTRequest), badType(1, 2, &order, 3);
    order.squadOrderType = 5;
    IssueSquadOrderEvent badRequest(1, 2, &order, OTRequest);
    order.squadOrderType = 1;
    order.position.x = std::numeric_limits<float>::quiet_NaN();
    IssueSquadOrderEvent notANumber(1, 2, &order, OTSquadOrder);
    EXPECT_EQ(run({{&squadOrder, 4},
                   {&squadOrder, 3},
                   {&commanderOrder, 3},
                   {&commanderOrder, 6},
                   {&request, 6},
                   {&request, 3},
                   {&badType, 3},
                   {&badRequest, 3},
                   {&notANumber, 3}}),
              (Calls{"issueSquadOrder 1 2 1 0 0 0 0 0 0", "issueCommanderOrder 1 2 1 0 0 0 0 0 0",
                     "issueRequest 1 2 1 0 0 0 0 0 0"}));
    EXPECT_TRUE(log.contains("IssueSquadOrderEvent from 3 for team 1 squad 2 refused"));

    // Without a squad manager every handler does nothing.
    server.squads = nullptr;
    squads.calls.clear();
    EXPECT_TRUE(eventRoundTrip(joinOther)->executeServer(4));
    EXPECT_TRUE(squads.calls.empty());
}

TEST_F(SquadCommanderTest, CommanderEventsAndTools) {
    LogCapture log;
    CommanderEvent none(CommanderEvent::CESetCommander, 1, -1);
    EXPECT_EQ(eventBitsAfterId(none, s), 28);
    EXPECT_EQ(bitString(s, 6 + 12, 16), "1100000000000000") << "negative, magnitude 1";
    EXPECT_EQ(static_cast<CommanderEvent*>(eventRoundTrip(none).get())->m_player, -1);
    CommanderEvent big(CommanderEvent::CESetCommander, 1, 300);
    EXPECT_EQ(static_cast<CommanderEvent*>(eventRoundTrip(big).get())->m_player, 300);

    CommanderEvent apply(CommanderEvent::CEApply, 1, 4), applyOther(CommanderEvent::CEApply, 1, 3),
        applyEnemy(CommanderEvent::CEApply, 2, 4), resign(CommanderEvent::CEResign, 1, -1),
        zoom(CommanderEvent::CEOverheadZoom, 1, 6), kind5(5, 1, 4), kind9(9, 1, 4);
    EXPECT_EQ(run({{&apply, 4},
                   {&applyOther, 4},
                   {&applyEnemy, 4},
                   {&resign, 4},
                   {&resign, 6},
                   {&zoom, 6},
                   {&kind5, 4},
                   {&kind9, 4}}),
              (Calls{"applyForCommander 1 4", "resignCommander 1", "setCommanderOverheadCamZoomMode 6 1"}));
    EXPECT_TRUE(log.contains("5 is an unknown type."));
    EXPECT_TRUE(log.contains("9 is an unknown type."));

    // Artillery: kind 1 from the team's commander, kind 2 never from a client.
    std::unique_ptr<ArtilleryEvent> strike(ArtilleryEvent::strikeRequest(1, 10.0f, 20.0f));
    std::unique_ptr<ArtilleryEvent> miss(ArtilleryEvent::strikeRequest(1, -1.0f, 20.0f));
    std::unique_ptr<ArtilleryEvent> team3(ArtilleryEvent::strikeRequest(3, 10.0f, 20.0f));
    std::unique_ptr<ArtilleryEvent> fires(ArtilleryEvent::pieceFires(1, 650, 99));
    EXPECT_EQ(eventBitsAfterId(*strike, s), 98);
    EXPECT_EQ(eventBitsAfterId(*fires, s), 82);
    run({{strike.get(), 4}, {strike.get(), 6}, {miss.get(), 6}, {team3.get(), 6}, {fires.get(), 6}});
    EXPECT_EQ(artillery.calls, (Calls{"target 10 20", "fire", "target -1 20", "failed"}));
    EXPECT_TRUE(log.contains("Should never be sent to server"));

    SupplyDropEvent drop(1, 5.0f, 5.0f), enemyDrop(2, 5.0f, 5.0f);
    run({{&drop, 4}, {&drop, 6}, {&enemyDrop, 6}});
    EXPECT_EQ(drops.teams, std::vector<int>{1});
}

TEST_F(SquadCommanderTest, RadioAndSpottingStayOnTheSendersSide) {
    LogCapture log;
    RadioMessageEvent radio(12, 3, 1, 0xA5, TCTeam, 2);
    EXPECT_EQ(eventBitsAfterId(radio, s), 34);
    RadioMessageEvent nineteen(12, 3, 1, 0, static_cast<TargetChannel>(19), 2);
    EXPECT_EQ(eventBitsAfterId(nineteen, s), 34) << "channel 19 fits 5 bits";
    RadioMessageEvent serverChannel(12, 3, 1, 0, TCServerMessage, 2), enemyTeam(12, 3, 2, 0, TCTeam, 2);
    run({{&radio, 3}, {&serverChannel, 3}, {&enemyTeam, 3}, {&radio, 9}});
    EXPECT_EQ(server.radio, std::vector<std::string>{"3 12 3 1 165 1 2"}) << "the relay names the sender";

    SpottedEvent spotted(640, 700, 2, 1.0f, 2.0f, 3, SpottedEvent::SpottedHudId);
    EXPECT_EQ(eventBitsAfterId(spotted, s), 16 + 16 + 32 + 32 + 8 + 32 + 32);
    SpottedEvent otherKind(640, 700, 2, 1.0f, 2.0f, 3, 44), forTeam1(640, 700, 1, 1.0f, 2.0f, 3, 43);
    run({{&spotted, 5}, {&otherKind, 5}, {&forTeam1, 5}});
    ASSERT_EQ(server.sent.size(), 1u) << "every player of team 2, and no one else";
    EXPECT_EQ(server.sent[0].to, 5);
    auto* note = static_cast<PostRemoteEvent*>(server.sent[0].event.get());
    EXPECT_EQ(note->m_eventId, 43u);
    ASSERT_EQ(note->m_length, 24);
    const unsigned char head[8] = {0x80, 0x02, 0xBC, 0x02, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(note->m_data, head, 8), 0);
    EXPECT_EQ(note->m_data[16], 3);
}
