// Lines taken apart and dispatched: checks and their messages, arguments and quotes, result
// variables, echoes, printing, redirection, remote console lines and the output lines.
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "Core/EventManager.h"
#include "IO/Console/ConsoleObject.h"

using namespace kelo::ruv;
using consoletest::recorder;

namespace {

class Interpreter : public consoletest::ConsoleFixture {};

TEST_F(Interpreter, CommandChecksAndTheirMessages) {
    struct Case {
        const char* line;
        unsigned int access;
        int code;
        const char* result;
    };
    const Case cases[] = {
        {"sv.serverName", 7, 0, "srv"},
        {"SV.SERVERNAME", 1, 0, "srv"},
        {"sv.getServerName", 1, 0, "srv"},
        {"sv.nothing", 7, 2, "Unknown object or method!"},
        {"nothing.serverName", 7, 2, "Unknown object or method!"},
        {"test.add 1 2", 1, 2, "Unauthorised method!"},
        {"test.add 1 2", 7, 0, "3"},
        {"test.add 1", 7, 2, "Too few arguments, the min no of arguments is 2!"},
        {"test.add 1 2 3", 7, 2, "Too many arguments, the max no of arguments is 2!"},
        {"test.name x", 7, 2, "Property is only readable!"},
        {"test.name", 7, 0, "objname"},
        {"test.showOnCamMode", 7, 2, "Property is only setable!"},
        {"test.setShowOnCamMode 1", 7, 0, ""},
        {"sv.serverName a b", 7, 2, "Properties only takes one argument!"},
        {"test.ten 1 2 3 4 5 6 7 8 9 10 11", 7, 2, "Too many arguments, the max no of arguments is 10!"},
        {"arch.only", 7, 2, "Unauthorised method!"}, // only for scripts read from archives
        {"justaword", 7, 2, "Wrong syntax!"},
        {"while 1", 7, 2, "Wrong syntax!"},
        {"endWhile", 7, 2, "Wrong syntax!"},
        {"rcon", 7, 2, "Wrong syntax!"},
        {"   ", 7, 1, ""},
        {"rem sv.serverName x", 7, 1, ""},
        {"REM anything", 7, 1, ""},
        {"sv.record \"unclosed", 7, 2, "no closing '\"'!"},
    };
    for (const Case& c : cases) {
        std::string result;
        EXPECT_EQ(handle(c.line, result, c.access), c.code) << c.line;
        EXPECT_EQ(result, c.result) << c.line;
    }
    EXPECT_EQ(recorder.serverName, "srv");
}

TEST_F(Interpreter, ArgumentsQuotesAndLimits) {
    handled("sv.record a \"b c\" d");
    EXPECT_EQ(recorder.lastArgs, "a|b c|d");
    handled("sv.record ab\"cd ef\"gh");
    EXPECT_EQ(recorder.lastArgs, "abcd ef|gh");
    handled("sv.record \"\"");
    EXPECT_EQ(recorder.lastArgs, "");
    EXPECT_EQ(recorder.calls, 3);
    handled("sv.record \"\" x");
    EXPECT_EQ(recorder.lastArgs, "|x");
    handled("sv.record\ta\t\tb");
    EXPECT_EQ(recorder.lastArgs, "a|b");
    // Fourteen arguments: the fourteenth and later are not read.
    handled("test.ten 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(handled("test.ten 1 2 3 4 5 6 7 8 9 10 11 12 13 14 \"unclosed"),
              "Too many arguments, the max no of arguments is 10!");
    handled("test.ten 1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(recorder.lastArgs, "1|2|3|4|5|6|7|8|9|10");
    // A quoted name of "var" is refused.
    EXPECT_EQ(handled("var \"v_x\""), "'\"' not allowed in arg 0!");
}

TEST_F(Interpreter, ResultVariables) {
    console->addVariable("v_a", "old");
    console->addVariable("v_b", "");
    std::string v;
    EXPECT_EQ(handle("test.add 1 2 -> v_a", v), 0);
    console->exchangeVariable("v_a", v);
    EXPECT_EQ(v, "3");
    EXPECT_EQ(handled("test.add 1 2 -> v_a v_b"), "There can only be one variable after \"->\"!");
    EXPECT_EQ(handled("test.add 1 2 ->"), "A variable is required after \"->\"!");
    EXPECT_EQ(handled("test.add 1 2 -> c_x"), "Unknown constant c_x!");
    console->addConstant("c_x", "1");
    EXPECT_EQ(handled("test.add 1 2 -> c_x"), "The variable after \"->\" must have a name that begins with \"v_\"!");
    EXPECT_EQ(handled("test.add 1 2 -> v_new"), "Unknown variable v_new!");
    // "->" written together with the name is an ordinary argument.
    handled("sv.record ->v_a");
    EXPECT_EQ(recorder.lastArgs, "->v_a");
    // An echo with a result variable has code 0.
    std::string result;
    EXPECT_EQ(handle("echo a b -> v_a", result), 0);
    console->exchangeVariable("v_a", v);
    EXPECT_EQ(v, "ab");
    // A line that doubles a variable cannot grow it without end.
    console->addVariable("v_a", "0123456789");
    std::string text;
    for (int i = 0; i < 64; ++i) text += "echo v_a v_a -> v_a\n";
    script(text);
    console->exchangeVariable("v_a", v);
    EXPECT_EQ(v.size(), 2560u);
    EXPECT_EQ(handled("echo v_a v_a -> v_a"), "The value for v_a is too long, the max length is 4096 characters!");
}

TEST_F(Interpreter, EchoesAndPrinting) {
    type("echo a b");
    type("echo \"a b\"");
    type("sv.serverName");
    type("sv.nothing");
    type("run missing");
    type("quit");
    EXPECT_EQ(outputText(), "> echo a b\nEcho: ab\n> echo \"a b\"\nEcho: a b\n> sv.serverName\nsrv\n"
                            "> sv.nothing\nError: Unknown object or method!\n> run missing\n> quit\n"
                            "*** Game will exit! ***\n");
    // Script lines print nothing but their echoes, and those only while echo is on.
    clearOutput();
    script("echo one\nsv.nothing\nsv.serverName\n");
    EXPECT_EQ(outputText(), "Echo: one\n");
    clearOutput();
    console->setEcho(false);
    script("echo two\n");
    EXPECT_EQ(outputText(), "");
    // A quiet caller gets the echo text only in its result.
    std::string result;
    console->setEcho(true);
    console->executeLine("echo x\n", result, false, false, false, true, false);
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(result, "x");
}

TEST_F(Interpreter, LinesOfAText) {
    std::string result;
    console->executeLine("sv.serverName a\nsv.maxPlayers 3", result);
    EXPECT_EQ(recorder.serverName, "a");
    EXPECT_EQ(recorder.maxPlayers, 16); // no newline after the last piece: not run
    console->executeLine("sv.maxPlayers 3\r\nsv.serverName\r\n", result);
    EXPECT_EQ(recorder.maxPlayers, 3);
    EXPECT_EQ(result, "a");
    // A NUL ends the line; what follows it on that line is not run.
    result.clear();
    static const char withNul[] = "sv.serverName b\0c.d\nsv.serverName\n";
    console->executeLine(std::string(withNul, sizeof withNul - 1), result);
    EXPECT_EQ(recorder.serverName, "b");
    EXPECT_EQ(result, "b");
    // A line over 1022 characters is refused whole.
    const std::string longLine = "sv.serverName " + std::string(1010, 'x');
    result.clear();
    console->executeLine(longLine + "\n", result);
    EXPECT_EQ(recorder.serverName, "b");
    EXPECT_NE(result.find("too long"), std::string::npos);
    console->executeLine("sv.serverName " + std::string(1008, 'y') + "\n", result);
    EXPECT_EQ(recorder.serverName.size(), 1008u);
    // Results sent to the shared default are dropped.
    for (int i = 0; i < 3; ++i) console->executeLine("sv.serverName\nrcon x\n", io::Console::ignoredString_);
    EXPECT_EQ(io::Console::ignoredString_, "");
    // Ranges and unparsable numbers.
    handled("sv.maxPlayers 100");
    EXPECT_EQ(recorder.maxPlayers, 64);
    handled("sv.maxPlayers abc");
    EXPECT_EQ(recorder.maxPlayers, 64);
    handled("sv.speed nan");
    EXPECT_EQ(recorder.speed, 1.0f);
}

TEST_F(Interpreter, RedirectionWritesOnlySafeTargets) {
    std::string result;
    EXPECT_EQ(handle("sv.serverName > name.txt", result), 0);
    console->executeLine("sv.serverName > name.txt\n", result, false, true);
    EXPECT_EQ(dir->read("name.txt"), "srv");
    console->executeLine("sv.serverName >> name.txt\n", result, false, true);
    console->executeLine("sv.serverName >>   sub/../name.txt\n", result, false, true);
    EXPECT_EQ(dir->read("name.txt"), "srvsrvsrv");
    console->executeLine("sv.serverName > name.txt\n", result, false, true);
    EXPECT_EQ(dir->read("name.txt"), "srv");
    EXPECT_EQ(outputText(), ""); // nothing printed

    // Not at end-user access, never outside the working directory.
    for (const char* line : {"sv.serverName > /tmp/kzr_console_escape.txt", "sv.serverName > ../escape.txt",
                             "sv.serverName > a/../../escape.txt", "sv.serverName > @ROOT@/x.txt",
                             "sv.serverName > .", "sv.serverName > sub/.."}) {
        clearOutput();
        console->executeLine(std::string(line) + "\n", result, false, true);
        EXPECT_NE(outputText().find("Failed to open file for writing: "), std::string::npos) << line;
    }
    EXPECT_FALSE(dir->exists("../escape.txt"));
    console->setAccess(endUserAccess);
    clearOutput();
    console->executeLine("sv.serverName > user.txt\n", result, false, true);
    EXPECT_EQ(outputText(), "Failed to open file for writing: user.txt\n");
    EXPECT_FALSE(dir->exists("user.txt"));
    console->setAccess(fullAccess);

    // Lines run inside a line (an included file's) never write to the outer line's target;
    // their own redirections still work, and the outer line's own result lands in its target.
    dir->write("part.inc", "sv.serverName\nsv.serverName > inner.txt\n");
    console->executeLine("include part > outer.txt\n", result, false, true);
    EXPECT_EQ(dir->read("outer.txt"), ""); // the include line answers nothing of its own
    EXPECT_EQ(dir->read("inner.txt"), "srv");
    // A command that runs lines of its own still writes its own result to its line's target.
    dir->write("part.con", "sv.serverName\nsv.serverName > inner2.txt\n");
    console->executeLine("Console.run part.con > ran.txt\n", result, false, true);
    EXPECT_EQ(dir->read("ran.txt"), "1");
    EXPECT_EQ(dir->read("inner2.txt"), "srv");

    // Echoes are not redirected; "a>b" and "->v" contain no redirection.
    clearOutput();
    console->executeLine("echo hi > echo.txt\n", result, false, true);
    EXPECT_EQ(outputText(), "Echo: hi\n");
    EXPECT_FALSE(dir->exists("echo.txt"));
    handled("sv.record a>b");
    EXPECT_EQ(recorder.lastArgs, "a>b");
    EXPECT_FALSE(dir->exists("b"));
}

class Listener : public IEventListener {
public:
    void handleEvent(EventCategory category, unsigned int id, EventNode*, void* data) override {
        events.push_back(std::to_string(category) + ":" + std::to_string(id) + ":" + static_cast<const char*>(data));
    }
    std::vector<std::string> events;
};

TEST_F(Interpreter, RemoteConsoleLinesArePostedNotRun) {
    EventManager manager;
    Listener listener;
    manager.registerEventHandler(EC_Network, &listener, 0);
    IEventManager* saved = eventManager;
    eventManager = &manager;
    std::string result;
    console->executeLine("rcon sv.serverName x\nrcon \n", result, false, true, true);
    eventManager = saved;
    manager.unregisterEventHandler(EC_Network, &listener);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0], "6:18:sv.serverName x");
    EXPECT_EQ(listener.events[1], "6:18:");
    EXPECT_EQ(result, "\n\n");
    EXPECT_EQ(recorder.serverName, "srv");
    ASSERT_EQ(console->getCommandHistory().size(), 2u);
    EXPECT_EQ(console->getCommandHistory().front(), "rcon sv.serverName x");
}

