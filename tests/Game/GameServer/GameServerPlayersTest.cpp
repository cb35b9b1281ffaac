// The game server's players, keys, demo recording and hooks, with fakes and a real
// transport on a loopback port (no client): players made from client info, profile
// take-overs, the challenge key, the demo connection's records, the back-end request limit,
// the player list and the system information.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "support/FakeGameLogic.h"
#include "Core/Debug.h"
#include "Core/EventManager.h"
#include "Core/WorldPref.h"
#include "Game/Common/GameEventManager.h"
#include "Game/DemoRecorder/DemoRecorder.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/HTTPRequest.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/SocketManager.h"
#include "Scene/Object/Object.h"
#include "support/FakePlayer.h"

namespace gsplaytest {

using namespace kelo::ruv;

namespace {

int g_gsplayPlayersAlive = 0;

// A heap player that counts the living ones, so a test sees who destroyed what.
class CountedPlayer : public kzrtest::FakePlayer {
public:
    explicit CountedPlayer(int id) : FakePlayer(id) { ++g_gsplayPlayersAlive; }
    ~CountedPlayer() override { --g_gsplayPlayersAlive; }
};

world::IPlayer* makeCountedPlayer(int id) { return new CountedPlayer(id); }

// A vehicle that is only sat in.
class GsplayVehicle : public world::Object {
public:
    GsplayVehicle() : world::Object(nullptr) {}
    unsigned int getClassID() override { return 990401; }
};

// Records the choices the server hands over, as "<what> <player> <values>".
class GsplayLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return GSPlaying; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    bool selectSpawnGroup(world::IPlayer* p, int g) override { return note("group", p, g, -1); }
    bool selectTeam(world::IPlayer* p, int t) override { return note("team", p, t, -1); }
    bool selectKitAndUnlockLevel(world::IPlayer* p, int k, int u) override { return note("kit", p, k, u); }
    bool killPlayer(world::IPlayer* p, bool, bool) override { return note("kill", p, -1, -1); }
    bool note(const char* what, world::IPlayer* p, int a, int b) {
        calls.push_back(std::string(what) + " " + std::to_string(p->getId()) + " " + std::to_string(a) + " " +
                        std::to_string(b));
        return true;
    }
    std::vector<std::string> calls;
};

// The transport's address of each connection is set by the test.
class AddressedServer : public GameServer {
public:
    bool getConnectionIpAndPort(int id, std::string& out) override {
        auto it = addresses.find(id & 0xFF);
        out = it == addresses.end() ? std::string() : it->second;
        return it != addresses.end();
    }
    std::map<int, std::string> addresses;
};

struct GsplayRecord {
    int tick;
    unsigned int bytes;
    bool special;
};

class GsplayRecorder : public DemoRecorder {
public:
    bool isOpenForRecord() const override { return open; }
    void writeData(int tick, io::BitStream* s) override {
        if (s->getBitSize() > 0) frames.push_back({tick, (s->getBitSize() + 7) / 8, false});
    }
    void writeFakePacketData(io::BitStream* s, int tick) override {
        joins.push_back({tick, (s->getBitSize() + 7) / 8, false});
    }
    void writeSpecialPacket(DemoRecorderSpecialPacket type) override {
        joins.push_back({static_cast<int>(type), 0, true});
    }
    bool open = true;
    std::vector<GsplayRecord> joins, frames;
};

int g_gsplayRequestsDeleted = 0;

// A request whose transfer runs until the test ends it.
class GsplayRequest : public HTTPRequest {
public:
    GsplayRequest() { m_getting = true; }
    ~GsplayRequest() override { ++g_gsplayRequestsDeleted; }
    void finish() { m_getting = false; }
};

std::vector<std::string>& gsplayLog() {
    static std::vector<std::string> lines;
    return lines;
}
void gsplayCapture(DebugType, const std::string&, const std::string&, int, const std::string&, const std::string& m,
                   const std::string&, void*) {
    gsplayLog().push_back(m);
}

class GameServerPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameEvents();
        gameLogic = &logic;
        playerManager = &players;
        previousMaker = world::PlayerManager::getPlayerMaker();
        world::PlayerManager::setPlayerMaker(&makeCountedPlayer);
        gsplayLog().clear();
        setDebugCallback(DT_Log, &gsplayCapture, nullptr);
        turnOnAllDebug(DT_Log);
        g_gsplayPlayersAlive = 0;
        g_gsplayRequestsDeleted = 0;
    }
    void TearDown() override {
        server.reset();
        io::shutdownSocketManager();
        setDebugCallback(DT_Log, nullptr, nullptr);
        world::PlayerManager::setPlayerMaker(previousMaker);
        gameLogic = nullptr;
        playerManager = nullptr;
    }
    // A running transport on an ephemeral loopback port; the start fails for want of maps,
    // which leaves the transport running.
    void startTransport() {
        io::setSocketManager();
        server->startServer("127.0.0.1", 0, 0);
        ASSERT_NE(server->getNetServer(), nullptr);
    }
    GameServerConnection* accepted(int id) {
        auto* c = new GameServerConnection();
        server->insertConnection(id, c);
        c->acceptCount = 1;
        return c;
    }
    bool logged(const std::string& text) {
        for (const auto& l : gsplayLog())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    world::IPlayer* joinAs(int id, const std::string& name, int profile = -1) {
        accepted(id);
        ClientInfo info;
        info.name = name;
        info.profileId = profile;
        server->handleClientInfo(id, &info);
        return server->getClient(id)->getPlayer();
    }

    GsplayLogic logic;
    world::PlayerManager players;
    world::PlayerManager::PlayerMaker previousMaker = nullptr;
    std::unique_ptr<AddressedServer, void (*)(AddressedServer*)> server{new AddressedServer(),
                                                                        [](AddressedServer* s) { s->release(); }};
};

} // namespace

