// Chat and bans on a full server: the transport's ban check against 10,000 address bans,
// one chat line routed to 64 clients, and one frame's expiry sweep of 10,000 bans.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>

#include "Game/Common/StringManager.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "../../tests/support/FakePlayer.h"

using namespace kelo::ruv;

namespace {

// 10,000 permanent bans of distinct dotted addresses and as many key bans.
void fillBans(BanList& bans) {
    char text[32];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(text, sizeof text, "10.%d.%d.%d", i / 65536, i / 256 % 256, i % 256);
        bans.addAddressToBanList(text, "");
        std::snprintf(text, sizeof text, "key%d", i);
        bans.addKeyToBanList(text, "");
    }
}

void BM_IsAddressBannedOf10000(benchmark::State& state) {
    BanList bans;
    fillBans(bans);
    io::ISocket::Address hit, miss;
    hit.ip = inet_addr("10.0.20.7");
    miss.ip = inet_addr("192.168.1.1");
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bans.isAddressBanned(flip ? &hit : &miss));
        flip = !flip;
    }
}
BENCHMARK(BM_IsAddressBannedOf10000);

void BM_BanSweepOf10000(benchmark::State& state) {
    BanList bans;
    fillBans(bans);
    for (auto _ : state) bans.update(0.0f);
}
BENCHMARK(BM_BanSweepOf10000);

// 64 connections in the game, each with a living player at the same spot.
struct ChatServer {
    ChatServer() {
        server.reset(new GameServer());
        playerManager = &manager;
        for (int i = 1; i <= 64; ++i) {
            players.push_back(std::make_unique<kzrtest::FakePlayer>(i, std::string("player")));
            players.back()->alive = true;
            manager.addPlayer(players.back().get());
        }
        connect();
    }
    ~ChatServer() {
        server.reset();
        for (auto& p : players) manager.removePlayer(p.get());
        playerManager = nullptr;
    }
    // Fresh connections: what the old ones queued goes with them, as a sent frame would.
    void connect() {
        for (int i = 1; i <= 64; ++i) {
            auto* c = new GameServerConnection();
            server->insertConnection(i, c);
            c->setPlayer(players[static_cast<std::size_t>(i - 1)].get());
            c->setConnectionState(4);
        }
    }
    world::PlayerManager manager;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> players;
    std::unique_ptr<GameServer, void (*)(GameServer*)> server{nullptr, [](GameServer* s) { s->release(); }};
};

void BM_ChatLineTo64Clients(benchmark::State& state) {
    ChatServer s;
    StringReceivedEvent line;
    const char text[] = "enemy armour moving through the northern village";
    line.sender = 1;
    line.channel = TCGlobal;
    line.textLength = sizeof text - 1;
    line.text = new char[sizeof text];
    std::memcpy(line.text, text, sizeof text);
    int routed = 0;
    for (auto _ : state) {
        s.server->handleStringReceivedEvent(&line, nullptr);
        // A frame sends what was queued: the queues are emptied every few lines.
        if (++routed % 8 == 0) {
            state.PauseTiming();
            s.connect();
            state.ResumeTiming();
        }
    }
    state.counters["receivers"] = 63;
}
BENCHMARK(BM_ChatLineTo64Clients);

} // namespace
