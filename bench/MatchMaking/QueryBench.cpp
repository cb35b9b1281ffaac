// The query port: a full reply of 64 players from the cache, a cache refresh of 64
// players, and one frame of a query flood (the datagram budget of a frame).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/GameSpyBackend.h"
#include "Game/MatchMaking/Server/IServerQuerySource.h"
#include "Game/MatchMaking/Server/MatchMakingServer.h"
#include "Game/MatchMaking/Server/QueryReporter.h"
#include "Game/MatchMaking/Server/ServerQueryCache.h"

using namespace kelo::ruv;

namespace {

class BenchSource : public IServerQuerySource {
public:
    BenchSource() {
        for (int i = 0; i < 64; ++i)
            players.push_back({"Player_" + std::to_string(i), static_cast<unsigned>(40 + i), 1 + i % 2, 1000 - i,
                               30 - i % 30, i % 17, 100000 + i});
        values.serverName = "Benchmark server";
        values.mapName = "dunes";
        values.gameMode = "gpm_cq";
        values.modName = "kzr";
        values.connectedClients = 64;
        values.maxPlayers = 64;
        values.team1Name = "Red";
        values.team2Name = "Blue";
        setServerQuerySource(this);
    }
    ~BenchSource() override { setServerQuerySource(nullptr); }
    void readBrowserSettings(BrowserSettings& b) override {
        b = BrowserSettings{};
        b.gameSpyPort = 0;
        b.interfaceIP = "127.0.0.1";
    }
    void readServerValues(ServerQueryValues& v) override { v = values; }
    void readPlayersByScore(std::vector<QueryPlayer>& p) override { p = players; }
    bool hasGameLogic() override { return true; }
    int getGameStatus() override { return 1; }
    std::string getTeamName(int t) override { return t == 1 ? "Red" : "Blue"; }
    int getTeamScore(int t) override { return t * 10; }
    float getAverageFPS() override { return 30.0f; }

    ServerQueryValues values;
    std::vector<QueryPlayer> players;
};

QueryCallbacks backendCallbacks() {
    return QueryCallbacks{&qr2_server_key_callback, &qr2_player_team_key_callback, &qr2_player_team_key_callback,
                          &qr2_key_list_callback, &qr2_count_callback, &qr2_add_error_callback, nullptr};
}

const std::uint8_t secret[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

std::vector<std::uint8_t> fullQuery(std::int32_t challenge) {
    std::vector<std::uint8_t> q{0xFE, 0xFD, 0x00, 1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) q.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(challenge) >> (24 - 8 * i)));
    q.insert(q.end(), {0xFF, 0xFF, 0xFF, 0x01});
    return q;
}

// A challenged source asking for everything: every key, 64 players, split into datagrams.
void BM_FullReply64Players(benchmark::State& state) {
    BenchSource src;
    { MatchMakingServer keys(nullptr); keys.initializeServices(false); } // registers the report keys
    serverQueryCache->update();
    QueryLimits limits;
    limits.verifiedPerSecond = 1e12;
    limits.verifiedBurst = 1e12;
    limits.bytesPerSecond = 1e15;
    limits.unverifiedBytesPerSecond = 1e15;
    QueryResponder r(backendCallbacks(), limits, secret);
    const double now = 100.0;
    const auto q = fullQuery(r.challengeFor(0x7F000001, 5000, now));
    std::vector<std::string> out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        r.handle(q.data(), q.size(), 0x7F000001, 5000, now, out);
        bytes = 0;
        for (auto& d : out) bytes += d.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["datagrams"] = static_cast<double>(out.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullReply64Players);

void BM_CacheRefresh64Players(benchmark::State& state) {
    BenchSource src;
    ServerQueryCache cache;
    for (auto _ : state) cache.update();
}
BENCHMARK(BM_CacheRefresh64Players);

// One server frame under a flood of 100,000 queries per second from random sources: the
// frame reads its budget of 256 datagrams and answers what the limits allow.
void BM_FloodFrameResponder(benchmark::State& state) {
    BenchSource src;
    serverQueryCache->update();
    QueryResponder r(backendCallbacks(), QueryLimits{}, secret);
    std::mt19937 rng(7);
    const std::uint8_t q[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x01};
    std::vector<std::string> out;
    double now = 1000.0;
    std::size_t replies = 0, frames = 0;
    for (auto _ : state) {
        now += 1.0 / 30.0;
        for (int i = 0; i < 256; ++i) {
            out.clear();
            r.handle(q, sizeof q, rng(), static_cast<std::uint16_t>(rng()), now, out);
            replies += out.size();
        }
        ++frames;
    }
    state.counters["replies_per_frame"] = static_cast<double>(replies) / static_cast<double>(frames);
    state.counters["reply_KB_per_s_cap"] = QueryLimits{}.unverifiedBytesPerSecond / 1024.0; // strangers' share
}
BENCHMARK(BM_FloodFrameResponder)->Unit(benchmark::kMicrosecond);

// The same frame over the real port: 256 queued datagrams read, checked and answered
// (one loopback source, so its limits drop most).
void BM_FloodFrameSocket(benchmark::State& state) {
    BenchSource src;
    MatchMakingServer mm(nullptr);
    if (!mm.initializeServices(false)) {
        state.SkipWithError("no query port");
        return;
    }
    auto* be = static_cast<GameSpyBackend*>(mm.impl().backends.front());
    const std::uint16_t port = be->getRecord()->port;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::uint8_t q[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x01};
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 256; ++i) sendto(fd, q, sizeof q, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        state.ResumeTiming();
        mm.update();
    }
    close(fd);
}
BENCHMARK(BM_FloodFrameSocket)->Unit(benchmark::kMicrosecond);

} // namespace