TEST_F(GameServerPlayersTest, ClientNamesAreCleanedCutAndMadeUnique) {
    struct Case {
        std::string sent;
        int id;
        std::string name;
    };
    const std::string longName(30, 'x');
    const Case cases[] = {
        {std::string("bob\0evil", 8), 3, "bob"},      // ends at the first zero byte
        {"bob", 4, "bob_4"},                           // taken: the id as suffix
        {"b\x01o\x1b" "b\x7f", 5, "bob_5"},            // control characters removed
        {"amy_9", 1, "amy_9"},
        {"amy", 9, "amy"},
        {"amy", 10, "amy_10"},
        {"amy_10x", 2, "amy_10x"},
        {"AMY", 11, "AMY_11"},                         // names compare without case
        {"", 12, "Player"},                            // nothing left: "Player"
        {std::string("\0abc", 4), 13, "Player_13"},
        {longName, 14, std::string(23, 'x')},  // cut to 23 characters
        {longName + "y", 15, std::string(23, 'x') + "_15"},
    };
    for (const Case& k : cases) {
        world::IPlayer* p = joinAs(k.id, k.sent);
        ASSERT_NE(p, nullptr) << k.id;
        EXPECT_EQ(p->getName(), k.name) << k.id;
        EXPECT_EQ(p->getId(), k.id);
        EXPECT_TRUE(p->getIsRemote());
        EXPECT_EQ(server->getConnectionState(k.id), 1) << "player database sent";
    }
    // "_<id>" taken as well: the counter from 0.
    ASSERT_NE(joinAs(20, "cat_21"), nullptr);
    ASSERT_NE(joinAs(22, "cat"), nullptr);
    world::IPlayer* third = joinAs(21, "cat");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getName(), "cat_0");

    // An id already in use gives no player; the client still walks its stages.
    world::IPlayer* fake = new CountedPlayer(40);
    players.addPlayer(fake);
    EXPECT_EQ(joinAs(40, "dan"), nullptr);
    EXPECT_EQ(server->getConnectionState(40), 1);
    players.removePlayer(fake);
    fake->release();

    // Without a player class nobody gets a player, and the names are not tried forever.
    world::PlayerManager::setPlayerMaker(nullptr);
    EXPECT_EQ(joinAs(41, "eve"), nullptr);
    EXPECT_EQ(server->getConnectionState(41), 1);

    // Shutting down destroys the players, once.
    const int alive = g_gsplayPlayersAlive;
    EXPECT_EQ(alive, static_cast<int>(players.getPlayers().size()));
    server->shutdown();
    server->shutdown();
    EXPECT_EQ(g_gsplayPlayersAlive, 0);
    EXPECT_TRUE(players.getPlayers().empty());
}

