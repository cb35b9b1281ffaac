// The game server with fakes: frame arithmetic, the send family, connection administration,
// the loading stages, content checks and the simulation of player inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "support/FakeGameLogic.h"
#include "Core/Debug.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/PlayerAction.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Game/GameServer/PlayerManager.h"
#include "Scene/Object/Vars.h"
#include "IO/Checksum.h"
#include "IO/Input/Input.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/PhysicsUpdateHooks.h"
#include "support/FakePlayer.h"
#include "support/ScratchFiles.h"

namespace gameservertest {

using namespace kelo::ruv;

namespace {

void writeDiskFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class FakeLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return status; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    void update(float) override { ++updates; }
    int status = GSPlaying;
    int updates = 0;
};

// An event of any type, to see what the send family lets through.
class TypedEvent : public GameEvent {
public:
    explicit TypedEvent(unsigned int type) : m_type(type) {}
    unsigned int getType() const override { return m_type; }
    bool serialize(io::BitStream*) override { return true; }
    bool deSerialize(io::BitStream*) override { return true; }

private:
    unsigned int m_type;
};

// A player that records whether each applied input moved anything.
class InputPlayer : public kzrtest::FakePlayer {
public:
    using kzrtest::FakePlayer::FakePlayer;
    void handleInput(io::PlayerInput& input, float, unsigned int) override {
        bool any = false;
        for (float v : input.inputs) any = any || v != 0.0f;
        applied.push_back(any);
    }
    std::vector<bool> applied;
    int resets = 0;
    void resetTickCounter() override { ++resets; }
};

std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}
void captureLog(DebugType, const std::string&, const std::string&, int, const std::string&, const std::string& m,
                const std::string&, void*) {
    logLines().push_back(m);
}

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameEvents();
        gameLogic = &logic;
        playerManager = &players;
        logLines().clear();
        setDebugCallback(DT_Log, &captureLog, nullptr);
        turnOnAllDebug(DT_Log);
    }
    void TearDown() override {
        setDebugCallback(DT_Log, nullptr, nullptr);
        server.reset();
        gameLogic = nullptr;
        playerManager = nullptr;
    }
    GameServerConnection* add(int id, int stage) {
        auto* c = new GameServerConnection();
        server->insertConnection(id, c);
        c->setConnectionState(stage);
        return c;
    }
    std::size_t queued(int id) { return server->getClient(id)->getGameEventManager()->getSendQueueSize(); }
    bool logged(const std::string& text) {
        for (const auto& l : logLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    FakeLogic logic;
    world::PlayerManager players;
    std::unique_ptr<GameServer, void (*)(GameServer*)> server{new GameServer(), [](GameServer* s) { s->release(); }};
};

} // namespace

TEST_F(GameServerTest, IdentityAndReferenceCountAreShared) {
    IBase* asServer = server->queryInterface(IID_IGameServer);
    ASSERT_NE(asServer, nullptr);
    EXPECT_EQ(server->queryInterface(IID_IGame), static_cast<IGame*>(server.get()));
    EXPECT_EQ(server->queryInterface(IID_IBase), static_cast<IGame*>(server.get()));
    EXPECT_EQ(server->queryInterface(4242), nullptr);
    asServer->addRef();
    EXPECT_EQ(server->getRef(), 2u);
    asServer->release();
    EXPECT_EQ(server->getRef(), 1u);
    // Shutting down twice: the second call does nothing.
    server->shutdown();
    server->shutdown();
}

// Shutting down removes every player, also those without a connection (bots), through the
// server's own destroyPlayer.
TEST_F(GameServerTest, ShutdownDestroysPlayersWithoutAConnection) {
    auto* bot = new kzrtest::FakePlayer(7, "bot");
    bot->ai = true;
    players.addPlayer(bot);
    kelo::ruv::WeakPtr<world::IPlayer> watch = bot->getWeakPtr();
    server->shutdown();
    EXPECT_TRUE(players.getPlayers().empty());
    EXPECT_EQ(watch.get(), nullptr); // released by destroyPlayer
}

