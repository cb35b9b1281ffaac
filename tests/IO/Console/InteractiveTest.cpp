// The interactive input line: keys, the command history, scrolling, the screen lines and
// completion.
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Input/Input.h"

using namespace kelo::ruv;
using consoletest::recorder;

namespace {

class Interactive : public consoletest::ConsoleFixture {
protected:
    void keys(const std::string& text) {
        for (char c : text) console->updateAsciiKey(c);
    }
    void enter(const std::string& text) {
        keys(text);
        console->updateAsciiKey(13);
    }
    void fillOutput(int n) {
        for (int i = 0; i < n; ++i) console->output("line" + std::to_string(i));
    }
};

TEST_F(Interactive, EditingTheLine) {
    keys(std::string(130, 'k'));
    EXPECT_EQ(console->getInputLine(), std::string(128, 'k'));
    console->updateAsciiKey(8);
    EXPECT_EQ(console->getInputLine().size(), 127u);
    console->updateAsciiKey(127);
    EXPECT_EQ(console->getInputLine(), "");
    console->updateAsciiKey(8);
    console->updateAsciiKey(0);
    EXPECT_EQ(console->getInputLine(), "");
    // A larger limit lets the line grow; it never holds more than the limit.
    console->setMaxLineSize(1000);
    keys(std::string(1200, 'm'));
    EXPECT_EQ(console->getInputLine().size(), 1000u);
    console->setMaxLineSize(20);
    keys("more");
    EXPECT_EQ(console->getInputLine().size(), 1000u);
    std::string text(5000, 'x');
    console->setCurrentLine(text);
    EXPECT_EQ(console->getInputLine().size(), 20u);
}

TEST_F(Interactive, EnterRunsAtEndUserAccess) {
    enter("sv.serverName typed");
    EXPECT_EQ(recorder.serverName, "typed");
    EXPECT_EQ(console->getInputLine(), "");
    enter("test.add 1 2");
    enter("run anything");
    enter("if 1");
    EXPECT_EQ(outputText(), "> sv.serverName typed\n> test.add 1 2\nError: Unauthorised method!\n> run anything\n"
                            "> if 1\nError: \"if\" not allowed on the highest level!\n");
    EXPECT_EQ(console->getAccess(), fullAccess);
}

TEST_F(Interactive, CommandHistory) {
    for (const char* c : {"a", "b", "b", "c"}) enter(c);
    ASSERT_EQ(console->getCommandHistory(), (std::deque<std::string>{"a", "b", "c"}));
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        console->updateAsciiKey(16);
        seen.push_back(console->getInputLine());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "a", "c"}));
    console->updateAsciiKey(127);
    console->updateAsciiKey(14);
    EXPECT_EQ(console->getInputLine(), "b"); // the first Ctrl-N shows the second-oldest
    console->setMaxCommandHistorySize(2);
    EXPECT_EQ(console->getCommandHistory(), (std::deque<std::string>{"b", "c"}));
    // Browsing an empty history does nothing.
    io::OldConsole fresh;
    fresh.updateAsciiKey(16);
    EXPECT_EQ(fresh.getInputLine(), "");
}

TEST_F(Interactive, ScrollingAndScreenLines) {
    fillOutput(20);
    EXPECT_EQ(console->updateAsciiKey(2), 1);
    EXPECT_EQ(console->updateAsciiKey(2), 1); // two whole pages: offsets 0 and 1
    EXPECT_EQ(console->updateAsciiKey(6), 0);
    console->updateAsciiKey(2);
    EXPECT_EQ(console->updateAsciiKey('x'), 1); // the offset before the key resets it
    EXPECT_EQ(console->getScrollOffset(), 0);

    clearOutput();
    console->updateAsciiKey(127);
    fillOutput(100);
    std::vector<std::string> lines;
    console->getLines(10, lines);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "line91");
    EXPECT_EQ(lines[8], "line99");
    EXPECT_EQ(lines.back(), "> ");
    console->updateAsciiKey(2);
    lines.clear();
    console->getLines(10, lines);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "line83");
    EXPECT_EQ(lines[7], "line90");
    EXPECT_EQ(lines[8], std::string(60, '+'));
    lines.clear();
    console->getLines(0, lines);
    EXPECT_EQ(lines.size(), 2u); // the marker and the prompt line
}

TEST_F(Interactive, TerminalKeysAndGameInput) {
    enter("a");
    enter("b");
    std::string line;
    std::vector<std::string> added;
    console->update(static_cast<char>(224), line, added);
    console->update('H', line, added);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(added, (std::vector<std::string>{"> a", "Error: Wrong syntax!", "> b", "Error: Wrong syntax!"}));
    added.clear();
    console->update('z', line, added);
    EXPECT_EQ(line, "bz");
    EXPECT_TRUE(added.empty());

    io::GameInput input;
    input.setInputIsMapped(io::GIUp, true);
    input.setInput(io::GIUp, 1.0f);
    console->updateAsciiKey(127);
    console->updateGameInput(input);
    EXPECT_EQ(console->getInputLine(), "b");
    input.setInput(io::GIUp, 0.4f); // not pressed
    console->updateAsciiKey(127);
    console->updateGameInput(input);
    EXPECT_EQ(console->getInputLine(), "");
    EXPECT_TRUE(console->bindKeyToConsoleScript(12, "x.con"));
    EXPECT_FALSE(console->bindKeyToConsoleScript(13, "x.con"));
    EXPECT_FALSE(console->bindKeyToConsoleScript(0, "x.con"));
}

TEST_F(Interactive, CompletionOffersWhatTheLineMayRun) {
    mainConsoleObjects->registerTypeConversion("std::string", "string");
    keys("s");
    console->updateAsciiKey(9);
    EXPECT_EQ(console->getInputLine(), "sv.");
    keys("se");
    console->updateAsciiKey(9);
    EXPECT_EQ(console->getInputLine(), "sv.serverName ");
    // Full-access objects are never offered at the interactive line.
    console->updateAsciiKey(127);
    keys("Con");
    console->updateAsciiKey(9);
    EXPECT_EQ(console->getInputLine(), "Con");
    console->updateAsciiKey(127);
    keys("te");
    console->updateAsciiKey(9);
    EXPECT_EQ(console->getInputLine(), "te");

    // Repeated presses list the candidates, then their signatures.
    console->updateAsciiKey(127);
    keys("SV.");
    clearOutput();
    console->updateAsciiKey(9);
    console->updateAsciiKey(9);
    console->updateAsciiKey(9);
    const std::string out = outputText();
    EXPECT_NE(out.find("> sv.\nsv.serverName \nsv.maxPlayers \nsv.speed \nsv.record \n"), std::string::npos) << out;
    EXPECT_NE(out.find("sv.serverName  [string] -> string\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sv.maxPlayers  [int] -> int (0, 64)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sv.record  [string string string] -> void\n"), std::string::npos) << out;
    EXPECT_EQ(console->getInputLine(), "sv.");
    EXPECT_EQ(console->getAccess(), fullAccess);
}

} // namespace
