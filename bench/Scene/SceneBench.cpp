// Object model speed: template look-ups, object creation through the cache, both
// cullers, the update walk, the grid refresh pass and line and radius queries.
#include <benchmark/benchmark.h>


#include <random>
#include <string>
#include <vector>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Scene/Object/BinTreeCuller.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/QuadTreeCuller.h"
#include "Scene/Object/SceneClasses.h"
#include "Scene/Object/ToolObject/ObjectTemplateAdm.h"
#include "Scene/Object/WorldServices.h"
#include "support/BenchScene.h"
#include "support/AllocationCounter.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

using AllocationCount = kzrbench::AllocationsPerIteration;

using BenchTemplate = kzrbench::PlainObjectTemplate<990001>;
using Registry = kzrbench::SceneClassServer<BenchTemplate, 990001>;

class Server : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return loaded; }
    bool loaded = false;
};

// One world per benchmark: registry, settings, managers.
struct World {
    World() {
        cm = new ClassManager;
        server = new Registry("kelo.ruv.world.BenchTemplate");
        cm->registerServer(server);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(990001, "BenchObject");
        manager = new ObjectManager;
        objectManager = manager;
        gameLogicState = &logic;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~World() {
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        gameLogicState = nullptr;
        settings = nullptr;
        repo->release();
        cm->unregisterServer(server);
        server->release();
        classManager = nullptr;
        cm->release();
    }
    IObjectTemplate* tmpl(const std::string& name) { return templates->createTemplate(990001u, name); }
    ClassManager* cm;
    Registry* server;
    SettingsRepostitory* repo;
    ObjectTemplateManager* templates;
    ObjectManager* manager;
    Server logic;
};

void BM_TemplateLookup(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) w.tmpl("template" + std::to_string(i));
    const std::string name = "TEMPLATE5000";
    for (auto _ : state) benchmark::DoNotOptimize(w.templates->getTemplate(name));
}
BENCHMARK(BM_TemplateLookup);

void BM_CreateDestroyWithCache(benchmark::State& state) {
    World w;
    IObjectTemplate* other = w.tmpl("other");
    for (int i = 0; i < 10000; ++i) w.manager->createObject(other, 0, nullptr);
    IObjectTemplate* t = w.tmpl("shell");
    const Mat4 at;
    for (auto _ : state) {
        IObject* o = w.manager->createObject(t, 0, &at);
        w.manager->destroyObject(o);
        w.manager->destroyObjects();
    }
}
BENCHMARK(BM_CreateDestroyWithCache);

std::vector<Vec3> spread(int n, float half, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> c(-half, half);
    std::vector<Vec3> v;
    for (int i = 0; i < n; ++i) v.emplace_back(c(rng), 1.0f + c(rng) / 100.0f, c(rng));
    return v;
}

void BM_BinTreeInsertOptimize50k(benchmark::State& state) {
    const auto points = spread(50000, 1000.0f, 1);
    for (auto _ : state) {
        BinTreeCuller c;
        for (std::size_t i = 0; i < points.size(); ++i)
            c.createObject(points[i], 1.0f, reinterpret_cast<IObject*>((i + 1) * 16));
        c.optimize();
        benchmark::DoNotOptimize(c.getRoot());
    }
    state.SetLabel("target < 150 ms");
}
BENCHMARK(BM_BinTreeInsertOptimize50k)->Unit(benchmark::kMillisecond);

void BM_BinTreeRadiusQuery(benchmark::State& state) {
    const auto points = spread(50000, 1000.0f, 2);
    BinTreeCuller c;
    for (std::size_t i = 0; i < points.size(); ++i)
        c.createObject(points[i], 1.0f, reinterpret_cast<IObject*>((i + 1) * 16));
    c.optimize();
    std::vector<IObject*> out;
    out.reserve(1024);
    AllocationCount allocations(state);
    std::size_t found = 0;
    for (auto _ : state) {
        out.clear();
        c.getObjects(Vec3(100, 1, -200), 50.0f, out, nullptr);
        found = out.size();
    }
    state.counters["found"] = double(found);
    state.SetLabel("target < 5 us, about 100 found");
}
BENCHMARK(BM_BinTreeRadiusQuery);

void BM_QuadTreeMove10k(benchmark::State& state) {
    World w;
    IObjectTemplate* t = w.tmpl("mover");
    QuadTreeCuller c;
    c.initQuadTree(Vec3(), 0.0f, 32.0f, 2000.0f);
    std::vector<IObject*> objects;
    std::vector<CullerObject*> handles;
    const auto points = spread(10000, 1000.0f, 3);
    for (const Vec3& p : points) {
        IObject* o = t->createObject();
        o->setAbsolutePosition(p);
        objects.push_back(o);
        handles.push_back(c.createObject(p, 1.0f, o));
    }
    float step = 1.0f;
    auto moveAll = [&] {
        step = -step;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Vec3 p = objects[i]->getAbsolutePosition() + Vec3(step, 0, 0);
            objects[i]->setAbsolutePosition(p);
            handles[i] = handles[i]->updateObject(p, 1.0f);
        }
    };
    // Two rounds fill every cell list to its steady size.
    moveAll();
    moveAll();
    AllocationCount allocations(state);
    for (auto _ : state) {
        step = -step;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Vec3 p = objects[i]->getAbsolutePosition() + Vec3(step, 0, 0);
            objects[i]->setAbsolutePosition(p);
            handles[i] = handles[i]->updateObject(p, 1.0f);
        }
    }
    c.clear();
    for (IObject* o : objects) o->destroy(true);
    state.SetLabel("target < 2 ms");
}
BENCHMARK(BM_QuadTreeMove10k)->Unit(benchmark::kMillisecond);

