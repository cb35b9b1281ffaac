// What the game server wires together: how the running server appears to the server
// browser's query cache and to the status screen (what each reads of the game, its
// connections, the game logic and the map list, and without them), and the squad manager
// that the first level load makes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "support/FakeGameLogic.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Main/ServerStatusSource.h"
#include "Game/MatchMaking/Server/IServerQueryCache.h"
#include "Game/MatchMaking/Server/MatchMakingServer.h"
#include "Game/MatchMaking/Server/ServerQuerySource.h"
#include "Game/Python/ClientCommandBridge.h"
#include "Game/Persistence/ModInfo.h"
#include "Game/StandIn/SquadManagerStandIn.h"
#include "Game/Utility/BuildNrUtil.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"
#include "support/ClassRegistry.h"
#include "support/ScratchFiles.h"

namespace runningsourcestest {

using namespace kelo::ruv;

namespace {

class SourcesLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return GSPreGame; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    unsigned int getNextStateChangeAtTick() const override { return 900; }
    int getCurrentLevel() const override { return 1; }
    int getRoundsPlayed() const override { return 2; }
    const std::string& getTeamName(int team) const override {
        static const std::string north = "North", south = "South";
        return team == 1 ? north : south;
    }
};

// Map-list entries are checked against the mod's levels: "first" and "second" exist.
class RunningServerSources : public ::testing::Test {
protected:
    RunningServerSources()
        : registry({{CID_ModInfo, ModInfoClassName, &ModInfo::create}}), previousSettings(kelo::ruv::settings) {
        kelo::ruv::settings = &repo;
        repo.stringSet("GSModDirectory", "mods/kzr");
        for (const std::string level : {"first", "second"}) {
            std::string dir;
            for (const std::string& part :
                 {std::string("mods"), std::string("/kzr"), std::string("/levels"), "/" + level, std::string("/info")}) {
                dir += part;
                mkdir(dir.c_str(), 0755);
            }
            std::ofstream(dir + "/" + level + ".desc")
                << "<map><modes><mode type=\"gpm_cq\"/><mode type=\"gpm_coop\"/></modes></map>";
        }
    }
    ~RunningServerSources() override { kelo::ruv::settings = previousSettings; }
    void SetUp() override {
        svSettings = ServerSettings::instance();
        savedName = svSettings->serverName;
        savedPort = svSettings->serverPort;
        savedMaxPlayers = svSettings->maxPlayers;
        svSettings->serverName = "Sources";
        svSettings->serverPort = 17777;
        svSettings->maxPlayers = 20;
        MapList::instance()->clear(true);
        ASSERT_TRUE(MapList::instance()->appendEntry("first", "gpm_cq", 16, true));
        ASSERT_TRUE(MapList::instance()->appendEntry("second", "gpm_coop", 32, true));
    }
    void TearDown() override {
        game = nullptr;
        gameLogic = nullptr;
        server.reset();
        MapList::instance()->clear(true);
        svSettings->serverName = savedName;
        svSettings->serverPort = savedPort;
        svSettings->maxPlayers = savedMaxPlayers;
    }
    // A game server hosting "second" with a client in the game, one loading and the
    // server's own demo connection.
    void host() {
        server.reset(new GameServer());
        server->getMapInfo().setMapName("second");
        server->getMapInfo().setGameMode("gpm_coop");
        server->setCurrentMapSize(32);
        server->enableContentChecking(true);
        for (auto [id, stage] : {std::pair{1, 4}, std::pair{2, 1}, std::pair{DemoConnectionId, 4}}) {
            auto* c = new GameServerConnection(id == DemoConnectionId ? CDMRecording : CDMLive);
            server->insertConnection(id, c);
            c->setConnectionState(stage);
        }
        game = server.get();
        gameLogic = &logic;
    }

    kzrtest::ScratchFileManager files;
    kzrtest::ScopedClassRegistry registry;
    SettingsRepostitory repo;
    ISettingsRepostitory* previousSettings;
    ServerSettings* svSettings = nullptr;
    std::string savedName;
    int savedPort = 0;
    int savedMaxPlayers = 0;
    SourcesLogic logic;
    std::unique_ptr<GameServer, void (*)(GameServer*)> server{nullptr, [](GameServer* s) { s->release(); }};
};

} // namespace