TEST_F(GameServerTest, TicksAreCutCountedAndSimulated) {
    struct Case {
        int ticks;
        float dt;
        int frames, dropped, overshot;
    };
    const Case cases[] = {
        {40, 1.0f / 30, 1, 1, 0},   // over 10: one tick, a dropped frame
        {3, 1.0f / 30, 3, 0, 2},    // overshot by two
        {10, 1.0f / 30, 10, 0, 9},  // the largest count that runs
        {0, 1.0f / 30, 0, 0, 0},    // nothing to simulate
        {5, -1.0f, 0, 0, 0},        // the pump-only form
        {5, std::nanf(""), 0, 0, 0}, // a broken time is pumped, not simulated
        {-7, 1.0f / 30, 0, 0, 0},
        {2000000000, 1.0f / 30, 1, 1, 0},
    };
    for (const Case& k : cases) {
        server.reset(new GameServer());
        EXPECT_TRUE(server->update(k.ticks, k.dt));
        EXPECT_EQ(server->getSimulationFrame(), k.frames) << k.ticks;
        EXPECT_EQ(server->getNumDroppedFrames(), k.dropped) << k.ticks;
        EXPECT_EQ(server->getNumOvershotFrames(), k.overshot) << k.ticks;
    }
}

TEST_F(GameServerTest, EventsReachConnectionsByStageAndPreGameHoldsBackThree) {
    for (int stage = 0; stage <= 4; ++stage) add(stage + 1, stage);
    auto counts = [&] {
        std::vector<std::size_t> v;
        for (int id = 1; id <= 5; ++id) v.push_back(queued(id));
        return v;
    };
    server->sendGameEventToAll(new TypedEvent(30));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1, 1, 1, 1}));
    server->sendGameEventToAllConnected(new TypedEvent(30));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 2, 2, 2}));
    server->sendGameEventToAllPlaying(new TypedEvent(30));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 2, 3, 3}));
    server->sendGameEventIfPlaying(3, new TypedEvent(30)); // stage 2: dropped
    server->sendGameEventIfPlaying(4, new TypedEvent(30)); // stage 3: queued
    server->sendGameEventIfConnected(1, new TypedEvent(30));
    server->sendGameEvent(99, new TypedEvent(30));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 2, 4, 3}));

    logic.status = GSPreGame;
    for (unsigned int type : {7u, 9u, 10u}) server->sendGameEventToAll(new TypedEvent(type));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 2, 4, 3}));
    logic.status = GSPlaying;
    server->sendGameEventToAll(new TypedEvent(9));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{2, 3, 3, 5, 4}));

    // Data blocks: a new connection gets one only without the connected flag.
    EXPECT_FALSE(server->sendDataBlock(1, 3, "abc", 3, true));
    EXPECT_TRUE(server->sendDataBlock(1, 3, "abc", 3, false));
    EXPECT_FALSE(server->sendDataBlock(7, 3, "abc", 3, false));
}

TEST_F(GameServerTest, ConnectionsAndTypes) {
    add(1, 0);
    EXPECT_EQ(server->getConnection(257), server->getConnection(1));
    struct Case {
        int type;
        bool ok;
        int rate, size;
    };
    // A LAN server allows every type; 6 and above and negative ones are refused.
    for (const Case& k : {Case{5, true, 20, 640}, Case{2, true, 10, 350}, Case{6, false, 10, 350},
                          Case{-1, false, 10, 350}, Case{0, true, 4, 260}}) {
        EXPECT_EQ(server->setConnectionTypeChecked(1, k.type), k.ok) << k.type;
        EXPECT_EQ(server->getClient(1)->getUpdateRate(), k.rate) << k.type;
        EXPECT_EQ(server->getClient(1)->getPacketSize(), k.size) << k.type;
    }
    EXPECT_FALSE(server->setConnectionTypeChecked(2, 3));
}

TEST_F(GameServerTest, ChallengeResponsesBookTheVersionReasonOnce) {
    add(1, 0);
    add(2, 0);
    add(3, 0);
    ChallengeResponseEvent older, newer, high, equal;
    older.m_networkVersion = static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()) - 1;
    newer.m_networkVersion = static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()) + 1;
    high.m_networkVersion = 0x80000000u; // unsigned: newer
    equal.m_networkVersion = static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber());
    server->challengeResponse(1, &older);
    server->challengeResponse(2, &high);
    server->challengeResponse(3, &equal);
    // Only the first answer counts.
    server->challengeResponse(1, &equal);
    server->challengeResponse(3, &newer);
    const auto& pending = server->getPendingDisconnects();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending.at(1).reason, 23u);
    EXPECT_EQ(pending.at(2).reason, 24u);
    EXPECT_EQ(server->getClient(3)->acceptCount, 1);

    // A kick of a booked connection keeps the later reason; unknown ids are ignored.
    server->kickPlayer(1, 21, "");
    server->kickPlayer(77, 21, "");
    EXPECT_EQ(pending.at(1).reason, 21u);
    EXPECT_EQ(pending.count(77), 0u);
    EXPECT_EQ(server->consoleKickPlayer("nobody"), "Player not found.");
}

