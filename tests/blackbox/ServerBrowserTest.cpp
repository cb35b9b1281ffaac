// The real kzr program on the server browser's query port: the standard query tool lists the
// hosted game, and a query port that cannot come up ends the start with the fatal text.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/KzrProcess.h"

using namespace kzrtest;

namespace {

constexpr double BrowserTimeout = 60.0;

// Runs the standard query tool and returns what it printed (at most its own time-out).
std::string runQueryTool(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        std::vector<char*> argv{const_cast<char*>("quakestat")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/usr/bin/quakestat", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

bool browserHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(ServerBrowser, StandardQueryToolListsTheHostedGame) {
    if (access("/usr/bin/quakestat", X_OK) != 0) GTEST_SKIP() << "quakestat (Debian package qstat) is not installed";
    TempDir dir;
    const unsigned short queryPort = freeUdpPort();
    const unsigned short gamePort = freeUdpPort();
    writeOneLevelMod(dir.path(), "sv.serverName \"Query Test\"\nsv.maxPlayers 24\nsv.interfaceIP 127.0.0.1\n"
                         "sv.gameSpyPort " + std::to_string(queryPort) + "\n");
    Process p;
    ASSERT_TRUE(p.start(kzrPath(), {"+port", std::to_string(gamePort), "+loadLevel", "testmap"}, dir.path()));

    const std::string address = "127.0.0.1:" + std::to_string(queryPort);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(BrowserTimeout));
    for (const char* form : {"-gs3", "-gs2", "-gs4"}) {
        SCOPED_TRACE(form);
        // The answers carry the game once the query cache has had its first refresh.
        std::string out;
        while (p.running() && std::chrono::steady_clock::now() < deadline) {
            out = runQueryTool({"-raw", ",", "-P", "-R", "-timeout", "5", form, address});
            if (browserHas(out, "testmap")) break;
        }
        ASSERT_TRUE(browserHas(out, "testmap")) << out;
        // The server line: address, name, map, maximum and current players.
        EXPECT_TRUE(browserHas(out, address + ",Query Test,testmap,24,0,")) << out;
        // The port the game really opened, not the setting's default.
        EXPECT_TRUE(browserHas(out, "hostport=" + std::to_string(gamePort))) << out;
        EXPECT_TRUE(browserHas(out, "gametype=gpm_cq")) << out;
        // Read live: the round is in play once the level has loaded.
        EXPECT_TRUE(browserHas(out, "gamemode=openplaying")) << out;
        EXPECT_TRUE(browserHas(out, "kzr_fps=")) << out;
        EXPECT_TRUE(browserHas(out, "kzr_dedicated=1")) << out;
    }
    EXPECT_TRUE(p.running());
    p.stop(SIGKILL);
}

TEST(ServerBrowser, QueryPortThatCannotComeUpEndsTheStartWithCode1) {
    // Holds a port so that the server cannot bind it.
    const int held = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(held, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string heldPort = std::to_string(ntohs(a.sin_port));

    struct Case {
        const char* name;
        std::string settings;
        std::string logged; // the line before the fatal text
    };
    const Case cases[] = {
        // No internet service is known to this program: an internet server cannot announce itself.
        {"internet", "sv.internet 1\nsv.gameSpyPort 0\n", ""},
        {"port in use", "sv.interfaceIP 127.0.0.1\nsv.gameSpyPort " + heldPort + "\n", "127.0.0.1:" + heldPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeOneLevelMod(dir.path(), c.settings);
        const ProcessResult r =
            runKzr({"+port", std::to_string(freeUdpPort()), "+loadLevel", "testmap"}, dir.path(), BrowserTimeout);
        ASSERT_TRUE(r.exited) << (r.signaled ? "signal " + std::to_string(r.signal) : r.err);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const std::string fatal = "FATAL ERROR: Your server cannot communicate with the required internet backends.";
        EXPECT_TRUE(browserHas(r.err, fatal)) << r.err;
        const std::string log = dir.read("logs/kzr.log");
        const std::string lastLine = "need to open in your firewall and/or NAT products. Terminating the process.";
        EXPECT_TRUE(browserHas(log, lastLine)) << log;
        if (!c.logged.empty()) {
            const std::size_t at = log.find(c.logged);
            EXPECT_NE(at, std::string::npos) << log;
            EXPECT_LT(at, log.find("FATAL ERROR")) << log;
        }
    }
    close(held);
}
