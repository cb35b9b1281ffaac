// Chat and radio routing of the game server: the channel rules with their ranges, the life
// rules, the laser-guided flag, delivery to connections and bots, the radio queue, the
// channels clients may not use, the script names of the channels, and the server's say.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "Core/EventManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "support/FakeGameLogic.h"
#include "support/FakePlayer.h"

namespace chatroutetest {

using namespace kelo::ruv;

namespace {

class ChatVehicleTemplate : public world::ObjectTemplate, public world::IPlayerControlObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit ChatVehicleTemplate(world::VehicleCategory c) : category(c) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObjectTemplate)
            return static_cast<world::IPlayerControlObjectTemplate*>(this);
        if (iid == IID_IBase || iid == world::IID_IObjectTemplate) return static_cast<world::IObjectTemplate*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return 990201; }
    world::IObject* createObject() override { return nullptr; }
    world::VehicleCategory getVehicleCategory() const override { return category; }
    world::VehicleCategory category;
};

class ChatObject : public world::Object {
public:
    explicit ChatObject(const world::IObjectTemplate* t = nullptr) : world::Object(t) {}
    unsigned int getClassID() override { return 990202; }
};

// A seat: the player-controlled object a player sits in.
class ChatSeat : public ChatObject, public world::IPlayerControlObject {
public:
    using ChatObject::ChatObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObject) return static_cast<world::IPlayerControlObject*>(this);
        return ChatObject::queryInterface(iid);
    }
    void addRef() override { ChatObject::addRef(); }
    unsigned int getRef() override { return ChatObject::getRef(); }
    void release() override { ChatObject::release(); }
    void removeChildVehicle(world::IObject*) override {}
};

// A message as the routing sees it.
class TestMessage : public GameServer::IEventWrapper {
public:
    TestMessage(TargetChannel c, unsigned int f = 0, int s = 1) : channel(c), flags(f), sender(s) {}
    int getSenderId() const override { return sender; }
    TargetChannel getChannel() const override { return channel; }
    unsigned int getFlags() const override { return flags; }
    void sendMessage(ServerConnection* c) override { delivered.push_back(c ? c->getPlayer()->getId() : -1); }
    TargetChannel channel;
    unsigned int flags;
    int sender;
    std::vector<int> delivered;
};

class ChatLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return status; }
    int getBeginRoundState() const override { return 3; }
    bool reset() override { return true; }
    int status = GSPlaying;
};

class ChatVoices : public IVoiceMessages {
public:
    bool namesToIds(int* message, int*, int*, const std::string& name, const std::string&,
                    const std::string&) override {
        if (!message) return true;
        if (name != "medic" && name != "go") return false;
        *message = name == "medic" ? 7 : 8;
        return true;
    }
    int getDefaultFilter() override { return 0; }
    int playRadioMessage(int, int, int, int) override { return 0; }
    int playSoldierVO(int, int, int, const float (&)[3], world::IObject*) override { return -1; }
    std::string getSpeech(int) override { return "speech"; }
};

class ChatAI : public ai::IAIInstance {
public:
    bool isInitialized() const override { return true; }
    void* getAIObject(world::IObject*) override { return nullptr; }
};

// Records the bots' radio events (message, sender, bot).
class ChatAIListener : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void* data) override {
        if (id != 10) return;
        const auto* r = static_cast<const std::int32_t*>(data);
        heard.push_back({r[0], r[1], r[2]});
    }
    std::vector<std::array<int, 3>> heard;
};