TEST_F(GameServerTest, LoadingStagesRefuseWhatComesOutOfOrder) {
    GameServerConnection* c = add(1, 0);
    ClientInfo info;
    // Client info before acceptance does nothing.
    server->handleClientInfo(1, &info);
    EXPECT_EQ(c->getConnectionState(), 0);
    c->acceptCount = 1;
    server->handleClientInfo(1, &info);
    EXPECT_EQ(c->getConnectionState(), 1);
    EXPECT_EQ(c->pendingLoads, 0) << "no level: no map to load";

    // A load-complete without a pending load is logged and ignored.
    server->clientLoadComplete(1);
    EXPECT_TRUE(logged("Mismatching load/unload"));
    EXPECT_EQ(c->getConnectionState(), 1);

    // Two map sends need two reports.
    server->clientLoadLevel(1);
    server->clientLoadLevel(-1);
    EXPECT_EQ(c->pendingLoads, 2);
    server->clientLoadComplete(1);
    EXPECT_EQ(c->getConnectionState(), 1);
    server->clientLoadComplete(1);
    EXPECT_EQ(c->getConnectionState(), 2);
    // A second client info is ignored: it would start the loading again.
    server->handleClientInfo(1, &info);
    EXPECT_EQ(c->getConnectionState(), 2);

    // Database complete counts only in stage 3.
    server->clientSendDatabaseComplete(1);
    EXPECT_EQ(c->getConnectionState(), 2);
    server->clientSendDatabase(1);
    EXPECT_EQ(c->getConnectionState(), 3);
    const std::size_t before = queued(1);
    server->clientSendDatabaseComplete(1);
    EXPECT_EQ(c->getConnectionState(), 4);
    EXPECT_EQ(queued(1), before + 2) << "start of the simulation and the game status";
    EXPECT_TRUE(server->isClientReady(1));
}

TEST_F(GameServerTest, ContentChecksAgainstTheFingerprints) {
    // Without fingerprint files there is no content checking and no report counts.
    EXPECT_FALSE(server->loadFingerprints());
    unsigned char zero[16] = {};
    GameServerConnection* c = add(1, 2);
    server->onContentCheckEvent(1, zero, zero, zero);
    EXPECT_TRUE(server->getPendingDisconnects().empty());
    EXPECT_FALSE(c->getContentValid());
}

TEST_F(GameServerTest, ContentReportsAreCheckedForTheLevelAndOrdinal) {
    kzrtest::ScratchFileManager files;
    const std::string a(32, 'a'), b(32, 'b'), c(32, 'c');
    // The second ordinal-3 pair wins; the last record lacks its digest.
    writeDiskFile("std_archive.md5", "3 " + c + "\n3 " + a + "\n4 " + a + "\n5\n");
    writeDiskFile("levels.md5", "testmap 3 " + b + "\nTestMap 3 " + c + "\ntestmap 4\n");
    ASSERT_TRUE(server->loadFingerprints());
    EXPECT_EQ(server->getArchiveHashes().at(3), a);
    EXPECT_EQ(server->getArchiveHashes().count(5), 0u);
    EXPECT_EQ(server->getLevelHashes().at("testmap").count(4), 0u);
    EXPECT_EQ(server->getLevelHashes().at("TestMap").at(3), c);

    unsigned char misc[16], digA[16], digB[16], digC[16];
    std::memset(digA, 0xAA, 16);
    std::memset(digB, 0xBB, 16);
    std::memset(digC, 0xCC, 16);
    std::memset(misc, 0x11, 16);
    server->setMiscHash(io::hash_to_string(misc));
    server->enableContentChecking(true);
    struct Case {
        const char* map;
        int ordinal;
        const unsigned char* misc;
        const unsigned char* archive;
        const unsigned char* level;
        bool valid;
    };
    const Case cases[] = {
        {"testmap", 3, misc, digA, digB, true},
        {"testmap", 3, misc, digA, digC, false}, // level digest differs
        {"testmap", 3, misc, digC, digB, false}, // archive digest differs
        {"testmap", 3, digA, digA, digB, false}, // misc digest differs
        {"testmap", 4, misc, digA, digB, false}, // the level lacks the ordinal
        {"testmap", 7, misc, digA, digB, false}, // the archive table lacks it
        {"other", 4, misc, digC, digC, true},    // an unlisted level: archive table and misc decide
    };
    int id = 1;
    for (const Case& k : cases) {
        GameServerConnection* conn = add(id, 2);
        server->getMapInfo().setMapName(k.map);
        server->getMapInfo().setChallengeOrdinal(k.ordinal);
        server->onContentCheckEvent(id, k.misc, k.archive, k.level);
        EXPECT_EQ(conn->getContentValid(), k.valid) << id;
        EXPECT_EQ(server->getPendingDisconnects().count(id), k.valid ? 0u : 1u) << id;
        if (!k.valid) {
            EXPECT_EQ(server->getPendingDisconnects().at(id).reason, 27u);
            EXPECT_TRUE(logged("vyr: kicking client " + std::to_string(id) + " for using modified data"));
        }
        ++id;
    }
    // Early reports and unknown connections are ignored.
    add(20, 1);
    server->onContentCheckEvent(20, digA, digA, digA);
    server->onContentCheckEvent(21, digA, digA, digA);
    EXPECT_EQ(server->getPendingDisconnects().count(20) + server->getPendingDisconnects().count(21), 0u);

    // A connection that never reported is refused when it has the world.
    GameServerConnection* silent = add(30, 3);
    server->clientSendDatabaseComplete(30);
    EXPECT_EQ(silent->getConnectionState(), 3);
    EXPECT_EQ(server->getPendingDisconnects().at(30).reason, 27u);
}

