// The "Console" commands through the interpreter: properties over the running console,
// running scripts with arguments, listings, key scripts, and the introspection of commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "IO/ConsoleCommands.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// A small table to ask about: a ranged property, a method that counts its calls, a
// read-only property and a command registered in the category "Sound".
struct Probe {
    int volume = 5;
    int calls = 0;
    int getVolume() const { return volume; }
    void setVolume(int v) { volume = v; }
    bool save() { ++calls; return true; }
    std::string name() const { return "probe"; }
};
Probe probe;
Probe* probeTarget() { return &probe; }
using P = cmd::Target<&probeTarget>;
Probe* noProbe() { return nullptr; }
using Gone = cmd::Target<&noProbe>;

constexpr ConsoleDecl probeCommands[] = {
    cmd::group("Probe", fullAccess, COCSound),
    P::prop<&Probe::getVolume, &Probe::setVolume>("volume").range(0, 10).delta("1"),
    P::method<&Probe::save>("save"),
    P::getter<&Probe::name>("name"),
    Gone::method<&Probe::save>("gone"),
    cmd::group("Probe", fullAccess, 200),
    P::method<&Probe::save>("part.one"),
    P::method<&Probe::save>("part.two"),
    P::method<&Probe::save>("partly"),
};
ConsoleTable probeTable(probeCommands);

class ConsoleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        probe = Probe();
        savedMain = io::mainConsole;
        savedActive = io::activeMethodConsole;
        console = std::make_unique<io::OldConsole>();
        io::mainConsole = io::activeMethodConsole = console.get();
        io::consoleCommandTable().registerObjects();
        probeTable.registerObjects();
    }
    void TearDown() override {
        probeTable.unregisterObjects();
        io::consoleCommandTable().unregisterObjects();
        io::mainConsole = savedMain;
        io::activeMethodConsole = savedActive;
    }
    // One line as a script runs it; its result text.
    std::string line(const std::string& text) {
        std::string result;
        console->handleCommand(text, result, fullAccess);
        return result;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

    kzrtest::ScratchFileManager files;
    std::unique_ptr<io::OldConsole> console;
    io::Console* savedMain = nullptr;
    io::Console* savedActive = nullptr;
};

TEST_F(ConsoleCommands, AllTwentyFourInOrderAlwaysActiveNoneDynamic) {
    EXPECT_EQ(line("Console.getActiveMethods Console"),
              "workingPath\nrun\necho\nechoErrors\nlistVariables\nlistConstants\nbindKeyToConsoleScript\n"
              "getArgumentTypes\ngetEnumName\ngetRange\ngetReturnType\ngetDelta\nhasBundledType\n"
              "getTypeDescription\nisDynamic\nisSetGet\nhasRange\ngetCategory\ngetActiveMethods\n"
              "maxLineSize\nmaxHistorySize\nmaxCommandHistorySize\nuseRelativePaths\nallowMultipleFileLoad\n");
    int count = 0;
    for (ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        if (std::string(o->getObjectName()) != "Console") continue;
        ++count;
        EXPECT_FALSE(o->isDynamic()) << o->getFunctionName();
        EXPECT_EQ(o->getAccess(), static_cast<int>(fullAccess));
        EXPECT_EQ(o->getCategory(), 0);
    }
    EXPECT_EQ(count, 24);
    EXPECT_EQ(line("Console.getActiveMethods Console.run"), "run\n");
    EXPECT_EQ(line("Console.getActiveMethods nothing"), "");
    // Function parts up to the first dot, any case; inactive commands are left out.
    EXPECT_EQ(line("Console.getActiveMethods probe.PART"), "part.one\npart.two\n");
    EXPECT_EQ(line("Console.getActiveMethods Probe"), "volume\nsave\nname\npart.one\npart.two\npartly\n");
}

