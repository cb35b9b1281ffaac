#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/ModuleGame.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "FakeGameServer.h"
#include "support/Golden.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// The sv commands through a console, on a fresh settings object installed as the process's.
class SvCommands : public ::testing::Test {
protected:
    SvCommands() : m_previousRepo(settings), m_previousSettings(serverSettings) {
        settings = &repo;
        serverSettings = &ss;
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        module.init();
    }
    ~SvCommands() override {
        module.close();
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
        serverSettings = m_previousSettings;
        settings = m_previousRepo;
        ServerSettings::setAIPresentCheck(nullptr);
    }
    std::string run(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    kzrtest::ScratchFileManager files;
    SettingsRepostitory repo;
    ISettingsRepostitory* m_previousRepo;
    ServerSettings* m_previousSettings;
    ServerSettings ss;
    io::OldConsole console;
    ModuleGame module;
};

// A game that answers the client-game interface.
class FakeClientGame : public kzrtest::FakeGameServer {
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IGameClient ? static_cast<IGame*>(this) : FakeGameServer::queryInterface(iid);
    }
};

bool aiPresentForCommands() { return true; }

} // namespace

// The registration values are contract: what scripts and the introspection commands see.
TEST_F(SvCommands, RegistrationValuesAndOrder) {
    struct Row {
        const char* name;
        int kind;
        int minArgs, maxArgs;
        const char* result; // also the argument type of a property
        const char* arg;    // null: none
    };
    const char* const S = "std::string";
    // Kinds: 0 method, 1 set/get property.
    const Row rows[] = {
        {"load", 0, 0, 0, "bool", nullptr}, {"save", 0, 0, 0, "bool", nullptr}, {"configFile", 1, 0, 1, S, S},
        {"serverName", 1, 0, 1, S, S}, {"password", 0, 0, 1, S, S}, {"internet", 0, 0, 1, S, "bool"},
        {"bandwidthChoke", 1, 0, 1, "int", "int"}, {"maxConnectionType", 1, 0, 1, "ConnectionType", "ConnectionType"},
        {"welcomeMessage", 1, 0, 1, S, S}, {"serverIP", 1, 0, 1, S, S}, {"serverPort", 0, 0, 1, S, "int"},
        {"allowFreeCam", 1, 0, 1, "bool", "bool"}, {"allowExternalViews", 1, 0, 1, "bool", "bool"},
        {"allowNoseCam", 1, 0, 1, "bool", "bool"}, {"hitIndicator", 1, 0, 1, "bool", "bool"},
        {"maxPlayers", 0, 0, 1, S, "int"}, {"numPlayersNeededToStart", 1, 0, 1, "int", "int"},
        {"notEnoughPlayersRestartDelay", 1, 0, 1, "float", "float"}, {"startDelay", 1, 0, 1, "int", "int"},
        {"endDelay", 1, 0, 1, "int", "int"}, {"spawnTime", 1, 0, 1, "float", "float"},
        {"manDownTime", 1, 0, 1, "float", "float"}, {"endOfRoundDelay", 1, 0, 1, "int", "int"},
        {"ticketRatio", 1, 0, 1, "int", "int"}, {"roundsPerMap", 1, 0, 1, "int", "int"},
        {"timeLimit", 1, 0, 1, "int", "int"}, {"scoreLimit", 1, 0, 1, "int", "int"},
        {"soldierFriendlyFire", 1, 0, 1, "int", "int"}, {"vehicleFriendlyFire", 1, 0, 1, "int", "int"},
        {"soldierSplashFriendlyFire", 1, 0, 1, "int", "int"}, {"vehicleSplashFriendlyFire", 1, 0, 1, "int", "int"},
        {"tkPunishEnabled", 1, 0, 1, "bool", "bool"}, {"tkNumPunishToKick", 1, 0, 1, "int", "int"},
        {"tkPunishByDefault", 1, 0, 1, "bool", "bool"}, {"votingEnabled", 1, 0, 1, "bool", "bool"},
        {"voteTime", 1, 0, 1, "int", "int"}, {"minPlayersForVoting", 1, 0, 1, "int", "int"},
        {"voipEnabled", 1, 0, 1, "bool", "bool"}, {"voipServerRemote", 1, 0, 1, "bool", "bool"},
        {"voipServerRemoteIP", 1, 0, 1, S, S}, {"voipServerPort", 1, 0, 1, "int", "int"},
        {"voipZQClientPort", 1, 0, 1, "int", "int"}, {"voipZQServerPort", 1, 0, 1, "int", "int"},
        {"voipSharedPassword", 1, 0, 1, S, S}, {"voipQuality", 1, 0, 1, "int", "int"},
        {"gameSpyPort", 1, 0, 1, "int", "int"}, {"allowNATNegotiation", 1, 0, 1, "bool", "bool"},
        {"interfaceIP", 1, 0, 1, S, S}, {"timeBeforeRestartMap", 1, 0, 1, "float", "float"},
        {"autoBalanceTeam", 1, 0, 1, "bool", "bool"}, {"teamRatioPercent", 1, 0, 1, "float", "float"},
        {"autoRecord", 1, 0, 1, "bool", "bool"}, {"demoIndexURL", 1, 0, 1, S, S}, {"demoDownloadURL", 1, 0, 1, S, S},
        {"autoDemoHook", 1, 0, 1, S, S}, {"demoQuality", 1, 0, 1, "int", "int"}, {"adminScript", 1, 0, 1, S, S},
        {"sponsorText", 1, 0, 1, S, S}, {"sponsorLogoURL", 1, 0, 1, S, S}, {"communityLogoURL", 1, 0, 1, S, S},
        {"radioSpamInterval", 1, 0, 1, "int", "int"}, {"radioMaxSpamFlagCount", 1, 0, 1, "int", "int"},
        {"radioBlockedDurationTime", 1, 0, 1, "int", "int"}, {"useGlobalRank", 1, 0, 1, "bool", "bool"},
        {"useGlobalUnlocks", 1, 0, 1, "bool", "bool"}, {"ranked", 1, 0, 1, "bool", "bool"},
    };
    std::vector<const ConsoleObject*> sv, maplist;
    for (const ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        if (std::string(o->getObjectName()) == "sv") sv.push_back(o);
        if (std::string(o->getObjectName()) == "maplist") maplist.push_back(o);
    }
    ASSERT_EQ(sv.size(), 66u);
    ASSERT_EQ(std::size(rows), 66u);
    for (std::size_t i = 0; i < sv.size(); ++i) {
        const Row& r = rows[i];
        const ConsoleObject* o = sv[i];
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(o->getFunctionName(), r.name);
        EXPECT_EQ(o->getType(), r.kind);
        EXPECT_EQ(o->getAccess(), std::string(r.name) == "ranked" ? fullAccess : endUserAccess);
        EXPECT_EQ(o->getCategory(), 0);
        EXPECT_EQ(o->getMinNoArgs(), r.minArgs);
        EXPECT_EQ(o->getMaxNoArgs(), r.maxArgs);
        EXPECT_STREQ(o->getReturnType(), r.result);
        if (r.arg) EXPECT_STREQ(o->getArgType(0), r.arg);
        else EXPECT_EQ(o->getArgType(0), nullptr);
        EXPECT_FALSE(o->isDynamic());
        EXPECT_FALSE(o->hasRange());
        EXPECT_TRUE(o->isActive());
    }
    // The map list's ten, its path a property too; the writers are inactive before a game.
    struct MapRow {
        const char* name;
        int kind, minArgs, maxArgs;
        const char* result;
        const char* args; // argument type names joined by one blank
        bool activeBeforeAGame;
    };
    const MapRow mapRows[] = {
        {"load", 0, 0, 0, "bool", "", false},
        {"save", 0, 0, 0, "bool", "", true},
        {"configFile", 1, 0, 1, S, S, true},
        {"mapCount", 0, 0, 0, "int", "", true},
        {"currentMap", 0, 0, 0, "int", "", true},
        {"clear", 0, 0, 0, "bool", "", false},
        {"remove", 0, 1, 1, "int", "int", false},
        {"list", 0, 0, 0, S, "", true},
        {"append", 0, 2, 3, "bool", "std::string std::string int", false},
        {"insert", 0, 3, 4, "bool", "int std::string std::string int", false},
    };
    ASSERT_EQ(maplist.size(), std::size(mapRows));
    for (std::size_t i = 0; i < maplist.size(); ++i) {
        const MapRow& r = mapRows[i];
        const ConsoleObject* o = maplist[i];
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(o->getFunctionName(), r.name);
        EXPECT_EQ(o->getType(), r.kind);
        EXPECT_EQ(o->getAccess(), endUserAccess);
        EXPECT_EQ(o->getCategory(), 0);
        EXPECT_EQ(o->getMinNoArgs(), r.minArgs);
        EXPECT_EQ(o->getMaxNoArgs(), r.maxArgs);
        EXPECT_STREQ(o->getReturnType(), r.result);
        std::string args;
        for (int a = 0; a < o->getMaxNoArgs(); ++a) args += (a ? " " : "") + std::string(o->getArgType(a));
        EXPECT_EQ(args, r.args);
        EXPECT_FALSE(o->hasRange());
        EXPECT_EQ(o->isActive(), r.activeBeforeAGame);
    }
}

