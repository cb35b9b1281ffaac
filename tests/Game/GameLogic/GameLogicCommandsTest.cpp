// The game rules' console commands run as script lines through the interpreter: what they
// are registered as, when they are found, what they read and write on the server's game
// logic, the active player, the squad manager and the combat areas, and their answers.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/GameLogic/ICombatAreaManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Game/GameLogic/ModuleGameLogic.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleText.h"
#include "IO/Console/OldConsole.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "support/FakeGameLogic.h"
#include "support/LogCapture.h"

namespace gamelogictest {
namespace {

// Areas kept in creation order; names compared case-blind.
class CmdCombatAreas : public ICombatAreaManager {
public:
    CmdCombatAreas() { m_instance = this; }
    ~CmdCombatAreas() override { m_instance = nullptr; }
    void createCombatArea(const std::string& name) override {
        setActiveCombatArea(name);
        if (active) return;
        areas.push_back(std::make_unique<CombatArea>());
        areas.back()->name = name;
        active = areas.back().get();
    }
    void deleteActiveCombatArea() override {
        std::erase_if(areas, [this](const auto& a) { return a.get() == active; });
        active = nullptr;
    }
    void setActiveCombatArea(const std::string& name) override {
        active = nullptr;
        for (auto& a : areas)
            if (io::equalsNoCase(a->name, name)) {
                active = a.get();
                return;
            }
    }
    std::string getActiveCombatAreaName() const override { return active ? active->name : std::string(); }
    CombatArea* getActiveCombatArea() override { return active; }
    void setUse(bool on) override { use = on; }
    void addVehicleDamage(VehicleCategory c, float d) override { damageOf[c] = d; }
    void addVehicleTimer(VehicleCategory c, float s) override { timeOf[c] = s; }
    float getDamage(IObject*) const override { return damage; }
    void setDamage(float d) override { damage = d; }
    float getTimeAllowedOutside(IObject*) const override { return time; }
    void setTimeAllowedOutside(float s) override { time = s; }

    std::vector<std::unique_ptr<CombatArea>> areas;
    CombatArea* active = nullptr;
    bool use = false;
    float damage = 20.0f, time = 10.0f;
    std::map<int, float> damageOf, timeOf{{0, 10.0f}, {2, 10.0f}};
};

// A client's game logic: the rules do not run here.
class CmdClientLogic : public kzrtest::FakeGameLogicBase {
public:
    bool reset() override { return true; }
    int getGameStatus() const override { return 1; }
    int getBeginRoundState() const override { return 0; }
};

struct CmdSquads : ISquadManager {
    ISquad* getSquadInfo(int, int) override { return nullptr; }
    bool addToSquad(int, int, int) override { return false; }
    bool removeFromSquad(int, int, int, bool) override { return false; }
    bool setCommander(int, int) override { return false; }
    int popNextCommanderApplicant(int) override { return -1; }
    bool setSquadName(int, int, int, const std::string&, bool) override { return false; }
    float getFirstCommanderSelectDelay() const override { return first; }
    void setFirstCommanderSelectDelay(float s) override { first = s; }
    float first = 15.0f;
};
struct CmdSquadServer : RecordingServer {
    ISquadManager* getSquadManager() override { return &squads; }
    CmdSquads squads;
};

// Keeps the script commands sent to a connection.
struct CmdEventServer : RecordingServer {
    void sendGameEvent(unsigned int to, GameEvent* e) override {
        if (auto* p = dynamic_cast<PythonCommandEvent*>(e))
            commands.push_back({static_cast<int>(to), p->m_command, p->m_player, p->m_arguments[0], p->m_arguments[3]});
        e->release();
    }
    struct Command {
        int to, command, player, a, d;
    };
    std::vector<Command> commands;
};

// Records what the voice scripts give.
struct CmdVoices : IVoiceMessages {
    bool namesToIds(int*, int*, int*, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    int getDefaultFilter() override { return 0; }
    int playRadioMessage(int, int, int, int) override { return -1; }
    int playSoldierVO(int, int, int, const float (&)[3], world::IObject*) override { return -1; }
    std::string getSpeech(int) override { return {}; }
    int addRadioVoice(const std::string& voice, const std::string& sound, const std::string& speech,
                      const std::string& second, int flag) override {
        calls.push_back(voice + "|" + sound + "|" + speech + "|" + second + "|" + std::to_string(flag));
        return 7;
    }
    std::vector<std::string> calls;
};

class GameLogicCommands : public GameLogicFixture {
protected:
    GameLogicCommands() {
        m_settings->boolSet("GSIsServer", true);
        gameLogicCommandTable().registerObjects();
    }
    ~GameLogicCommands() override {
        gameLogicCommandTable().unregisterObjects();
        voiceMessages = nullptr;
    }
    // One script line as an administrator runs it: its result text, or the console's refusal.
    std::string line(const std::string& text) {
        std::string result;
        console.handleCommand(text, result, endUserAccess | fullAccess);
        return result;
    }