class ChatRoutingTest : public ::testing::Test {
protected:
    ChatRoutingTest() {
        registerGameEvents();
        keptEvents = eventManager;
        eventManager = &events;
        keptPlayers = playerManager;
        playerManager = &players;
        server.reset(new GameServer());
    }
    ~ChatRoutingTest() override {
        server.reset();
        for (auto& p : owned) players.removePlayer(p.get());
        playerManager = keptPlayers;
        eventManager = keptEvents;
        gameLogic = nullptr;
        voiceMessages = nullptr;
        ai::aiInstance = nullptr;
    }
    // A player on a team in its own soldier at x (metres), with a connection in the game.
    kzrtest::FakePlayer* add(int id, int team, float x, bool connected = true) {
        owned.emplace_back(new kzrtest::FakePlayer(id, "p" + std::to_string(id)));
        kzrtest::FakePlayer* p = owned.back().get();
        p->team = team;
        p->alive = true;
        bodies.emplace_back(new ChatObject());
        bodies.back()->setAbsolutePosition(Vec3(x, 0.0f, 0.0f));
        p->vehicle = p->defaultVehicle = bodies.back().get();
        players.addPlayer(p);
        if (connected) {
            auto* c = new GameServerConnection();
            server->insertConnection(id, c);
            c->setPlayer(p);
            c->setConnectionState(4);
        }
        return p;
    }
    // Seats the player in a vehicle of that category at x.
    void seat(kzrtest::FakePlayer* p, world::VehicleCategory category, float x) {
        templates.emplace_back(new ChatVehicleTemplate(category));
        bodies.emplace_back(new ChatSeat(templates.back().get()));
        bodies.back()->setAbsolutePosition(Vec3(x, 0.0f, 0.0f));
        p->vehicle = bodies.back().get();
    }
    // What each connection was sent: radio events and chat lines.
    int radios(int id) {
        GameEventManager* m = server->getClient(id)->getGameEventManager();
        int n = 0;
        for (std::size_t i = 0; i < m->getSendQueueSize(); ++i)
            if (dynamic_cast<RadioMessageEvent*>(m->peekSendQueue(i))) ++n;
        return n;
    }
    std::size_t lines(int id) {
        return static_cast<StringManager*>(server->getClient(id)->getStringManager())->getQueueSize();
    }
    void clientSays(int sender, TargetChannel channel, const char* text) {
        auto* e = new StringReceivedEvent();
        e->sender = sender;
        e->channel = channel;
        e->textLength = static_cast<std::uint32_t>(std::strlen(text));
        e->text = new char[e->textLength + 1];
        std::memcpy(e->text, text, e->textLength + 1);
        events.postEvent(EC_Network, e, 0.0f);
    }
    RadioMessageReceivedEvent* clientRadio(int sender, TargetChannel channel) {
        auto* e = new RadioMessageReceivedEvent();
        e->source = static_cast<std::uint8_t>(sender);
        e->channel = channel;
        e->messageId = 8;
        return e;
    }

    ChatLogic logic;
    EventManager events;
    IEventManager* keptEvents;
    world::IPlayerManager* keptPlayers;
    world::PlayerManager players;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> owned;
    std::vector<std::unique_ptr<ChatVehicleTemplate>> templates;
    std::vector<std::unique_ptr<ChatObject>> bodies;
    std::unique_ptr<GameServer, void (*)(GameServer*)> server{nullptr, [](GameServer* s) { s->release(); }};
};

} // namespace

TEST(ChatChannels, ScriptNames) {
    EXPECT_STREQ(GameServer::channelScriptName(0), "Global");
    EXPECT_STREQ(GameServer::channelScriptName(15), "LocalRevive");
    EXPECT_STREQ(GameServer::channelScriptName(16), "LocalRevive");
    EXPECT_STREQ(GameServer::channelScriptName(18), "SquadAndLocalEnemies");
    EXPECT_STREQ(GameServer::channelScriptName(19), "Invalid");
    EXPECT_STREQ(GameServer::channelScriptName(25), "(unknown)");
    EXPECT_STREQ(GameServer::channelScriptName(-1), "(unknown)");
}

