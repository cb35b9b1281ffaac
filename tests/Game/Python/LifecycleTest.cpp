// Starting and stopping the interpreter, the module path, the script package, the
// administration script and the game mode.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <csignal>
#include <filesystem>

#include "HostFixture.h"

namespace pytest {

TEST_F(HostTest, ModulePathPutsScriptDirectoriesAfterTheLibrary) {
    const struct {
        const char* modDirectory;
        const char* tail;
    } cases[] = {
        {"", "['python', 'mods/kzr/python', 'admin']"},
        {"mods/kzr", "['python', 'mods/kzr/python', 'admin']"},
        {"mods\\other", "['python', 'mods/other/python', 'mods/kzr/python', 'admin']"},
        {"my mods/it's", "['python', \"my mods/it's/python\", 'mods/kzr/python', 'admin']"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modDirectory);
        setSetting("GSModDirectory", c.modDirectory);
        start();
        const std::string tail = c.modDirectory[0] && std::string(c.modDirectory) != "mods/kzr" ? "-4:" : "-3:";
        EXPECT_EQ(eval("__import__('sys').path[" + tail + "]"), c.tail);
        // The interpreter's own library comes first and is usable.
        EXPECT_EQ(eval("__import__('sys').path[0].startswith('/')"), "True");
        EXPECT_EQ(eval("__import__('json').dumps([1])"), "[1]");
        host().shutdown();
    }
}

TEST_F(HostTest, StartsIsolatedWithHostModuleAndPackage) {
    signal(SIGPIPE, SIG_IGN);
    auto engineHandler = +[](int) {};
    signal(SIGINT, engineHandler);
    start();
    EXPECT_TRUE(host().isInitialized());
    EXPECT_EQ(eval("'host' in __import__('sys').modules"), "True");
    EXPECT_EQ(eval("__import__('sys').flags.no_site"), "1");
    EXPECT_EQ(eval("__import__('sys').flags.ignore_environment"), "1");
    // The engine keeps its signal handlers.
    EXPECT_EQ(signal(SIGINT, SIG_DFL), engineHandler);
    EXPECT_EQ(signal(SIGPIPE, SIG_DFL), SIG_IGN);
    // The package's init_module ran and its player objects are handed out.
    EXPECT_EQ(eval("type(__import__('sys').stderr).__name__"), "_HostLog");
    PyObject* p = host().playerToPy(7);
    ASSERT_NE(p, nullptr);
    PyObject* again = host().playerToPy(7);
    EXPECT_EQ(p, again);
    Py_XDECREF(p);
    Py_XDECREF(again);
    // A second start changes nothing.
    EXPECT_FALSE(host().initialize(false));
    EXPECT_TRUE(host().isInitialized());
}

TEST_F(HostTest, BrokenScriptPackagesAreLoggedNotFatal) {
    const struct {
        const char* source; // kzr/__init__.py, or null for no package at all
        bool starts;
        const char* log;
    } cases[] = {
        {nullptr, false, "couldn't import the kzr module: "},
        {"def broken(:\n", false, "couldn't import the kzr module: "},
        {"import sys\nsys.exit(4)\n", false, "couldn't import the kzr module: "},
        {"x = 1\n", true, "IPlayer_to_python not callable"},
        {"playerConvFunc = 3\n", true, "IPlayer_to_python not callable"},
        {"def playerConvFunc(i): return i\ndef init_module(): raise KeyError('nope')\n", true,
         "kzr init_module failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source ? c.source : "(none)");
        std::filesystem::remove_all("mods/kzr/python/kzr");
        if (c.source) write("python/kzr/__init__.py", c.source);
        logs.clear();
        EXPECT_EQ(host().initialize(false), c.starts);
        EXPECT_TRUE(logged(c.log)) << logText();
        host().shutdown();
        std::filesystem::remove_all("python/kzr");
    }
}

TEST_F(HostTest, PlayerConversionFailuresAreLogged) {
    write("python/kzr/__init__.py",
          "removed = []\n"
          "def playerConvFunc(i):\n"
          "    if i < 0: raise ValueError('bad id %d' % i)\n"
          "    removed.append(i)\n"
          "    return i\n");
    start();
    EXPECT_EQ(host().playerToPy(-2), nullptr);
    EXPECT_TRUE(logged("failed to convert IPlayer* to a python Player object: ")) << logText();
    host().removePlayer(5);
    host().removePlayer(-1);
    EXPECT_TRUE(logged("failed to update removed player: "));
    EXPECT_EQ(eval("__import__('kzr').removed"), "[5]");
}

TEST_F(HostTest, AdminScriptRunsInitUpdateShutdown) {
    start();
    ASSERT_TRUE(host().initializeAdminMod("admin_echo")) << logText();
    host().update();
    host().update();
    host().shutdown();
    EXPECT_FALSE(Py_IsInitialized());
    EXPECT_EQ(probe.feedback, std::vector<std::string>{"rcon: admin shutdown after init,update,update,shutdown"});
}

TEST_F(HostTest, AdminScriptThatIsIncompleteOrFailsIsNotEnabled) {
    start();
    EXPECT_FALSE(host().initializeAdminMod("admin_partial"));
    EXPECT_TRUE(logged("admin: admin_partial: you must provide the functions init, shutdown and update -- can't "
                       "enable admin"));
    EXPECT_EQ(eval("__import__('admin_partial').ran"), "[]");
    EXPECT_FALSE(host().initializeAdminMod("admin_badinit"));
    EXPECT_TRUE(logged("admin: admin_badinit: init function failed: ")) << logText();
    EXPECT_TRUE(logged("admin init refused")) << logText();
    EXPECT_FALSE(host().initializeAdminMod("no_such_admin"));
    EXPECT_TRUE(logged("admin: failed to import no_such_admin: "));
    EXPECT_FALSE(host().initializeAdminMod(""));
}

TEST_F(HostTest, FailingAdminUpdateAndSysExitAreReportedOnce) {
    start();
    ASSERT_TRUE(host().initializeAdminMod("admin_exit"));
    host().update();
    host().update();
    // sys.exit in a script only fails that call; the process goes on.
    EXPECT_EQ(eval("len(__import__('admin_exit').updates)"), "1");
    EXPECT_TRUE(logged("error: admin update failed: ")) << logText();
    EXPECT_TRUE(logged("SystemExit: 3")) << logText();
}

TEST_F(HostTest, GameModeNamesAreLoweredFilteredAndFallBack) {
    start();
    EXPECT_TRUE(host().initializeGameMode("GPM_Test"));
    EXPECT_EQ(eval("__import__('game.gamemodes.gpm_test').gamemodes.gpm_test.log"), "['init']");
    host().uninitializeGameMode();
    EXPECT_EQ(eval("__import__('game.gamemodes.gpm_test').gamemodes.gpm_test.log"), "['init', 'deinit']");
    // Not allowed: nothing is imported, nothing logged.
    logs.clear();
    for (const char* bad : {"", "gpm-test", "gpm test", "game.gpm_test", "../admin/admin_echo"})
        EXPECT_FALSE(host().initializeGameMode(bad)) << bad;
    EXPECT_TRUE(logs.empty()) << logText();
    // Allowed but missing: the mod's conquest mode.
    EXPECT_TRUE(host().initializeGameMode("gpm_nowhere"));
    EXPECT_EQ(eval("'game.gamemodes.gpm_cq' in __import__('sys').modules"), "True");
}

TEST_F(HostTest, BrokenGameModesAreLogged) {
    start();
    EXPECT_FALSE(host().initializeGameMode("gpm_broken"));
    EXPECT_TRUE(logged("couldn't import game mode gpm_broken: ")) << logText();
    EXPECT_FALSE(host().initializeGameMode("gpm_noinit"));
    EXPECT_TRUE(logged("python game mode gpm_noinit doesn't have an init function"));
    ASSERT_TRUE(host().initializeGameMode("gpm_baddeinit"));
    host().uninitializeGameMode();
    EXPECT_TRUE(logged("python game mode failed to deinitialize: "));
    // The failed deinit is kept and tried again at the next unload, then dropped.
    host().uninitializeGameMode();
    host().uninitializeGameMode();
    EXPECT_EQ(eval("len(__import__('game.gamemodes.gpm_baddeinit').gamemodes.gpm_baddeinit.attempts)"), "2");
}

TEST_F(HostTest, ManyRestartsAndReinitialize) {
    host().setQueries({[] { return std::string("gpm_test"); }, [] { return std::string("admin_echo"); }});
    for (int i = 0; i < 12; ++i) {
        start();
        EXPECT_EQ(eval("1 + 1"), "2");
        EXPECT_TRUE(host().shutdown());
        EXPECT_FALSE(Py_IsInitialized());
    }
    EXPECT_TRUE(host().shutdown()); // a second shutdown has nothing left to finalise
    start();
    EXPECT_TRUE(host().reinitialize()) << logText();
    EXPECT_EQ(eval("__import__('admin_echo').calls"), "['init']");
    EXPECT_EQ(eval("__import__('game.gamemodes.gpm_test').gamemodes.gpm_test.log"), "['init']");
    // Without an administration script the restart reports failure but keeps running.
    host().setQueries({[] { return std::string("gpm_test"); }, nullptr});
    EXPECT_FALSE(host().reinitialize());
    EXPECT_TRUE(host().isInitialized());
    EXPECT_TRUE(logged("python host: reinitialize failed"));
}

TEST_F(HostTest, RestartAskedFromAScriptWaitsForTheScriptToReturn) {
    host().setQueries({[] { return std::string("gpm_test"); }, [] { return std::string("admin_reload"); }});
    start();
    ASSERT_TRUE(host().initializeAdminMod("admin_reload"));
    host().update();
    // The update ran to its end in the old interpreter; the restart then loaded the
    // administration script anew.
    EXPECT_EQ(probe.reinitResults, 1);
    EXPECT_TRUE(host().isInitialized());
    EXPECT_EQ(eval("__import__('admin_reload').log"), "['init']");
    EXPECT_FALSE(logged("reinitialize failed")) << logText();
}

TEST_F(HostTest, RestartFromAnyRunningScriptIsPutOff) {
    host().setQueries({[] { return std::string("gpm_test"); }, [] { return std::string("admin_echo"); }});
    start();
    // Python code that the host did not call itself is still a running script.
    EXPECT_EQ(exec("import host\nhost.rcon_invoke('probe.reinitialize')\nstill = 1\n"), "");
    EXPECT_EQ(eval("still"), "1");
    EXPECT_EQ(eval("'admin_echo' in __import__('sys').modules"), "False");
    host().update(); // the next operation of the host carries it out
    EXPECT_EQ(eval("__import__('admin_echo').calls"), "['init']");
}

TEST_F(HostTest, LevelChangeFromAScriptDoesNotEndTheRunningMode) {
    start();
    ASSERT_TRUE(host().initializeGameMode("gpm_levelchange"));
    probe.nextMode = "gpm_test";
    PyObject* args = Py_BuildValue("(is)", -1, "next");
    host().handleEvent(kelo::ruv::python::SERemoteCommand, args);
    Py_DECREF(args);
    EXPECT_EQ(eval("__import__('game.gamemodes.gpm_levelchange').gamemodes.gpm_levelchange.log"),
              "['init', 'handler start', 'handler end', 'deinit']");
    EXPECT_EQ(eval("__import__('game.gamemodes.gpm_test').gamemodes.gpm_test.log"), "['init']");
}

TEST_F(HostTest, ScriptThreadsCannotCallTheHostAndDoNotHoldUpShutdown) {
    start();
    EXPECT_EQ(exec("import threading, host\n"
                   "seen = []\n"
                   "def call():\n"
                   "    try:\n"
                   "        host.log('x')\n"
                   "    except RuntimeError as e:\n"
                   "        seen.append(str(e))\n"
                   "t = threading.Thread(target=call)\n"
                   "t.start()\n"
                   "t.join()\n"),
              "");
    EXPECT_EQ(eval("seen"), "['host functions must be called from the main thread']");
    // A thread that never ends on its own.
    EXPECT_EQ(exec("import time\n"
                   "def spin():\n"
                   "    while True:\n"
                   "        time.sleep(0.001)\n"
                   "threading.Thread(target=spin).start()\n"),
              "");
    host().setThreadWaitSeconds(0.05);
    EXPECT_TRUE(host().shutdown());
    EXPECT_FALSE(Py_IsInitialized());
    EXPECT_TRUE(logged("script thread(s) still running; finalising without them")) << logText();
    start(); // and the host starts again
}

} // namespace pytest
