#include <gtest/gtest.h>

#include "Core/ISettingsRepostitory.h"
#include "Game/Main/KZREngine.h"
#include "IO/SettingsManager.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {
// The defaults are written once per process: a second registration of a user variable is a
// fault of the program.
void writeDefaultsOnce(KZREngine& engine) {
    static bool written = false;
    if (written) return;
    written = true;
    ISettingsRepostitory::createSingleton();
    // A value already present for a user variable is kept; plain keys are overwritten.
    settings->stringSet("GSPlayerName", "Earlier");
    settings->stringSet("GSModDirectory", "elsewhere");
    engine.initDefaultSettings();
}
} // namespace

TEST(DefaultSettings, EveryKeyHoldsItsDefaultAndUserVariablesAreRegistered) {
    KZREngine engine(nullptr);
    writeDefaultsOnce(engine);

    EXPECT_FALSE(settings->boolGet("GSMenu", true));
    EXPECT_EQ(settings->stringGet("GSModDirectory", ""), "mods/kzr");
    EXPECT_EQ(settings->stringGet("GSLevelDirectory", ""), "Levels/");
    EXPECT_EQ(settings->U32Get("GSPerfLogAtPlayerCount", 0), 30u);
    EXPECT_TRUE(settings->boolGet("GSUseObjectCache", false));
    EXPECT_EQ(settings->U32Get("GSInterpolationTime", 0), 100u);
    EXPECT_EQ(settings->U32Get("GSExtrapolationTime", 0), 1200u);
    EXPECT_EQ(settings->floatGet("GSDefaultLatencyCompensation", 0.0f), 0.1f);
    EXPECT_FALSE(settings->boolGet("GSUseLatencyCompensation", true));
    EXPECT_TRUE(settings->boolGet("GSUseClientSidePrediction", false));
    EXPECT_FALSE(settings->boolGet("GSDebugBitStream", true));
    EXPECT_EQ(settings->stringGet("GSPlayerName", ""), "Earlier");
    EXPECT_EQ(settings->intGet("GSViewDistance", 0), 850);
    EXPECT_TRUE(settings->boolGet("GSLoadObfuscated", false));
    EXPECT_TRUE(settings->boolGet("GSFullScreen", false));
    EXPECT_FALSE(settings->boolGet("GSExtrapolateFrame", true));
    EXPECT_FALSE(settings->boolGet("GSShowNetGraph", true));

    for (const char* user : {"GSPerfLogAtPlayerCount", "GSUseObjectCache", "GSInterpolationTime",
                             "GSExtrapolationTime", "GSDefaultLatencyCompensation", "GSUseLatencyCompensation",
                             "GSUseClientSidePrediction", "GSDebugBitStream", "GSPlayerName", "GSFullScreen",
                             "GSExtrapolateFrame", "GSShowNetGraph"})
        EXPECT_TRUE(io::settingsManager->isUserVar(user)) << user;
    for (const char* plain : {"GSMenu", "GSModDirectory", "GSLevelDirectory", "GSViewDistance", "GSLoadObfuscated"})
        EXPECT_FALSE(io::settingsManager->isUserVar(plain)) << plain;
}

// Written into the user settings file: the saved user variables only.
TEST(DefaultSettings, SavedUserVariablesAreTheOnesWrittenBack) {
    KZREngine engine(nullptr);
    writeDefaultsOnce(engine);
    std::string saved;
    {
        kzrtest::ScratchFileManager files;
        ASSERT_TRUE(io::settingsManager->save("Settings/Usersettings.con", io::VariableSet(0)));
        saved = kzrtest::readDiskFile("settings/usersettings.con");
    }

    EXPECT_EQ(saved.rfind("rem\nrem Settingsfile automatically saved by kzr\nrem\n", 0), 0u) << saved;
    for (const char* key : {"GSPlayerName", "GSPerfLogAtPlayerCount", "GSUseObjectCache", "GSInterpolationTime",
                            "GSExtrapolationTime", "GSDefaultLatencyCompensation", "GSExtrapolateFrame",
                            "GSShowNetGraph"})
        EXPECT_NE(saved.find(std::string(" ") + key + " "), std::string::npos) << key;
    for (const char* key : {"GSUseLatencyCompensation", "GSUseClientSidePrediction", "GSDebugBitStream",
                            "GSFullScreen", "GSModDirectory", "GSViewDistance"})
        EXPECT_EQ(saved.find(std::string(" ") + key + " "), std::string::npos) << key;
}