    io::OldConsole console;
};

constexpr const char* unknown = "Unknown object or method!";

TEST_F(GameLogicCommands, RegistrationValues) {
    const std::list<ConsoleObject*>& all = gameLogicCommandTable().getList();
    ASSERT_EQ(all.size(), 78u);
    std::map<std::string, int> perObject;
    for (const ConsoleObject* o : all) {
        ++perObject[o->getObjectName()];
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(o->getObjectName()[0]))) << o->getObjectName();
        EXPECT_EQ(o->getCategory(), 0);
        EXPECT_FALSE(o->hasRange());
        EXPECT_EQ(o->isDynamic(), std::string(o->getReturnType()) != "void" || o->getType() == COTSetGet)
            << o->getFunctionName();
        const bool pause = std::string(o->getFunctionName()) == "togglePause";
        EXPECT_EQ(o->getAccess(), pause ? endUserAccess : fullAccess) << o->getFunctionName();
        EXPECT_TRUE(o->getType() == COTMethod || o->getType() == COTSetGet);
    }
    const std::map<std::string, int> expected = {{"gameLogic", 51}, {"player", 7}, {"localPlayer", 2},
                                                 {"combatArea", 12}, {"combatAreaManager", 5}, {"renderer", 1}};
    EXPECT_EQ(perObject, expected);
    const ConsoleObject* tickets = mainConsoleObjects->getConsoleObject("GameLogic", "setDefaultNumberOfTicketsEx");
    ASSERT_NE(tickets, nullptr);
    EXPECT_STREQ(tickets->getArgType(0), "U32");
    EXPECT_STREQ(mainConsoleObjects->getConsoleObject("GameLogic", "setKit")->getArgType(1), "KitType");
    auto voice = std::find_if(all.begin(), all.end(), [](const ConsoleObject* o) {
        return std::string(o->getFunctionName()) == "messages.addRadioVoice";
    });
    ASSERT_NE(voice, all.end());
    EXPECT_EQ((*voice)->getMinNoArgs(), 3);
    EXPECT_STREQ((*voice)->getArgType(4), "int");
}

// The module registers the commands at init and removes them at close.
TEST_F(GameLogicCommands, ModuleCloseRemovesTheCommands) {
    gameLogicCommandTable().unregisterObjects();
    EXPECT_EQ(line("GameLogic.getTicketLossAtEndPerMin"), unknown);
    ModuleGameLogic module;
    ASSERT_TRUE(module.init());
    EXPECT_EQ(line("GameLogic.getTicketLossAtEndPerMin"), "1000");
    CmdClientLogic client; // close releases the game logic
    gameLogic = &client;
    module.close();
    gameLogic = logic;
    for (const char* l : {"GameLogic.getTicketLossAtEndPerMin", "Renderer.fogStartEndAndBase", "GameLogic.togglePause"})
        EXPECT_EQ(line(l), unknown) << l;
}

// Without a game logic nothing is found; without "GSIsServer" the server-only commands are not.
TEST_F(GameLogicCommands, TargetsDecideWhatIsFound) {
    gameLogic = nullptr;
    for (const char* l : {"GameLogic.reset", "gameLogic.maximumLevelViewDistance", "Renderer.fogStartEndAndBase",
                          "GameLogic.togglePause", "GameLogic.getNumberOfTickets 1", "CombatArea.create a",
                          "Player.team", "LocalPlayer.commanderSelectDelay", "GameLogic.messages.addMessage m"})
        EXPECT_EQ(line(l), unknown) << l;
    gameLogic = logic;
    EXPECT_EQ(line("gamelogic.MAXIMUMLEVELVIEWDISTANCE"), "850");
    m_settings->boolSet("GSIsServer", false);
    EXPECT_EQ(line("GameLogic.togglePause"), unknown);
    EXPECT_EQ(line("GameLogic.roundNr"), unknown);
    EXPECT_EQ(line("GameLogic.getTicketLossPerMin 1"), "10");
    CmdClientLogic client;
    gameLogic = &client;
    EXPECT_EQ(line("GameLogic.reset"), unknown); // the rules of a client do not reset
    gameLogic = logic;
}

TEST_F(GameLogicCommands, ViewDistanceIsClampedAndTruncated) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "20"}, {"5000", "3000"}, {"850.9", "850"}, {"20.5", "20"}, {"2999.99", "2999"}};
    for (auto [written, read] : cases) {
        EXPECT_EQ(line(std::string("GameLogic.maximumLevelViewDistance ") + written), "");
        EXPECT_EQ(line("GameLogic.getMaximumLevelViewDistance"), read) << written;
    }
    kzrtest::LogCapture log;
    line("GameLogic.setMaximumLevelViewDistance inf");
    EXPECT_EQ(line("GameLogic.maximumLevelViewDistance"), "2999");
    EXPECT_TRUE(log.contains(DT_Info, "\"inf\""));
}

