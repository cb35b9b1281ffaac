#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Core/IClassManager.h"
#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/IGame.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZREngineSetup.h"
#include "Game/Main/KZRLog.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/File/IFileSystem.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "support/KzrProcess.h"

using namespace kelo::ruv;

namespace {

// The whole life of the engine in a child process (the engine's globals are the process's):
// start-up, a few passes, and the shutdown that a normal end of the program never runs.
int runLifecycle() {
    char tmpl[] = "/tmp/kzrlife-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 10;
    std::ofstream("init.con") << "game.lockFps 25\nSettingsManager.stringSet GSPlayerName lifecycle\nsv.gameSpyPort 0\n";
    // A mod of one level, so that the engine's game start hosts it instead of quitting.
    kzrtest::writeOneLevelMod(".");
    if (!g_system) g_system = new System();
    registerEngineModules();
    int code = 0;
    {
        KZR root;
        if (!root.init("+port 16704 +loadLevel testmap")) return 11;
        KZREngine* engine = root.getEngine();
        if (engine->getLockFPS() != 25) code = 12;
        if (!engine->hasWatchdog()) code = 13;
        if (KZREngineSetup::getModules().empty()) code = 14;
        // The object model's managers are the registry's singletons; the hosted level has
        // its squad manager.
        if (!world::objectManager || !world::objectTemplateManager ||
            classManager->getSingleton("ObjectManager") != static_cast<void*>(world::objectManager) ||
            classManager->getSingleton("ObjectTemplateManager") != static_cast<void*>(world::objectTemplateManager))
            code = 20;
        if (!game || !game->getSquadManager()) code = 21;
        for (int i = 0; i < 3; ++i)
            if (!root.run()) code = 15;
        engine->quitNextFrame();
        if (root.run()) code = 16;
    } // the root object's destructor shuts the engine down
    if (classManager) code = 17;
    if (world::objectManager || world::objectTemplateManager || game) code = 22;
    if (!KZREngineSetup::getModules().empty()) code = 18;
    std::ifstream saved("settings/usersettings.con");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    if (text.find("SettingsManager.stringSet GSPlayerName \"lifecycle\"") == std::string::npos) code = 19;
    std::filesystem::remove_all(tmpl);
    return code;
}

// A script command that tries to mount an archive and notes which script asked.
std::string mountLog;
void tryMount(ConsoleCall&) {
    const std::string script = io::mainConsole ? io::mainConsole->getWorkingFile() : std::string("?");
    io::fileManager->mountArchive("missing_server.zip", "missing");
    mountLog += script.substr(script.find_last_of('/') + 1) + ";";
}
constexpr ConsoleDecl mountCommands[] = {
    cmd::group("test", endUserAccess, COCDefault),
    cmd::Global::custom<&tryMount, void>("mount"),
};

// Archives may be mounted while "ServerArchives.con" runs and at no other time: the same
// attempt from the later scripts is refused ("not supported in runtime").
int runMountingWindow() {
    char tmpl[] = "/tmp/kzrmount-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 10;
    std::filesystem::create_directories("settings");
    std::ofstream("serverarchives.con") << "test.mount\n";
    std::ofstream("settings/usersettings.con") << "test.mount\n";
    // The game that starts after the scripts takes any free query port.
    std::ofstream("init.con") << "sv.gameSpyPort 0\ntest.mount\n";
    if (!g_system) g_system = new System();
    registerEngineModules();
    static ConsoleTable table(mountCommands);
    table.registerObjects();
    KZR* root = new KZR(); // as in main: never destroyed
    if (!root->init("+port 16705")) return 11;
    int code = 0;
    if (mountLog != "ServerArchives.con;Usersettings.con;Init.con;") {
        std::fprintf(stderr, "mount log: %s\n", mountLog.c_str());
        code = 12;
    }
    if (root->getEngine()->getLog()) root->getEngine()->getLog()->flushWrite();
    std::ifstream debugLog("logs/kzr_debug_server.log"); // renamed when the game started
    std::string text((std::istreambuf_iterator<char>(debugLog)), std::istreambuf_iterator<char>());
    std::size_t refusals = 0;
    for (std::size_t p = text.find("not supported in runtime"); p != std::string::npos;
         p = text.find("not supported in runtime", p + 1))
        ++refusals;
    if (refusals != 2) code = 13;
    std::filesystem::remove_all(tmpl);
    return code;
}

} // namespace

TEST(EngineLifecycle, ArchivesMountOnlyWhileServerArchivesRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runMountingWindow()), testing::ExitedWithCode(0), "");
}

TEST(EngineLifecycle, StartsRunsAndShutsDownInOrder) {
    // A fresh process: other tests of this program may have written the defaults already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runLifecycle()), testing::ExitedWithCode(0), "");
}
