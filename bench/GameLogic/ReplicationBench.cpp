// Targets: a player's updateStateMask and getNetUpdate: at most 1 us per player per client;
// a frame with 64 clients each ghosting 64 players (the players' masks, every ghost
// manager's update and transmit of its section): at most 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameLogic/Player.h"
#include "IO/BitStream.h"

namespace replicationbench {

using namespace kelo::ruv;

constexpr int Players = 64;
constexpr int Clients = 64;

// Players in play: each frame a few of them change what a round changes often (ping, score,
// firing, sprint), the rest stay as they were.
struct PlayersInPlay {
    PlayersInPlay() {
        for (int i = 0; i < Players; ++i) {
            auto* p = new world::Player(i);
            p->setTeam(1 + (i & 1));
            p->setIsAlive(true);
            p->setIsConnected(true);
            p->setSpawnGroup(3);
            players.push_back(p);
        }
    }
    ~PlayersInPlay() {
        for (world::Player* p : players) p->release();
    }
    void play(unsigned int frame) {
        for (int i = 0; i < Players; ++i) {
            world::Player* p = players[static_cast<std::size_t>(i)];
            if ((i + frame) % 4 == 0) p->setPing(40 + (frame + static_cast<unsigned int>(i)) % 50);
            if ((i + frame) % 8 == 0) p->getScoreData()->score += 1;
            p->setFiringState(((i + frame) & 3) == 1);
            p->setSprintState(((i + frame) % 16) < 8);
        }
    }
    std::vector<world::Player*> players;
};

void BM_PlayerMaskAndUpdatePerClient(benchmark::State& state) {
    PlayersInPlay world;
    io::BitStream s(1458);
    unsigned int frame = 0;
    for (auto _ : state) {
        world.play(++frame);
        for (world::Player* p : world.players) {
            unsigned int mask = 0;
            p->updateStateMask(&mask);
            for (int c = 0; c < Clients; ++c) {
                s.clear();
                benchmark::DoNotOptimize(p->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
            }
        }
    }
    // One item: one player's share of the mask and one client's update.
    state.SetItemsProcessed(state.iterations() * Players * Clients);
}
BENCHMARK(BM_PlayerMaskAndUpdatePerClient)->Unit(benchmark::kMicrosecond);

void BM_GhostFrame64ClientsBy64Players(benchmark::State& state) {
    io::NetworkManager nm;
    io::NetworkManager* saved = io::networkManager;
    io::networkManager = &nm;
    {
        PlayersInPlay world;
        for (world::Player* p : world.players)
            nm.addNetworkable(p->getNetworkable(), static_cast<std::uint16_t>(p->getId() + 1));
        std::vector<std::unique_ptr<GhostManager>> clients;
        for (int c = 0; c < Clients; ++c) {
            auto g = std::make_unique<GhostManager>(GMMLive, 255);
            g->setStreamManagerId(2);
            for (world::Player* p : world.players)
                g->ghostObject(nm.getDescriptor(static_cast<std::uint16_t>(p->getId() + 1)), -1.0f, false);
            clients.push_back(std::move(g));
        }
        io::BitStream s(1458);
        unsigned int frame = 0;
        bool delivered = true;
        std::uint64_t bitsSent = 0, entries = 0;
        for (auto _ : state) {
            world.play(++frame);
            const io::NetworkManager::StateMaskList& changed = nm.updateStateMasks();
            for (auto& g : clients) {
                g->updateStateMasks(changed);
                g->update(frame);
                s.clear();
                PacketStatus status;
                bitsSent += g->transmit(&s, status, 0);
                entries += status.ghostCount;
                g->handlePacketStatus(status, delivered); // acknowledged at once
            }
        }
        // What one client's section carried on average: ghost entries and bits.
        const double sections = static_cast<double>(state.iterations()) * Clients;
        state.counters["entries"] = static_cast<double>(entries) / sections;
        state.counters["bits"] = static_cast<double>(bitsSent) / sections;
        for (world::Player* p : world.players) nm.removeNetworkable(static_cast<std::uint16_t>(p->getId() + 1));
    }
    io::networkManager = saved;
}
BENCHMARK(BM_GhostFrame64ClientsBy64Players)->Unit(benchmark::kMicrosecond);

} // namespace replicationbench