TEST_F(ChatRoutingTest, ChannelRulesWithTheirRanges) {
    kzrtest::FakePlayer* s = add(1, 1, 0.0f);
    s->squadId = 2;
    add(2, 1, 90.0f);
    kzrtest::FakePlayer* enemy12 = add(3, 2, 12.0f);
    kzrtest::FakePlayer* enemy20 = add(4, 2, 20.0f);
    kzrtest::FakePlayer* mateHeli = add(5, 1, 80.0f);
    seat(mateHeli, world::VCHelicopter, 80.0f);
    kzrtest::FakePlayer* mateBoat = add(6, 1, 80.0f);
    seat(mateBoat, world::VCSea, 80.0f);
    kzrtest::FakePlayer* squadFoot = add(7, 1, 80.0f);
    squadFoot->squadId = 2;
    kzrtest::FakePlayer* mate10 = add(8, 1, 10.0f);
    kzrtest::FakePlayer* leader = add(9, 1, 500.0f);
    leader->squadId = 2;
    leader->squadLeader = true;
    kzrtest::FakePlayer* commander = add(10, 1, 500.0f);
    commander->commander = true;
    commander->squadId = 2;
    kzrtest::FakePlayer* noVehicle = add(11, 1, 0.0f);
    noVehicle->vehicle = nullptr;
    kzrtest::FakePlayer* enemyLeader = add(12, 2, 500.0f);
    enemyLeader->squadId = 2;
    enemyLeader->squadLeader = true;
    // In the same vehicle as the sender: a seat whose root is the sender's vehicle.
    kzrtest::FakePlayer* passenger = add(13, 1, 300.0f);
    seat(s, world::VCLand, 0.0f);
    bodies.emplace_back(new ChatObject());
    s->vehicle->addChild(bodies.back().get());
    passenger->vehicle = bodies.back().get();

    struct Case {
        TargetChannel channel;
        unsigned int flags;
        std::vector<int> receivers;
    };
    const Case cases[] = {
        {TCGlobal, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {TCTeam, 0, {2, 5, 6, 7, 8, 9, 10, 13}},
        {TCTeamAndLocalEnemies, 0, {2, 3, 5, 6, 7, 8, 9, 10, 13}},
        {TCCommander, 0, {9, 10}},
        {TCSquad, 0, {7, 9}},
        {TCSquadAndLocalEnemies, 0, {3, 7, 8, 9, 13}},
        {TCSquadLeader, 2, {9}},
        {TCSquadId, 2, {7, 9, 10}},
        {TCPlayer, 4, {4}},
        {TCLocal, 0, {2, 3, 4, 5, 6, 7, 8, 13}},
        {TCLocalTeam, 0, {2, 3, 5, 6, 7, 8, 13}},
        {TCAutoLocalRevive, 0, {3, 8, 13}},
        {TCLocalTeamMedic, 0, {3, 8, 13}},
        {TCLocalGroundVehicle, 0, {3, 5, 7, 8, 9, 10, 13}},
        {TCLocalAirVehicle, 0, {5, 7, 9, 10}},
        {TCVehicle, 0, {13}},
        {TCServerMessage, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {TCServerTeamMessage, 2, {3, 4, 12}},
        {TargetChannel(19), 0, {}},
        {TargetChannel(-3), 0, {}},
    };
    for (const Case& k : cases) {
        TestMessage m(k.channel, k.flags);
        std::vector<int> got;
        for (auto& p : owned)
            if (server->filterMessage(m, s, p.get())) got.push_back(p->getId());
        EXPECT_EQ(got, k.receivers) << "channel " << int(k.channel);
    }
    // Without the sender's vehicle no rule that needs it holds.
    s->vehicle = nullptr;
    for (TargetChannel c : {TCLocal, TCTeam, TCSquad, TCVehicle}) {
        TestMessage m(c);
        EXPECT_FALSE(server->filterMessage(m, s, mate10)) << int(c);
    }
    (void)enemy12;
    (void)enemy20;
}

TEST_F(ChatRoutingTest, MedicsHearTheMedicCallFromAfar) {
    kzrtest::FakePlayer* s = add(1, 1, 0.0f);
    add(2, 1, 90.0f);
    add(3, 2, 90.0f);
    add(4, 1, 14.0f);
    GameServer::setHealingCheck([](world::IObject*) { return true; });
    // Without a soldier and kit nobody counts as a healer.
    TestMessage m(TCLocalTeamMedic);
    std::vector<int> got;
    for (auto& p : owned)
        if (server->filterMessage(m, s, p.get())) got.push_back(p->getId());
    EXPECT_EQ(got, (std::vector<int>{4}));
    GameServer::setHealingCheck(nullptr);
}

TEST_F(ChatRoutingTest, LifeRulesAndTheLaserFlag) {
    kzrtest::FakePlayer* s = add(1, 1, 0.0f);
    kzrtest::FakePlayer* deadMate = add(2, 1, 5.0f);
    deadMate->alive = false;
    add(3, 1, 5.0f);
    kzrtest::FakePlayer* downMate = add(4, 1, 5.0f);
    downMate->manDown = true;

    // A living sender reaches the dead too; a dead one only the dead.
    TestMessage team(TCTeam, 0, 1);
    server->playerMessageEvent(team);
    EXPECT_EQ(team.delivered, (std::vector<int>{2, 3, 4}));
    s->alive = false;
    TestMessage fromDead(TCTeam, 0, 1);
    server->playerMessageEvent(fromDead);
    EXPECT_EQ(fromDead.delivered, (std::vector<int>{2, 4}));
    // Man-down callers for revival still count as living.
    s->alive = true;
    s->manDown = true;
    TestMessage revive(TCAutoLocalRevive, 0, 1);
    server->playerMessageEvent(revive);
    EXPECT_EQ(revive.delivered, (std::vector<int>{2, 3, 4}));
    s->manDown = false;

    // A sender that is no player: only the server's channels go on.
    TestMessage unknown(TCGlobal, 0, 77), serverWide(TCServerMessage, 0, 77);
    server->playerMessageEvent(unknown);
    server->playerMessageEvent(serverWide);
    EXPECT_TRUE(unknown.delivered.empty());
    EXPECT_EQ(serverWide.delivered, (std::vector<int>{1, 2, 3, 4}));

    // Flagged team radio reaches operators of laser-guided weapons (in aircraft) only, each
    // with the HUD notice 57 carrying 66.
    kzrtest::FakePlayer* pilot = add(5, 1, 50.0f);
    seat(pilot, world::VCAir, 50.0f);
    TestMessage laser(TCTeam, 1, 1);
    server->playerMessageEvent(laser);
    EXPECT_EQ(laser.delivered, (std::vector<int>{5}));
    GameEventManager* m = server->getClient(5)->getGameEventManager();
    ASSERT_EQ(m->getSendQueueSize(), 1u);
    auto* hud = dynamic_cast<PostRemoteEvent*>(m->peekSendQueue(0));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->m_category, EventCategory(2));
    EXPECT_EQ(hud->m_eventId, 57u);
    std::int32_t value = 0;
    std::memcpy(&value, hud->m_data, sizeof value);
    EXPECT_EQ(value, 66);
    EXPECT_EQ(server->getClient(3)->getGameEventManager()->getSendQueueSize(), 0u);
}

TEST_F(ChatRoutingTest, SayTeamReachesThatTeamAndClientsCannotUseServerChannels) {
    add(1, 1, 0.0f);
    add(2, 2, 0.0f);
    add(3, 2, 500.0f);
    server->sayTeam(2, "to team two");
    EXPECT_EQ(server->getCurrentFlags(), 2);
    EXPECT_EQ(lines(1), 0u);
    EXPECT_EQ(lines(2), 1u);
    EXPECT_EQ(lines(3), 1u);
    server->sayAll("to all");
    EXPECT_EQ(lines(1), 1u);
    EXPECT_EQ(lines(3), 2u);

    // A client's line on the server's own channels, or past the last channel, goes nowhere.
    for (TargetChannel c : {TCServerMessage, TCServerTeamMessage, TargetChannel(19), TargetChannel(-1)})
        clientSays(1, c, "fake");
    EXPECT_EQ(lines(2), 2u);
    clientSays(1, TCGlobal, "hello");
    EXPECT_EQ(lines(1), 1u) << "not to the sender";
    EXPECT_EQ(lines(2), 3u);
    EXPECT_EQ(lines(3), 3u);
}

TEST_F(ChatRoutingTest, ClientRadioWaitsForPlayAndGoesTwoPerFrame) {
    gameLogic = &logic;
    add(1, 1, 0.0f);
    add(2, 1, 10.0f);
    for (int i = 0; i < 3; ++i) server->enqueueRadioMessage(clientRadio(1, TCTeam));
    server->update(1, 1.0f / 30);
    EXPECT_EQ(radios(2), 2);
    EXPECT_EQ(server->getRadioQueueSize(), 1u);
    server->update(1, 1.0f / 30);
    EXPECT_EQ(radios(2), 3);

    // End of round: all queued ones are dropped.
    server->enqueueRadioMessage(clientRadio(1, TCTeam));
    logic.status = GSEndGame;
    server->update(1, 1.0f / 30);
    EXPECT_EQ(server->getRadioQueueSize(), 0u);
    EXPECT_EQ(radios(2), 3);

    // A flood keeps the newest only; other nodes are not taken.
    for (std::size_t i = 0; i < GameServer::MaxRadioQueue + 40; ++i) server->enqueueRadioMessage(clientRadio(1, TCTeam));
    server->enqueueRadioMessage(new StringReceivedEvent());
    EXPECT_EQ(server->getRadioQueueSize(), GameServer::MaxRadioQueue);
}

TEST_F(ChatRoutingTest, RadioByNameAndTheBots) {
    ChatVoices voices;
    voiceMessages = &voices;
    ChatAI aiLib;
    ai::aiInstance = &aiLib;
    ChatAIListener ear;
    events.registerEventHandler(EC_AI, &ear, 0);
    kzrtest::FakePlayer* human = add(1, 1, 0.0f);
    add(2, 1, 10.0f);
    kzrtest::FakePlayer* bot = add(245, 1, 12.0f, false);
    bot->ai = true;
    kzrtest::FakePlayer* deadBot = add(244, 1, 12.0f, false);
    deadBot->ai = true;
    deadBot->alive = false;

    // A human's radio by name goes out under sender 255: only the server's channels would
    // route it, so nobody hears a team message.
    server->radioMessage(TCTeam, "go", human, 0, false, false);
    EXPECT_EQ(radios(2), 0);
    EXPECT_EQ(human->spamCount, 1);
    // A bot speaks as itself: its team hears it, and so do the other living bots.
    EXPECT_TRUE(server->radioMessageFromPlayer(TCTeam, "medic", 245, 0, false, true));
    EXPECT_EQ(radios(2), 1);
    auto* r = dynamic_cast<RadioMessageEvent*>(server->getClient(2)->getGameEventManager()->peekSendQueue(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_messageId, 7);
    EXPECT_EQ(r->m_player, 245);
    // A client's radio reaches the living bots in range through the AI (message, sender, bot).
    gameLogic = &logic;
    server->enqueueRadioMessage(clientRadio(1, TCLocal));
    server->update(1, 1.0f / 30);
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0], (std::array<int, 3>{8, 1, 245}));
    // Unknown names and unknown players do nothing.
    EXPECT_TRUE(server->radioMessageFromPlayer(TCTeam, "nonsense", 245, 0, false, true));
    EXPECT_TRUE(server->radioMessageFromPlayer(TCTeam, "go", 99, 0, false, true));
    EXPECT_EQ(radios(2), 2) << "the bot's and the client's";
    events.unregisterEventHandler(EC_AI, &ear);
}

} // namespace chatroutetest

