// The "admin" commands: their registration, the map rotation on the server's game logic,
// kicks, bans and the player list through a game server, and what a missing target or an
// unsafe text makes of them.
#include <memory>

#include "CommandTestSupport.h"
#include "Game/Common/GameEventManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameLogic/AdminCommands.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Python/ScriptEvent.h"
#include "GameLogicFixture.h"
#include "support/FakePlayer.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

namespace gamelogictest {
namespace {

TEST(AdminCommandTable, RegistersFifteenEndUserCommands) {
    EXPECT_EQ(describeCommands(adminCommandTable()),
              "admin.runNextLevel 0/1/0 0-0 void()\n"
              "admin.currentLevel 0/1/0 0-0 int()\n"
              "admin.nextLevel 1/1/0 0-1 int(int)\n"
              "admin.restartMap 0/1/0 0-0 void()\n"
              "admin.banPlayer 0/1/0 1-2 std::string(std::string,std::string)\n"
              "admin.banPlayerKey 0/1/0 1-2 std::string(std::string,std::string)\n"
              "admin.addAddressToBanList 0/1/0 1-2 void(std::string,std::string)\n"
              "admin.addKeyToBanList 0/1/0 1-2 void(std::string,std::string)\n"
              "admin.removeAddressFromBanList 0/1/0 1-1 void(std::string)\n"
              "admin.removeKeyFromBanList 0/1/0 1-1 void(std::string)\n"
              "admin.clearBanList 0/1/0 0-0 void()\n"
              "admin.listBannedAddresses 0/1/0 0-0 std::string()\n"
              "admin.listBannedKeys 0/1/0 0-0 std::string()\n"
              "admin.kickPlayer 0/1/0 1-1 std::string(std::string)\n"
              "admin.listPlayers 0/1/0 0-0 std::string()\n");
}

// ---- Map rotation on the server game logic ----

class AdminMapCommands : public GameLogicFixture {
protected:
    AdminMapCommands() {
        settings->boolSet("GSIsServer", true);
        adminCommandTable().registerObjects();
        MapList* list = MapList::instance();
        for (int i = 0; i < 3; ++i) list->appendEntry("map" + std::to_string(i), "gpm_cq", 0, true);
    }
    ~AdminMapCommands() override { adminCommandTable().unregisterObjects(); }
    ScriptConsole run;
};

TEST_F(AdminMapCommands, NextLevelIsTakenModuloTheMapCount) {
    logic->setNextLevel(2);
    logic->loadNextLevel();
    EXPECT_EQ(run("admin.currentLevel"), "2");
    EXPECT_EQ(run("admin.nextLevel"), "0");
    EXPECT_EQ(run("admin.nextLevel 7"), "");
    EXPECT_EQ(run("ADMIN.getNextLevel"), "1");
    run("admin.setNextLevel -1"); // withdraws the request
    EXPECT_EQ(run("admin.nextLevel"), "0");
    EXPECT_EQ(run("admin.nextLevel x"), ""); // unreadable: nothing stored
    EXPECT_EQ(run("admin.nextLevel"), "0");
    EXPECT_EQ(run("admin.nextLevel 99999999999"), "");
    EXPECT_EQ(run("admin.nextLevel"), "0");

    while (MapList::instance()->getMapCount() > 0) MapList::instance()->removeEntry(0, true);
    EXPECT_EQ(run("admin.nextLevel"), "-1"); // no maps: answered, not failed
}

TEST_F(AdminMapCommands, RunNextLevelEndsTheRoundAndRestartMapBeginsItAgain) {
    human(1);
    loaded();
    ticks(2);
    EXPECT_EQ(run("admin.runNextLevel"), "");
    EXPECT_EQ(logic->getGameStatus(), GSEndGame);
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 1);
    run("admin.runNextLevel"); // already ending: announced, not ended twice
    EXPECT_EQ(scriptCount(python::SETimeLimitReached), 2);
    EXPECT_EQ(run("admin.restartMap"), "");
    EXPECT_EQ(logic->getGameStatus(), GSPreGame);
    EXPECT_EQ(logic->getBeginRoundState(), 0);
}

TEST_F(AdminMapCommands, NotFoundOffTheServerOrWithoutItsGameLogic) {
    settings->boolSet("GSIsServer", false);
    for (const char* line : {"admin.runNextLevel", "admin.currentLevel", "admin.nextLevel", "admin.restartMap"})
        EXPECT_EQ(run(line), "Unknown object or method!") << line;
    settings->boolSet("GSIsServer", true);
    gameLogic = nullptr;
    EXPECT_EQ(run("admin.nextLevel"), "Unknown object or method!");
    gameLogic = logic;
    EXPECT_EQ(run("admin.currentLevel 1"), "Too many arguments, the max no of arguments is 0!");
}

// ---- Kicks, bans and the player list through a game server ----

// The transport's address of connection 3 is known; the others have none.
class AdminTestServer : public GameServer {
public:
    bool getConnectionIpAndPort(int id, std::string& out) override {
        out = id == 3 ? "10.9.9.9:2000" : "";
        return id == 3;
    }
};

class AdminServerCommands : public ::testing::Test {
protected:
    AdminServerCommands() {
        registerGameEvents();
        keptPlayers = playerManager;
        playerManager = &players;
        keptGame = game;
        game = server.get();
        adminCommandTable().registerObjects();
        remote = new kzrtest::FakePlayer(3, "Remote");
        remote->connected = true;
        remote->remote = true;
        players.addPlayer(remote);
        server->insertConnection(3, new GameServerConnection());
        bot = new kzrtest::FakePlayer(0, "Bot");
        bot->ai = true;
        players.addPlayer(bot);
    }
    ~AdminServerCommands() override {
        adminCommandTable().unregisterObjects();
        delete banList;
        banList = nullptr;
        game = keptGame;
        server.reset();
        for (kzrtest::FakePlayer* p : {remote, bot}) {
            players.removePlayer(p);
            p->release();
        }
        playerManager = keptPlayers;
    }