TEST_F(SvCommands, DefaultsAndTextForms) {
    const std::pair<const char*, const char*> reads[] = {
        {"sv.serverPort", "16567"}, {"sv.gameSpyPort", "29900"}, {"sv.maxPlayers", "16"}, {"sv.internet", "0"},
        {"sv.password", ""}, {"sv.maxConnectionType", "CTLanT1"}, {"sv.timeLimit", "720"},
        {"sv.spawnTime", "5"}, {"sv.voipEnabled", "1"}, {"sv.voipQuality", "3"}, {"sv.voipServerPort", "55125"},
        {"sv.demoQuality", "1"}, {"sv.autoRecord", "0"}, {"sv.voipSharedPassword", ""}, {"sv.ranked", "0"},
        {"sv.useGlobalRank", "0"}, // on a LAN server
    };
    for (auto [line, expected] : reads) EXPECT_EQ(run(line), expected) << line;
    EXPECT_EQ(run("sv.spawnTime 2.5"), "");
    EXPECT_EQ(run("sv.spawnTime"), "2.5");
    run("sv.teamRatioPercent 1e3");
    EXPECT_EQ(run("sv.teamRatioPercent"), "1000");
    run("sv.notEnoughPlayersRestartDelay 1234567");
    EXPECT_EQ(run("sv.notEnoughPlayersRestartDelay"), "1.23457e+06");
    run("sv.soldierFriendlyFire -50");
    EXPECT_EQ(run("sv.soldierFriendlyFire"), "-50");
    run("sv.voipServerPort 70000");
    EXPECT_EQ(run("sv.voipServerPort"), "70000");
}

