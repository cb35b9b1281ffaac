// Object state classes: the state-mask pass over 10,000 simple objects (target <= 1 ms), one
// ghost update of a simple object (<= 250 ns) and of a soldier (<= 500 ns), with the heap
// allocations made inside the timed loops counted (target 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"
#include "Game/Objects/Networkables/SoldierNetworkable.h"
#include "IO/BitStream.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/PhysicsIds.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "support/BenchScene.h"
#include "support/AllocationCounter.h"


namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

constexpr unsigned int CID_NetBenchTemplate = 990201;
using NetBenchTemplate = kzrbench::PlainObjectTemplate<CID_NetBenchTemplate>;
using NetBenchRegistry = kzrbench::SceneClassServer<NetBenchTemplate, CID_NetBenchTemplate>;

class BenchArmour : public IArmorGLComp {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IArmorGLComp ? this : nullptr;
    }
    float getHitPoints() override { return hp; }
    void setHitPoints(float v) override { hp = v; }
    int getStatus() override { return 0; }
    float getMaxHitPoints() override { return 100.0f; }
    float getMaxWreckHitPoints() override { return 20.0f; }
    float hp = 80.0f;
};

// A soldier on foot with every field the state reads.
class BenchSoldier : public Object, public ISoldierNetState, public IPlayerControlObject {
public:
    explicit BenchSoldier(const IObjectTemplate* t) : Object(t) {}
    unsigned int getClassID() override { return CID_Object; }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISoldierNetState) return static_cast<ISoldierNetState*>(this);
        if (iid == IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
        return Object::queryInterface(iid);
    }
    void addRef() override { Object::addRef(); }
    unsigned int getRef() override { return Object::getRef(); }
    void release() override { Object::release(); }
    float getYaw() override { return yaw; }
    void setYaw(float v) override { yaw = v; }
    float getLookLeftRightAngle() override { return 12.0f; }
    void setLookLeftRightAngle(float) override {}
    float getTurnAngle() override { return 3.0f; }
    void setTurnAngle(float) override {}
    float getLookUpDownAngle() override { return -4.0f; }
    void setLookUpDownAngle(float) override {}
    int getPose() override { return 1; }
    void setPose(int) override {}
    int getRequestedPose() override { return 1; }
    void setRequestedPose(int) override {}
    float getSpeedA() override { return 3.5f; }
    void setSpeedA(float) override {}
    float getSpeedB() override { return 1.5f; }
    void setSpeedB(float) override {}
    int getActiveItemIndex() override { return 2; }
    bool enableItem(int) override { return true; }
    IObject* getItem(int) override { return nullptr; }
    int getInventorySize() override { return 6; }
    int getPoseToggles() override { return 1; }
    void setPoseToggles(int) override {}
    float getCurrentAbility() override { return 0.5f; }
    void setCurrentAbility(float) override {}
    bool getIsSkyDiving() override { return false; }
    void setIsSkyDiving(bool) override {}
    bool getWeaponLowered() override { return false; }
    void setWeaponLowered(bool) override {}
    bool getWeaponPutAway() override { return false; }
    void setWeaponPutAway(bool) override {}
    int getAmmoStatus() override { return 7; }
    void setAmmoStatus(int) override {}
    int getLadderId() override { return 0; }
    ILadderNetState* findLadder(int) override { return nullptr; }
    bool getIsOnGround() override { return true; }
    void setIsOnGround(bool) override {}
    bool getFullUpdateRequest() override { return false; }
    void clearFullUpdateRequest() override {}
    void setNetworkUpdate(bool) override {}
    IPlayer* getOccupingPlayer() override { return nullptr; }
    bool isOccupied() override { return false; }
    const std::vector<IObject*>& getAllWeapons() override { return weapons; }
    void updateTransformation() override {}
    void updateCameraTransformation() override {}
    void removeChildVehicle(IObject*) override {}
    float getSprintStamina() override { return 0.7f; }
    float yaw = 10.0f;
    std::vector<IObject*> weapons;
};

