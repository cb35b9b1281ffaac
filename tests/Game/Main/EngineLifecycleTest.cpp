#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Core/IClassManager.h"
#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZREngineSetup.h"

using namespace kelo::ruv;

namespace {

// The whole life of the engine in a child process (the engine's globals are the process's):
// start-up, a few passes, and the shutdown that a normal end of the program never runs.
int runLifecycle() {
    char tmpl[] = "/tmp/kzrlife-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 10;
    std::ofstream("init.con") << "game.lockFps 25\nSettingsManager.stringSet GSPlayerName lifecycle\n";
    if (!g_system) g_system = new System();
    registerEngineModules();
    int code = 0;
    {
        KZR root;
        if (!root.init("+port 16704")) return 11;
        KZREngine* engine = root.getEngine();
        if (engine->getLockFPS() != 25) code = 12;
        if (!engine->hasWatchdog()) code = 13;
        if (KZREngineSetup::getModules().empty()) code = 14;
        for (int i = 0; i < 3; ++i)
            if (!root.run()) code = 15;
        engine->quitNextFrame();
        if (root.run()) code = 16;
    } // the root object's destructor shuts the engine down
    if (classManager) code = 17;
    if (!KZREngineSetup::getModules().empty()) code = 18;
    std::ifstream saved("settings/usersettings.con");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    if (text.find("SettingsManager.stringSet GSPlayerName \"lifecycle\"") == std::string::npos) code = 19;
    std::filesystem::remove_all(tmpl);
    return code;
}

} // namespace

TEST(EngineLifecycle, StartsRunsAndShutsDownInOrder) {
    // A fresh process: other tests of this program may have written the defaults already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runLifecycle()), testing::ExitedWithCode(0), "");
}