    kzrtest::ScratchFileManager files;
    world::PlayerManager players;
    world::IPlayerManager* keptPlayers = nullptr;
    IGame* keptGame = nullptr;
    std::unique_ptr<AdminTestServer, void (*)(AdminTestServer*)> server{new AdminTestServer(),
                                                                        [](AdminTestServer* s) { s->release(); }};
    kzrtest::FakePlayer* remote = nullptr;
    kzrtest::FakePlayer* bot = nullptr;
    ScriptConsole run;
};

TEST_F(AdminServerCommands, KicksAndListsPlayers) {
    EXPECT_EQ(run("admin.listPlayers"), "Id:  3 - Remote is remote ip: 10.9.9.9:2000\nId:  0 - Bot is local. is an AI bot.");
    EXPECT_EQ(run("admin.kickPlayer nobody"), "Player not found.");
    EXPECT_EQ(run("admin.kickPlayer \"\""), "Player not found."); // an empty text is no id 0
    EXPECT_EQ(run("admin.kickPlayer " + std::string(1000, '3')), "Player not found.");
    EXPECT_EQ(run("admin.kickPlayer " + std::string(1000, 'r')), "Player not found.");
    EXPECT_TRUE(server->getPendingDisconnects().empty());
    EXPECT_EQ(run("admin.kickPlayer remote"), "");
    ASSERT_EQ(server->getPendingDisconnects().count(3), 1u);
    EXPECT_EQ(server->getPendingDisconnects().at(3).reason, 21u);
}

TEST_F(AdminServerCommands, BanListThroughTheCommands) {
    EXPECT_EQ(run("admin.banPlayer nobody"), "Player not found.");
    EXPECT_EQ(run("admin.banPlayer 3 perm"), ""); // by id: no player is named 3
    EXPECT_EQ(server->getPendingDisconnects().at(3).reason, 21u);
    run("admin.addAddressToBanList 10.0.0.1 PERM");
    run("admin.addKeyToBanList 00ff -5"); // refused time: nothing added
    run("admin.addKeyToBanList 00ee");
    EXPECT_EQ(run("admin.listBannedAddresses"), "IP: 10.0.0.1 Perm\nIP: 10.9.9.9 Perm");
    EXPECT_EQ(run("admin.listBannedKeys"), "Key: 00ee Perm");
    EXPECT_EQ(kzrtest::readDiskFile("settings/banlist.con"),
              "admin.addAddressToBanList 10.0.0.1 Perm\n"
              "admin.addAddressToBanList 10.9.9.9 Perm\n"
              "admin.addKeyToBanList 00ee Perm\n");
    run("admin.removeAddressFromBanList 10.0.0.1");
    run("admin.removeKeyFromBanList 00EE"); // byte for byte: stays
    EXPECT_EQ(run("admin.listBannedAddresses"), "IP: 10.9.9.9 Perm");
    EXPECT_EQ(run("admin.listBannedKeys"), "Key: 00ee Perm");
    run("admin.clearBanList");
    EXPECT_EQ(run("admin.listBannedAddresses") + run("admin.listBannedKeys"), "");
    EXPECT_EQ(kzrtest::readDiskFile("settings/banlist.con"), "");
}

// Texts that would add lines, redirect or split a line of the ban file when it runs again
// are refused and logged; the file keeps one line per ban.
TEST_F(AdminServerCommands, TextsThatWouldChangeTheBanFileAreRefused) {
    kzrtest::LogCapture log;
    const std::string unsafe[] = {"ab;admin.clearBanList", "ab>out.txt", "\"ab\"", std::string("ab\x01", 3)};
    for (const std::string& key : unsafe) {
        std::string words[] = {key};
        mainConsoleObjects->getConsoleObject("admin", "addKeyToBanList")->execute(words, 1);
    }
    std::string words[] = {"00aa", "60;x"};
    mainConsoleObjects->getConsoleObject("admin", "addKeyToBanList")->execute(words, 2);
    EXPECT_EQ(run("admin.listBannedKeys"), "");
    EXPECT_EQ(log.count("ban refused"), 5);
    EXPECT_EQ(kzrtest::readDiskFile("settings/banlist.con"), "");
}

TEST_F(AdminServerCommands, NotFoundWithoutAGameServer) {
    game = nullptr;
    for (const char* line : {"admin.kickPlayer 3", "admin.listPlayers", "admin.listBannedKeys", "admin.clearBanList"})
        EXPECT_EQ(run(line), "Unknown object or method!") << line;
    EXPECT_EQ(banList, nullptr);
}

} // namespace
} // namespace gamelogictest
