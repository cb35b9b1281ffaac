// Connect requests that never acknowledge their accept, from one address and from many,
// against the real kzr: they cannot fill the server, a new player still gets in and a
// connected player keeps being answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "support/KzrProcess.h"
#include "support/NetTestClient.h"

using namespace kzrtest;

namespace {

constexpr std::uint32_t kFloodVersion = 269061644;

// Sends one connect request and reports the answer: 0 accepted, the refusal's reason, or
// -1 when nothing came.
int requestOnly(NetTestClient& c) {
    NetTestClient::Reply r;
    if (!c.request("", kFloodVersion, r)) return -1;
    return r.type == NetTestClient::ConnectAccept ? 0 : static_cast<int>(r.reason);
}

// The shortest of several ping round trips, in milliseconds (-1 when none came back).
int bestPingMs(NetTestClient& c, int tries) {
    int best = -1;
    for (int i = 0; i < tries; ++i) {
        const std::uint64_t sent = NetTestClient::nowMs();
        c.sendPing();
        NetTestClient::Reply r;
        if (!c.waitFor(NetTestClient::PingResponse, r, NetTestClient::kWaitMs)) continue;
        const int ms = static_cast<int>(NetTestClient::nowMs() - sent);
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

TEST(HalfOpenFlood, UnacknowledgedRequestsCannotLockPlayersOut) {
    TempDir dir;
    writeOneLevelMod(dir.path(), "sv.gameSpyPort 0\nsv.maxPlayers 16\n");
    const unsigned short port = freeUdpPort();
    Process process;
    ASSERT_TRUE(process.start(kzrPath(), {"+loadLevel", "testmap", "+port", std::to_string(port)}, dir.path()));

    // A player connected before the flood.
    NetTestClient player(port);
    int id = -1000;
    const auto end = NetTestClient::nowMs() + 60000;
    while (id == -1000 && process.running() && NetTestClient::nowMs() < end) id = player.connect("", kFloodVersion, "", 500);
    if (id < 0) {
        const ProcessResult r = process.stop(SIGKILL);
        FAIL() << "no connection; server output:\n" << r.out << r.err;
    }

    // One address: two requests wait for their acknowledgement, the rest are refused as a
    // full server.
    std::vector<std::unique_ptr<NetTestClient>> flood;
    int accepted = 0, refusedFull = 0;
    for (int i = 0; i < 20; ++i) {
        flood.push_back(std::make_unique<NetTestClient>(port, "127.0.0.1", "127.0.0.2"));
        const int answer = requestOnly(*flood.back());
        accepted += answer == 0;
        refusedFull += answer == 2;
    }
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(refusedFull, 18);

    // Many addresses: together they hold at most half of the free slots.
    for (int a = 10; a < 40; ++a) {
        const std::string ip = "127.0.0." + std::to_string(a);
        for (int i = 0; i < 2; ++i) {
            flood.push_back(std::make_unique<NetTestClient>(port, "127.0.0.1", ip.c_str()));
            const int answer = requestOnly(*flood.back());
            accepted += answer == 0;
            refusedFull += answer == 2;
        }
    }
    // 16 slots, one taken by the connected player: at most 7 unacknowledged ones.
    EXPECT_EQ(accepted, 7);

    // A new player gets in once the oldest waiting connection has waited a second, and the
    // connected one is still answered promptly.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    NetTestClient newcomer(port, "127.0.0.1", "127.0.0.3");
    EXPECT_GE(newcomer.connect("", kFloodVersion), 0);
    const int ping = bestPingMs(player, 5);
    EXPECT_GE(ping, 0);
    EXPECT_LT(ping, 50);
    EXPECT_TRUE(process.running());
    process.stop(SIGKILL);
}
