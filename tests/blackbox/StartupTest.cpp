// The real kzr program: command line, start-up scripts, main loop and exit codes. A game
// starts after the start-up scripts; "sv.gameSpyPort 0" in them gives its server-browser
// port any free number, so that programs of tests running side by side never share one
// (a port that cannot be opened ends the start).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "support/KzrProcess.h"

using namespace kzrtest;

namespace {

// Generous: the program runs under the sanitizers on a loaded machine.
constexpr double StartupTimeout = 30.0;

bool hasText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(Startup, HelpPrintsUsageAndEndsWithCode42) {
    TempDir dir;
    for (const char* option : {"+help", "+?"}) {
        const ProcessResult r = runKzr({option}, dir.path(), StartupTimeout);
        ASSERT_TRUE(r.exited) << option;
        EXPECT_EQ(r.exitCode, 42);
        EXPECT_EQ(r.out.rfind("Usage: KZR.exe <options>\n\nAvailable options are:\n +dedicated  -  ", 0), 0u) << r.out;
        EXPECT_TRUE(hasText(r.out, "\nAdvanced options:\n +hostServer\n +checkForAvailablePatch\n +checkForPatch\n +ai\n"));
        EXPECT_EQ(r.err, "fatal error: argument parsing failed\n");
    }
}

TEST(Startup, QuitInInitConEndsWithCode0AndWritesNothingBack) {
    TempDir dir;
    dir.write("init.con", "rem start-up script of the test\nsv.gameSpyPort 0\ngame.lockFps > lock.txt\nquit\n");
    const ProcessResult r = runKzr({"+port", "16700"}, dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The frame-rate lock is 60 once the engine has started.
    EXPECT_EQ(dir.read("lock.txt"), "60");
    // A normal end does not run the engine's shutdown.
    EXPECT_FALSE(dir.exists("settings/usersettings.con"));
    EXPECT_FALSE(dir.exists("logs/zqcommandhistory.con"));
    // The log files an operator reads, renamed for the server when the game starts.
    EXPECT_TRUE(dir.exists("logs/kzr_debug_server.log"));
    EXPECT_TRUE(dir.exists("logs/kzr_server.log"));
}

TEST(Startup, ScriptsRunInOrderServerArchivesUserSettingsInit) {
    TempDir dir;
    dir.write("serverarchives.con", "game.lockFps 11\nSettingsManager.stringSet GSPlayerName archives\n");
    // The user settings file comes after the archives script and sets user variables only.
    dir.write("settings/usersettings.con",
              "rem\ngame.lockFps 22\nSettingsManager.stringSet GSPlayerName fromfile\n"
              "SettingsManager.intSet GSViewDistance 5\n");
    dir.write("init.con",
              "sv.gameSpyPort 0\ngame.lockFps > after-user-settings.txt\nSettingsManager.stringGet GSPlayerName > name.txt\n"
              "SettingsManager.intGet GSViewDistance > view.txt\ngame.lockFps 33\ngame.lockFps > init.txt\nquit\n");
    const ProcessResult r = runKzr({}, dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("after-user-settings.txt"), "22");
    EXPECT_EQ(dir.read("name.txt"), "fromfile");
    EXPECT_EQ(dir.read("view.txt"), "-1"); // a plain key, not a user variable
    EXPECT_EQ(dir.read("init.txt"), "33");
}

TEST(Startup, CommandLineReachesTheSettings) {
    TempDir dir;
    dir.write("init.con", "sv.gameSpyPort 0\nSettingsManager.boolGet GSFullScreen > fullscreen.txt\nquit\n");
    const ProcessResult r = runKzr({"+fullscreen", "0", "+port", "16702"}, dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("fullscreen.txt"), "0"); // the default is 1; the command line wins
}

TEST(Startup, ScriptsAreFoundInTheModDirectory) {
    TempDir dir;
    dir.write("mymod/init.con", "sv.gameSpyPort 0\ngame.lockFps 44\ngame.lockFps > found.txt\nquit\n");
    const ProcessResult r = runKzr({"+modPath", "mymod"}, dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("found.txt"), "44");
}

TEST(Startup, BadScriptsAndOptionsDoNotStopTheStart) {
    TempDir dir;
    dir.write("serverarchives.con", "no.suchCommand 1\n\"unclosed\nif 1\n");
    dir.write("settings/usersettings.con", std::string(3000, 'x') + "\nSettingsManager.intSet\n");
    // A game starts: its query port is any free one.
    dir.write("init.con",
              "sv.gameSpyPort 0\nwhile 1\nno.such 1 2 3\ngame.lockFps abc\ngame.lockFps -5\ngame.lockFps > lock.txt\n"
              "run missing.con\nquit\n");
    const ProcessResult r = runKzr({"+Port", "80", "+modPath", "\"unclosed", "+loadLevel", std::string(4000, 'l'),
                                    "+port", "notanumber", "+maxPlayers", "-3"},
                                   dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited) << (r.signaled ? "signal " + std::to_string(r.signal) : "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("lock.txt"), "60");
}

TEST(Startup, ScriptFanOutStopsAndTheServerStartsWithTheErrorsLogged) {
    TempDir dir;
    // Each include opens four more: without a bound on the total work this never ends.
    dir.write("bomb.inc", "include bomb.inc\ninclude bomb.inc\ninclude bomb.inc\ninclude bomb.inc\n");
    dir.write("serverarchives.con", "include bomb.inc\n");
    dir.write("init.con", "rem typo below\nsv.gameSpyPort 0\nno.suchCommand 1\ngame.lockFps > lock.txt\nquit\n");
    const ProcessResult r = runKzr({"+port", "0"}, dir.path(), StartupTimeout * 4);
    ASSERT_TRUE(r.exited) << (r.timedOut ? "still busy" : r.err);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("lock.txt"), "60");
    const std::string log = dir.read("logs/kzr_debug_server.log");
    EXPECT_TRUE(hasText(log, "Scripts did too much work in one run, stopped at bomb.inc(")) << log.substr(0, 2000);
    EXPECT_TRUE(hasText(log, "Init.con(3): Unknown object or method!")) << log.substr(0, 2000);
}

TEST(Startup, RunsItsMainLoopWithoutStartUpScripts) {
    TempDir dir;
    writeOneLevelMod(dir.path());
    Process p;
    ASSERT_TRUE(p.start(kzrPath(), {"+port", "16701", "+loadLevel", "testmap"}, dir.path()));
    // No script asks it to quit: once the game server has started (its log is renamed for
    // the server) it keeps running its main loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(StartupTimeout * 2));
    while (!dir.exists("logs/kzr_server.log") && p.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(dir.exists("logs/kzr_server.log"));
    EXPECT_TRUE(p.running());
    const ProcessResult r = p.stop(SIGKILL);
    EXPECT_TRUE(r.signaled);
}

TEST(Startup, EngineCommandsAndTheirActivity) {
    TempDir dir;
    dir.write("init.con",
              "sv.gameSpyPort 0\n"
              "Game.allowToggleFullscreen > toggle-before.txt\n"
              "game.allowToggleFullscreen 1\n"
              "GAME.ALLOWTOGGLEFULLSCREEN > toggle-after.txt\n"
              "game.lockFps 0\n"
              "game.lockFps > lock.txt\n"
              "Vars.set server-sleep-overhead-time 0.004\n"
              // Without a game these are inactive and write nothing.
              "game.simulationRate > rate.txt\n"
              "game.toggleFullscreen > fullscreen.txt\n"
              "demo.restartDemo > restart.txt\n"
              // Hosting a level that the mod lacks leaves the map list empty: the start
              // fails and reports it; the server goes on to the quit below.
              "kzrEngine.hostServer \"\" > host-empty.txt\n"
              "kzrEngine.hostServer somelevel > host.txt\n"
              "quit\n");
    const ProcessResult r = runKzr({"+port", "16703"}, dir.path(), StartupTimeout);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("toggle-before.txt"), "0");
    EXPECT_EQ(dir.read("toggle-after.txt"), "1");
    EXPECT_EQ(dir.read("lock.txt"), "60");
    for (const char* f : {"rate.txt", "fullscreen.txt", "restart.txt"}) EXPECT_FALSE(dir.exists(f)) << f;
    EXPECT_EQ(dir.read("host.txt"), "");
    // Each game start renames the log for the server once more.
    const std::string log = dir.read("logs/kzr_server_server.log");
    // Once from hostServer, once from the start-up's own game start (around them the
    // starts' other lines, such as the script host's).
    const std::string noMaps = "No maps in maplist, exiting.\n";
    int count = 0;
    for (std::size_t at = log.find(noMaps); at != std::string::npos; at = log.find(noMaps, at + 1)) ++count;
    EXPECT_EQ(count, 2) << log;
}
