// The wind at a point among many affectors, and the near-duplicate removal that precedes
// writing a level's objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "Scene/Object/WindManager.h"
#include "Scene/Object/WorldServices.h"
#include "support/BenchScene.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

class BenchAffector : public IWindAffector {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit BenchAffector(Vec3 at) : m_at(at) {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void update(float) override {}
    bool getIsActive() override { return true; }
    float getBoundingRadius() override { return 30.0f; }
    Vec3 getAbsolutePosition() override { return m_at; }
    void getAbsoluteWindDirectionAndSpeed(const Vec3&, Vec3& d, float& s) override {
        d = Vec3(1, 0, 0);
        s = 2.0f;
    }
    Vec3 getAbsoluteWind(const Vec3&) override { return Vec3(2, 0, 0); }

private:
    Vec3 m_at;
};

void BM_WindAtAPointWith50Affectors(benchmark::State& state) {
    WindManager wind;
    wind.setGlobalWindSpeed(3.0f);
    std::vector<BenchAffector> affectors;
    affectors.reserve(50);
    for (int i = 0; i < 50; ++i) affectors.emplace_back(Vec3(float(i % 10) * 8.0f, 0, float(i / 10) * 8.0f));
    for (BenchAffector& a : affectors) wind.addWindAffector(&a);
    const Vec3 p(20, 0, 20);
    for (auto _ : state) {
        Vec3 d;
        float s = 0;
        wind.getWindDirectionAndSpeed(p, d, s);
        benchmark::DoNotOptimize(wind.getWind(p));
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel("target <= 1 us (both queries)");
}
BENCHMARK(BM_WindAtAPointWith50Affectors);

using DupTemplate = kzrbench::PlainObjectTemplate<990011>;
using DupRegistry = kzrbench::SceneClassServer<DupTemplate, 990011>;

class LoadedServer : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
};

// 20,000 tool-made objects, every second one 0.1 from the one before: the removal drops
// 10,000 (no file manager: nothing is written afterwards).
void BM_SaveAllObjectsDuplicateRemoval20k(benchmark::State& state) {
    auto* cm = new ClassManager;
    auto* server = new DupRegistry("kelo.ruv.world.DupBenchTemplate");
    cm->registerServer(server);
    classManager = cm;
    auto* repo = new SettingsRepostitory;
    settings = repo;
    settings->boolSet("GSUseObjectCache", false);
    auto* templates = new ObjectTemplateManager;
    objectTemplateManager = templates;
    templates->registerTemplateClass(990011, "DupObject");
    auto* manager = new ObjectManager;
    objectManager = manager;
    LoadedServer logic;
    gameLogicState = &logic;
    manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    IObjectTemplate* t = templates->createTemplate(990011u, "crate");
    tool::ObjectTemplateAdm adm;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            const Vec3 p(float(i % 100) * 15.0f - 750.0f, 0, float(i / 100) * 15.0f - 750.0f);
            adm.createObject(t, p);
            adm.createObject(t, p + Vec3(0.1f, 0, 0));
        }
        manager->updateObjectsInGrid();
        state.ResumeTiming();
        adm.saveAllObjects("level/Objects.con", false, false, false);
        state.PauseTiming();
        manager->deleteAllRegisteredObjects();
        state.ResumeTiming();
    }
    gameLogicState = nullptr;
    objectManager = nullptr;
    manager->release();
    objectTemplateManager = nullptr;
    templates->release();
    settings = nullptr;
    repo->release();
    cm->unregisterServer(server);
    server->release();
    classManager = nullptr;
    cm->release();
    state.SetLabel("target <= 1 s");
}
BENCHMARK(BM_SaveAllObjectsDuplicateRemoval20k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
