// Block statements and script files: if blocks, comment and no-execution blocks, return,
// quit, run and include with their arguments, results, paths, access and nesting limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ConsoleTestSupport.h"
#include "Core/Debug.h"
#include "IO/Console/ConsoleCompiler.h"
#include "IO/Console/ConsoleObject.h"

using namespace kelo::ruv;
using consoletest::recorder;

namespace {

class Scripts : public consoletest::ConsoleFixture {
protected:
    // Writes s.con and runs it; the script's v_result.
    std::string runText(const std::string& text, const std::string& a1 = "", const std::string& a2 = "") {
        dir->write("s.con", text);
        std::string result;
        EXPECT_TRUE(console->run("s", a1, a2, "", "", "", "", "", "", result));
        return result;
    }
};

TEST_F(Scripts, BlocksAreNotAllowedOnTheHighestLevel) {
    EXPECT_EQ(handled("if 1"), "\"if\" not allowed on the highest level!");
    EXPECT_EQ(handled("return"), "\"return\" not allowed on the highest level!");
    EXPECT_EQ(handled("beginRem"), "\"beginRem\" not allowed on the highest level!");
    EXPECT_EQ(handled("beginNoExecution"), "\"beginNoExecution\" not allowed on the highest level!");
    EXPECT_EQ(handled("endRem"), "Can not have a \"endRem\" without a \"beginRem\"!");
    EXPECT_EQ(handled("endNoExecution"), "Can not have a \"endNoExecution\" without a \"beginNoExecution\"!");
    EXPECT_EQ(handled("else"), "Can not have an \"else\" without an \"if\"!");
    EXPECT_EQ(handled("elseIf 1"), "Can not have an \"elseIf\" without an \"if\"!");
    EXPECT_EQ(handled("endIf"), "Can not have an \"endIf\" without an \"if\"!");
    EXPECT_EQ(console->getDepth(), 0);
}

TEST_F(Scripts, IfBranches) {
    const std::string body = "var v_out = none\n"
                             "if v_arg1\n  v_out = first\n"
                             "elseIf v_arg2\n  v_out = second\n"
                             "else\n  v_out = third\n"
                             "endIf\n"
                             "v_result = v_out\n";
    EXPECT_EQ(runText(body, "1", "1"), "first");
    EXPECT_EQ(runText(body, "0", "1"), "second");
    EXPECT_EQ(runText(body, "0", "0"), "third");
    // An inner if inside a branch that is not taken is passed over whole.
    EXPECT_EQ(runText("var v_out = none\nif 0\n if 1\n  v_out = a\n else\n  v_out = b\n endIf\n"
                      "else\n v_out = c\nendIf\nv_result = v_out\n"),
              "c");
    // A variable defined in a block is gone after its endIf.
    EXPECT_EQ(runText("if 1\nvar v_in = x\nendIf\nv_result = v_in\n"), "");
    EXPECT_EQ(runText("var v_out = x\nif 1\nvar v_out = y\nendIf\nv_result = v_out\n"), "x");
    // A condition that cannot be evaluated opens no block.
    EXPECT_EQ(runText("var v_e\nif v_e > 3\nv_result = ran\n"), "ran");
    EXPECT_EQ(console->getDepth(), 0);
}

TEST_F(Scripts, BranchMessages) {
    console->incDepth();
    EXPECT_EQ(handled("if"), "\"if\" requires a expression!");
    EXPECT_EQ(handled("if 1 2 3 4"), "Syntax error in boolean expression!");
    EXPECT_EQ(handled("if 1 xor 1"), "Error: Unknown operand in expression \"xor\"!");
    EXPECT_EQ(handled("if 0"), "");
    EXPECT_EQ(handled("elseIf"), "\"elseIf\" requires a expression!");
    EXPECT_EQ(handled("elseIf 1 2 3 4"), "Syntax error in boolean expression!");
    EXPECT_EQ(handled("else 1"), "\"else\" takes no arguments!");
    EXPECT_EQ(handled("else"), "");
    EXPECT_EQ(handled("else"), "Can not have an \"else\" after an \"else\"!");
    EXPECT_EQ(handled("elseIf 1"), "Can not have an \"elseIf\" after an \"else\"!");
    EXPECT_EQ(handled("endIf 1"), "\"endIf\" takes no arguments!");
    EXPECT_EQ(handled("endIf"), "");
    EXPECT_EQ(console->getDepth(), 1);
}

TEST_F(Scripts, CommentAndNoExecutionBlocks) {
    EXPECT_EQ(runText("beginRem\nv_result = no\nrem endRem\nendRem\nv_result = yes\n"), "yes");
    console->incDepth();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(handled("beginRem"), "");
    EXPECT_EQ(handled("beginRem"), "\"beginRem\" max depth has been reached!");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(handled("endRem"), "");
    EXPECT_EQ(handled("beginNoExecution"), "");
    EXPECT_EQ(handled("sv.serverName changed"), "");
    EXPECT_EQ(handled("sv.misspelt x"), "Unknown object or method!");
    EXPECT_EQ(handled("test.add 1"), "Too few arguments, the min no of arguments is 2!");
    std::string result;
    EXPECT_EQ(handle("echo hi", result), 1);
    EXPECT_EQ(handle("run whatever", result), 1);
    EXPECT_EQ(handled("var v_still = 1"), ""); // statements still act
    EXPECT_EQ(handled("v_still"), "1");
    EXPECT_EQ(handled("endNoExecution"), "");
    EXPECT_EQ(recorder.serverName, "srv");
}

TEST_F(Scripts, ReturnAndQuit) {
    EXPECT_EQ(runText("v_result = a\nif 1\nreturn\nendIf\nv_result = b\n"), "a");
    EXPECT_EQ(console->getDepth(), 0);
    dir->write("inner.inc", "v_result = inner\nreturn\nv_result = after\n");
    EXPECT_EQ(runText("include inner\nv_result = outer\n"), "inner"); // ends the including script too
    int exits = 0;
    console->setExitCallBack([](void* data) { ++*static_cast<int*>(data); }, &exits);
    EXPECT_EQ(handled("quit"), "*** Game will exit! ***");
    EXPECT_EQ(handled("EXIT now"), "*** Game will exit! ***");
    EXPECT_EQ(exits, 2);
}

TEST_F(Scripts, RunArgumentsAndResults) {
    dir->write("args.con", "var v_r = v_noArg\nv_result = v_r\n");
    std::string result;
    EXPECT_TRUE(console->run("args", "a", "b", "", "", "", "", "", "", result));
    EXPECT_EQ(result, "2");
    EXPECT_TRUE(console->run("args", "a", "", "c", "", "", "", "", "", result));
    EXPECT_EQ(result, "3");
    dir->write("seven.con", "v_result = 7\n");
    console->addVariable("v_x", "");
    EXPECT_EQ(handle("run seven -> v_x", result), 0);
    std::string v;
    console->exchangeVariable("v_x", v);
    EXPECT_EQ(v, "7");
    EXPECT_EQ(handled("run seven"), "7");
    dir->write("a1.con", "v_result = v_arg1\n");
    EXPECT_EQ(handled("run a1 \"with blank\""), "with blank");
    EXPECT_EQ(handled("run"), "\"run/include\" requires atleast 1 argument (filename [arg1 arg2 arg3 arg4])!");
    EXPECT_EQ(handle("run a1 1 2 3 4 5 6 7 8 9", result), 2);
    EXPECT_EQ(result, "");
    // At end-user access run does nothing, include runs.
    dir->write("seven.inc", "v_result = 8\n");
    EXPECT_EQ(handle("run seven", result, endUserAccess), 1);
    EXPECT_EQ(result, "");
    EXPECT_EQ(handled("include seven", endUserAccess), "8");
}

TEST_F(Scripts, FileNamesAndFileForms) {
    std::string result;
    EXPECT_FALSE(console->run("missing", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(result, "Could not open file: missing.con!");
    EXPECT_EQ(handled("include missing"), "Could not open file: missing.inc!");
    EXPECT_EQ(handled("include missing.tweak"), "");
    std::string r;
    EXPECT_EQ(handle("include missing.TWEAK", r), 0);
    dir->write("t.txt", "v_result = txt\n");
    EXPECT_EQ(handled("run t.txt"), "txt");
    dir->write("empty.con", "");
    result = "untouched";
    EXPECT_TRUE(console->run("empty", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(result, "untouched");
    EXPECT_EQ(runText("sv.serverName last"), "");
    EXPECT_EQ(recorder.serverName, "last");
    EXPECT_EQ(runText("sv.serverName crlf\r\nv_result = ok\r\n"), "ok");
    EXPECT_EQ(recorder.serverName, "crlf");
    EXPECT_EQ(runText(std::string("v_result = a\0\nv_result = b\n", 27)), "b");
    EXPECT_EQ(runText("v_result = x\n" + std::string(2000, 'y') + "\nv_result = z"), "z");
    // A script that leaves an if open returns at the depth it started from.
    EXPECT_EQ(runText("if 1\nif 1\nv_result = deep\n"), "deep");
    EXPECT_EQ(console->getDepth(), 0);
}

TEST_F(Scripts, RelativePathsFollowTheRunningScript) {
    console->setUseRelativePaths(true);
    dir->write("scripts/a.con", "run b\nv_result = Console.workingPath\n");
    dir->write("scripts/b.con", "run /c\nsv.serverName b\n");
    dir->write("c.con", "sv.speed 2\n");
    dir->write("scripts/wp.con", "Console.workingPath -> v_result\n");
    console->setWorkingPath("");
    std::string result;
    EXPECT_TRUE(console->run("scripts/a", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.serverName, "b");
    EXPECT_EQ(recorder.speed, 2.0f);
    EXPECT_EQ(handled("run scripts\\wp"), "scripts/");
    EXPECT_EQ(console->getWorkingPath(), "");
    EXPECT_EQ(console->getWorkingFile(), "");
}

TEST_F(Scripts, ScriptsThatRunThemselvesStop) {
    dir->write("self.con", "sv.record x\nrun self\n");
    std::string result;
    EXPECT_TRUE(console->run("self", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.calls, 9); // levels 1 to 9
    dir->write("loop.inc", "sv.record y\ninclude loop\n");
    recorder.calls = 0;
    std::string message;
    EXPECT_EQ(handle("include loop", message), 0);
    EXPECT_EQ(recorder.calls, io::OldConsole::MaxScriptNesting);
    // Through a command that runs a script, too.
    dir->write("cmd.con", "sv.record z\nConsole.run cmd\n");
    recorder.calls = 0;
    EXPECT_TRUE(console->run("cmd", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.calls, 9);
    EXPECT_EQ(console->getDepth(), 0);
    // The message of a refused run.
    for (int i = 1; i < io::OldConsole::MaxLevels; ++i) console->incDepth();
    EXPECT_EQ(handled("run cmd"), "Scripts nested too deep, could not run file: cmd.con!");
}

// Info messages of the interpreter while the object lives.
class InfoLines {
public:
    InfoLines() {
        lines().clear();
        setDebugCallback(DT_Info, &InfoLines::record, nullptr);
    }
    ~InfoLines() { setDebugCallback(DT_Info, nullptr, nullptr); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }

private:
    static void record(DebugType, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void*) {
        lines().push_back(message);
    }
};

TEST_F(Scripts, FanOutOfIncludesStopsAtTheWorkBudget) {
    // Each file includes itself four times: the nesting limit alone would allow 4^16 calls.
    dir->write("bomb.inc", "sv.record b\ninclude bomb\ninclude bomb\ninclude bomb\ninclude bomb\n");
    dir->write("init.con", "sv.maxPlayers 1\ninclude bomb\nsv.maxPlayers 2\n");
    console->setRunWorkBudget(20000);
    InfoLines info;
    std::string result;
    EXPECT_FALSE(console->run("init", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(result.rfind("Scripts did too much work in one run, stopped at bomb.inc(", 0), 0u) << result;
    EXPECT_LT(recorder.calls, 200);
    EXPECT_EQ(recorder.maxPlayers, 1) << "nothing of the run goes on after the stop";
    EXPECT_EQ(console->getDepth(), 0);
    EXPECT_EQ(console->getWorkingFile(), "");
    // Logged once, where it stopped (after the refused calls at the nesting limit).
    EXPECT_EQ(std::count(info.lines().begin(), info.lines().end(), result), 1);
    ASSERT_FALSE(info.lines().empty());
    EXPECT_EQ(info.lines().back(), result);

    // The next run has a budget of its own.
    dir->write("small.con", "sv.maxPlayers 3\n");
    EXPECT_TRUE(console->run("small", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.maxPlayers, 3);
    // So has each line typed at the console: a stopped line fails with the message.
    EXPECT_EQ(handled("include bomb").rfind("Scripts did too much work", 0), 0u);
    EXPECT_EQ(handled("sv.maxPlayers 4"), "");
    EXPECT_EQ(recorder.maxPlayers, 4);
}

TEST_F(Scripts, WorkBudgetCountsLinesAndScriptFiles) {
    std::string lines;
    for (int i = 1; i <= 40; ++i) lines += "sv.maxPlayers " + std::to_string(i) + "\n";
    dir->write("lines.con", lines);
    std::string result;
    // The script file costs ScriptFileWork, each line one.
    console->setRunWorkBudget(io::OldConsole::ScriptFileWork + 40);
    EXPECT_TRUE(console->run("lines", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.maxPlayers, 40);
    console->setRunWorkBudget(io::OldConsole::ScriptFileWork + 20);
    EXPECT_FALSE(console->run("lines", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.maxPlayers, 20);
    EXPECT_EQ(result, "Scripts did too much work in one run, stopped at lines.con(21)!");
    // The default leaves room for large content: 10000 script files of 100 lines.
    EXPECT_GE(io::OldConsole::DefaultRunWorkBudget, 10000 * (io::OldConsole::ScriptFileWork + 100));
}

TEST_F(Scripts, FailingScriptLinesAreLoggedWithFileAndLine) {
    dir->write("inner.inc", "\nno.such 1\n");
    dir->write("init.con", "rem a typo follows\n\nsv.maxPlayers abc x\ninclude inner\n" + std::string(1100, 'x') +
                               "\nendIf\nsv.maxPlayers 5\nrun missing\n");
    InfoLines info;
    std::string result;
    EXPECT_TRUE(console->run("init", "", "", "", "", "", "", "", "", result));
    EXPECT_EQ(recorder.maxPlayers, 5);
    const std::vector<std::string> expected = {
        "init.con(3): Properties only takes one argument!",
        "inner.inc(2): Unknown object or method!",
        "init.con(5): Line is too long, the max length is 1022 characters!",
        "init.con(6): Can not have an \"endIf\" without an \"if\"!",
        "init.con(8): Could not open file: missing.con!",
    };
    EXPECT_EQ(info.lines(), expected);
    // Lines typed at the console are not script lines: their errors are shown, not logged.
    info.lines().clear();
    type("no.such 1");
    EXPECT_TRUE(info.lines().empty());
}

TEST_F(Scripts, IfAtTheDeepestLevelIsRefusedWithItsBlock) {
    for (int i = 1; i < io::OldConsole::MaxLevels; ++i) console->incDepth();
    EXPECT_EQ(handled("if 1"), "\"if\" max depth has been reached!");
    EXPECT_EQ(handled("sv.serverName inside"), "");
    EXPECT_EQ(handled("if 1"), "");
    EXPECT_EQ(handled("endIf"), "");
    EXPECT_EQ(handled("else"), "");
    EXPECT_EQ(handled("endIf"), "");
    EXPECT_EQ(recorder.serverName, "srv");
    EXPECT_EQ(console->getDepth(), 9);
    EXPECT_EQ(handled("sv.serverName after"), "");
    EXPECT_EQ(recorder.serverName, "after");
}

TEST_F(Scripts, IncludedLinesKeepTheAccessOfTheLineThatIncluded) {
    dir->write("mixed.inc", "sv.serverName fromInclude\ntest.setShowOnCamMode 1\nrun other\n"
                            "include nested\n");
    dir->write("nested.inc", "sv.speed 3\ntest.setShowOnCamMode 1\n");
    dir->write("other.con", "sv.maxPlayers 1\n");
    EXPECT_EQ(handled("include mixed", endUserAccess), "");
    EXPECT_EQ(recorder.serverName, "fromInclude");
    EXPECT_EQ(recorder.speed, 3.0f);
    EXPECT_EQ(recorder.calls, 0);      // full-access commands refused
    EXPECT_EQ(recorder.maxPlayers, 16); // run refused
    // From a full-access line the same file runs whole.
    EXPECT_EQ(handled("include mixed", totalAccess), "");
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(recorder.maxPlayers, 1);
    // At the interactive line (end-user access) as well.
    console->setAccess(endUserAccess);
    recorder.calls = 0;
    type("include mixed");
    EXPECT_EQ(recorder.calls, 0);
}

TEST_F(Scripts, ScriptArgumentsOfIncludeReplaceTheCallers) {
    dir->write("part.inc", "var v_defined = here\nv_result = v_arg1\n");
    EXPECT_EQ(runText("include part p\necho v_result : v_defined : v_arg1 -> v_result\n", "outer"), "p:here:p");
}

TEST_F(Scripts, CompilerRecordsAndReplaysLines) {
    {
        io::ConsoleCompiler compiler("compiled.bin", true);
        ASSERT_TRUE(compiler.isOpen());
        console->setConsoleCompiler(&compiler);
        console->setUseRelativePaths(true);
        dir->write("dir/part.con", "sv.speed 4\n");
        std::string result;
        console->executeLine("sv.serverName compiled\nrem skipped\nrun dir/part\n", result);
        console->setConsoleCompiler(nullptr);
    }
    recorder = consoletest::Recorder();
    io::ConsoleCompiler replay("compiled.bin", false);
    replay.executeCompiled();
    EXPECT_EQ(recorder.serverName, "compiled");
    EXPECT_EQ(recorder.speed, 4.0f);
    // A damaged record ends the replay.
    dir->write("damaged.bin", std::string("E\xff\xff\xff\x7fsv.serverName x\n", 20));
    io::ConsoleCompiler damaged("damaged.bin", false);
    damaged.executeCompiled();
    EXPECT_EQ(recorder.serverName, "compiled");
}

} // namespace