TEST_F(GameLogicCommands, TicketsThroughTheConsole) {
    const std::pair<const char*, const char*> set[] = {
        {"1 12000", "9999"}, {"1 4294967295", "0"}, {"1 17", "17"}, {"2 0", "0"}};
    for (auto [args, read] : set) {
        line(std::string("GameLogic.setNumberOfTickets ") + args);
        EXPECT_EQ(line(std::string("GameLogic.getNumberOfTickets ") + args[0]), read) << args;
    }
    line("GameLogic.setNumberOfTickets 1 300");
    line("GameLogic.setNumberOfTickets 3 300");
    EXPECT_EQ(line("GameLogic.getNumberOfTickets 3"), "0");
    // Unreadable numbers run nothing: "-1", a number past 32 bits.
    line("GameLogic.setNumberOfTickets 1 -1");
    line("GameLogic.setNumberOfTickets 1 99999999999");
    line("GameLogic.setNumberOfTickets -1 5");
    EXPECT_EQ(line("GameLogic.getNumberOfTickets 1"), "300");

    // Start tickets by player count: the first entry at or above the count, else the last.
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTicketsEx 10 1"), "50");
    line("GameLogic.setDefaultNumberOfTicketsEx 16 1 100");
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTicketsEx 64 1"), "100");
    line("GameLogic.setDefaultNumberOfTicketsEx 32 1 200");
    const std::pair<const char*, const char*> lookUp[] = {{"10 1", "100"}, {"16 1", "100"}, {"20 1", "200"},
                                                          {"64 1", "200"}, {"16 0", "0"},   {"16 3", "0"}};
    for (auto [args, read] : lookUp)
        EXPECT_EQ(line(std::string("GameLogic.getDefaultNumberOfTicketsEx ") + args), read) << args;
    server.maxPlayers = 24;
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTickets 1"), "200");
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTickets 3"), "0");

    // A round reset restores the defaults but keeps the per-player-count table.
    line("GameLogic.setDefaultNumberOfTickets 2 400");
    line("GameLogic.setTicketLossPerMin 2 3.5");
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTicketsEx 8 2"), "400");
    EXPECT_EQ(line("GameLogic.getTicketLossPerMin 2"), "3.5");
    EXPECT_EQ(line("GameLogic.reset"), "");
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTicketsEx 8 2"), "50");
    EXPECT_EQ(line("GameLogic.getTicketLossPerMin 2"), "10");
    EXPECT_EQ(line("GameLogic.getDefaultNumberOfTicketsEx 20 1"), "200");
    EXPECT_EQ(line("GameLogic.getTicketLossPerMin 0"), "-1");
}

