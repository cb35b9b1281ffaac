#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Game/Main/KZRConsole.h"
#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

std::vector<std::string> hits;
bool secondActive = false;

void hit(const std::string& what) { hits.push_back(what); }
void secret() { hits.push_back("secret"); }
int value() { return 7; }
struct Second {
    void run() { hits.push_back("second"); }
};
Second second;
Second* secondTarget() { return secondActive ? &second : nullptr; }

constexpr ConsoleDecl probeCommands[] = {
    cmd::group("Probe", endUserAccess, COCDefault),
    cmd::Global::method<&hit>("hit"),
    cmd::Global::getter<&value>("value"),
    cmd::Target<&secondTarget>::method<&Second::run>("second"),
    cmd::group("Probe", fullAccess, COCDefault),
    cmd::Global::method<&secret>("secret"),
};

class ConsoleFront : public testing::Test {
protected:
    void SetUp() override {
        table().registerObjects();
        hits.clear();
        secondActive = false;
    }
    void TearDown() override { table().unregisterObjects(); }
    static ConsoleTable& table() {
        static ConsoleTable t(probeCommands);
        return t;
    }
    kzrtest::ScratchFileManager m_files;
};

} // namespace

TEST_F(ConsoleFront, CommandsRunAtEndUserAccessAndRestoreTheLevel) {
    KZRConsole front;
    io::mainConsole->setAccess(2);
    front.runConsoleCommand("Probe.hit a");
    front.runConsoleCommand("Probe.secret");
    front.runConsoleCommand("no.such 1");
    front.runConsoleCommand("");
    EXPECT_EQ(hits, std::vector<std::string>{"a"});
    EXPECT_EQ(io::mainConsole->getAccess(), 2);
}

TEST_F(ConsoleFront, FilesGetTheScriptExtensionUnlessNamed) {
    std::ofstream("maps-test.con") << "Probe.hit plain\n";
    std::ofstream("a.con.bak") << "Probe.hit bak\n";
    KZRConsole front;
    io::mainConsole->setAccess(2);
    front.runConsoleFile("maps-test");
    front.runConsoleFile("a.con.bak");
    EXPECT_EQ(hits, (std::vector<std::string>{"plain", "bak"}));
    EXPECT_EQ(io::mainConsole->getAccess(), 2);
}

TEST_F(ConsoleFront, ListsActiveCommandsOfAnObjectInReverseOrder) {
    KZRConsole front;
    EXPECT_EQ(front.getConsoleCommands("probe"), (std::list<std::string>{"secret", "value", "hit"}));
    secondActive = true;
    EXPECT_EQ(front.getConsoleCommands("PROBE"), (std::list<std::string>{"secret", "second", "value", "hit"}));
    EXPECT_EQ(front.getVoidConsoleCommands("Probe"), (std::list<std::string>{"secret", "second"}));
    EXPECT_TRUE(front.getConsoleCommands("nothing").empty());
}

TEST_F(ConsoleFront, TypedKeysWaitUntilTheConsoleIsActive) {
    KZRConsole front;
    for (char c : std::string("Probe.hit typed\r")) consoleKeyBuffer.push(c);
    front.updateConsole();
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(consoleKeyBuffer.mNumConsoleKeys, 16);
    front.setConsoleActive(true);
    front.updateConsole();
    EXPECT_EQ(hits, std::vector<std::string>{"typed"});
    EXPECT_EQ(consoleKeyBuffer.mNumConsoleKeys, 0);
    front.setConsoleActive(false);
}