// Game events about players as "<id> <player> <registered then>".
class GsplayPlayerEvents : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void* data) override {
        auto* p = static_cast<world::IPlayer*>(data);
        seen.push_back(std::to_string(id) + " " + p->getName() + " " +
                       (playerManager->getPlayerFromId(p->getId()) == p ? "registered" : "gone"));
    }
    std::vector<std::string> seen;
};

TEST_F(GameServerPlayersTest, PlayersAreAnnouncedAsGameEvents) {
    EventManager events;
    IEventManager* kept = eventManager;
    eventManager = &events;
    GsplayPlayerEvents listener;
    events.registerEventHandler(EC_Game, &listener, 0);
    startTransport();
    ASSERT_NE(joinAs(1, "ann"), nullptr);
    server->kickPlayer(1, 21, "");
    server->update(0, 1.0f / 30);
    events.unregisterEventHandler(EC_Game, &listener);
    server.reset();
    eventManager = kept;
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"4 ann registered", "2 ann registered"}));
}

TEST_F(GameServerPlayersTest, RenamingKeepsNamesUnique) {
    ASSERT_NE(joinAs(1, "alice"), nullptr);
    ASSERT_NE(joinAs(2, "bob"), nullptr);
    ASSERT_NE(joinAs(3, "bob_0"), nullptr);
    struct Case {
        int id;
        std::string wanted;
        bool result;
        std::string name;
    };
    const Case cases[] = {
        {1, "bob", true, "bob_1"},       // taken, and so is "bob_0"
        {1, "bob_1", false, "bob_1"},    // unchanged
        {2, "BOB", true, "BOB"},         // its own name in other capitals
        {1, std::string(30, 'r'), true, std::string(23, 'r')},
        {9, "nobody", false, ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(server->changePlayerName(k.id, k.wanted), k.result) << k.wanted;
        if (world::IPlayer* p = server->getPlayer(k.id)) {
            EXPECT_EQ(p->getName(), k.name) << k.wanted;
        }
    }
    // The name table follows: the old names are free, the new ones are found.
    EXPECT_EQ(players.getPlayerFromName("alice"), nullptr);
    EXPECT_EQ(players.getPlayerFromName(std::string(23, 'r')), server->getPlayer(1));
    EXPECT_EQ(joinAs(4, "alice")->getName(), "alice");
}

TEST_F(GameServerPlayersTest, ChoicesActOnTheSendersOwnPlayer) {
    ASSERT_NE(joinAs(1, "one"), nullptr);
    accepted(2); // no player
    struct Case {
        unsigned int event;
        int source;
        std::int32_t value;
        const char* call; // null: nothing reaches the rules
    };
    const Case cases[] = {
        {NESelectKit, 1, 0x25, "kit 1 5 2"},
        {NESelectKit, 1, -1, "kit 1 15 15"},
        {NESelectTeam, 1, 2, "team 1 2 -1"},
        {NESelectTeam, 1, 0x7fffffff, "team 1 2147483647 -1"}, // the rules check the value
        {NESelectSpawnGroup, 1, 4, "group 1 4 -1"},
        {NESuicide, 1, 0, "kill 1 -1 -1"},
        {NESelectTeam, 2, 1, nullptr},  // a connection without a player
        {NESelectTeam, 7, 1, nullptr},  // an unknown connection
        {NESuicide, -1, 0, nullptr},    // not from a client
    };
    for (const Case& k : cases) {
        logic.calls.clear();
        unsigned char data[MaxRemoteEventData] = {};
        std::memcpy(data, &k.value, sizeof k.value);
        RemoteEvent node(k.event, data, k.source);
        server->handleEvent(EC_Network, k.event, &node, data);
        if (k.call) {
            ASSERT_EQ(logic.calls.size(), 1u) << k.event << " from " << k.source;
            EXPECT_EQ(logic.calls[0], k.call);
        } else {
            EXPECT_TRUE(logic.calls.empty()) << k.event << " from " << k.source;
        }
    }
}

TEST_F(GameServerPlayersTest, AClaimedProfileIsTakenOverOnlyFromTheSameAddress) {
    struct Case {
        const char* holderAddress; // null: the holder has no connection address
        const char* newcomerAddress;
        bool takenOver;
    };
    const Case cases[] = {
        {"10.0.0.5:1000", "10.0.0.5:2000", true}, // same IPv4, another port
        {"10.0.0.5:1000", "10.0.0.6:1000", false},
        {"10.0.0.5:1000", "110.0.0.5:1000", false},
        {nullptr, "10.0.0.5:1000", false}, // a player without an address is never taken over
    };
    int id = 1;
    for (const Case& k : cases) {
        const int holderId = id++, newcomerId = id++;
        const int profile = 500 + holderId;
        if (k.holderAddress) server->addresses[holderId] = k.holderAddress;
        server->addresses[newcomerId] = k.newcomerAddress;
        world::IPlayer* holder = joinAs(holderId, "holder", profile);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getProfileId(), profile);
        world::IPlayer* newcomer = joinAs(newcomerId, "newcomer", profile);
        const auto& pending = server->getPendingDisconnects();
        if (k.takenOver) {
            ASSERT_EQ(pending.count(holderId), 1u) << holderId;
            EXPECT_EQ(pending.at(holderId).reason, 32u);
            ASSERT_NE(newcomer, nullptr);
            EXPECT_EQ(newcomer->getProfileId(), profile);
            EXPECT_EQ(static_cast<kzrtest::FakePlayer*>(newcomer)->peerAddress, "10.0.0.5");
            EXPECT_EQ(pending.count(newcomerId), 0u);
        } else {
            EXPECT_EQ(pending.count(holderId), 0u) << holderId;
            ASSERT_EQ(pending.count(newcomerId), 1u) << newcomerId;
            EXPECT_EQ(pending.at(newcomerId).reason, 13u);
            EXPECT_EQ(newcomer, nullptr);
            EXPECT_EQ(server->getConnectionState(newcomerId), 0) << "refused before its stages";
        }
    }
    // Profile ids 0 and below claim nothing.
    server->addresses[30] = "10.9.9.9:1";
    ASSERT_NE(joinAs(30, "zero", 0), nullptr);
    server->addresses[31] = "10.9.9.8:1";
    EXPECT_NE(joinAs(31, "zero", 0), nullptr);
    // A ranked server refuses profile id 0.
    ServerSettings* settingsObject = ServerSettings::instance();
    const bool wasInternet = settingsObject->internet, wasRanked = settingsObject->ranked;
    settingsObject->internet = settingsObject->ranked = true;
    EXPECT_EQ(joinAs(32, "unranked", 0), nullptr);
    EXPECT_NE(joinAs(33, "ranked", 77), nullptr);
    settingsObject->internet = wasInternet;
    settingsObject->ranked = wasRanked;
    ASSERT_EQ(server->getPendingDisconnects().count(32), 1u);
    EXPECT_EQ(server->getPendingDisconnects().at(32).reason, 13u);
}

