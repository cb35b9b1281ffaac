// The game server's frame on a full server: a whole frame with 64 clients in the game over
// the real loopback transport, a receive pass over 1,000 queued packets, and one simulation
// tick with 64 human players.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Game/Common/PlayerAction.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "IO/Network/NetworkLayer/Socket/SocketManager.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "../../tests/support/FakePlayer.h"
#include "../../tests/support/NetTestClient.h"

using namespace kelo::ruv;

namespace {

class BenchLogic : public IGameLogic {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IGameLogic ? this : nullptr;
    }
    int getGameStatus() const override { return GSPlaying; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
};

constexpr int FullServerClients = 64;

// A game server on an ephemeral loopback port with `count` connected test clients (64 by
// default), every connection in the game at the LAN rate (20 packets per second).
struct LoopbackServer {
    explicit LoopbackServer(int count = FullServerClients) {
        registerGameEvents();
        gameLogic = &logic;
        io::setSocketManager();
        ServerSettings::instance()->maxPlayers = FullServerClients;
        server = new GameServer();
        server->startServer("127.0.0.1", 0, 0); // fails for want of maps; the transport runs
        io::NetServer* net = server->getNetServer();
        if (!net) return;
        net->setDebugNetwork(true); // silent test clients never time out
        const unsigned short port = ntohs(net->getListenAddress().port);
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<kzrtest::NetTestClient>(port));
            clients.back()->autoAnswer = false;
            // A request that comes before the server has read the previous client's
            // acknowledgement finds the half-open share taken: asked again a little later.
            int id = -1;
            for (int attempt = 0; attempt < 50 && id < 0; ++attempt) {
                if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                id = clients.back()->connect("", static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()));
            }
            if (id < 0) {
                std::fprintf(stderr, "client %d could not connect: %d\n", i, id);
                return;
            }
        }
        // The new connections reach the server at its next receive pass.
        for (int pass = 0; pass < 5000 && server->getClients().size() < static_cast<std::size_t>(count); ++pass) {
            server->update(0, -1.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (server->getClients().size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "%zu connections reached the server\n", server->getClients().size());
            return;
        }
        for (auto& [id, c] : server->getClients()) {
            server->setConnectionTypeChecked(id, CTLanT1);
            c->setConnectionState(4);
        }
        ready = true;
    }
    ~LoopbackServer() {
        clients.clear();
        server->release();
        io::shutdownSocketManager();
        gameLogic = nullptr;
    }

    BenchLogic logic;
    GameServer* server = nullptr;
    std::vector<std::unique_ptr<kzrtest::NetTestClient>> clients;
    bool ready = false;
};

// One whole frame (one tick) with nothing to replicate: receive, simulate, upkeep and the
// send pass over 64 connections due at 20 packets per second, and the periodic work.
void BM_FrameWith64IdleClients(benchmark::State& state) {
    LoopbackServer s;
    if (!s.ready) {
        state.SkipWithError("the test clients could not connect");
        return;
    }
    for (auto _ : state) s.server->update(1, 1.0f / 30);
    state.counters["clients"] = static_cast<double>(s.server->getClients().size());
}
BENCHMARK(BM_FrameWith64IdleClients)->Unit(benchmark::kMicrosecond);