TEST_F(ConsoleCommands, PropertiesReadAndWriteTheRunningConsole) {
    EXPECT_EQ(line("Console.echo"), "1");
    EXPECT_EQ(line("Console.echo 0"), "");
    EXPECT_EQ(line("Console.echo"), "0");
    EXPECT_FALSE(console->getEcho());
    EXPECT_EQ(line("Console.maxLineSize"), "128");
    EXPECT_EQ(line("Console.maxHistorySize"), "1024");
    EXPECT_EQ(line("Console.maxCommandHistorySize"), "30");
    EXPECT_EQ(line("Console.allowMultipleFileLoad 0"), "");
    EXPECT_EQ(line("Console.allowMultipleFileLoad"), "0");
    EXPECT_EQ(line("Console.workingPath some/dir/"), "");
    EXPECT_EQ(line("Console.workingPath"), "some/dir/");
    // Limits stay within what the console can hold; a read gives what was stored.
    for (const char* value : {"0", "-5", "2000000000"}) {
        line(std::string("Console.maxLineSize ") + value);
        EXPECT_EQ(line("Console.maxLineSize"), std::to_string(console->getMaxLineSize())) << value;
        EXPECT_GT(console->getMaxLineSize(), 0) << value;
        line(std::string("Console.maxHistorySize ") + value);
        EXPECT_GT(console->getMaxHistorySize(), 0) << value;
    }
    for (int i = 0; i < 50; ++i) console->output("line " + std::to_string(i));
    line("Console.maxHistorySize 10");
    ASSERT_EQ(console->getOutputLines().size(), 10u);
    EXPECT_EQ(console->getOutputLines().back(), "line 49");
}

TEST_F(ConsoleCommands, RunAddsConAndAnswersWhetherItRan) {
    write("setup.con", "Console.echoErrors 0\n");
    write("setup.txt", "Console.echo 0\n");
    write("empty.con", "");
    write("result.con", "v_result = inner\n");
    write("binary.con", std::string("\0\x01\xff\n\x7f", 5));
    EXPECT_EQ(line("Console.run setup"), "1");
    EXPECT_FALSE(console->getEchoErrors());
    EXPECT_EQ(line("Console.run setup.txt"), "1");
    EXPECT_FALSE(console->getEcho());
    EXPECT_EQ(line("Console.run empty"), "1");
    EXPECT_EQ(line("Console.run result"), "1"); // the script's own result never reaches the caller
    EXPECT_EQ(line("Console.run binary"), "1");
    // Larger than the console reads (sparse: no data on the disk).
    { std::ofstream big("big.con"); }
    ASSERT_EQ(truncate("big.con", io::OldConsole::MaxScriptSize + 1), 0);
    const std::size_t before = console->getOutputLines().size();
    EXPECT_EQ(line("Console.run big"), "0");
    EXPECT_EQ(line("Console.run missing"), "0");
    EXPECT_EQ(line("Console.run missing.con a b c d"), "0");
    EXPECT_EQ(console->getOutputLines().size(), before); // nothing printed
    EXPECT_EQ(console->getDepth(), 0);
}

TEST_F(ConsoleCommands, ScriptSeesItsArgumentsAndDirectory) {
    console->setUseRelativePaths(true);
    mkdir("sub", 0755);
    const std::pair<const char*, const char*> cases[] = {
        {"v_result = v_noArg\n", "2"},
        {"v_result = v_arg2\n", "b"},
        {"v_result = v_arg3\n", ""},
        {"Console.workingPath -> v_result\n", "sub/"},
    };
    for (const auto& [text, answer] : cases) {
        write("sub/show.con", text);
        std::string out;
        ASSERT_TRUE(console->run("sub/show", "a", "b", "", "", "", "", "", "", out));
        EXPECT_EQ(out, answer) << text;
    }
    EXPECT_EQ(console->getWorkingPath(), "");
    // Through the command: up to four script arguments, more words are refused.
    write("four.con", "Console.maxCommandHistorySize v_noArg\n");
    EXPECT_EQ(line("Console.run four 1 2 \"\" 4"), "1");
    EXPECT_EQ(console->getMaxCommandHistorySize(), 4);
    EXPECT_EQ(line("Console.run four 1 2 3 4 5"), "Too many arguments, the max no of arguments is 5!");
    EXPECT_EQ(console->getMaxCommandHistorySize(), 4);
}

TEST_F(ConsoleCommands, SelfRunningScriptStopsAtTheNestingLimit) {
    write("loop.con", "Console.run loop\n");
    EXPECT_EQ(line("Console.run loop"), "1");
    EXPECT_EQ(console->getDepth(), 0);
}