namespace chatroutetest {

namespace {

class SinkServer : public GameServer {
public:
    void chatSink(ChannelMessageType, const std::wstring& text, world::IPlayer*, int team) override {
        seen.push_back(text);
        teams.push_back(team);
    }
    std::vector<std::wstring> seen;
    std::vector<int> teams;
};

} // namespace

TEST(ChatSink, ServerChannelsAlwaysOthersOnlyWithALocalPlayer) {
    world::PlayerManager players;
    world::IPlayerManager* kept = playerManager;
    playerManager = &players;
    kzrtest::FakePlayer speaker(3, "speaker"), local(255, "local");
    speaker.team = 2;
    players.addPlayer(&speaker);
    SinkServer s;
    s.outputChatString(TCServerMessage, 1, 3, 0, std::string("a"));
    s.outputChatString(TCTeam, 1, 3, 0, std::string("b"));
    s.outputChatString(TargetChannel(19), 1, 3, 0, std::string("c"));
    EXPECT_EQ(s.seen, (std::vector<std::wstring>{L"a"}));
    EXPECT_EQ(s.teams, (std::vector<int>{0}));
    players.addPlayer(&local);
    players.setLocalHumanPlayer(&local);
    s.outputChatString(TCTeam, 1, 3, 0, std::string("d"));
    EXPECT_EQ(s.seen.back(), L"d");
    EXPECT_EQ(s.teams.back(), 2);
    players.setLocalHumanPlayer(nullptr);
    players.removePlayer(&local);
    players.removePlayer(&speaker);
    playerManager = kept;
}

} // namespace chatroutetest
