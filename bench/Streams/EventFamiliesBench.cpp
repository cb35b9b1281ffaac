// The event families: one event of each family written and read back through the registry,
// and the network statistics' per-frame sampling of 64 connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/IStreamManager.h"
#include "Game/Common/NetworkStats.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameEvents/SquadEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "IO/BitStream.h"

using namespace kelo::ruv;

namespace {

std::vector<SmartPtr<GameEvent>> oneOfEachFamily() {
    std::vector<SmartPtr<GameEvent>> events;
    auto add = [&](GameEvent* e) { events.push_back(SmartPtr<GameEvent>::adopt(e)); };
    add(new ChangePlayerNameEvent(4, "a player name"));
    std::map<int, int> levels[2];
    add(new UnlockEvent(UnlockEvent::UETSet, 4, levels));
    auto* vote = new VoteEvent();
    vote->m_time = 30.0f;
    add(vote);
    SquadOrder order;
    order.position = Vec3(1, 2, 3);
    add(new IssueSquadOrderEvent(1, 2, &order, OTSquadOrder));
    add(new SpottedEvent(640, 700, 1, 10.0f, 20.0f, 2, 43));
    add(new CreateObjectEvent(77, 700, 1, Vec3(1, 2, 3), Vec3(0, 1.5f, 0)));
    auto* sticky = new StickyProjectileEvent();
    sticky->m_projectile = 700;
    add(sticky);
    add(new CreateSpawnGroupEvent(3, 514, 1, true, false, true, 127, 127));
    return events;
}

} // namespace

// Per iteration: the eight events written into one stream and read back through the
// registry (items processed = events).
static void BM_EventFamiliesWriteAndReadBack(benchmark::State& state) {
    registerGameEvents();
    const std::vector<SmartPtr<GameEvent>> events = oneOfEachFamily();
    io::BitStream stream(4096);
    GameEventManager manager;
    for (auto _ : state) {
        stream.clear();
        for (const auto& e : events) e->serialize(&stream);
        stream.startReading();
        for (std::size_t i = 0; i < events.size(); ++i) {
            SmartPtr<GameEvent> back = manager.readGameEvent(&stream);
            benchmark::DoNotOptimize(back.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(BM_EventFamiliesWriteAndReadBack);

// One frame of statistics with 64 connections: each connection's reads and writes, the
// networkables' samples and the update (no game server here: the shares step is the same
// arithmetic and the rates' loop is skipped).
static void BM_NetworkStatsFrame64(benchmark::State& state) {
    std::vector<std::unique_ptr<ClientConnection>> connections;
    for (int i = 0; i < 64; ++i) connections.push_back(std::make_unique<ClientConnection>());
    io::BasicNetworkStats stats;
    for (auto _ : state) {
        for (auto& c : connections) {
            for (int m = 0; m < 3; ++m) {
                c->getStreamManager(m)->m_bitsRead = 100;
                c->getStreamManager(m)->m_bitsWritten = 200;
            }
            stats.sampleStreamManagerReadStats(c.get(), true);
            stats.sampleStreamManagerWriteStats(c.get(), true);
        }
        stats.sampleNetworkableReadStats();
        stats.sampleNetworkableWriteStats();
        stats.update();
        benchmark::DoNotOptimize(stats.getReadSums());
    }
}
BENCHMARK(BM_NetworkStatsFrame64);