TEST_F(RunningServerSources, QueryValuesComeFromTheGameItsConnectionsAndTheRules) {
    ServerQuerySource source;
    ServerQueryValues v;
    source.readServerValues(v);
    EXPECT_EQ(v.serverName, "Sources");
    EXPECT_EQ(v.mapName, "");
    EXPECT_EQ(v.connectedClients, 0);
    EXPECT_EQ(v.gamePort, 17777);
    EXPECT_FALSE(v.contentChecking);
    EXPECT_FALSE(source.hasGameLogic());
    EXPECT_EQ(source.getTeamName(1), "");

    host();
    source.readServerValues(v);
    EXPECT_EQ(v.mapName, "second");
    EXPECT_EQ(v.gameMode, "gpm_coop");
    EXPECT_EQ(v.mapSize, 32);
    EXPECT_EQ(v.maxPlayers, 20);
    // Connected and connecting clients; the demo connection is none.
    EXPECT_EQ(v.connectedClients, 2);
    EXPECT_TRUE(v.contentChecking);
    // No port is open yet: the setting's.
    EXPECT_EQ(v.gamePort, 17777);
    EXPECT_EQ(v.team1Name, "North");
    EXPECT_EQ(v.team2Name, "South");
    EXPECT_TRUE(source.hasGameLogic());
    EXPECT_EQ(source.getGameStatus(), GSPreGame);
}

TEST_F(RunningServerSources, StatusShowsAGameOnlyWithRulesAndAGameServer) {
    ServerStatusSource source;
    StatusValues v;
    source.read(v);
    EXPECT_FALSE(v.game);
    EXPECT_EQ(v.serverName, "Sources");
    EXPECT_EQ(v.maxPlayers, 20);

    host();
    gameLogic = nullptr;
    source.read(v);
    EXPECT_FALSE(v.game);

    gameLogic = &logic;
    source.read(v);
    ASSERT_TRUE(v.game);
    EXPECT_EQ(v.connectedClients, 1);
    EXPECT_EQ(v.connectingClients, 1);
    EXPECT_FALSE(v.hasNetServer);
    EXPECT_EQ(v.port, 0);
    EXPECT_EQ(v.mapSize, 32);
    EXPECT_EQ(v.gameStatus, GSPreGame);
    EXPECT_EQ(v.nextStateChangeTick, 900u);
    EXPECT_EQ(v.roundsPlayed, 2);
    // The map-list entry at the rules' current level.
    ASSERT_TRUE(v.hasMapEntry);
    EXPECT_EQ(v.mapName, "second");
    EXPECT_EQ(v.mapGameMode, "gpm_coop");

    MapList::instance()->clear(true);
    source.read(v);
    EXPECT_FALSE(v.hasMapEntry);
}

// init starts the server-browser front, which every frame drives and every 30th refreshes
// from the running server, and hands the clients' script commands to the script host;
// shutdown takes both back.
TEST_F(RunningServerSources, InitStartsTheFrontAndTheScriptBridgeShutdownTakesThemBack) {
    const int savedQueryPort = svSettings->gameSpyPort;
    const std::string savedInterface = svSettings->interfaceIP;
    svSettings->gameSpyPort = 0;
    svSettings->interfaceIP = "127.0.0.1";
    host();
    ASSERT_TRUE(server->init());
    ASSERT_NE(server->getMatchMakingServer(), nullptr);
    EXPECT_EQ(server->getMatchMakingServer()->impl().backends.size(), 1u);
    EXPECT_EQ(gameEventScriptHost, python::clientCommandBridge());
    for (int frame = 0; frame < 30; ++frame) server->update(1, 1.0f / 30.0f);
    EXPECT_STREQ(serverQueryCache->getServerKey(SQK_MapName), "second");
    EXPECT_STREQ(serverQueryCache->getServerKey(SQK_NumClients), "2");
    server->shutdown();
    EXPECT_EQ(server->getMatchMakingServer(), nullptr);
    EXPECT_EQ(gameEventScriptHost, nullptr);
    svSettings->gameSpyPort = savedQueryPort;
    svSettings->interfaceIP = savedInterface;
}

