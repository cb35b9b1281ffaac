// Script events and game-status changes: registration, the round rule, the pause rule and
// walks that scripts change while they run.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <filesystem>

#include "HostFixture.h"
#include "IO/Console/Console.h"

using namespace kelo::ruv;
using python::ScriptEvent;

namespace pytest {

namespace {

// Raises a script event with a tuple made from a Python expression.
void raise(ScriptEvent event, const char* tuple = "()") {
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* args = PyRun_String(tuple, Py_eval_input, globals, globals);
    ASSERT_NE(args, nullptr);
    python::pythonHost()->handleEvent(event, args);
    Py_DECREF(args);
}

void status(int s) { python::pythonHost()->handleEvent(EC_GameLogic, 1, nullptr, &s); }

} // namespace

TEST_F(HostTest, RegisterHandlerChecksItsArguments) {
    start();
    exec("import host\ndef f(*a): pass");
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"host.registerHandler('Reset', f)", ""},
        {"host.registerHandler('Reset', f, 1)", ""},
        {"host.registerHandler('reset', f)", "RuntimeError: illegal event name"},
        {"host.registerHandler('NoSuchEvent', f)", "RuntimeError: illegal event name"},
        {"host.registerHandler('Reset', 3)", "RuntimeError: not callable"},
        {"host.registerHandler(3, f)", "RuntimeError: expected a string"},
        {"host.registerHandler('Reset', f, 1.5)", "RuntimeError: expected an integer"},
        {"host.registerHandler('Reset')", "IndexError: tuple index out of range"},
        {"host.registerGameStatusHandler(None)", "RuntimeError: not callable"},
        {"host.unregisterGameStatusHandler(f)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(error(c.call), c.error) << c.call;
}

TEST_F(HostTest, HandlersRunWhileTheRoundRunsUnlessAlwaysCalled) {
    start();
    exec("import host\n"
         "seen = []\n"
         "def plain(p): seen.append('plain')\n"
         "def always(p): seen.append('always')\n"
         "def zero(p): seen.append('zero')\n"
         "def negative(p): seen.append('negative')\n"
         "host.registerHandler('PlayerConnect', plain)\n"
         "host.registerHandler('PlayerConnect', plain, 1)\n" // a second registration changes nothing
         "host.registerHandler('PlayerConnect', always, 1)\n"
         "host.registerHandler('PlayerConnect', zero, 0)\n"
         "host.registerHandler('PlayerConnect', negative, -4)\n"
         "host.registerHandler('PlayerDisconnect', always, 1)\n");
    raise(python::SEPlayerConnect, "(1,)");
    EXPECT_EQ(eval("seen"), "['always']");
    logic.setRunning(true);
    exec("seen.clear()");
    raise(python::SEPlayerConnect, "(1,)");
    raise(python::SEPlayerDisconnect, "(1,)");
    EXPECT_EQ(eval("seen"), "['plain', 'always', 'zero', 'negative', 'always']");
    // Playing but the round start not finished: still no round.
    logic.beginRound = 2;
    exec("seen.clear()");
    raise(python::SEPlayerConnect, "(1,)");
    EXPECT_EQ(eval("seen"), "['always']");
}

TEST_F(HostTest, HandlerWalksSurviveScriptsThatChangeThem) {
    start();
    logic.setRunning(true);
    exec("import host, sys\n"
         "seen = []\n"
         "def late(*a): seen.append('late')\n"
         "def first(*a):\n"
         "    seen.append('first')\n"
         "    host.registerHandler('ChatMessage', late)\n"
         "def raising(*a):\n"
         "    seen.append('raising')\n"
         "    raise ValueError('handler fails')\n"
         "def exiting(*a):\n"
         "    seen.append('exiting')\n"
         "    sys.exit(9)\n"
         "def last(*a): seen.append(a)\n"
         "for h in (first, raising, exiting, last):\n"
         "    host.registerHandler('ChatMessage', h)\n");
    raise(python::SEChatMessage, "(3, 'hi', 'Global', 0)");
    // A handler added during the walk runs in it; errors and sys.exit stop only their handler.
    EXPECT_EQ(eval("seen"), "['first', 'raising', 'exiting', (3, 'hi', 'Global', 0), 'late']");
    EXPECT_EQ(eval("1"), "1"); // no error left pending
}

TEST_F(HostTest, GameStatusChangesFollowThePauseRule) {
    start();
    exec("import host\n"
         "seen = []\n"
         "def h(s): seen.append(s)\n"
         "def selfRemoving(s):\n"
         "    seen.append('x')\n"
         "    host.unregisterGameStatusHandler(selfRemoving)\n"
         "host.registerGameStatusHandler(h)\n"
         "host.registerGameStatusHandler(h)\n");
    status(GSPreGame);
    status(GSPlaying);
    EXPECT_EQ(eval("seen"), "[3, 3, 1, 1]");
    exec("seen.clear()");
    status(GSPaused); // pausing reaches nobody
    status(GSPaused); // a second pause while paused reaches everyone
    status(GSPlaying); // the change after a pause reaches nobody
    status(GSEndGame);
    EXPECT_EQ(eval("seen"), "[4, 4, 2, 2]");
    exec("seen.clear()\nhost.unregisterGameStatusHandler(h)\nhost.registerGameStatusHandler(selfRemoving)\n");
    status(GSPreGame);
    status(GSPlaying);
    EXPECT_EQ(eval("seen"), "['x']");
    // Other categories and ids are not game-status changes.
    int s = GSPlaying;
    host().handleEvent(EC_Network, 1, nullptr, &s);
    host().handleEvent(EC_GameLogic, 2, nullptr, &s);
    EXPECT_EQ(eval("seen"), "['x']");
}

TEST_F(HostTest, PausedHostStillUpdatesTheAdminScript) {
    start();
    ASSERT_TRUE(host().initializeAdminMod("admin_echo"));
    logic.setRunning(true);
    exec("import host\n"
         "class T:\n"
         "    time = 0.0\n"
         "    interval = 1.0\n"
         "    fired = 0\n"
         "    def onTrigger(self): T.fired += 1\n"
         "host.timer_created(T())\n");
    status(GSPaused);
    host().update();
    EXPECT_EQ(eval("T.fired"), "0");
    EXPECT_EQ(eval("__import__('admin_echo').calls"), "['init', 'update']");
    status(GSPlaying);
    host().update();
    EXPECT_EQ(eval("T.fired"), "1");
}

TEST_F(HostTest, ConsoleSendCommandPassesTheCountedArguments) {
    start();
    exec("import host\n"
         "seen = []\n"
         "host.registerHandler('ConsoleSendCommand', lambda c, a: seen.append((c, a)), 1)\n");
    host().consoleSendCommand("cmd", "x", "", "y", "", "", "", "", "");
    host().consoleSendCommand("alone", "", "", "", "", "", "", "", "");
    EXPECT_EQ(eval("seen"), "[('cmd', ('x', '', 'y')), ('alone', ())]");
    // Through the console, to the administration script, back on the server console.
    ASSERT_TRUE(host().initializeAdminMod("admin_echo"));
    std::string out;
    io::mainConsole->executeLine("probe.send kick 7 now\n", out);
    EXPECT_EQ(probe.feedback, std::vector<std::string>{"rcon: kick 7 now"});
    EXPECT_EQ(probe.feedbackIds, std::vector<int>{-1});
}

TEST_F(HostTest, AdminOnlyHostHasNoEventsOrPackage) {
    std::filesystem::remove_all("mods/kzr/python/kzr"); // not even needed
    ASSERT_TRUE(host().initialize(true));
    exec("import host\nseen = []\n");
    EXPECT_EQ(eval("host.registerHandler('Reset', lambda *a: seen.append(a), 1)"), "None");
    raise(python::SEReset, "(0,)");
    status(GSPlaying);
    EXPECT_EQ(eval("seen"), "[]");
    EXPECT_EQ(eval("'kzr' in __import__('sys').modules"), "False");
    EXPECT_TRUE(host().initializeAdminMod("admin_echo"));
}

TEST(ScriptEventTable, NamesAndChannels) {
    EXPECT_EQ(python::findScriptEvent("Reset"), 0);
    EXPECT_EQ(python::findScriptEvent("ChatMessage"), 35);
    EXPECT_EQ(python::findScriptEvent("chatmessage"), -1);
    EXPECT_EQ(python::scriptEventMap[36].name, nullptr);
    EXPECT_EQ(python::scriptEventMap[36].id, 36);
    EXPECT_STREQ(python::chatChannelName(15), "LocalRevive");
    EXPECT_STREQ(python::chatChannelName(16), "LocalRevive");
    EXPECT_STREQ(python::chatChannelName(19), "Invalid");
    EXPECT_STREQ(python::chatChannelName(25), "(unknown)");
    EXPECT_STREQ(python::chatChannelName(-1), "(unknown)");
}

} // namespace pytest
