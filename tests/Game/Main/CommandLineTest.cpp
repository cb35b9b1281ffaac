#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/ISettingsRepostitory.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Scene/Object/Vars.h"

using namespace kelo::ruv;

namespace {

const char* const stringKeys[] = {"GSModDirectory", "GSLoadLevel", "GSJoinAddress", "TACTO", "GSPassword",
                                  "GSDemo", "GSGameMode", "GSCommandLineGameMode", "GSPlayerPassword"};
const char* const intKeys[] = {"GSPort", "playNow", "GSMaxNrOfPlayers", "GSCommandLineMaxNrOfPlayers",
                               "GSWindowSizeX", "GSWindowSizeY"};
const char* const boolKeys[] = {"GSIsServer", "GSDedicated", "UseAI", "GSStatusMonitor", "GSRanked",
                                "GSFullScreen", "GSAllowMultipleInstances"};

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        engine = new KZREngine(nullptr);
        ISettingsRepostitory::createSingleton();
        for (const char* k : stringKeys) settings->stringErase(k);
        for (const char* k : intKeys) settings->intErase(k);
        for (const char* k : boolKeys) settings->boolErase(k);
        settings->stringSet("GSModDirectory", "mods/kzr");
    }
    void TearDown() override { delete engine; }

    bool parse(const std::string& line) { return engine->parseParameters(line); }
    std::string str(const char* key) { return settings->stringGet(key, "<absent>"); }
    int num(const char* key) { return settings->intExists(key) ? settings->intGet(key, 0) : -999; }
    int flag(const char* key) { return settings->boolExists(key) ? settings->boolGet(key, false) : -1; }

    KZREngine* engine = nullptr;
};

} // namespace

TEST_F(CommandLine, EmptyLineWritesTheServerDefaults) {
    ASSERT_TRUE(parse(""));
    EXPECT_EQ(engine->getCommandLine(), "");
    EXPECT_EQ(flag("GSIsServer"), 1);
    EXPECT_EQ(flag("GSDedicated"), 1);
    EXPECT_EQ(flag("UseAI"), 0);
    EXPECT_EQ(str("TACTO"), "tacto.dll");
    EXPECT_EQ(str("GSLoadLevel"), "");
    EXPECT_EQ(str("GSJoinAddress"), "");
    EXPECT_EQ(engine->getServerSettingsFile(), "mods/kzr/settings/serversettings.con");
    EXPECT_EQ(engine->getMapListFile(), "mods/kzr/settings/maplist.con");
    EXPECT_EQ(settings->intGet("GSRenderPath", 0), 3);
    EXPECT_EQ(settings->intGet("GSDeviceType", 0), 1);
    EXPECT_EQ(settings->intGet("GSDeviceBehavior", 0), 80);
    EXPECT_TRUE(settings->boolGet("GSUseEffectTextureAtlas", false));
    EXPECT_EQ(Vars::get("opt-nosound"), "1");
}