struct NetBenchWorld {
    NetBenchWorld() {
        cm = new ClassManager;
        registry = new NetBenchRegistry("kelo.ruv.world.NetBenchTemplate");
        cm->registerServer(registry);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        repo->boolSet("GSUseObjectCache", false);
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(CID_NetBenchTemplate, "NetBenchObject");
        manager = new ObjectManager;
        objectManager = manager;
        tmpl = templates->createTemplate(CID_NetBenchTemplate, "crate");
    }
    ~NetBenchWorld() {
        for (SimpleObjectNetworkable* n : states) n->release();
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        settings = nullptr;
        repo->release();
        cm->unregisterServer(registry);
        registry->release();
        classManager = nullptr;
        cm->release();
    }
    // A mobile, armoured simple object with its state class.
    SimpleObjectNetworkable* addSimple(const Vec3& at) {
        Mat4 m;
        m.setTranslation(at);
        IObject* o = manager->createObject(tmpl, 0, &m);
        auto* node = new PhysicsNode();
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        auto* armour = new BenchArmour;
        o->setComponent(IID_IArmorGLComp, armour);
        armour->release();
        auto* n = new SimpleObjectNetworkable;
        n->init(o);
        states.push_back(n);
        return n;
    }

    ClassManager* cm = nullptr;
    NetBenchRegistry* registry = nullptr;
    SettingsRepostitory* repo = nullptr;
    ObjectTemplateManager* templates = nullptr;
    ObjectManager* manager = nullptr;
    IObjectTemplate* tmpl = nullptr;
    std::vector<SimpleObjectNetworkable*> states;
};

// 10,000 simple objects, a tenth of them changing speed every pass.
void BM_SimpleStateMaskPass10k(benchmark::State& state) {
    NetBenchWorld world;
    for (int i = 0; i < 10000; ++i)
        world.addSimple(Vec3(static_cast<float>(i % 100) * 3.0f, 10.0f, static_cast<float>(i / 100) * 3.0f));
    std::vector<IPhysicsNode*> nodes;
    for (SimpleObjectNetworkable* n : world.states) nodes.push_back(n->object()->physicsNode);
    float speed = 0.0f;
    long allocations = 0;
    for (auto _ : state) {
        speed += 0.5f;
        for (std::size_t i = 0; i < nodes.size(); i += 10) nodes[i]->setPositionalSpeed(Vec3(speed, 0, 0));
        const long before = static_cast<long>(kzrbench::allocationCount());
        unsigned int any = 0;
        for (SimpleObjectNetworkable* n : world.states) {
            unsigned int mask = 0;
            n->updateStateMask(&mask);
            any |= mask;
        }
        allocations += static_cast<long>(kzrbench::allocationCount()) - before;
        benchmark::DoNotOptimize(any);
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SimpleStateMaskPass10k)->Unit(benchmark::kMicrosecond);

void BM_SimpleGhostUpdate(benchmark::State& state) {
    NetBenchWorld world;
    SimpleObjectNetworkable* n = world.addSimple(Vec3(100, 20, 300));
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    io::BitStream stream(1458);
    stream.setCompressionVector(Vec3(90, 20, 280));
    long allocations = 0;
    for (auto _ : state) {
        stream.clear();
        stream.setCompressionVector(Vec3(90, 20, 280));
        const long before = static_cast<long>(kzrbench::allocationCount());
        benchmark::DoNotOptimize(n->getNetUpdate(stream, nullptr, SimpleObjectNetworkable::GhostMask,
                                                 io::StatePrecisionGhost));
        allocations += static_cast<long>(kzrbench::allocationCount()) - before;
    }
    state.counters["bits"] = static_cast<double>(stream.getWritePosition());
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SimpleGhostUpdate);

void BM_SoldierGhostUpdate(benchmark::State& state) {
    NetBenchWorld world;
    auto* soldier = new BenchSoldier(world.tmpl);
    Mat4 m;
    m.setTranslation(Vec3(100, 20, 300));
    soldier->setAbsoluteTransformation(m);
    auto* node = new PhysicsNode();
    soldier->setComponent(IID_IPhysicsNode, node);
    node->release();
    auto* armour = new BenchArmour;
    soldier->setComponent(IID_IArmorGLComp, armour);
    armour->release();
    auto* n = new SoldierNetworkable;
    n->init(soldier);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    io::BitStream stream(1458);
    long allocations = 0;
    for (auto _ : state) {
        stream.clear();
        stream.setCompressionVector(Vec3(90, 20, 280));
        const long before = static_cast<long>(kzrbench::allocationCount());
        benchmark::DoNotOptimize(n->getNetUpdate(stream, nullptr, SoldierNetworkable::GhostMask,
                                                 io::StatePrecisionGhost));
        allocations += static_cast<long>(kzrbench::allocationCount()) - before;
    }
    state.counters["bits"] = static_cast<double>(stream.getWritePosition());
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    n->release();
    soldier->release();
}
BENCHMARK(BM_SoldierGhostUpdate);

} // namespace
