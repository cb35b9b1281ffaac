// The status screen of the real program: plain mode over pipes, and the terminal screen
// under tmux.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/KzrProcess.h"

using namespace kzrtest;

namespace {

constexpr double Deadline = 60.0; // far beyond what a loaded machine needs

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

TEST(PlainMode, ConsoleLinesGoToStandardOutputAndInputIsTyped) {
    TempDir dir;
    writeOneLevelMod(dir.path());
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const std::string kzr = kzrPath();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        unsetenv("TERM");
        auto argv = argvOf({kzr, "+port", "16710", "+loadLevel", "testmap"});
        execv(kzr.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const std::string typed = "echo typed-from-stdin\nquit\n";
    ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::string text;
    const double end = seconds() + Deadline;
    while (seconds() < end) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break; // the program ended
        text.append(buf, static_cast<std::size_t>(n));
    }
    // Its output closes a moment before the process is gone.
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && seconds() < end) usleep(10000);
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "still running";
    }
    close(in[1]);
    close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(text.find("> echo typed-from-stdin\nEcho: typed-from-stdin\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\x1b["), std::string::npos) << "no terminal control in plain mode";
}

std::string run(const std::string& command) {
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

TEST(StatusScreen, DrawsUnderTmuxAndRunsTypedCommands) {
    if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    writeOneLevelMod(dir.path());
    const std::string sock = "kzrtest" + std::to_string(getpid());
    const std::string tmux = "tmux -L " + sock + " ";
    const std::string pane = tmux + "capture-pane -p -t kzr 2>/dev/null";
    run(tmux + "new-session -d -s kzr -x 100 -y 30 \"cd '" + dir.path() + "' && TERM=screen '" + kzrPath() +
        "' +port 16711 +loadLevel testmap; echo EXIT=\\$?; sleep 60\"");
    auto waitFor = [&](const std::string& what) {
        const double end = seconds() + Deadline;
        std::string screen;
        while (seconds() < end) {
            screen = run(pane);
            if (screen.find(what) != std::string::npos) return screen;
            usleep(50000);
        }
        ADD_FAILURE() << "no \"" << what << "\" on the screen:\n" << screen;
        return screen;
    };
    // The hosted game: its map, its players and the round in play once the level loaded.
    std::string screen = waitFor("Status: [playing]");
    EXPECT_NE(screen.find("Map: testmap"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Players: 0/16 (0 connecting)"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" Port: 16711 (LAN)"), std::string::npos) << screen;
    EXPECT_EQ(screen.rfind("Varnholt Dedicated Server v", 0), 0u) << screen;
    EXPECT_NE(screen.find("(IA-32)"), std::string::npos);
    EXPECT_NE(screen.find("\n" + std::string(79, '-') + "\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Mod: kzr"), std::string::npos);
    run(tmux + "send-keys -t kzr 'echo typed-on-screen' Enter");
    screen = waitFor("Echo: typed-on-screen");
    // A resize redraws at once for the new size.
    run(tmux + "resize-window -t kzr -x 90 -y 20");
    waitFor("Status: [playing]");
    // Ctrl-C stops it as `quit` does.
    run(tmux + "send-keys -t kzr C-c");
    screen = waitFor("EXIT=0");
    run(tmux + "kill-server");
}

} // namespace

namespace {

TEST(StatusScreen, UnknownTerminalTypeFallsBackToPlainMode) {
    if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    writeOneLevelMod(dir.path());
    const std::string tmux = "tmux -L kzrplain" + std::to_string(getpid()) + " ";
    run(tmux + "new-session -d -s kzr -x 100 -y 30 \"cd '" + dir.path() + "' && TERM=no-such-terminal '" +
        kzrPath() + "' +port 16712 +loadLevel testmap; echo EXIT=\\$?; sleep 60\"");
    run(tmux + "send-keys -t kzr 'echo typed-plain' Enter quit Enter");
    const double end = seconds() + Deadline;
    std::string screen;
    while (seconds() < end) {
        screen = run(tmux + "capture-pane -p -t kzr 2>/dev/null");
        if (screen.find("EXIT=") != std::string::npos) break;
        usleep(50000);
    }
    run(tmux + "kill-server");
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Echo: typed-plain"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Varnholt Dedicated Server"), std::string::npos) << screen;
}

// In plain mode the server goes on after its input ends (here /dev/null), and SIGINT and
// SIGTERM stop it as `quit` does, with exit code 0.
TEST(PlainMode, InputEndKeepsItRunningAndStopSignalsEndItWithZero) {
    for (const int sig : {SIGINT, SIGTERM}) {
        TempDir dir;
        writeOneLevelMod(dir.path());
        Process p;
        ASSERT_TRUE(p.start(kzrPath(), {"+port", std::to_string(freeUdpPort()), "+loadLevel", "testmap"}, dir.path()));
        const double end = seconds() + Deadline;
        while (seconds() < end && p.running() && !dir.exists("logs/kzr_server.log")) usleep(20000);
        ASSERT_TRUE(p.running()) << "signal " << sig;
        const ProcessResult r = p.stop(sig, Deadline);
        EXPECT_TRUE(r.exited && r.exitCode == 0)
            << "signal " << sig << ": " << (r.signaled ? "ended by signal " + std::to_string(r.signal)
                                                        : "exit code " + std::to_string(r.exitCode));
    }
}

} // namespace