TEST_F(ConsoleCommands, ListingsUseTheirDefaultPrefixes) {
    console->addVariable("v_Zed", "1");
    console->addVariable("v_alpha", "2");
    console->addVariable("w_other", "3");
    console->addConstant("c_max", "7");
    EXPECT_EQ(line("Console.listVariables"), "v_alpha 2\nv_Zed 1\n");
    EXPECT_EQ(line("Console.listVariables w_"), "w_other 3\n");
    EXPECT_EQ(line("Console.listConstants"), "c_max 7\n");
    EXPECT_EQ(line("Console.listConstants x"), "");
}

TEST_F(ConsoleCommands, KeyScriptsOnlyForKeysOneToTwelve) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1"}, {"12", "1"}, {"0", "0"}, {"13", "0"}, {"-1", "0"}, {"2147483647", "0"}};
    for (const auto& [key, answer] : cases)
        EXPECT_EQ(line(std::string("Console.bindKeyToConsoleScript ") + key + " \"quit\""), answer) << key;
    EXPECT_EQ(line("Console.bindKeyToConsoleScript 1"), "Too few arguments, the min no of arguments is 2!");
}

TEST_F(ConsoleCommands, IntrospectionAnswers) {
    const char* invalide = "ERROR: Objectname or/and functionname are invalide";
    const char* invalid = "ERROR: Objectname or/and functionname are invalid";
    const struct {
        const char* line;
        std::string answer;
    } cases[] = {
        {"Console.getReturnType Console run", "std::string"},
        {"Console.getReturnType Console echo", "bool"},
        {"Console.getReturnType Probe gone", invalide}, // its target does not exist
        {"Console.getArgumentTypes Console bindKeyToConsoleScript", "int std::string"},
        {"Console.getArgumentTypes Console run", "std::string std::string std::string std::string std::string"},
        {"Console.getArgumentTypes Probe name", ""},
        {"Console.getRange Console echo", " "},
        {"Console.getRange Probe volume", "0 10"},
        {"Console.getDelta Console echo", "No Delta"},
        {"Console.getDelta Probe volume", "1"},
        {"Console.isSetGet Console echo", "1"},
        {"Console.isSetGet Console run", "0"},
        {"Console.isSetGet Console getEcho", "1"},
        {"Console.isSetGet Console setEcho", "1"},
        {"Console.isSetGet Probe setName", invalide}, // read-only: no "set" form
        {"Console.isSetGet Probe getName", "0"},
        {"Console.isSetGet console ECHO", "1"},
        {"Console.hasRange Probe volume", "1"},
        {"Console.hasRange Console echo", "0"},
        {"Console.hasBundledType Console echo", "0"},
        {"Console.getTypeDescription Console echo", ""},
        {"Console.isDynamic Console echo", "0"},
        {"Console.getCategory Console echo", "Default"},
        {"Console.getCategory Probe volume", "Sound"},
        {"Console.getCategory Probe part.one", "Undefined"},
        {"Console.hasRange Nothing echo", invalid},
        {"Console.getCategory Nothing echo", invalid},
        {"Console.isDynamic Nothing echo", invalide},
        {"Console.getRange \"\" \"\"", invalide},
        {"Console.getDelta Console.echo", "Too few arguments, the min no of arguments is 2!"},
    };
    for (const auto& c : cases) EXPECT_EQ(line(c.line), c.answer) << c.line;
}

TEST_F(ConsoleCommands, EnumNameRunsNothingAndShowsTheStoredValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"Console.getEnumName Console echo 0", "0"},
        {"Console.getEnumName Console echo 5", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getEnumName Console maxLineSize 100", "100"},
        {"Console.getEnumName Probe volume 42", "10"},    // clamped to the range
        {"Console.getEnumName Probe volume -3", "0"},
        {"Console.getEnumName Console workingPath 7", "7"},
        {"Console.getEnumName Probe save 1", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getEnumName Probe name 1", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getEnumName Console run 1", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getEnumName Nothing x 1", "ERROR: Objectname or/and functionname are invalide"},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(line(text), answer) << text;
    EXPECT_TRUE(console->getEcho());
    EXPECT_EQ(console->getMaxLineSize(), 128);
    EXPECT_EQ(console->getWorkingPath(), "");
    EXPECT_EQ(probe.volume, 5);
    EXPECT_EQ(probe.calls, 0);
}

} // namespace