TEST_F(GameServerPlayersTest, ClosingAConnectionDestroysItsPlayer) {
    startTransport();
    world::IPlayer* p = joinAs(1, "gone");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(g_gsplayPlayersAlive, 1);
    server->kickPlayer(1, 21, "");
    server->kickPlayer(1, 29, "");
    server->update(0, 1.0f / 30);
    EXPECT_EQ(server->getClient(1), nullptr);
    EXPECT_EQ(g_gsplayPlayersAlive, 0);
    EXPECT_TRUE(players.getPlayers().empty());
    EXPECT_TRUE(logic.calls.empty()) << "a player in no vehicle is not killed";
    // The freed name can be taken again.
    world::IPlayer* again = joinAs(2, "gone");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getName(), "gone");

    // A player in a vehicle is killed before it goes; a dead one in its free camera is not.
    auto* seated = static_cast<kzrtest::FakePlayer*>(again);
    GsplayVehicle car;
    world::IObject* vehicle = &car;
    seated->vehicle = vehicle;
    seated->alive = true;
    server->kickPlayer(2, 21, "");
    server->update(0, 1.0f / 30);
    ASSERT_EQ(logic.calls.size(), 1u);
    EXPECT_EQ(logic.calls[0], "kill 2 -1 -1");
    auto* watching = static_cast<kzrtest::FakePlayer*>(joinAs(3, "watching"));
    ASSERT_NE(watching, nullptr);
    watching->vehicle = watching->freeCamera = vehicle;
    server->kickPlayer(3, 21, "");
    server->update(0, 1.0f / 30);
    EXPECT_EQ(logic.calls.size(), 1u);
    EXPECT_EQ(g_gsplayPlayersAlive, 0);
}

