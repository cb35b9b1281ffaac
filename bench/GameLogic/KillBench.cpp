// Target: a kill through the game logic's damage entry (a lethal hit on an occupied vehicle
// with two assist players and damage records), its kill notice written for 64 clients, the
// assist notices, PlayerKilled raised and the occupant killed: at most 30 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/Common/GameEvent.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/RulesScriptEvents.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameServer/PlayerManager.h"
#include "IO/BitStream.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "support/NullGameServer.h"

namespace {

using namespace kelo::ruv;

constexpr int KillBenchClients = 64;

// Writes every event once per connected client, as the connections would.
class KillBenchServer : public kelo::ruv::test::NullGameServer {
public:
    void sendGameEventToAllConnected(GameEvent* e) override { write(e, KillBenchClients); }
    void sendGameEventToAllPlaying(GameEvent* e) override { write(e, KillBenchClients); }
    void sendGameEventIfConnected(unsigned int, GameEvent* e) override { write(e, 1); }
    void sendGameEventIfPlaying(unsigned int, GameEvent* e) override { write(e, 1); }
    unsigned long long bits = 0;

private:
    void write(GameEvent* e, int clients) {
        for (int i = 0; i < clients; ++i) {
            stream.clear();
            e->serialize(&stream);
            bits += stream.getWritePosition();
        }
        e->release();
    }
    io::BitStream stream{256};
};

class KillBenchTemplate : public world::ObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit KillBenchTemplate(unsigned int cid) : classId(cid) {}
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == world::IID_IObjectTemplate ? static_cast<IObjectTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() override { return classId; }
    void* queryImplementation(unsigned int cid) override {
        return cid == world::CID_SimpleObjectTemplate ? this : nullptr;
    }
    world::IObject* createObject() override { return nullptr; }
    unsigned int classId;
};

class KillBenchArmour : public world::IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == world::IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return hitPoints; }
    void setHitPoints(float hp) override { hitPoints = hp; }
    int getStatus() override { return hitPoints > 0.0f ? 0 : (hitPoints > -50.0f ? 1 : 2); }
    float getMaxHitPoints() override { return 100.0f; }
    float getMaxWreckHitPoints() override { return 50.0f; }
    world::DamageFromPlayerList* getDamageFromPlayers() override { return &records; }
    world::DamageFromPlayerList records;
    float hitPoints = 100.0f;
};

class KillBenchVehicle : public world::Object, public world::IPlayerControlObject {
public:
    explicit KillBenchVehicle(const world::IObjectTemplate* t) : Object(t) {}
    void addRef() override { Object::addRef(); }
    unsigned int getRef() override { return Object::getRef(); }
    void release() override { Object::release(); }
    unsigned int getClassID() override { return world::CID_Object; }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
        return Object::queryInterface(iid);
    }
    void removeChildVehicle(world::IObject*) override {}
    world::IPlayer* getOccupingPlayer() override { return occupant; }
    int getTeam() override { return 1; }
    world::IPlayer* occupant = nullptr;
};

struct KillWorld {
    KillWorld() {
        game = &server;
        world::scoreManager = &scores;
        playerManager = &players;
        world::Player::install();
        logic = new ServerGameLogic();
        gameLogic = logic;
        logic->setGameStatus(GSPlaying, false, 0.0f);
        for (int i = 0; i < KillBenchClients; ++i) {
            std::string name = std::to_string(i);
            name.insert(0, 1, 'k');
            world::IPlayer* p = players.createPlayer(world::CID_Player, name, i);
            p->setIsConnected(true);
            p->setTeam(1 + i % 2);
        }
        victim = players.getPlayerFromId(0);
        attacker = players.getPlayerFromId(1);
        vehicle = new KillBenchVehicle(&vehicleTemplate);
        vehicle->occupant = victim;
        vehicle->setComponent(world::IID_IArmorGLComp, &armour);
        weapon = new KillBenchVehicle(&weaponTemplate);
        assists = {players.getPlayerFromId(3)->getWeakPtr(), players.getPlayerFromId(5)->getWeakPtr()};
        previousSink = rulesScriptEventSink;
        rulesScriptEventSink = [](const RulesScriptEvent& e) {
            if (e.assists) benchmark::DoNotOptimize(e.assists->size()); // only kills carry assists
        };
    }
    ~KillWorld() {
        rulesScriptEventSink = previousSink;
        vehicle->setComponent(world::IID_IArmorGLComp, nullptr);
        vehicle->release();
        weapon->release();
        for (world::IPlayer* p : std::vector<world::IPlayer*>(players.getPlayers())) {
            players.removePlayer(p);
            p->release();
        }
        gameLogic = nullptr;
        logic->release();
        world::scoreManager = nullptr;
        playerManager = nullptr;
        game = nullptr;
    }
    // The victim alive in its vehicle again, with damage records of two enemies.
    void prepare() {
        victim->setIsAlive(true);
        armour.hitPoints = 100.0f;
        armour.records.push_back({players.getPlayerFromId(7)->getWeakPtr(), 60.0f});
        armour.records.push_back({players.getPlayerFromId(9)->getWeakPtr(), 30.0f});
    }

    KillBenchServer server;
    world::ScoreManager scores;
    world::PlayerManager players;
    KillBenchTemplate vehicleTemplate{990501};
    KillBenchTemplate weaponTemplate{990502};
    KillBenchArmour armour;
    ServerGameLogic* logic = nullptr;
    world::IPlayer* victim = nullptr;
    world::IPlayer* attacker = nullptr;
    KillBenchVehicle* vehicle = nullptr;
    KillBenchVehicle* weapon = nullptr;
    AssistList assists;
    void (*previousSink)(const RulesScriptEvent&) = nullptr;
};

void BM_KillThroughGiveDamage64Clients(benchmark::State& state) {
    KillWorld w;
    for (auto _ : state) {
        w.prepare();
        benchmark::DoNotOptimize(w.logic->giveDamage(w.vehicle, 150.0f, w.attacker, &w.assists, nullptr, 2, w.weapon,
                                                     w.weapon, Vec3(), Vec3(0.0f, 0.0f, 1.0f), 3, false, false,
                                                     false));
    }
    state.counters["killed"] = !w.victim->getIsAlive();
    state.counters["bitsPerKill"] =
        benchmark::Counter(static_cast<double>(w.server.bits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KillThroughGiveDamage64Clients);

} // namespace