class Trivial : public Object {
public:
    using Object::Object;
    void handleUpdate(float, unsigned int) override { ++updates; }
    unsigned int updates = 0;
};
class TrivialTemplate : public BenchTemplate {
public:
    IObject* createObject() override { return new Trivial(this); }
};

void BM_UpdateObjects20k(benchmark::State& state) {
    World w;
    settings->boolSet("GSUseObjectCache", false);
    auto* t = new TrivialTemplate;
    for (int i = 0; i < 20000; ++i) w.manager->createObject(t, 0, nullptr)->updateFlags(OFHasUpdate, 0);
    AllocationCount allocations(state);
    for (auto _ : state) w.manager->updateObjects(1.0f / 30.0f, UFT_Normal, 3);
    w.manager->deleteAllRegisteredObjects();
    t->release();
    state.SetLabel("target < 1 ms");
}
BENCHMARK(BM_UpdateObjects20k)->Unit(benchmark::kMicrosecond);

void BM_GridRefresh5kMoved(benchmark::State& state) {
    World w;
    w.logic.loaded = true;
    w.manager->updateObjectsInGrid();
    IObjectTemplate* t = w.tmpl("car");
    std::vector<IObject*> cars;
    for (const Vec3& p : spread(5000, 900.0f, 4)) {
        IObject* o = w.manager->createObject(t, 0, nullptr);
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision | OFMobile, 0);
        cars.push_back(o);
    }
    w.manager->updateObjectsInGrid();
    float step = 1.0f;
    // Two rounds fill every cell list to its steady size.
    for (int round = 0; round < 2; ++round) {
        step = -step;
        for (IObject* o : cars) o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(step, 0, 0));
        w.manager->updateObjectsInGrid();
    }
    AllocationCount allocations(state); // includes the moves made outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        step = -step;
        for (IObject* o : cars) o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(step, 0, 0));
        state.ResumeTiming();
        w.manager->updateObjectsInGrid();
    }
    state.SetLabel("target < 2 ms");
}
BENCHMARK(BM_GridRefresh5kMoved)->Unit(benchmark::kMillisecond);

void BM_RadiusQueryDynamic10k(benchmark::State& state) {
    World w;
    w.logic.loaded = true;
    w.manager->updateObjectsInGrid();
    IObjectTemplate* t = w.tmpl("unit");
    for (const Vec3& p : spread(10000, 1000.0f, 5)) {
        IObject* o = w.manager->createObject(t, 0, nullptr);
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision | OFMobile, 0);
    }
    w.manager->updateObjectsInGrid();
    std::vector<IObject*> out;
    out.reserve(1024);
    ObjectFlagPredicator roots(OFRoot);
    AllocationCount allocations(state);
    for (auto _ : state) w.manager->getObjectsFromGrid(Vec3(0, 1, 0), 100.0f, out, &roots);
    state.counters["found"] = double(out.size());
    state.SetLabel("target < 20 us");
}
BENCHMARK(BM_RadiusQueryDynamic10k)->Unit(benchmark::kMicrosecond);

void BM_IntersectLine50kStatic(benchmark::State& state) {
    World w;
    IObjectTemplate* t = w.tmpl("rock");
    for (const Vec3& p : spread(50000, 1000.0f, 6)) {
        IObject* o = w.manager->createObject(t, 0, nullptr);
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision, 0);
    }
    w.manager->updateObjectsInGrid();
    w.manager->getStaticCuller()->optimize();
    ObjectFlagPredicator collision(OFCollision);
    IObject* hit = nullptr;
    Vec3 position, normal;
    int material = 0;
    AllocationCount allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.manager->intersectLine(hit, position, normal, material, Vec3(0, 1, 0),
                                                          Vec3(100, 0, 0), &collision, true, false, false, false));
    state.SetLabel("target < 10 us (objects without a mesh never hit)");
}
BENCHMARK(BM_IntersectLine50kStatic)->Unit(benchmark::kMicrosecond);

// 20,000 tool-made objects, every second one 0.1 from the one before: the removal ahead of
// writing a level's objects drops 10,000 (no file manager: nothing is written afterwards).
void BM_SaveAllObjectsDuplicateRemoval20k(benchmark::State& state) {
    World w;
    w.logic.loaded = true;
    settings->boolSet("GSUseObjectCache", false);
    IObjectTemplate* t = w.tmpl("crate");
    tool::ObjectTemplateAdm adm;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            const Vec3 p(float(i % 100) * 15.0f - 750.0f, 0, float(i / 100) * 15.0f - 750.0f);
            adm.createObject(t, p);
            adm.createObject(t, p + Vec3(0.1f, 0, 0));
        }
        w.manager->updateObjectsInGrid();
        state.ResumeTiming();
        adm.saveAllObjects("level/Objects.con", false, false, false);
        state.PauseTiming();
        w.manager->deleteAllRegisteredObjects();
        state.ResumeTiming();
    }
    state.SetLabel("target <= 1 s");
}
BENCHMARK(BM_SaveAllObjectsDuplicateRemoval20k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