// The local player's inputs queued through the game interface feed one tick each, then the
// frame's end empties the queue.
TEST_F(GameServerTest, LocalInputsFeedTheLocalPlayerTickByTick) {
    ActionBuffer buffer;
    InputPlayer local(2, "local");
    local.actionBuffer = &buffer;
    players.addPlayer(&local);
    players.setLocalHumanPlayer(&local);
    io::PlayerInput a, b;
    a.setInputIsMapped(io::PIYaw, true);
    a.setInput(io::PIYaw, 0.5f);
    b.setInputIsMapped(io::PIPitch, true);
    b.setInput(io::PIPitch, -1.0f);
    IGame* game = server.get();
    game->addPlayerInput(a);
    game->addPlayerInput(b);
    server->processLocalPlayersInputs(3);
    ASSERT_EQ(buffer.m_actions.size(), 3u);
    PlayerAction expected[3];
    expected[0].set(a);
    expected[1].set(b);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, std::memcmp(buffer.m_actions[i].axes, expected[i].axes, sizeof expected[i].axes)) << i;
    server->clearPlayerActions();
    EXPECT_TRUE(server->getLocalInputs().empty());
    players.removePlayer(&local);
}

TEST_F(GameServerTest, InputsRepeatForThirtyTicksThenStop) {
    ActionBuffer buffer;
    InputPlayer p(1, "p");
    p.remote = true;
    p.actionBuffer = &buffer;
    players.addPlayer(&p);
    add(1, 4)->setPlayer(&p);
    PlayerAction moving;
    moving.axes[0] = 1000;
    moving.index = 41;
    buffer.pushBack(moving);

    server->update(1, 1.0f / 30);
    EXPECT_EQ(server->getCurrentInputIndex(), 41);
    EXPECT_EQ(static_cast<IGame*>(server.get())->getCurrentInputIndex(), 41);
    for (int i = 0; i < 35; ++i) server->update(1, 1.0f / 30);
    EXPECT_EQ(server->getCurrentInputIndex(), 42) << "a repeated input: last index + 1";
    ASSERT_EQ(p.applied.size(), 36u);
    for (std::size_t i = 0; i < 31; ++i) EXPECT_TRUE(p.applied[i]) << i;
    for (std::size_t i = 31; i < 36; ++i) EXPECT_FALSE(p.applied[i]) << i;

    // A player whose connection is still loading is not simulated.
    server->getClient(1)->setConnectionState(3);
    server->update(1, 1.0f / 30);
    EXPECT_EQ(p.applied.size(), 36u);

    // At most four actions stay buffered after a frame.
    for (int i = 0; i < 7; ++i) buffer.add(moving);
    server->update(0, 1.0f / 30);
    EXPECT_EQ(buffer.size(), 4);
    EXPECT_EQ(p.resets, 1);
    server->getClient(1)->setPlayer(nullptr);
    players.removePlayer(&p);
}

TEST_F(GameServerTest, CollisionDumpLastsOneTick) {
    int* dump = Vars::getInt("coll-dump-all-tests", 0);
    Vars::setValue("coll-dump-all-tests", "1");
    ASSERT_EQ(*dump, 1);
    server->update(1, 1.0f / 30);
    EXPECT_EQ(*dump, 0);
}

