#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Utility/BuildNrUtil.h"
#include "FakeGameServer.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// A fresh settings object (not the process's one) with a settings repository installed.
class ServerSettingsTest : public ::testing::Test {
protected:
    ServerSettingsTest() : m_previous(settings) { settings = &repo; }
    ~ServerSettingsTest() override {
        settings = m_previous;
        ServerSettings::setAIPresentCheck(nullptr);
    }
    std::string text() {
        std::ostringstream out;
        ss.save(out);
        return out.str();
    }

    SettingsRepostitory repo;
    ISettingsRepostitory* m_previous;
    ServerSettings ss;
};

bool aiPresent() { return true; }

} // namespace

TEST_F(ServerSettingsTest, ClampedAndAdjustedValues) {
    EXPECT_EQ(ss.maxPlayers, 16);
    struct {
        int in, stored;
    } players[] = {{100, 64}, {0, 0}, {-5, 0}, {64, 64}};
    for (auto c : players) {
        EXPECT_EQ(ss.setMaxPlayers(c.in), "");
        EXPECT_EQ(ss.maxPlayers, c.stored) << c.in;
        EXPECT_EQ(repo.intGet("GSMaxNrOfPlayers", -1), c.stored);
    }
    repo.intSet("GSCommandLineMaxNrOfPlayers", 32);
    ss.setMaxPlayers(20);
    EXPECT_EQ(ss.maxPlayers, 32);
    EXPECT_EQ(repo.intGet("GSMaxNrOfPlayers", -1), 64); // untouched
    repo.intSet("GSCommandLineMaxNrOfPlayers", 500); // the command line's count is capped too
    ss.setMaxPlayers(20);
    EXPECT_EQ(ss.maxPlayers, 64);

    ss.setEndOfRoundDelay(5);
    EXPECT_EQ(ss.endOfRoundDelay, 15);
    ss.setEndOfRoundDelay(45);
    EXPECT_EQ(ss.endOfRoundDelay, 30);
    ss.setEndDelay(3);
    EXPECT_EQ(ss.endDelay, 10);

    struct {
        int stored, effective;
    } limits[] = {{0, 720}, {900, 720}, {300, 300}};
    for (auto c : limits) {
        ss.timeLimit = c.stored;
        EXPECT_EQ(ss.getTimeLimit(), c.effective);
    }
    ServerSettings::setAIPresentCheck(&aiPresent);
    ss.timeLimit = 0;
    EXPECT_EQ(ss.getTimeLimit(), 600);
}

TEST_F(ServerSettingsTest, GuardedSettersWhileRunning) {
    EXPECT_EQ(ss.setServerPort(70000), "illegal port value");
    EXPECT_EQ(ss.setServerPort(-1), "illegal port value");
    EXPECT_EQ(ss.setServerPort(0), "");
    EXPECT_EQ(ss.serverPort, 0);
    kzrtest::FakeGameServer server;
    EXPECT_EQ(ss.setPassword("secret"), ""); // not running until init is complete
    server.initComplete = true;
    EXPECT_EQ(ss.setMaxPlayers(16), "");
    EXPECT_EQ(ss.setMaxPlayers(20), "Cannot change sv.maxPlayers while running.");
    EXPECT_EQ(ss.maxPlayers, 16);
    EXPECT_EQ(ss.setPassword("secret"), "Cannot change sv.setPassword while running.");
    EXPECT_EQ(ss.setInternet(false), "");
    EXPECT_EQ(ss.setInternet(true), "Cannot change sv.internet while running.");
    EXPECT_EQ(ss.setServerPort(70000), "illegal port value");
    EXPECT_EQ(ss.setServerPort(0), "Cannot change sv.serverPort while running.");
}

TEST_F(ServerSettingsTest, RankedModeAndDerivedGetters) {
    kzrtest::ScratchFileManager files;
    ss.setRanked(true); // no medal scripts
    EXPECT_FALSE(ss.ranked);
    mkdir("python", 0755);
    mkdir("python/kzr", 0755);
    mkdir("python/kzr/stats", 0755);
    std::ofstream("python/kzr/stats/medals.py") << "#";
    ss.setRanked(true);
    EXPECT_FALSE(ss.ranked);
    std::ofstream("python/kzr/stats/medal_data.py") << "#";
    ss.setRanked(true);
    EXPECT_TRUE(ss.ranked);
    EXPECT_FALSE(ss.getRanked()); // a LAN server
    ss.internet = true;
    EXPECT_TRUE(ss.getRanked());
    EXPECT_FALSE(ss.getUseGlobalRank());
    EXPECT_TRUE(ss.getUseGlobalUnlocks());
    repo.boolSet("GSRanked", true);
    ss.setRanked(false);
    EXPECT_TRUE(ss.ranked); // the command line keeps it on
    ServerSettings::setAIPresentCheck(&aiPresent);
    EXPECT_FALSE(ss.getRanked());
    ss.setRanked(true);
    EXPECT_FALSE(ss.ranked);
}

