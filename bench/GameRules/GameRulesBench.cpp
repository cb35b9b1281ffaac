// Game-rule objects: the trigger manager's tick over a level's quiet triggers, and one supply
// depot pass over a full server's players and vehicles.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Objects/Base/SimpleObject.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/SupplyDepot.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyInterfaces.h"
#include "Game/Objects/Game/Trigger.h"
#include "Game/Objects/Game/TriggerTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectManager.h"
#include "support/BenchScene.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

class BenchPco : public SimpleObject, public IPlayerControlObject {
public:
    explicit BenchPco(const SimpleObjectTemplate* t) : SimpleObject(t) { updateFlags(OFCollision, 0); }
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
        return SimpleObject::queryInterface(iid);
    }
    void removeChildVehicle(IObject*) override {}
    const std::vector<IObject*>& getWeapons(int slot) override {
        static const std::vector<IObject*> none;
        return slot == 0 ? weapons : none;
    }
    int getTeam() override { return team; }
    int getVehicleMod(int m) override { return m >= 1 && m <= 8 ? mods[m - 1] : 0; }
    int mods[8] = {};
    std::vector<IObject*> weapons;
    int team = 1;
};
class BenchPcoTemplate : public SimpleObjectTemplate {
public:
    IObject* createObject() override { return new BenchPco(this); }
};

class BenchWeapon : public SimpleObject, public ISuppliedWeapon {
public:
    explicit BenchWeapon(const SimpleObjectTemplate* t) : SimpleObject(t) {}
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISuppliedWeapon) return static_cast<ISuppliedWeapon*>(this);
        return SimpleObject::queryInterface(iid);
    }
    int getAmmoType() override { return 1; }
    int reloadAmmo(int amount, bool) override { return amount / 2; }
    float reloadAmmoPercent(float, bool) override { return 0.0f; }
};
class BenchWeaponTemplate : public SimpleObjectTemplate {
public:
    IObject* createObject() override { return new BenchWeapon(this); }
};

class BenchTables : public IGameRuleLogic {
public:
    void addControlPoint(IObject*, int) override {}
    void removeControlPoint(IObject*) override {}
    const GameRuleObjectMap& getControlPointMap() const override { return none; }
    std::string getTeamFlag(int) const override { return {}; }
    void setSpawnGroupTeams(int, int) override {}
    void addObjectSpawner(IObject*) override {}
    void removeObjectSpawner(IObject*) override {}
    const GameRuleObjectMap& getObjectSpawnerMap() const override { return none; }
    void addSupplyDepot(IObject*) override {}
    void removeSupplyDepot(IObject*) override {}
    void addTargetObject(int, IObject*) override {}
    void removeTargetObject(int, IObject*) override {}
    int takeLocalTargetCounter() override { return 0; }
    const GameRuleObjectMap& getPcoMap() const override { return pcos; }
    IObject* getRemoteControlledObject(unsigned int) const override { return nullptr; }
    GameRuleObjectMap none, pcos;
};

struct World {
    World() {
        cm = new ClassManager;
        server = new Registry("kelo.ruv.world.BenchTemplate");
        cm->registerServer(server);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        manager = new ObjectManager;
        objectManager = manager;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
        gameRuleLogic = &tables;
        players = new PlayerManager;
        playerManager = players;
    }
    ~World() {
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        gameRuleLogic = nullptr;
        playerManager = nullptr;
        players->release();
        settings = nullptr;
        repo->release();
        cm->unregisterServer(server);
        server->release();
        classManager = nullptr;
        cm->release();
    }
    IObject* place(IObjectTemplate* t, const Vec3& at) {
        Mat4 m;
        m.setTranslation(at);
        return manager->createObject(t, 0, &m);
    }
    using Registry = kzrbench::SceneClassServer<kzrbench::PlainObjectTemplate<990001>, 990001>;
    ClassManager* cm;
    Registry* server;
    SettingsRepostitory* repo;
    ObjectManager* manager;
    BenchTables tables;
    PlayerManager* players;
};

std::vector<Vec3> scatter(int n, float half, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> c(-half, half);
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(Vec3(c(rng), 0.0f, c(rng)));
    return out;
}

// 500 triggers with their areas over the map and 200 empty vehicles: every tick scans three
// quiet triggers; nobody is inside any of them.
void BM_TriggerManagerQuietTick(benchmark::State& state) {
    World w;
    AmbientEffectAreaManager areas;
    TriggerManager triggers;
    auto* areaT = new AmbientEffectAreaTemplate();
    areaT->triggerId = 1;
    areaT->numNetworkedEffects = 0; // plays on every side: valid without a server game logic
    auto* triggerT = new TriggerTemplate();
    triggerT->triggerId = 1;
    triggerT->radius = 15;
    triggerT->events = TriggerOnTime | TriggerOnFire;
    auto* vehicleT = new BenchPcoTemplate();
    w.place(areaT, Vec3());
    for (const Vec3& p : scatter(500, 1000, 3)) w.place(triggerT, p);
    for (const Vec3& p : scatter(200, 1000, 4)) w.place(vehicleT, p);
    w.manager->updateObjectsInGrid();
    triggers.setupTriggerLinks();
    if (triggers.getTriggerCount() != 500) state.SkipWithError("triggers not linked");
    for (auto _ : state) triggers.handleUpdate(1.0f / 30.0f, 0);
    w.manager->deleteAllRegisteredObjects();
    for (IObjectTemplate* t : std::initializer_list<IObjectTemplate*>{areaT, triggerT, vehicleT}) t->release();
}
BENCHMARK(BM_TriggerManagerQuietTick);

// One supply pass of a depot that serves every team, with an ammunition row and a vehicle row:
// 64 live players on foot with a weapon each, 200 vehicles with a weapon each, a quarter of
// everything in range.
void BM_SupplyDepotPass(benchmark::State& state) {
    World w;
    auto* depotT = new SupplyDepotTemplate();
    depotT->radius = 30;
    depotT->workOnVehicles = true;
    depotT->addAmmoType(1, -1, 10, 0);
    depotT->addVehicleType("jeep", -1, 10, 0);
    auto* pcoT = new BenchPcoTemplate();
    auto* weaponT = new BenchWeaponTemplate();
    auto* depot = dynamic_cast<SupplyDepot*>(w.place(depotT, Vec3()));
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> people;
    int id = 0;
    for (const Vec3& p : scatter(64, 60, 5)) {
        people.push_back(std::make_unique<kzrtest::FakePlayer>(++id));
        kzrtest::FakePlayer* player = people.back().get();
        player->alive = true;
        player->team = 1 + id % 2;
        auto* soldier = static_cast<BenchPco*>(w.place(pcoT, p));
        soldier->weapons.push_back(w.place(weaponT, p));
        player->defaultVehicle = soldier;
        player->vehicle = soldier;
        w.players->addPlayer(player);
    }
    for (const Vec3& p : scatter(200, 60, 6)) {
        auto* vehicle = static_cast<BenchPco*>(w.place(pcoT, p));
        vehicle->weapons.push_back(w.place(weaponT, p));
        w.tables.pcos.emplace(static_cast<int>(vehicle->getId()), vehicle);
    }
    for (auto _ : state) depot->update(0.5f);
    w.manager->deleteAllRegisteredObjects();
    for (IObjectTemplate* t : std::initializer_list<IObjectTemplate*>{depotT, pcoT, weaponT}) t->release();
}
BENCHMARK(BM_SupplyDepotPass);

} // namespace