TEST_F(Interpreter, OutputLinesAreCutAndBounded) {
    console->output(std::string(129, 'a'));
    console->output(std::string(300, 'b'));
    console->output("one\n\ntwo\n");
    const auto& lines = console->getOutputLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(129, 'a'));
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], std::string(129, 'b'));
    EXPECT_EQ(lines[3], " " + std::string(128, 'b'));
    EXPECT_EQ(lines[4], " " + std::string(43, 'b'));
    EXPECT_EQ(lines[5], "one");
    EXPECT_EQ(lines[6], "two");
    console->setMaxHistorySize(3);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " " + std::string(43, 'b'));
    console->output("three");
    EXPECT_EQ(lines.front(), "one");
    EXPECT_EQ(lines.back(), "three");
}

TEST_F(Interpreter, LimitsAreClamped) {
    handled("Console.maxLineSize 0");
    EXPECT_EQ(handled("Console.maxLineSize"), "16");
    handled("Console.maxLineSize 100000");
    EXPECT_EQ(handled("Console.maxLineSize"), "1022");
    handled("Console.maxHistorySize -5");
    EXPECT_EQ(handled("Console.maxHistorySize"), "1");
    handled("Console.maxCommandHistorySize -1");
    EXPECT_EQ(handled("Console.maxCommandHistorySize"), "1");
    console->setMaxLineSize(0);
    console->output(std::string(50, 'z')); // ends: 17-character pieces
    EXPECT_EQ(console->getOutputLines().back(), " " + std::string(50 - 17 - 16 - 16, 'z'));
    type("a");
    type("b");
    EXPECT_EQ(console->getCommandHistory().size(), 1u);
    EXPECT_EQ(handled("Console.getEcho"), "1");
    EXPECT_EQ(handled("console.setecho 0"), "");
    EXPECT_FALSE(console->getEcho());
}

} // namespace