// The physics services of one tick, recording the order of their calls.
class StepLog {
public:
    std::vector<std::string> calls;
};
class StepNodes : public world::IPhysicsNodeManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit StepNodes(StepLog& log) : m_log(log) {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    world::PhysicsNodeList& getPhysicsNodeList() override { return m_list; }
    void addPhysicsNode(world::IPhysicsNode*) override {}
    void removePhysicsNode(world::IPhysicsNode*) override {}
    void update(float, int, world::IPhysicsNode*) override { m_log.calls.push_back("nodes"); }
    void postFrameUpdate() override { m_log.calls.push_back("post"); }
    std::string listProperties() override { return {}; }
    int getUpdateCount() override { return 0; }

private:
    StepLog& m_log;
    world::PhysicsNodeList m_list;
};
class StepResponses : public world::IResponsePhysicsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit StepResponses(StepLog& log) : m_log(log) {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void addObject(world::IObject*) override {}
    void removeObject(world::IObject*) override {}
    void update(float, world::IObject*) override { m_log.calls.push_back("responses"); }
    void reset() override {}
    void resetCachedCollisionObjects() override { m_log.calls.push_back("uncache"); }
    void startFrame() override {}
    void stopFrame() override {}

private:
    StepLog& m_log;
};
StepLog* g_stepLog = nullptr;
void stepVehiclePhysics(float, world::IObject*, bool) { g_stepLog->calls.push_back("vehicle-physics"); }
void stepVehicleCollision(float, world::IObject*, bool) { g_stepLog->calls.push_back("vehicle-collision"); }
void stepVehicleHandle(float, world::IObject*, unsigned int, bool) { g_stepLog->calls.push_back("vehicle-handle"); }

TEST_F(GameServerTest, SimulationStepsRunInOrderAndStandStillWhilePaused) {
    StepLog log;
    StepNodes nodes(log);
    StepResponses responses(log);
    world::physicsNodeManager = &nodes;
    world::responsePhysicsManager = &responses;
    g_stepLog = &log;
    world::performHandleUpdate = &stepVehicleHandle;
    world::performMobilePhysicsUpdate = &stepVehiclePhysics;
    world::performMobileCollisionUpdate = &stepVehicleCollision;
    InputPlayer p(3, "walker");
    p.setVehicle(reinterpret_cast<world::IObject*>(&log), 0); // only handed to the hooks
    players.addPlayer(&p);

    struct Case {
        int status;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {GSPlaying,
         {"vehicle-handle", "vehicle-physics", "nodes", "uncache", "responses", "uncache", "vehicle-collision", "post"}},
        // Before the round a human player's input is not applied (no handle step), yet its
        // frame counts as simulated, so its vehicle still moves and collides.
        {GSPreGame, {"vehicle-physics", "nodes", "uncache", "responses", "uncache", "vehicle-collision", "post"}},
        {GSPaused, {}},
    };
    for (const Case& c : cases) {
        logic.status = c.status;
        log.calls.clear();
        server->update(1, 1.0f / 30);
        EXPECT_EQ(log.calls, c.calls) << c.status;
        // The collision pass clears the mark of every player it stepped.
        EXPECT_EQ(p.getHasSimulatedFrame(), c.status == GSPaused) << c.status;
    }

    players.removePlayer(&p);
    world::performHandleUpdate = nullptr;
    world::performMobilePhysicsUpdate = nullptr;
    world::performMobileCollisionUpdate = nullptr;
    world::physicsNodeManager = nullptr;
    world::responsePhysicsManager = nullptr;
    g_stepLog = nullptr;
}

TEST_F(GameServerTest, CountsLeaveOutTheDemoConnection) {
    add(1, 4);
    add(2, 1);
    add(3, 0);
    ASSERT_TRUE(server->onNewConnection(DemoConnectionId));
    GameServerConnection* demo = server->getClient(DemoConnectionId);
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->getIsRecordingConnection());
    EXPECT_EQ(std::string(demo->getChallenge(), 10), "DEMORECORD");
    EXPECT_EQ(demo->acceptCount, 1);
    demo->setConnectionState(4);
    EXPECT_EQ(server->getNumberOfConnectedClients(), 1);
    EXPECT_EQ(server->getNumberOfConnectingClients(), 2);
}

TEST_F(GameServerTest, DemoAddresses) {
    EXPECT_EQ(GameServer::demoAddress("http://h/demos/{file}?x=1", "auto_1.kzrdemo"), "http://h/demos/auto_1.kzrdemo?x=1");
    EXPECT_EQ(GameServer::demoAddress("http://h/", "a.kzrdemo"), "http://h/a.kzrdemo");
    EXPECT_EQ(GameServer::demoAddress("{file}{file}", "a"), "a{file}");
}

} // namespace gameservertest
