// The engine's core events and input filters, on a started engine in a child process
// (the engine's globals are the process's).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <unistd.h>

#include "Core/IEventManager.h"
#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/KZR.h"
#include "Game/Main/KZRConsole.h"
#include "Game/Main/KZREngine.h"
#include "IO/Input/Input.h"
#include "support/KzrProcess.h"

using namespace kelo::ruv;

namespace {

io::GameInput pressed(std::initializer_list<io::GameInputMap> keys) {
    io::GameInput in;
    for (auto k : keys) {
        in.setInputIsMapped(k, true);
        in.setInput(k, true);
    }
    return in;
}

int runEvents() {
    char tmpl[] = "/tmp/kzrevents-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 10;
    if (!g_system) g_system = new System();
    registerEngineModules();
    // A mod of one level, so that the engine's game start hosts it instead of quitting.
    kzrtest::writeOneLevelMod(".");
    KZR root;
    const std::string commandLine = "+loadLevel testmap +port 16706 +password \"top secret\" +playerPassword abc +noStatusMonitor 1";
    if (!root.init(commandLine)) return 11;
    KZREngine* e = root.getEngine();

    // System information: the engine's two entries, passwords masked.
    SystemInfoList info;
    eventManager->postEvent(EC_Core, 9, &info, 0.0f);
    // The engine's two entries and the game server's three, each section in one piece.
    if (info.size() != 5) return 20;
    std::vector<std::pair<std::string, std::string>> all(info.begin(), info.end());
    std::size_t engine = 0, server = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == "- KZREngine -") engine = i;
        if (all[i].first == "- GameServer -") server = i;
    }
    if (all[engine].second != "" || engine + 1 >= all.size()) return 21;
    if (all[engine + 1].first != "Command line" ||
        all[engine + 1].second != "+loadLevel testmap +port 16706 +password **** +playerPassword **** +noStatusMonitor 1")
        return 22;
    if (server + 2 >= all.size() || all[server + 1] != std::pair<std::string, std::string>("# Connected Clients", "0") ||
        all[server + 2] != std::pair<std::string, std::string>("# Active Ghosts", "0"))
        return 23;

    // The application's active state.
    bool active = false;
    eventManager->postEvent(EC_Core, 15, &active, 0.0f);
    if (e->isApplicationActive()) return 30;
    active = true;
    eventManager->postEvent(EC_Core, 15, &active, 0.0f);
    if (!e->isApplicationActive()) return 31;

    // Player input passes while the console is closed and is zeroed while it is open.
    io::PlayerInput p;
    p.inputs[0] = 1.0f;
    p.inputs[63] = 0.5f;
    if (!e->filterPlayerInput(p) || p.inputs[0] != 1.0f) return 40;
    io::GameInput toggle = pressed({io::GIToggleConsole});
    if (e->filterGameInput(toggle) || !e->getConsole()->isConsoleActive()) return 41;
    if (e->filterPlayerInput(p)) return 42;
    for (float v : p.inputs)
        if (v != 0.0f) return 43;
    // While the console is open the quit key does not reach the engine.
    io::GameInput quit = pressed({io::GIQuit});
    e->filterGameInput(quit);
    if (e->getQuit()) return 44;
    e->filterGameInput(toggle);
    if (e->getConsole()->isConsoleActive()) return 45;

    // Holding the full-screen key toggles once; letting go opens the latch again.
    e->setAllowToggleFullscreen(true);
    io::GameInput alt = pressed({io::GIAltEnter});
    e->filterGameInput(alt);
    if (e->getFullscreenToggleLatch()) return 50;
    e->filterGameInput(alt);
    if (e->getFullscreenToggleLatch()) return 51;
    io::GameInput none;
    e->filterGameInput(none);
    if (!e->getFullscreenToggleLatch()) return 52;

    e->filterGameInput(quit);
    if (!e->getQuit()) return 60;
    std::filesystem::remove_all(tmpl);
    return 0;
}

TEST(EngineEvents, SystemInfoActiveStateAndInputFilters) {
    // A fresh process: other tests of this program may have registered the engine's
    // tunables already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(runEvents()), ::testing::ExitedWithCode(0), "");
}

TEST(EngineEvents, PasswordsAreMaskedInTheSystemInformation) {
    const std::pair<const char*, const char*> commandLines[] = {
        {"+password abc +port 1", "+password **** +port 1"},
        {"+port 1 +password \"a b\"", "+port 1 +password ****"},
        {"+playerPassword x", "+playerPassword ****"},
        {"+passwordless 1", "+passwordless 1"},
        {"+password", "+password"},
    };
    for (auto [in, out] : commandLines) EXPECT_EQ(maskCommandLinePasswords(in), out) << in;
    EXPECT_EQ(maskSettingsPasswords("sv.serverName \"A\"\nsv.password \"pw\"\nsv.voipSharedPassword s3\nsv.internet 1\n"),
              "sv.serverName \"A\"\nsv.password ****\nsv.voipSharedPassword ****\nsv.internet 1\n");
    EXPECT_EQ(maskSettingsPasswords("sv.password \"\"\n"), "sv.password ****\n");
}

} // namespace