TEST_F(GameServerPlayersTest, TheChallengeAnswerGivesThePlayerKey) {
    accepted(1)->acceptCount = 0;
    accepted(2)->acceptCount = 0;
    ChallengeResponseEvent zeros, named;
    zeros.m_networkVersion = named.m_networkVersion = static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber());
    std::memcpy(named.m_response, "kzr-key", 7);
    server->challengeResponse(1, &zeros);
    server->challengeResponse(2, &named);
    // MD5 over all 73 bytes, trailing zeros included.
    EXPECT_EQ(server->getPlayerKey(1), "fa67ab9184f8d574cef7cd8e0b2f1a78");
    EXPECT_EQ(server->getPlayerKey(2), "2f1a5f8f8e7601fdc3ace2430c4cd45a");
    EXPECT_EQ(server->getClient(2)->acceptCount, 1);
    // A refused version proves no key; a later answer changes nothing.
    accepted(3)->acceptCount = 0;
    ChallengeResponseEvent old;
    std::memcpy(old.m_response, "kzr-key", 7);
    old.m_networkVersion = static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()) - 1;
    server->challengeResponse(3, &old);
    server->challengeResponse(3, &named);
    EXPECT_EQ(server->getPlayerKey(3), "");
    EXPECT_EQ(server->getPlayerKey(99), "");
}

TEST_F(GameServerPlayersTest, RecordingPlaysTheJoinStagesIntoTheRecorder) {
    startTransport();
    ASSERT_TRUE(server->loadPath("testmap"));
    GsplayRecorder recorder;
    server->recordDemo(&recorder);
    GameServerConnection* demo = server->getClient(DemoConnectionId);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->getConnectionState(), 4);
    EXPECT_EQ(demo->getPlayer(), nullptr);
    EXPECT_EQ(demo->getNumOutstandingPackets(), 0u);
    EXPECT_FALSE(logged("Mismatching load/unload"));
    EXPECT_TRUE(server->isRecordingDemo());

    // Untimed records for the set-up and the map, then timed ones for the start of the
    // game, then the start-of-game special record.
    const int tick = static_cast<int>(WorldPref::getTickCount());
    ASSERT_GE(recorder.joins.size(), 3u);
    EXPECT_EQ(recorder.joins.front().tick, -1);
    EXPECT_TRUE(recorder.joins.back().special);
    EXPECT_EQ(recorder.joins.back().tick, DRSPStartOfGame);
    bool timed = false;
    for (std::size_t i = 0; i + 1 < recorder.joins.size(); ++i) {
        const GsplayRecord& r = recorder.joins[i];
        EXPECT_FALSE(r.special);
        EXPECT_GT(r.bytes, 0u);
        if (r.tick == tick) timed = true;
        else EXPECT_FALSE(timed) << "an untimed record after a timed one";
        EXPECT_TRUE(r.tick == -1 || r.tick == tick);
    }
    EXPECT_TRUE(timed);
    EXPECT_EQ(server->getNumberOfConnectedClients(), 0);
    EXPECT_EQ(server->getNumberOfConnectingClients(), 0);

    // Each frame writes the demo connection's packet, stamped with the tick.
    server->update(1, 1.0f / 30);
    EXPECT_TRUE(recorder.frames.empty()) << "nothing to say, nothing written";
    server->sendGameEventToAll(new PostRemoteEvent(EC_Network, 3, false, nullptr, 0, 0.0f));
    server->update(1, 1.0f / 30);
    ASSERT_EQ(recorder.frames.size(), 1u);
    EXPECT_EQ(recorder.frames[0].tick, static_cast<int>(WorldPref::getTickCount()));

    // A stop closes the demo connection at the next receive pass; a new recording at once
    // keeps its own connection.
    server->stopRecording();
    EXPECT_FALSE(server->isRecordingDemo());
    GsplayRecorder second;
    server->recordDemo(&second);
    server->update(0, 1.0f / 30);
    ASSERT_NE(server->getClient(DemoConnectionId), nullptr);
    EXPECT_EQ(server->getConnectionState(DemoConnectionId), 4);
    server->stopRecording();
    server->update(0, 1.0f / 30);
    EXPECT_EQ(server->getClient(DemoConnectionId), nullptr);
    const std::size_t written = second.frames.size();
    server->sendGameEventToAll(new PostRemoteEvent(EC_Network, 3, false, nullptr, 0, 0.0f));
    server->update(1, 1.0f / 30);
    EXPECT_EQ(second.frames.size(), written);
}