TEST_F(GameLogicCommands, RoundStateTeamsAndSwitches) {
    std::string refused;
    console.handleCommand("GameLogic.reset", refused, endUserAccess);
    EXPECT_EQ(refused, "Unauthorised method!");
    console.handleCommand("GameLogic.togglePause", refused, endUserAccess);
    EXPECT_EQ(logic->getGameStatus(), GSPaused);
    line("GameLogic.togglePause");

    EXPECT_EQ(line("GameLogic.roundNr"), "1");
    line("GameLogic.roundNr 3");
    EXPECT_EQ(line("GameLogic.getRoundNr"), "3");
    EXPECT_EQ(logic->getRoundsPlayed(), 2);
    line("GameLogic.setRoundNr -2147483648"); // wraps instead of overflowing
    line("GameLogic.roundNr 1");
    EXPECT_EQ(logic->getRoundsPlayed(), 0);

    for (int status : {GSEndGame, GSPreGame, GSPlaying}) {
        logic->setGameStatus(status, false, 0.0f);
        line("GameLogic.togglePause");
        EXPECT_EQ(logic->getGameStatus(), GSPaused);
        line("gamelogic.TOGGLEPAUSE");
        EXPECT_EQ(logic->getGameStatus(), status);
    }

    line("GameLogic.setTeamName 1 Alpha");
    line("GameLogic.setTeamName 1 Bravo");
    EXPECT_EQ(line("GameLogic.getTeamName 1"), "Bravo");
    line("GameLogic.setTeamName 2 " + std::string(1000, 't'));
    EXPECT_EQ(line("GameLogic.getTeamName 2").size(), 1000u);
    EXPECT_EQ(logic->getTeamFromName("Alpha"), 1);
    EXPECT_EQ(line("GameLogic.getTeamLanguage 0"), "");
    line("GameLogic.setTeamLanguage 2 German");
    EXPECT_EQ(line("GameLogic.getTeamLanguage 2"), "German");
    line("GameLogic.setTeamFlag 0 flag_x");
    EXPECT_EQ(logic->getTeamFlag(0), "flag_x");

    // Kits by kit word; teams outside 0..2 are refused.
    line("GameLogic.setKit 2 Medic medic_kit medic_skin");
    line("GameLogic.setKit 1 nokit other_kit other_skin");
    line("GameLogic.setKit 16777217 Medic bad_kit bad_skin");
    EXPECT_EQ(logic->getKitTemplateString(2, KTMedic), "medic_kit");
    EXPECT_EQ(logic->getSoldierSkin(1, 13), "other_skin");
    EXPECT_EQ(logic->getKitTemplateString(1, KTMedic), "");
    EXPECT_EQ(line("GameLogic.becomeSquadLeader 1"), "0");

    const std::pair<const char*, const char*> props[] = {
        {"spawnPlayers 1", "spawnPlayers"},         {"outputPlayerStats 1", "outputPlayerStats"},
        {"timeToNextAIWave 2.5", "timeToNextAIWave"}, {"defaultTimeToNextAIWave 0.25", "defaultTimeToNextAIWave"},
        {"hitIndicationThreshold 20", "hitIndicationThreshold"}, {"spawnObjectSpeed 7", "spawnObjectSpeed"},
        {"supplyDropHeight 60", "supplyDropHeight"}, {"setAirMouseSensitivity 2", "setAirMouseSensitivity"},
    };
    for (auto [write, read] : props) {
        line(std::string("GameLogic.") + write);
        const std::string w = write;
        EXPECT_EQ(line(std::string("GameLogic.") + read), w.substr(w.find(' ') + 1)) << read;
    }
    line("GameLogic.damageForBeingOutSideWorld 10");
    EXPECT_EQ(line("GameLogic.damageForBeingOutSideWorld"), "0");
    line("GameLogic.setBeforeSpawnCamera 1/2/3 0/1/0");
    EXPECT_EQ(line("GameLogic.getBeforeSpawnCameraPosition"), "1/2/3");
    CmdEventServer events;
    game = &events;
    EXPECT_EQ(line("GameLogic.remoteCommand 5"), "1");
    EXPECT_EQ(line("GameLogic.remoteCommand 6 1 2 3 4"), "1");
    game = &server;
    ASSERT_EQ(events.commands.size(), 2u);
    EXPECT_EQ(events.commands[0].to, -1); // receiver -1: all (no connection has that id)
    EXPECT_EQ(events.commands[0].command, 5);
    EXPECT_EQ(events.commands[0].player, 255); // no local human player
    EXPECT_EQ(events.commands[0].a, 0);
    EXPECT_EQ(events.commands[1].d, 4);
    EXPECT_EQ(line("Renderer.fogStartEndAndBase"), "0/0/0/0");
    line("Renderer.fogStartEndAndBase 10/200/0.5/1");
    EXPECT_EQ(line("renderer.getFogStartEndAndBase"), "10/200/0.5/1");
}

