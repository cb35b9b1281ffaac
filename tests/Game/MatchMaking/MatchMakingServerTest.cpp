// The server-browser front and its back end over loopback: start rules, the cache
// refresh, every report key, the Log texts, the rate limits on the real port, and the
// standard query tool against it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Debug.h"
#include "FakeQuerySource.h"
#include "Game/MatchMaking/Server/GameSpyBackend.h"
#include "Game/MatchMaking/Server/IServerQueryCache.h"
#include "Game/MatchMaking/Server/MatchMakingServer.h"
#include "Game/MatchMaking/Server/QueryReporter.h"
#include "Scene/Object/Vars.h"
#include "QueryWire.h"

using namespace kelo::ruv;
using namespace kzrtest;

namespace {

std::vector<std::string> logLines;
void captureLog(DebugType, const std::string&, const std::string& file, int, const std::string&,
                const std::string& message, const std::string& path, void*) {
    logLines.push_back(path + ": " + message);
}

class UdpClient {
public:
    UdpClient() {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    ~UdpClient() { close(fd); }
    void send(std::uint16_t port, const Bytes& b) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // Every datagram waiting; loopback delivers a reply before sendto returns, so nothing
    // that was sent is still under way.
    std::vector<std::string> drain() {
        std::vector<std::string> out;
        char buf[70000];
        for (;;) {
            const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0) break;
            out.emplace_back(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    int fd;
};

double testNow = 5000.0;
double testClock() { return testNow; }

class MatchMakingServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        logLines.clear();
        setDebugCallback(DT_Log, &captureLog, nullptr);
        src.browser.gameSpyPort = 0; // any free port
        src.browser.interfaceIP = "127.0.0.1";
        src.values.serverName = "Alpha";
        src.values.mapName = "dunes";
        src.values.gameMode = "gpm_cq";
        src.values.modName = "kzr";
        src.values.gamePort = 17001;
        src.values.connectedClients = 5;
        src.makePlayers(5);
    }
    void TearDown() override { setDebugCallback(DT_Log, nullptr, nullptr); }

    // Starts a LAN front and refreshes its cache.
    void start() {
        ASSERT_TRUE(mm.initializeServices(false));
        for (int i = 0; i < 30; ++i) mm.update();
        auto* be = static_cast<GameSpyBackend*>(mm.impl().backends.front());
        port = be->getRecord()->port;
        be->getRecord()->clock = &testClock;
    }
    std::vector<std::string> ask(const Bytes& b) {
        client.drain();
        client.send(port, b);
        mm.update();
        return client.drain();
    }

    FakeQuerySource src;
    MatchMakingServer mm{nullptr};
    UdpClient client;
    std::uint16_t port = 0;
};

TEST_F(MatchMakingServerTest, StartsOnceAndRefreshesTheCacheEvery30Updates) {
    ASSERT_TRUE(mm.initializeServices(false));
    EXPECT_FALSE(mm.initializeServices(false));
    ASSERT_EQ(mm.impl().backends.size(), 1u);
    EXPECT_STREQ(mm.impl().backends.front()->getName(), "gs_qr2");
    EXPECT_TRUE(mm.impl().backends.front()->isInitialized());
    const int before = src.reads;
    for (int i = 0; i < 29; ++i) mm.update();
    EXPECT_EQ(src.reads, before);
    mm.update();
    EXPECT_EQ(src.reads, before + 1);
    for (int i = 0; i < 30; ++i) mm.update();
    EXPECT_EQ(src.reads, before + 2);
    EXPECT_TRUE(mm.shutdownServices());
    EXPECT_TRUE(mm.impl().backends.empty());
}

TEST_F(MatchMakingServerTest, InternetServerFindsNoServiceAndLanNeedsNone) {
    MatchMakingServer internet(nullptr);
    EXPECT_FALSE(internet.initializeServices(true));
    EXPECT_TRUE(internet.impl().backends.empty());
    // The log object turns the Error into exit code 1; without it the process aborts.
    EXPECT_DEATH(
        {
            MatchMakingServer again(nullptr);
            startMatchMakingServices(again, true);
        },
        "cannot communicate with the required internet backends");
}

TEST_F(MatchMakingServerTest, PortInUseIsLoggedWithAddressAndPort) {
    start();
    src.browser.gameSpyPort = port;
    MatchMakingServer second(nullptr);
    EXPECT_FALSE(second.initializeServices(false));
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("127.0.0.1:" + std::to_string(port)), std::string::npos) << logLines.back();
}

TEST_F(MatchMakingServerTest, AddErrorTextsAreLogLines) {
    char msg[] = "socket gone";
    qr2_add_error_callback(e_qrconnerror, msg, nullptr);
    qr2_add_error_callback(e_qrbinderror, msg, nullptr);
    qr2_add_error_callback(e_qrdnserror, nullptr, nullptr);
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_EQ(logLines[0],
              "Game/MatchMaking/Server/GameSpyBackend.cpp: GameSpy query failed: Please check your firewall configuration.");
    EXPECT_NE(logLines[1].find(": vyr: gamespy QR2 failed: add_error_cb: 2: socket gone"), std::string::npos);
    EXPECT_NE(logLines[2].find("add_error_cb: 3: (unknown)"), std::string::npos);
}

TEST_F(MatchMakingServerTest, EveryReportKeyInKeyListOrder) {
    src.status = 3; // pre-game
    src.fps = 29.5f;
    start();
    auto out = ask(query(9, all(), all(), all(), false));
    ASSERT_EQ(out.size(), 1u);
    Reply r = parseSingle(out[0], all(), all(), all());
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> keys;
    for (auto& [k, v] : r.server) keys.push_back(k);
    const std::vector<std::string> expected = {
        "hostname", "gamename", "gamever", "mapname", "gametype", "gamevariant", "numplayers", "maxplayers",
        "gamemode", "password", "timelimit", "roundtime", "hostport", "kzr_dedicated", "kzr_ranked", "kzr_os",
        "kzr_autorec", "kzr_d_idx", "kzr_d_dl", "kzr_voip", "kzr_autobalanced", "kzr_friendlyfire", "kzr_tkmode",
        "kzr_startdelay", "kzr_spawntime", "kzr_sponsortext", "kzr_sponsorlogo_url", "kzr_communitylogo_url",
        "kzr_scorelimit", "kzr_ticketratio", "kzr_teamratio", "kzr_team1", "kzr_team2", "kzr_bots", "kzr_pure",
        "kzr_mapsize", "kzr_globalunlocks", "kzr_fps"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(r.value("hostname"), "Alpha");
    EXPECT_EQ(r.value("gamename"), "kzr");
    EXPECT_EQ(r.value("hostport"), "17001");
    EXPECT_EQ(r.value("gamemode"), "openwaiting");
    EXPECT_EQ(r.value("kzr_fps"), "29.500000");
    EXPECT_EQ(r.value("kzr_os"), "linux");
    EXPECT_EQ(r.players.names, (std::vector<std::string>{"player_", "score_", "ping_", "team_", "deaths_", "pid_",
                                                         "skill_"}));
    ASSERT_EQ(r.players.count, 5);
    EXPECT_EQ(r.players.rows[0], (std::vector<std::string>{"p0", "1000", "20", "1", "0", "9000", "50"}));
    EXPECT_EQ(r.teams.names, (std::vector<std::string>{"team_t", "score_t"}));
    ASSERT_EQ(r.teams.count, 2);
    EXPECT_EQ(r.teams.rows[0], (std::vector<std::string>{"Red", "107"}));
    EXPECT_EQ(r.teams.rows[1], (std::vector<std::string>{"Blue", "207"}));

    // Read live: the status and the frame rate change without a refresh.
    src.status = 1;
    src.fps = 30.0f;
    testNow += 10;
    r = parseSingle(ask(query(9, all(), none(), none(), false)).at(0), all(), none(), none());
    EXPECT_EQ(r.value("gamemode"), "openplaying");
    EXPECT_EQ(r.value("kzr_fps"), "30.000000");
}

TEST_F(MatchMakingServerTest, TeamAndUnknownKeysOfTheCallbacks) {
    auto team = [](int key, int index) {
        qr2_buffer_s b;
        qr2_player_team_key_callback(key, index, &b, nullptr);
        return b.value;
    };
    EXPECT_EQ(team(28, 0), "Red");
    EXPECT_EQ(team(28, 5), "Blue");
    EXPECT_EQ(team(29, 1), "207");
    EXPECT_EQ(team(29, 2), "0");
    EXPECT_EQ(team(99, 0), "");
    start();
    const auto s = ids({9, 1}), p = none(), t = ids({28, 29});
    src.values.serverName = "Beta";
    auto out = ask(query(3, s, p, t, false));
    ASSERT_EQ(out.size(), 1u);
    Reply r = parseSingle(out[0], s, p, t);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.serverValues, (std::vector<std::string>{"", "Alpha"})); // key 9 unknown; cache not yet refreshed
    // Without a game logic the team names are empty (sent as a blank).
    src.gameLogic = false;
    testNow += 10;
    r = parseSingle(ask(query(3, s, p, t, false)).at(0), s, p, t);
    EXPECT_EQ(r.teams.rows[0][0], " ");
}

TEST_F(MatchMakingServerTest, SplitRepliesOverTheRealPortAndItsLimits) {
    src.makePlayers(64);
    for (auto& p : src.players) p.name += std::string(24, 'n');
    start();
    auto ch = ask(challengeRequest(77));
    ASSERT_EQ(ch.size(), 1u);
    const std::int32_t c = static_cast<std::int32_t>(std::stol(ch[0].substr(5)));
    auto out = ask(query(8, all(), all(), all(), true, &c));
    ASSERT_GT(out.size(), 1u);
    Reply r = parseSplit(out);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.players.rows.size(), 64u);
    // Without the challenge: one datagram, and only three of them in a row.
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        auto o = ask(query(8, all(), all(), all(), true));
        EXPECT_LE(o.size(), 1u);
        answered += static_cast<int>(o.size());
    }
    EXPECT_EQ(answered, 3);
    // An oversized datagram is dropped whole.
    testNow += 10;
    Bytes big = query(8, all(), none(), none(), false);
    big.resize(3000, 0);
    EXPECT_TRUE(ask(big).empty());
}

