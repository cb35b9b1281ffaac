#include <gtest/gtest.h>

#include "Core/ClassManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/SingletonServer.h"
#include "Game/Utility/BuildNrUtil.h"

using namespace kelo::ruv;

TEST(BuildInfo, BuildNumberAndNetworkVersion) {
    EXPECT_STREQ(BuildNrUtil::getBuildNrString(), "1.0.2446.12");
    EXPECT_EQ(BuildNrUtil::getBuildNrString(), BuildNrUtil::getBuildNrString());
    EXPECT_EQ(BuildNrUtil::getNetVersionNumber(), 269061644);
    EXPECT_EQ(getOS(), "linux");
}

TEST(BuildInfo, ModNameFromTheModDirectory) {
    KZREngine engine(nullptr);
    ISettingsRepostitory::createSingleton();
    const struct {
        const char* dir;
        const char* name;
    } cases[] = {{"mods/kzr", "kzr"}, {"Mods/MyMod/", "mymod/"}, {"custom", "custom"}};
    for (const auto& c : cases) {
        settings->stringSet("GSModDirectory", c.dir);
        EXPECT_EQ(getModName(), c.name) << c.dir;
    }
    settings->stringErase("GSModDirectory");
    EXPECT_EQ(getModName(), "(unknown)");
}

TEST(BuildInfo, SingletonServerFallsBackToTheNullNametagManager) {
    KZREngine engine(nullptr);
    SingletonServer::init();
    geom::INametagManager* m = SingletonServer::getINametagManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->addTouchItem(static_cast<world::IObject*>(nullptr)), 0);
    EXPECT_TRUE(m->getItems().empty());
    EXPECT_FALSE(m->isDemoPlayback());
    EXPECT_EQ(m->release(), 1);
    EXPECT_EQ(SingletonServer::getINametagManager(), m);
}