TEST_F(CommandLine, OptionsSetTheirKeys) {
    const struct {
        const char* line;
        const char* key;
        char type; // s string, i int, b bool (-1 absent)
        const char* expected;
    } cases[] = {
        {"+port 1 +port 2", "GSPort", 'i', "1"}, // the first on the line wins
        {"+port  80", "GSPort", 'i', "0"},
        {"+Port 80", "GSPort", 'i', "-999"},
        {"+port abc", "GSPort", 'i', "0"},
        {"+port 99999999999999", "GSPort", 'i', "2147483647"},
        {"+loadLevel +port 80", "GSLoadLevel", 's', "+port"},
        {"+loadLevel +port 80", "GSPort", 'i', "80"},
        {"+loadLevel \"my level\"", "GSLoadLevel", 's', "my level"},
        {"+noStatusMonitor", "GSStatusMonitor", 'b', "1"},
        {"+noStatusMonitor 1", "GSStatusMonitor", 'b', "0"},
        {"+ranked 0", "GSRanked", 'b', "1"},
        {"+ai 2", "UseAI", 'b', "0"},
        {"+ai 1", "UseAI", 'b', "1"},
        {"+hostServer 2", "GSIsServer", 'b', "1"},
        {"+modPath \"my mods/x\"", "GSModDirectory", 's', "my mods/x"},
        {"+modPath \"unclosed +port 3", "GSModDirectory", 's', "mods/kzr"},
        {"+modPath \"unclosed +port 3", "GSPort", 'i', "3"},
        {"+maxPlayers 16", "GSCommandLineMaxNrOfPlayers", 'i', "16"},
        {"+gameMode gpm_cq", "GSCommandLineGameMode", 's', "gpm_cq"},
        {"+playNow 1", "playNow", 'i', "1"},
        {"+fullscreen 0", "GSFullScreen", 'b', "0"},
        {"+multi 3", "GSAllowMultipleInstances", 'b', "1"},
        {"+szx 800 +szy 600", "GSWindowSizeY", 'i', "600"},
        {"+password \"a b\"", "GSPassword", 's', "a b"},
        {"+demo d.con", "GSIsServer", 'b', "0"},
        {"+demo d.con", "GSDemo", 's', "d.con"},
        {"+lowPriority +checkForPatch +dedicated", "GSDedicated", 'b', "1"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_TRUE(parse(c.line)) << c.line;
        std::string got;
        switch (c.type) {
        case 's': got = str(c.key); break;
        case 'i': got = std::to_string(num(c.key)); break;
        default: got = std::to_string(flag(c.key)); break;
        }
        EXPECT_EQ(got, c.expected) << c.line << " -> " << c.key;
    }
}

TEST_F(CommandLine, JoiningAServerWritesOnlyTheAddress) {
    ASSERT_TRUE(parse("+joinServer 10.1.2.3 +loadLevel x +ai 1"));
    EXPECT_EQ(flag("GSIsServer"), 0);
    EXPECT_EQ(str("GSJoinAddress"), "10.1.2.3");
    EXPECT_EQ(str("GSLoadLevel"), "<absent>");
    EXPECT_EQ(flag("UseAI"), -1);
    EXPECT_EQ(str("TACTO"), "<absent>");
}

TEST_F(CommandLine, FilePathsFollowTheModPathUnlessGiven) {
    ASSERT_TRUE(parse("+modPath mods/x"));
    EXPECT_EQ(engine->getServerSettingsFile(), "mods/x/settings/serversettings.con");
    EXPECT_EQ(engine->getMapListFile(), "mods/x/settings/maplist.con");
    TearDown();
    SetUp();
    ASSERT_TRUE(parse("+config my/ss.con +modPath mods/x +mapList my/ml.con"));
    EXPECT_EQ(engine->getServerSettingsFile(), "my/ss.con");
    EXPECT_EQ(engine->getMapListFile(), "my/ml.con");
}

TEST_F(CommandLine, TunablesAndPlayerName) {
    ASSERT_TRUE(parse("+wx 12 +wy -3 +noSound 0 +playerName bob"));
    EXPECT_EQ(Vars::get("opt-window-x"), "12");
    EXPECT_EQ(Vars::get("opt-window-y"), "-3");
    EXPECT_EQ(Vars::get("opt-nosound"), "1"); // the server never plays sound
    EXPECT_EQ(engine->getPlayerName(), "bob");
}

TEST_F(CommandLine, HelpPrintsUsageAndFails) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parse("+port 5 +help +port 7"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Usage: KZR.exe <options>\n\nAvailable options are:\n +dedicated  -  Start in dedicated server mode\n", 0), 0u);
    EXPECT_NE(out.find("\nAdvanced options:\n +hostServer\n +checkForAvailablePatch\n +checkForPatch\n +ai\n"),
              std::string::npos);
    EXPECT_NE(out.find(" +szx  -  Set resolution witdth\n"), std::string::npos);
    EXPECT_NE(out.find(" +?  -  Same as +help\n"), std::string::npos);
    // Options after +help on the line were applied, those before it were not.
    EXPECT_EQ(num("GSPort"), 7);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parse("+?"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: KZR.exe"), std::string::npos);
}

TEST(CommandLineJoin, ArgumentsJoinWithSingleBlanksUnquoted) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"kzr"}, ""},
        {{"kzr", "+port", "16567"}, "+port 16567"},
        // An argument holding a blank becomes two words; quotes stay as they were given.
        {{"kzr", "+loadLevel", "my level"}, "+loadLevel my level"},
        {{"kzr", "+modPath", "\"my mods/x\""}, "+modPath \"my mods/x\""},
        {{"kzr", "", "+port", ""}, " +port "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line) << c.line;
}