// Spawning at the local view with no local human player refuses and clears the spawn group.
TEST_F(GameLogicCommands, SpawnAtCameraWithoutALocalPlayerRefuses) {
    Player* p = human(3);
    p->setSpawnGroup(4);
    logic->setGameStatus(GSPlaying, false, 0.0f);
    line("GameLogic.spawnPlayers 1");
    line("GameLogic.spawnAtCameraPosition 1");
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr));
    EXPECT_EQ(p->getSpawnGroup(), 0);
}

TEST_F(GameLogicCommands, PlayerCommandsWorkOnTheActivePlayer) {
    EXPECT_EQ(line("Player.team"), unknown);
    Player* p = human(3, 1);
    players.setActivePlayer(p);
    line("Player.team 2");
    line("Player.spawnGroup 5");
    kzrtest::LogCapture log;
    line("Player.team x"); // not read: the player keeps team and spawn group
    EXPECT_TRUE(log.contains(DT_Info, "player.team"));
    EXPECT_EQ(line("Player.team"), "2");
    EXPECT_EQ(line("Player.spawnGroup"), "5");
    line("Player.team 2"); // the same team changes nothing
    EXPECT_EQ(p->getSpawnGroup(), 5);
    line("Player.isAlive true");
    EXPECT_EQ(line("Player.isAlive"), "0");
    line("Player.kit 3");
    EXPECT_EQ(p->getKit(), 3);
    line("Player.team 99999999999");
    EXPECT_EQ(p->getTeam(), 2);

    EXPECT_EQ(line("Player.moveTo 1/2/3"), "Player has no vehicle.");
    scenetest::TestObject* soldier = create(makeTemplate("mover"));
    p->setVehicle(soldier, 0);
    EXPECT_EQ(line("Player.moveTo 1/2/3"), "");
    EXPECT_EQ(soldier->getAbsolutePosition().y, 2.0f);
    CmdClientLogic client;
    gameLogic = &client;
    EXPECT_EQ(line("Player.moveTo 4/5/6"), "Cannot move player from client.");
    gameLogic = logic;
    p->setVehicle(nullptr, -1);
    line("Player.pickup " + std::string(1000, 'k')); // no template of that name: nothing
    EXPECT_EQ(line("Player.name"), unknown);
}

TEST_F(GameLogicCommands, LocalPlayerDelaysNeedTheServersSquadManager) {
    EXPECT_EQ(line("LocalPlayer.firstCommanderSelectDelay"), unknown);
    CmdSquadServer withSquads;
    game = &withSquads;
    EXPECT_EQ(line("LocalPlayer.firstCommanderSelectDelay"), "15");
    line("localplayer.FirstCommanderSelectDelay 2.5");
    EXPECT_EQ(withSquads.squads.first, 2.5f);
    m_settings->boolSet("GSIsServer", false);
    EXPECT_EQ(line("LocalPlayer.firstCommanderSelectDelay"), unknown);
    game = &server;
}