// The same frame with traffic: before each frame every connection gets one small game event,
// so each due connection writes and sends a datagram (about 43 per frame with 64 clients at
// 20 packets per second), and a helper thread plays the clients: every 50 ms each reads what
// arrived and answers with a data packet that acknowledges it. Frames are paced at 30 a
// second outside the timer, so the clients' packets arrive at the rate a real frame sees
// them. With 1, 16 and 64 clients: the table shows how the frame grows per datagram sent.
void BM_FrameWithClientsSendingAndAcknowledging(benchmark::State& state) {
    LoopbackServer s(static_cast<int>(state.range(0)));
    if (!s.ready) {
        state.SkipWithError("the test clients could not connect");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread clients([&] {
        std::vector<std::uint8_t> raw;
        const std::vector<std::uint8_t> emptyPayload = {0};
        while (!stop.load()) {
            for (auto& c : s.clients) {
                while (c->receiveRaw(raw, 0)) {
                    kzrtest::NetTestClient::Reply r;
                    if (kzrtest::NetTestClient::parse(raw, r) && r.type == kzrtest::NetTestClient::Data) c->bookData(r);
                }
                c->sendData(emptyPayload);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const std::int32_t status = 1;
    for (auto _ : state) {
        s.server->sendGameEventToAll(new PostRemoteEvent(EC_GameLogic, 1, false, &status, 4, 0.0f));
        s.server->update(1, 1.0f / 30);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        state.ResumeTiming();
    }
    stop.store(true);
    clients.join();
    std::uint64_t sent = 0;
    for (auto& [id, c] : s.server->getClients()) sent += c->getPacketCounter();
    state.counters["clients"] = static_cast<double>(s.server->getClients().size());
    state.counters["packetsPerFrame"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithClientsSendingAndAcknowledging)
    ->ArgName("clients")
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// A receive pass over 1,000 packets that wait in the transport: every client sends its
// share (an empty game payload), the timer runs for the pass alone.
void BM_ReceivePassOver1000Packets(benchmark::State& state) {
    LoopbackServer s;
    if (!s.ready) {
        state.SkipWithError("the test clients could not connect");
        return;
    }
    io::NetServer* net = s.server->getNetServer();
    const std::vector<std::uint8_t> emptyPayload = {0};
    constexpr int Packets = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t before = net->getDatagramsRead();
        for (int i = 0; i < Packets; ++i) s.clients[static_cast<std::size_t>(i % FullServerClients)]->sendData(emptyPayload);
        // The receive thread reads them all (a deadline it cannot miss on a sane machine).
        const std::uint64_t deadline = kzrtest::NetTestClient::nowMs() + 10000;
        while (net->getDatagramsRead() < before + Packets && kzrtest::NetTestClient::nowMs() < deadline) {
        }
        state.ResumeTiming();
        s.server->processReceivedPackets();
    }
    std::uint64_t handled = 0;
    for (auto& [id, c] : s.server->getClients()) handled += c->getPayloadsReceived();
    state.counters["handledPerPass"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
    if (s.server->getClients().size() != FullServerClients) state.SkipWithError("connections were closed");
    state.counters["packets"] = Packets;
}
BENCHMARK(BM_ReceivePassOver1000Packets)->Unit(benchmark::kMicrosecond);

// One simulation tick with 64 human players in the game, each consuming a buffered action.
void BM_SimulationTickWith64Players(benchmark::State& state) {
    registerGameEvents();
    BenchLogic logic;
    gameLogic = &logic;
    world::PlayerManager manager;
    playerManager = &manager;
    auto* server = new GameServer();
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> players;
    std::vector<ActionBuffer> buffers(FullServerClients);
    for (int i = 0; i < FullServerClients; ++i) {
        players.push_back(std::make_unique<kzrtest::FakePlayer>(i, "Player_" + std::to_string(i)));
        players.back()->remote = true;
        players.back()->actionBuffer = &buffers[static_cast<std::size_t>(i)];
        manager.addPlayer(players.back().get());
        auto* c = new GameServerConnection();
        server->insertConnection(i, c);
        c->setConnectionState(4);
        c->setPlayer(players.back().get());
    }
    PlayerAction action;
    action.axes[0] = 1000;
    constexpr int Refill = 32;
    int n = 0;
    for (auto _ : state) {
        if (n++ % Refill == 0) {
            state.PauseTiming();
            for (ActionBuffer& b : buffers)
                for (int k = 0; k < Refill; ++k) {
                    action.index = n + k;
                    b.add(action);
                }
            state.ResumeTiming();
        }
        server->simulateFrame(1.0f / 30);
    }
    for (auto& [id, c] : server->getClients()) c->setPlayer(nullptr);
    for (auto& p : players) manager.removePlayer(p.get());
    server->release();
    playerManager = nullptr;
    gameLogic = nullptr;
}
BENCHMARK(BM_SimulationTickWith64Players)->Unit(benchmark::kMicrosecond);

} // namespace
