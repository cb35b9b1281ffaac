// Console text from scripts, feedback to the server console, and the log stream.
#include "Game/Python/HostFunctions.h"
#include "HostFixture.h"

namespace pytest {

TEST_F(HostTest, RconInvokeReturnsTheConsoleOutput) {
    start();
    exec("import host");
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"host.rcon_invoke('')", "''"},
        {"host.rcon_invoke('probe.nothing')", "'\\n'"},
        {"host.rcon_invoke('probe.echo one')", "'one\\n'"},
        {"host.rcon_invoke('probe.echo one\\nprobe.echo two\\n')", "'onetwo\\n'"}, // as the console joins them
        {"host.rcon_invoke('no.such')", "'Unknown object or method!\\n'"},
        {"host.rcon_invoke('rcon restart now')", "'\\n'"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(std::string("repr(") + c.call + ")"), c.result) << c.call;
    // The "rcon " line was handed on as a remote console command, not run.
    EXPECT_EQ(probe.remoteCommands, std::vector<std::string>{"restart now"});
    EXPECT_EQ(error("host.rcon_invoke(5)"), "RuntimeError: expected a string");
}

TEST_F(HostTest, RconFeedbackPostsPrefixedText) {
    start();
    exec("import host");
    EXPECT_EQ(eval("host.rcon_feedback(-1, 'done')"), "None");
    EXPECT_EQ(eval("host.rcon_feedback(4, '')"), "None");
    EXPECT_EQ(error("host.rcon_feedback('4', 'x')"), "RuntimeError: expected an integer");
    EXPECT_EQ(error("host.rcon_feedback(2**40, 'x')"), "RuntimeError: expected an integer");
    EXPECT_EQ(probe.feedback, (std::vector<std::string>{"rcon: done", "rcon: "}));
    EXPECT_EQ(probe.feedbackIds, (std::vector<int>{-1, 4}));
}

TEST_F(HostTest, NestedRconInvokeStopsAtItsLimit) {
    start();
    exec("import host\n"
         "depth = [0]\nerrors = []\n"
         "def again(command, args):\n"
         "    depth[0] += 1\n"
         "    try:\n"
         "        host.rcon_invoke('probe.send again')\n"
         "    except RuntimeError as e:\n"
         "        errors.append(str(e))\n"
         "host.registerHandler('ConsoleSendCommand', again, 1)\n");
    host().consoleSendCommand("again", "", "", "", "", "", "", "", "");
    EXPECT_EQ(eval("errors"), "['rcon_invoke nested too deep']");
    EXPECT_EQ(eval("depth[0]"), std::to_string(kelo::ruv::python::MaxRconInvokeNesting + 1));
}

TEST_F(HostTest, LogWritesOnlyWhileAnErrorIsCollected) {
    start();
    exec("import host");
    EXPECT_EQ(eval("host.log('dropped')"), "None");
    EXPECT_FALSE(logged("dropped"));
    // While an error text is collected, the package's stderr lines arrive through host.log.
    ASSERT_TRUE(host().initializeAdminMod("admin_badinit") == false);
    EXPECT_TRUE(logged("Traceback (most recent call last):")) << logText();
    EXPECT_TRUE(logged("ValueError: admin init refused")) << logText();
    EXPECT_EQ(host().execute("anything"), "zv: This was only a debug feature!");
}

} // namespace pytest
