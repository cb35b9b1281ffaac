// The "pythonHost" console commands over the real host: the words of sendCommand reach the
// scripts' handlers in order, and reinitialize runs only when the game allows it.
#include <gtest/gtest.h>

#include "Game/Python/PythonHostCommands.h"
#include "HostFixture.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"

using namespace kelo::ruv;

namespace {

bool gameReady = false;

class PythonHostCommands : public pytest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        gameReady = false;
        python::setReinitializeCondition([] { return gameReady; });
        python::pythonHostCommandTable().registerObjects();
    }
    void TearDown() override {
        python::pythonHostCommandTable().unregisterObjects();
        python::setReinitializeCondition(nullptr);
        HostTest::TearDown();
    }
    std::string line(const std::string& text) {
        std::string out;
        io::mainConsole->executeLine(text + "\n", out);
        return out;
    }
};

TEST_F(PythonHostCommands, SendCommandHandsTheWordsOnInOrder) {
    // Before the host runs there is no handler, and the answer is still "1".
    EXPECT_EQ(line("pythonHost.sendCommand status"), "1");
    start();
    exec("import host\n"
         "seen = []\n"
         "host.registerHandler('ConsoleSendCommand', lambda c, a: seen.append((c, a)), 1)\n");
    const std::pair<const char*, const char*> cases[] = {
        {"pythonHost.sendCommand status", "('status', ())"},
        {"pythonHost.sendCommand kick \"\" 7", "('kick', ('', '7'))"},
        {"pythonHost.sendCommand kick 7 \"\"", "('kick', ('7',))"},
        {"pythonHost.sendCommand a 1 2 3 4 5 6 7 8", "('a', ('1', '2', '3', '4', '5', '6', '7', '8'))"},
    };
    for (const auto& [text, seen] : cases) {
        exec("seen.clear()\n");
        EXPECT_EQ(line(text), "1") << text;
        EXPECT_EQ(eval("seen[0] if seen else None"), seen) << text;
    }
    exec("seen.clear()\n");
    EXPECT_NE(line("pythonHost.sendCommand a 1 2 3 4 5 6 7 8 9"), "1"); // a tenth word is refused
    EXPECT_EQ(line("pythonHost.sendCommand"), "Too few arguments, the min no of arguments is 1!");
    EXPECT_EQ(eval("seen"), "[]");

    const ConsoleObject* send = mainConsoleObjects->getConsoleObject("pythonHost", "sendCommand");
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->isDynamic());
    EXPECT_EQ(send->getMinNoArgs(), 1);
    EXPECT_EQ(send->getMaxNoArgs(), 9);
}

TEST_F(PythonHostCommands, ReinitializeNeedsTheGame) {
    host().setQueries({[] { return std::string("gpm_test"); }, [] { return std::string("admin_echo"); }});
    start();
    exec("import host\nmarker = 1\n");
    EXPECT_EQ(line("pythonHost.reinitialize"), "0");
    EXPECT_EQ(logic.resets, 0);
    EXPECT_EQ(eval("marker"), "1"); // the interpreter was not restarted
    python::setReinitializeCondition(nullptr);
    gameReady = true;
    EXPECT_EQ(line("pythonHost.reinitialize"), "0");
    python::setReinitializeCondition([] { return gameReady; });
    EXPECT_EQ(line("pythonHost.reinitialize"), "1") << logText();
    EXPECT_EQ(logic.resets, 1);
    EXPECT_EQ(line("pythonHost.reinitialize now"), "Too many arguments, the max no of arguments is 0!");
    EXPECT_EQ(logic.resets, 1);
}

} // namespace