TEST_F(ServerSettingsTest, SettersReachTheServerInfoBlock) {
    ServerInfo* info = ServerInfo::instance();
    info->setDirty(false);
    ss.setAllowFreeCam(false);
    EXPECT_TRUE(info->isDirty());
    EXPECT_FALSE(info->block().allowFreeCam);
    ss.setWelcomeMessage("hello");
    EXPECT_EQ(info->getWelcomeMsg(0), "hello");
    ss.setAllowFreeCam(true);
}

TEST_F(ServerSettingsTest, FileTextInOrderAndNotation) {
    const std::string t = text();
    EXPECT_EQ(t.rfind("sv.serverName \"\"\nsv.password \"\"\nsv.internet 0\nsv.bandwidthChoke 0\n", 0), 0u);
    for (const char* line : {"\nsv.spawnTime 5\n", "\nsv.teamRatioPercent 100\n", "\nsv.interfaceIP \n",
                             "\nsv.notEnoughPlayersRestartDelay 5\n", "\nsv.maxPlayers 16\n",
                             "\nsv.voipSharedPassword \n", "\nsv.radioBlockedDurationTime 30\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    EXPECT_EQ(t.find("sv.ranked"), std::string::npos);
    EXPECT_LT(t.find("sv.useGlobalUnlocks"), t.find("sv.sponsorText"));
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 61);
    ss.ranked = true;
    ss.timeLimit = 0;
    EXPECT_NE(text().find("\nsv.useGlobalUnlocks 1\nsv.ranked 1\nsv.sponsorText \"\"\n"), std::string::npos);
}

TEST_F(ServerSettingsTest, UnsafeValuesAreLeftOutAndBareOnesQuotedWithABlank) {
    ss.interfaceIP = "10.0.0.1 x";
    ss.voipSharedPassword = "two words";
    ss.serverName = "evil\"\nsv.password x";
    ss.password = "has>redirect";
    ss.sponsorText = "tab\there";
    kzrtest::LogCapture log;
    const std::string t = text();
    EXPECT_NE(t.find("\nsv.interfaceIP \"10.0.0.1 x\"\n"), std::string::npos);
    EXPECT_NE(t.find("\nsv.voipSharedPassword \"two words\"\n"), std::string::npos);
    EXPECT_EQ(t.find("sv.serverName"), std::string::npos);
    EXPECT_EQ(t.find("sv.password"), std::string::npos);
    EXPECT_EQ(t.find("sv.sponsorText"), std::string::npos);
    EXPECT_TRUE(log.contains(DT_Log, "sv.password not saved"));
    EXPECT_FALSE(log.contains("has>redirect")); // no password in the log
}

TEST_F(ServerSettingsTest, SaveWritesOwnerOnlyAndRespectsContainment) {
    kzrtest::ScratchFileManager files;
    EXPECT_FALSE(ss.save()); // no path
    EXPECT_FALSE(ss.load());
    ss.setConfigFile("mods/kzr/settings/serversettings.con");
    EXPECT_FALSE(ss.load()); // no file yet
    ASSERT_TRUE(ss.save());
    struct stat st {};
    ASSERT_EQ(stat("mods/kzr/settings/serversettings.con", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(kzrtest::readDiskFile("mods/kzr/settings/serversettings.con"), text());

    // A console-set path outside the working directory is refused; the operator's is not.
    char templ[] = "/tmp/kzr_out_XXXXXX";
    const std::string outside = mkdtemp(templ);
    const std::string elsewhere = outside + "/Other/Server Settings.con";
    {
        kzrtest::LogCapture log;
        ss.setConfigFile(elsewhere);
        EXPECT_FALSE(ss.save());
    }
    // A longer file there before is replaced whole and made owner-only.
    mkdir((outside + "/Other").c_str(), 0755);
    std::ofstream(elsewhere) << std::string(20000, '#');
    ss.setConfigFileFromCommandLine(elsewhere);
    ASSERT_TRUE(ss.save());
    EXPECT_EQ(kzrtest::readDiskFile(elsewhere), text());
    ASSERT_EQ(stat(elsewhere.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    kzrtest::removeTree(outside);
}

TEST(ServerName, FallsBackToTheComputerName) {
    ServerSettings* s = ServerSettings::instance();
    const std::string kept = s->serverName;
    s->serverName = "";
    EXPECT_EQ(getServerName().rfind("KZR server on ", 0), 0u);
    s->serverName = "Alpha";
    EXPECT_EQ(getServerName(), "Alpha");
    s->serverName = kept;
}
