// Targets: the server game logic's tick with 64 players (alive, in their soldiers), 30
// spawn groups of 8 points and a started round: at most 0.2 ms; the groups a player may
// use among 60 groups: at most 5 us; a point of a group of 8: at most 2 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "support/NullGameServer.h"

namespace {

using namespace kelo::ruv;

// A point that is always usable.
class BenchPoint : public ISpawnPoint {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override { return iid == IID_ISpawnPoint ? this : nullptr; }
    bool spawn(world::IObject*, float) override { return true; }
    bool isOccupied(float) override { return false; }
    void setActive(bool) override {}
    bool getActive(bool, int) override { return true; }
    bool getEnterOnSpawn() override { return false; }
    bool getAIEnterOnSpawn() override { return false; }
    world::IObject* getObjectToEnter(bool, int) override { return nullptr; }
    void setSpawnGroupId(int g) override { group = g; }
    int getSpawnGroupId() override { return group; }
    bool getSpawnPosition(Vec3& p, bool) override {
        p = Vec3();
        return true;
    }
    Vec3 getSpawnRotation() override { return Vec3(); }
    void setOverrideEnterOnSpawn(bool) override {}
    bool getOverrideEnterOnSpawn() override { return false; }
    void setProneOnSpawn(bool) override {}
    bool getProneOnSpawn() override { return false; }
    bool getOnlyForAI() override { return false; }
    bool getOnlyForHuman() override { return false; }
    int group = 0;
};

class LoadedLogic : public ServerGameLogic {
public:
    void markLoaded() { m_levelLoaded = true; }
};

struct World {
    explicit World(int groups, int pointsPerGroup, int playerCount) {
        game = &server;
        world::scoreManager = &scores;
        spawnManager = &spawns;
        playerManager = &players;
        world::Player::install();
        ServerSettings::instance()->numPlayersNeededToStart = 1;
        ServerSettings::instance()->startDelay = 0;
        points.resize(static_cast<std::size_t>(groups * pointsPerGroup));
        for (int g = 0; g < groups; ++g) {
            const int id = spawns.createExistingDynamicSpawnGroup(192 + g) >= 0 ? 192 + g : -1;
            if (id < 0) continue;
            spawns.getSpawnGroup(id)->setTeam(1 + g % 2);
            for (int p = 0; p < pointsPerGroup; ++p) {
                BenchPoint& point = points[static_cast<std::size_t>(g * pointsPerGroup + p)];
                point.group = id;
                spawns.getSpawnGroup(id)->setActive(true);
                static_cast<SpawnGroup*>(spawns.getSpawnGroup(id))->addSpawnPoint(&point);
            }
        }
        logic = new LoadedLogic();
        gameLogic = logic;
        logic->markLoaded();
        for (int i = 0; i < playerCount; ++i) {
            world::IPlayer* p = players.createPlayer(world::CID_Player, "bench" + std::to_string(i), i);
            p->setIsConnected(true);
            p->setTeam(1 + i % 2);
        }
        for (int i = 0; i < 10 && logic->getBeginRoundState() != BRSStarted; ++i) logic->update(1.0f / 30.0f);
        for (world::IPlayer* p : players.getPlayers()) {
            p->setIsAlive(true);
            p->setSpawnGroup(192 + (p->getId() % groups));
        }
    }
    ~World() {
        for (world::IPlayer* p : std::vector<world::IPlayer*>(players.getPlayers())) {
            players.removePlayer(p);
            p->release();
        }
        gameLogic = nullptr;
        logic->release();
        spawns.removeAll();
        spawnManager = nullptr;
        world::scoreManager = nullptr;
        playerManager = nullptr;
        game = nullptr;
    }
    kelo::ruv::test::NullGameServer server;
    world::ScoreManager scores;
    SpawnManager spawns;
    world::PlayerManager players;
    std::vector<BenchPoint> points;
    LoadedLogic* logic = nullptr;
};

void BM_GameLogicUpdate64Players(benchmark::State& state) {
    World w(30, 8, 64);
    for (auto _ : state) w.logic->update(1.0f / 30.0f);
    state.counters["started"] = w.logic->getBeginRoundState() == BRSStarted;
}
BENCHMARK(BM_GameLogicUpdate64Players);

void BM_GroupsForPlayerOf60(benchmark::State& state) {
    World w(60, 2, 2);
    world::IPlayer* p = w.players.getPlayers().front();
    for (auto _ : state) benchmark::DoNotOptimize(w.spawns.getGroupsForPlayer(p).size());
}
BENCHMARK(BM_GroupsForPlayerOf60);

void BM_SpawnPointOfEight(benchmark::State& state) {
    World w(1, 8, 0);
    ISpawnGroup* g = w.spawns.getSpawnGroup(192);
    for (auto _ : state) benchmark::DoNotOptimize(g->getSpawnPoint(false));
}
BENCHMARK(BM_SpawnPointOfEight);

} // namespace