TEST_F(GameLogicCommands, CombatAreas) {
    EXPECT_EQ(line("CombatArea.create north"), unknown);
    CmdCombatAreas areas;
    EXPECT_EQ(line("CombatArea.team"), unknown); // no active area
    line("CombatArea.create North");
    line("CombatArea.team 2");
    line("CombatArea.min -10/-20");
    line("CombatArea.max 10,20");
    line("CombatArea.create south");
    EXPECT_EQ(line("CombatArea.getActiveCombatAreaName"), "south");
    line("combatarea.create NORTH"); // selects the existing area, keeps its properties
    ASSERT_EQ(areas.areas.size(), 2u);
    EXPECT_EQ(line("CombatArea.team"), "2");
    EXPECT_EQ(line("CombatArea.min"), "-10/-20");
    EXPECT_EQ(line("CombatArea.max"), "10/20");
    EXPECT_EQ(line("CombatArea.vehicles"), "4");
    EXPECT_EQ(line("CombatArea.layer"), "1");

    line("CombatArea.addAreaPoint 0/0");
    line("CombatArea.addAreaPoint 5/0");
    EXPECT_FALSE(areas.active->useOutline);
    line("CombatArea.addAreaPoint 5/5");
    EXPECT_TRUE(areas.active->useOutline);

    line("CombatArea.deleteActiveCombatArea");
    EXPECT_EQ(line("CombatArea.team"), unknown);
    EXPECT_EQ(line("CombatArea.getActiveCombatAreaName"), "");
    line("CombatArea.active SOUTH");
    EXPECT_EQ(line("CombatArea.team"), "0");
    line("CombatArea.active nowhere");
    EXPECT_EQ(line("CombatArea.team"), unknown);

    const std::string longName(1000, 'n');
    line("CombatArea.create " + longName);
    EXPECT_EQ(line("CombatArea.getActiveCombatAreaName"), longName);

    line("CombatAreaManager.addVehicleDamage VCAir 50");
    line("CombatAreaManager.addVehicleTimer Land 3");
    line("CombatAreaManager.addVehicleTimer 0 4");
    EXPECT_EQ(areas.damageOf[2], 50.0f);
    EXPECT_EQ(areas.timeOf[0], 4.0f);
    EXPECT_EQ(line("CombatAreaManager.damage"), "20");
    line("CombatAreaManager.timeAllowedOutside 12.5");
    EXPECT_EQ(line("CombatAreaManager.timeAllowedOutside"), "12.5");
    EXPECT_EQ(line("CombatAreaManager.use"), "Too few arguments, the min no of arguments is 1!");
    line("CombatAreaManager.use 1");
    EXPECT_TRUE(areas.use);
}

TEST_F(GameLogicCommands, VoiceMessagesNeedTheLevelsTable) {
    EXPECT_EQ(line("GameLogic.messages.addRadioVoice v s t"), unknown);
    CmdVoices voices;
    voiceMessages = &voices;
    EXPECT_EQ(line("GameLogic.messages.addRadioVoice v s t"), "7");
    EXPECT_EQ(line("GameLogic.messages.addRadioVoice v s t s2"), "7");
    EXPECT_EQ(line("GameLogic.messages.addRadioVoice v s"), "Too few arguments, the min no of arguments is 3!");
    EXPECT_EQ(line("GameLogic.messages.addRadioVoice v s t s2 1 x"),
              "Too many arguments, the max no of arguments is 5!");
    EXPECT_EQ(voices.calls, (std::vector<std::string>{"v|s|t||0", "v|s|t|s2|0"}));
    EXPECT_EQ(line("GameLogic.messages.addMessage hello"), "-1"); // the interface's own answer
}

} // namespace
} // namespace gamelogictest