TEST_F(MatchMakingServerTest, AtMostTheFrameBudgetOfDatagramsIsReadPerUpdate) {
    Vars::set("query-datagrams-per-frame", "4");
    start();
    Vars::set("query-datagrams-per-frame", "256");
    UdpClient flood;
    for (int i = 0; i < 6; ++i) flood.send(port, query(1, all(), none(), none(), false));
    client.send(port, challengeRequest(5)); // behind the flood
    mm.update();
    EXPECT_TRUE(client.drain().empty());
    mm.update();
    EXPECT_EQ(client.drain().size(), 1u);
}

// Runs the standard query tool against the port while the front keeps answering.
std::string runQuakestat(MatchMakingServer& mm, const std::vector<std::string>& args) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("quakestat"));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/usr/bin/quakestat", argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    std::string output;
    for (;;) {
        pollfd p{pipeFd[0], POLLIN, 0};
        mm.update();
        if (poll(&p, 1, 5) > 0) {
            char buf[4096];
            const ssize_t n = read(pipeFd[0], buf, sizeof buf);
            if (n <= 0) break;
            output.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return output;
}

TEST_F(MatchMakingServerTest, StandardQueryToolListsTheServer) {
    if (access("/usr/bin/quakestat", X_OK) != 0) GTEST_SKIP() << "quakestat (Debian package qstat) is not installed";
    src.values.maxPlayers = 32;
    start();
    for (const char* form : {"-gs2", "-gs3", "-gs4"}) {
        testNow += 10;
        const std::string out =
            runQuakestat(mm, {"-raw", ",", "-P", "-R", "-timeout", "30", form, "127.0.0.1:" + std::to_string(port)});
        SCOPED_TRACE(std::string(form) + "\n" + out);
        EXPECT_NE(out.find("Alpha"), std::string::npos);
        EXPECT_NE(out.find("dunes"), std::string::npos);
        EXPECT_NE(out.find("kzr_fps="), std::string::npos);
        EXPECT_NE(out.find("gamemode=openplaying"), std::string::npos);
        EXPECT_NE(out.find("p0"), std::string::npos);
        // name, score, ping and the team by its name
        EXPECT_NE(out.find("\np0,1000,20,Red,"), std::string::npos);
        EXPECT_NE(out.find("\np4,996,24,Red,"), std::string::npos);
    }
    // A full table: the challenged form gets every row over several datagrams.
    src.makePlayers(64);
    for (auto& p : src.players) p.name += std::string(24, 'n');
    src.values.connectedClients = 64;
    for (int i = 0; i < 30; ++i) mm.update();
    testNow += 10;
    const std::string out =
        runQuakestat(mm, {"-raw", ",", "-P", "-R", "-timeout", "30", "-gs4", "127.0.0.1:" + std::to_string(port)});
    EXPECT_NE(out.find("\np63" + std::string(24, 'n') + ",937,83,Blue,"), std::string::npos) << out;
}

} // namespace