// The writes that adjust or compute, and the seven that mark the server info block changed.
TEST_F(SvCommands, AdjustedWrites) {
    const struct {
        const char* write;
        const char* read;
        const char* expected;
    } cases[] = {
        {"sv.timeLimit 300", "sv.timeLimit", "300"},     {"sv.timeLimit 1000", "sv.timeLimit", "720"},
        {"sv.timeLimit -5", "sv.timeLimit", "720"},      {"sv.endDelay 3", "sv.endDelay", "10"},
        {"sv.endDelay 25", "sv.endDelay", "25"},         {"sv.endOfRoundDelay 5", "sv.endOfRoundDelay", "15"},
        {"sv.endOfRoundDelay 40", "sv.endOfRoundDelay", "30"}, {"sv.endOfRoundDelay 20", "sv.endOfRoundDelay", "20"},
        {"sv.demoQuality 0", "sv.demoQuality", "1"},     {"sv.demoQuality -3", "sv.demoQuality", "1"},
        {"sv.demoQuality 11", "sv.demoQuality", "10"},   {"sv.demoQuality 500", "sv.demoQuality", "10"},
        {"sv.maxPlayers 100", "sv.maxPlayers", "64"},    {"sv.maxPlayers 0", "sv.maxPlayers", "0"},
        {"sv.maxConnectionType CTModem56Kbps", "sv.maxConnectionType", "CTModem56Kbps"},
        {"sv.maxConnectionType ctlant1", "sv.maxConnectionType", "CTNumTypes"},
        {"sv.maxConnectionType 3", "sv.maxConnectionType", "CTNumTypes"},
        {"sv.maxConnectionType \"\"", "sv.maxConnectionType", "CTNumTypes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.write), "") << c.write;
        EXPECT_EQ(run(c.read), c.expected) << c.write;
    }
    EXPECT_EQ(ss.timeLimit, 0);
    run("sv.timeLimit 1000");
    EXPECT_EQ(ss.timeLimit, 1000); // stored, and saved, as written
    ServerSettings::setAIPresentCheck(&aiPresentForCommands);
    EXPECT_EQ(run("sv.timeLimit"), "600");
    EXPECT_EQ(repo.intGet("GSMaxNrOfPlayers", -1), 0);

    ServerInfo* info = ServerInfo::instance();
    for (const char* line : {"sv.allowFreeCam 0", "sv.allowNoseCam 0", "sv.hitIndicator 0", "sv.votingEnabled 0",
                             "sv.radioSpamInterval 9", "sv.radioMaxSpamFlagCount 9", "sv.radioBlockedDurationTime 9"}) {
        info->setDirty(false);
        run(line);
        EXPECT_TRUE(info->isDirty()) << line;
    }
    EXPECT_FALSE(info->block().allowFreeCam);
    info->setDirty(false);
    run("sv.allowExternalViews 0");
    EXPECT_FALSE(info->isDirty());
    EXPECT_EQ(run("sv.allowExternalViews"), "0");
}

TEST_F(SvCommands, GuardedSettingsWhileRunning) {
    kzrtest::FakeGameServer server;
    // During the game server's initialisation every line passes.
    EXPECT_EQ(run("sv.password secret"), "");
    EXPECT_EQ(run("sv.maxPlayers 16"), "");
    server.initComplete = true;
    const std::pair<const char*, const char*> cases[] = {
        {"sv.password secret", "Cannot change sv.setPassword while running."},
        {"sv.internet 1", "Cannot change sv.internet while running."},
        {"sv.internet 0", ""}, // the held value
        {"sv.serverPort 65536", "illegal port value"},
        {"sv.serverPort -1", "illegal port value"},
        {"sv.serverPort 0", "Cannot change sv.serverPort while running."},
        {"sv.maxPlayers 20", "Cannot change sv.maxPlayers while running."},
        {"sv.maxPlayers 16", ""},
        {"sv.password", ""},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(run(line), expected) << line;
    EXPECT_EQ(ss.password, "secret");
    EXPECT_EQ(ss.serverPort, 16567);
}

TEST_F(SvCommands, PortLimitsBeforeAGame) {
    EXPECT_EQ(run("sv.serverPort 65535"), "");
    EXPECT_EQ(run("sv.serverPort"), "65535");
    EXPECT_EQ(run("sv.serverPort 0"), "");
    EXPECT_EQ(run("sv.serverPort 99999999999"), ""); // no int: runs nothing
    EXPECT_EQ(run("sv.serverPort"), "0");
}

// Texts that the settings file could not give back as one value are refused, secrets never
// read back, and text that does not parse runs nothing.
TEST_F(SvCommands, TextsSecretsAndUnreadableArguments) {
    kzrtest::LogCapture log;
    const std::string longName(1000, 'n');
    run("sv.serverName " + longName);
    EXPECT_EQ(run("sv.serverName"), longName);
    EXPECT_EQ(run("sv.sponsorText a\x01b"), "");
    EXPECT_EQ(ss.sponsorText, "");
    EXPECT_TRUE(log.contains(DT_Info, "sv.sponsorText refused"));
    run("sv.password \"pa\"ss\"");
    EXPECT_EQ(ss.password, "");
    run("sv.voipSharedPassword \"two words\"");
    EXPECT_EQ(ss.voipSharedPassword, "two words");
    EXPECT_EQ(run("sv.voipSharedPassword"), "");
    run("sv.password hunter2");
    EXPECT_EQ(run("sv.password"), "");
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("hunter2"), std::string::npos);

    run("sv.internet 1");
    run("sv.votingEnabled yes");
    EXPECT_EQ(run("sv.votingEnabled"), "1"); // unread: unchanged
    run("sv.internet true");
    EXPECT_TRUE(ss.internet);
    EXPECT_EQ(run("sv.bandwidthChoke 12abc"), "");
    EXPECT_EQ(run("sv.bandwidthChoke abc"), ""); // no number: runs nothing, logged
    EXPECT_EQ(run("sv.bandwidthChoke"), "12");
    EXPECT_TRUE(log.contains(DT_Info, "sv.bandwidthChoke: could not read argument 1 as int"));
    run("sv.useGlobalRank 1");
    EXPECT_EQ(run("sv.useGlobalRank"), "1"); // on an internet server
}

TEST_F(SvCommands, RankedNeedsMedalScriptsAndNoAI) {
    run("sv.internet 1");
    EXPECT_EQ(run("sv.ranked 1"), "");
    EXPECT_EQ(run("sv.ranked"), "0"); // no medal scripts here
    mkdir("python", 0755);
    mkdir("python/kzr", 0755);
    mkdir("python/kzr/stats", 0755);
    std::ofstream("python/kzr/stats/medals.py") << "\n";
    std::ofstream("python/kzr/stats/medal_data.py") << "\n";
    run("sv.ranked 1");
    EXPECT_EQ(run("sv.ranked"), "1");
    console.setAccess(endUserAccess);
    run("sv.ranked 0");
    EXPECT_TRUE(ss.ranked); // full access only
    console.setAccess(fullAccess);
    ServerSettings::setAIPresentCheck(&aiPresentForCommands);
    EXPECT_EQ(run("sv.ranked"), "0");
}

TEST_F(SvCommands, SaveAndLoadRoundTrip) {
    EXPECT_EQ(run("sv.save"), "0"); // no path
    EXPECT_EQ(run("sv.configFile mods/kzr/settings/serversettings.con"), "");
    EXPECT_EQ(run("sv.load"), "0"); // no file yet
    run("sv.serverName \"Test Arena\"");
    run("sv.interfaceIP \"10.0.0.1 \"");
    run("sv.timeLimit 1000");
    run("sv.spawnTime 7.5");
    run("sv.password pw");
    EXPECT_EQ(run("sv.save"), "1");
    struct stat st {};
    ASSERT_EQ(stat("mods/kzr/settings/serversettings.con", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ServerSettings fresh;
    serverSettings = &fresh;
    fresh.configFile = ss.configFile;
    EXPECT_EQ(run("sv.load"), "1");
    EXPECT_EQ(fresh.serverName, "Test Arena");
    EXPECT_EQ(fresh.interfaceIP, "10.0.0.1 ");
    EXPECT_EQ(fresh.timeLimit, 1000);
    EXPECT_EQ(fresh.spawnTime, 7.5f);
    EXPECT_EQ(fresh.password, "pw");
    serverSettings = &ss;

    run("sv.configFile /tmp/outside.con");
    EXPECT_EQ(run("sv.save"), "0");
}

// A settings file that loads itself ends at the console's nesting limit with its settings
// read.
TEST_F(SvCommands, ASettingsFileThatLoadsItselfEnds) {
    mkdir("mods", 0755);
    mkdir("mods/kzr", 0755);
    mkdir("mods/kzr/settings", 0755);
    std::ofstream("mods/kzr/settings/serversettings.con") << "sv.serverName Loop\nsv.load\nsv.spawnTime 9\n";
    run("sv.configFile mods/kzr/settings/serversettings.con");
    run("sv.load");
    EXPECT_EQ(ss.serverName, "Loop");
    EXPECT_EQ(ss.spawnTime, 9.0f);
}

// The operator's settings file keeps its spelling: capitals in a directory and the name
// outside the working directory are read back, not lower-cased away.
TEST_F(SvCommands, OperatorFileWithCapitalsOutsideIsReadBack) {
    char templ[] = "/tmp/kzr_OpCfg_XXXXXX";
    const std::string outside = mkdtemp(templ);
    const std::string file = outside + "/Operator Dir/ServerSettings.con";
    ss.setConfigFileFromCommandLine(file);
    run("sv.serverName \"Capital Arena\"");
    run("sv.timeLimit 900");
    EXPECT_EQ(run("sv.save"), "1");

    ServerSettings fresh;
    serverSettings = &fresh;
    fresh.setConfigFileFromCommandLine(file);
    EXPECT_EQ(run("sv.load"), "1");
    EXPECT_EQ(fresh.serverName, "Capital Arena");
    EXPECT_EQ(fresh.timeLimit, 900);
    serverSettings = &ss;
    kzrtest::removeTree(outside);
}

TEST_F(SvCommands, InactiveOnAClientGame) {
    FakeClientGame client;
    EXPECT_EQ(run("sv.serverPort"), "Unknown object or method!");
}

// The module listens to its three categories only between init and close.
TEST(ModuleGameEvents, ListensOnlyWhileInitialised) {
    EventManager events;
    IEventManager* kept = eventManager;
    eventManager = &events;
    io::OldConsole console;
    io::mainConsole = &console;
    ModuleGame module;
    const EventCategory heard[] = {EC_LoadProgress, EC_GameLogic, EC_Core};
    module.init();
    for (EventCategory c : heard) EXPECT_TRUE(events.unregisterEventHandler(c, &module)) << c;
    EXPECT_FALSE(events.unregisterEventHandler(EC_Network, &module));
    for (EventCategory c : heard) events.registerEventHandler(c, &module, 0);
    events.postEvent(EC_GameLogic, 1u, nullptr, 0.0f); // received and ignored
    module.close();
    for (EventCategory c : heard) EXPECT_FALSE(events.unregisterEventHandler(c, &module)) << c;
    io::mainConsole = nullptr;
    eventManager = kept;
}

// Golden bytes: the file as documented, key by key, written and read back.
TEST_F(SvCommands, SettingsFileMatchesItsGoldenFile) {
    run("sv.serverName \"Golden Arena\"");
    run("sv.spawnTime 7.5");
    run("sv.interfaceIP 10.0.0.1");
    EXPECT_EQ(run("sv.configFile mods/kzr/settings/serversettings.con"), "");
    ASSERT_EQ(run("sv.save"), "1");
    const std::string written = kzrtest::readDiskFile("mods/kzr/settings/serversettings.con");
    EXPECT_TRUE(kzrtest::sameAsGolden("settings.con", written.data(), written.size()));

    ServerSettings fresh;
    serverSettings = &fresh;
    std::ofstream("mods/kzr/settings/golden.con") << kzrtest::goldenText("settings.con");
    fresh.configFile = "mods/kzr/settings/golden.con";
    EXPECT_EQ(run("sv.load"), "1");
    EXPECT_EQ(fresh.serverName, "Golden Arena");
    EXPECT_EQ(fresh.spawnTime, 7.5f);
    EXPECT_EQ(fresh.interfaceIP, "10.0.0.1");
    EXPECT_EQ(fresh.serverPort, 16567);
    EXPECT_EQ(fresh.maxPlayers, 16);
    EXPECT_EQ(fresh.radioBlockedDurationTime, 30);
    serverSettings = &ss;
}