TEST(GameServerWiring, FirstLevelLoadMakesTheSquadManagerWhichShutdownReleases) {
    std::vector<ClassRegInfo> classes;
    getSquadManagerClass(classes);
    kzrtest::ScopedClassRegistry squadRegistry(classes);
    auto* server = new GameServer();
    EXPECT_EQ(server->getSquadManager(), nullptr);
    ASSERT_TRUE(server->loadPath("anywhere"));
    ISquadManager* squads = server->getSquadManager();
    ASSERT_NE(squads, nullptr);
    // No squads exist yet: none is found and no change is taken.
    EXPECT_EQ(squads->getSquadInfo(1, 1), nullptr);
    EXPECT_FALSE(squads->addToSquad(1, 1, 3));
    EXPECT_EQ(squads->popNextCommanderApplicant(1), -1);
    // The next level keeps it.
    ASSERT_TRUE(server->loadPath("elsewhere"));
    EXPECT_EQ(server->getSquadManager(), squads);
    server->shutdown();
    EXPECT_EQ(server->getSquadManager(), nullptr);
    server->release();
}

} // namespace runningsourcestest

namespace runningsourcestest {

// The start loads the current map-list entry; with no current entry (-1) nothing is loaded
// and the start succeeds, as with an entry of an empty name.
TEST_F(RunningServerSources, StartWithoutACurrentEntryLoadsNoLevel) {
    ASSERT_EQ(MapList::instance()->getCurrentMap(), -1);
    host();
    io::setSocketManager();
    EXPECT_TRUE(server->startServer("127.0.0.1", 0, 0));
    EXPECT_EQ(server->getMapInfo().getMapName(), "second") << "entry 0 (\"first\") is not loaded";
    ASSERT_NE(server->getNetServer(), nullptr);
    EXPECT_EQ(server->getNetServer()->getVersion(), static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()));
    server.reset();
    io::shutdownSocketManager();
}

} // namespace runningsourcestest

namespace controllablerulestest {

using namespace kelo::ruv;

// Soldiers wait "sv.manDownTime" once the game's rules are installed; the defaults wait 10 s.
TEST(GameControllableRules, ManDownWaitComesFromTheServerSettings) {
    ASSERT_NE(ServerSettings::instance(), nullptr);
    const float saved = ServerSettings::instance()->manDownTime;
    ServerSettings::instance()->manDownTime = 7.5f;
    world::setControllableRules(nullptr); // a game server started by another test installed them
    EXPECT_EQ(world::controllableRules().getManDownTime(), 10.0f);
    installControllableRules();
    EXPECT_EQ(world::controllableRules().getManDownTime(), 7.5f);
    world::setControllableRules(nullptr);
    ServerSettings::instance()->manDownTime = saved;
}

// A soldier's pick-up of the closest kit reaches the game logic once the game's rules are
// installed; without a game logic nothing happens.
TEST(GameControllableRules, ClosestKitPickUpGoesToTheGameLogic) {
    struct KitLogic : kzrtest::FakeGameLogicBase {
        int getGameStatus() const override { return 0; }
        int getBeginRoundState() const override { return 0; }
        bool reset() override { return true; }
        void pickUpClosestKit(world::IPlayer*, world::IObject*, float r) override { radii.push_back(r); }
        std::vector<float> radii;
    } logic;
    IGameLogic* saved = gameLogic;
    installControllableRules();
    gameLogic = nullptr;
    world::controllableRules().pickUpClosestKit(nullptr, nullptr, 3.0f);
    gameLogic = &logic;
    world::controllableRules().pickUpClosestKit(nullptr, nullptr, 10.0f);
    EXPECT_EQ(logic.radii, std::vector<float>{10.0f});
    gameLogic = saved;
    world::setControllableRules(nullptr);
}

} // namespace controllablerulestest