TEST_F(GameServerPlayersTest, AtMost256BackEndRequestsAndEachIsDestroyedOnce) {
    std::vector<GsplayRequest*> requests;
    for (std::size_t i = 0; i < GameServer::MaxPersistenceRequests; ++i) {
        requests.push_back(new GsplayRequest());
        ASSERT_TRUE(server->addPersistenceConnection(requests.back())) << i;
    }
    EXPECT_TRUE(server->addPersistenceConnection(requests[0])) << "already there: stays once";
    auto* extra = new GsplayRequest();
    EXPECT_FALSE(server->addPersistenceConnection(extra));
    EXPECT_TRUE(logged("kwu: Too many http connections (only 256 allowed)."));

    // Removed twice before the pass: destroyed once, and then there is room again.
    server->setCurrentPersistenceObject(reinterpret_cast<IBase*>(requests[1]));
    EXPECT_TRUE(server->removePersistenceConnection(requests[1]));
    EXPECT_TRUE(server->removePersistenceConnection(requests[1]));
    EXPECT_EQ(server->getCurrentPersistenceObject(), nullptr);
    EXPECT_FALSE(server->removePersistenceConnection(extra));
    server->update(29, 1.0f / 30); // over 10 ticks: runs as 1
    for (int i = 0; i < 28; ++i) server->update(1, 1.0f / 30);
    EXPECT_EQ(g_gsplayRequestsDeleted, 0) << "the pass runs every 30 ticks";
    server->update(1, 1.0f / 30);
    EXPECT_EQ(g_gsplayRequestsDeleted, 1);
    EXPECT_TRUE(server->addPersistenceConnection(extra));

    // A finished request leaves the set at the pass after the one that saw it finish.
    requests[2]->finish();
    for (int i = 0; i < 30; ++i) server->update(1, 1.0f / 30);
    EXPECT_EQ(g_gsplayRequestsDeleted, 1);
    EXPECT_EQ(server->getPersistenceRequests().count(requests[2]), 1u);
    for (int i = 0; i < 30; ++i) server->update(1, 1.0f / 30);
    EXPECT_EQ(g_gsplayRequestsDeleted, 2);
    EXPECT_EQ(server->getPersistenceRequests().size(), GameServer::MaxPersistenceRequests - 1);

    // A query is current through its query interface, another base than its request:
    // retiring the request still ends its being current.
    auto* stats = new PlayerStats;
    ASSERT_TRUE(server->addPersistenceConnection(stats));
    server->setCurrentPersistenceObject(static_cast<IPlayerStats*>(stats));
    EXPECT_TRUE(server->removePersistenceConnection(stats));
    EXPECT_EQ(server->getCurrentPersistenceObject(), nullptr);
}

TEST_F(GameServerPlayersTest, PlayerListAndSystemInformation) {
    struct Case {
        int id;
        const char* name;
        bool remote, ai;
        const char* address;
        const char* line;
    };
    const Case cases[] = {
        {3, "alice", true, false, "10.0.0.1:5000", "Id:  3 - alice is remote ip: 10.0.0.1:5000\n"},
        {12, "bob", true, false, nullptr, "Id: 12 - bob is remote \n"},
        {250, "carl", false, true, nullptr, "Id:250 - carl is local. is an AI bot.\n"},
        {255, "dora", false, false, nullptr, "Id:255 - dora is local.\n"},
    };
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> held;
    std::string expected;
    for (const Case& k : cases) {
        held.push_back(std::make_unique<kzrtest::FakePlayer>(k.id, k.name));
        held.back()->remote = k.remote;
        held.back()->ai = k.ai;
        if (k.address) server->addresses[k.id] = k.address;
        players.addPlayer(held.back().get());
        expected += k.line;
    }
    EXPECT_EQ(server->listPlayers(), expected);
    EXPECT_EQ(server->consoleKickPlayer("12"), "") << "found, but no connection to close";
    EXPECT_EQ(server->consoleKickPlayer("13"), "Player not found.");
    for (auto& p : held) players.removePlayer(p.get());

    accepted(1)->setConnectionState(4);
    accepted(2)->setConnectionState(4);
    accepted(3)->setConnectionState(2);
    std::list<std::pair<std::string, std::string>> info;
    server->handleEvent(EC_Core, 9, nullptr, &info);
    const std::list<std::pair<std::string, std::string>> want = {
        {"- GameServer -", ""}, {"# Connected Clients", "2"}, {"# Active Ghosts", "0"}};
    EXPECT_EQ(info, want);
}

namespace {
// The type ids of the events waiting on a connection, oldest first.
std::vector<unsigned int> queuedTypes(GameServerConnection* c) {
    std::vector<unsigned int> out;
    for (std::size_t i = 0; GameEvent* e = c->getGameEventManager()->peekSendQueue(i); ++i) out.push_back(e->getType());
    return out;
}
} // namespace

TEST_F(GameServerPlayersTest, CreatedRenamedAndDestroyedPlayersReachEveryConnectedClient) {
    startTransport();
    ASSERT_NE(joinAs(1, "ann"), nullptr);
    // Ann is connected (stage 1) when Bob joins: she hears of him; he gets her, then himself.
    ASSERT_NE(joinAs(2, "bob"), nullptr);
    GameServerConnection* ann = server->getClient(1);
    GameServerConnection* bob = server->getClient(2);
    EXPECT_EQ(queuedTypes(ann), (std::vector<unsigned int>{GECreatePlayer, GEUnlock, GECreatePlayer}));
    EXPECT_EQ(queuedTypes(bob), (std::vector<unsigned int>{GECreatePlayer, GECreatePlayer, GEUnlock}));
    auto* own = static_cast<CreatePlayerEvent*>(bob->getGameEventManager()->peekSendQueue(0));
    EXPECT_FALSE(own->m_remote);
    EXPECT_STREQ(own->m_name, "bob");
    auto* annForBob = static_cast<CreatePlayerEvent*>(bob->getGameEventManager()->peekSendQueue(1));
    EXPECT_TRUE(annForBob->m_remote);
    EXPECT_STREQ(annForBob->m_name, "ann");

    EXPECT_TRUE(server->changePlayerName(2, "ro\x01y"));
    auto* renamed = static_cast<ChangePlayerNameEvent*>(ann->getGameEventManager()->peekSendQueue(3));
    ASSERT_NE(renamed, nullptr);
    EXPECT_STREQ(renamed->m_name, "roy") << "a control character is dropped";
    EXPECT_EQ(queuedTypes(bob).back(), GEChangePlayerName);

    server->destroyPlayer(server->getPlayer(2));
    EXPECT_EQ(queuedTypes(ann).back(), GEDestroyPlayer);
    EXPECT_EQ(static_cast<DestroyPlayerEvent*>(ann->getGameEventManager()->peekSendQueue(4))->m_playerId, 2);
}

} // namespace gsplaytest
