// The world, tool and physics command rows through the console: a level's object lines on
// an active object and its placement script (Object.create and three property lines),
// Physics.gravity lines, and a 3 x 3 terrain built by its Heightdata.con.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/ClassManager.h"
#include "Game/ModuleWorld.h"
#include "IO/Console/OldConsole.h"
#include "Physics/PhysicsModule.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"
#include "TerrainText.h"
#include "../../tests/support/ScratchFiles.h"
#include "support/BenchScene.h"

using namespace kelo::ruv;

namespace {

constexpr unsigned int CID_BenchTemplate = 990300;
using Template = kzrbench::PlainObjectTemplate<CID_BenchTemplate>;

// The engine's module set-up for the world: the world, tool and physics modules and the
// object model's classes (with the benchmark's template class) on a class manager of their
// own, with a console.
struct WorldConsole {
    WorldConsole() : previous(classManager) {
        classManager = registry;
        for (IModule* m : modules) registry->registerServer(m);
        registry->registerServer(templates);
        registry->initSingletons();
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        for (IModule* m : modules) m->init();
        world::objectTemplateManager->registerTemplateClass(CID_BenchTemplate, "Bench");
        world::objectManager->initGrid(Vec2(-2048, -2048), Vec2(2048, 2048), 0, Vec3());
        run("ObjectTemplate.create Bench tree");
    }
    ~WorldConsole() {
        world::objectManager->setActiveObject(nullptr);
        for (auto it = std::rbegin(modules); it != std::rend(modules); ++it) (*it)->close();
        registry->unregisterServer(templates);
        for (auto it = std::rbegin(modules); it != std::rend(modules); ++it) registry->unregisterServer(*it);
        for (IModule* m : modules) m->release();
        templates->release();
        registry->release();
        classManager = previous;
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
    }
    void run(const std::string& line) {
        result.clear();
        console.executeLine(line, result);
    }

    kzrtest::ScratchFileManager files;
    IClassManager* previous;
    ClassManager* registry = new ClassManager;
    IModule* modules[3] = {new world::Module, new tool::ModuleToolObject, new world::PhysicsModule};
    kzrbench::SceneClassServer<Template, CID_BenchTemplate>* templates =
        new kzrbench::SceneClassServer<Template, CID_BenchTemplate>("kelo.ruv.world.BenchTemplate");
    io::OldConsole console;
    std::string result;
};

// 40,000 property lines on the active object, as a level's object script sets them.
void BM_ObjectPropertyLines(benchmark::State& state) {
    WorldConsole w;
    w.run("Object.create tree 10/0/10\n");
    const char* const lines[4] = {"Object.absolutePosition 12.5/3/-40.25\n", "Object.rotation 90/0/0\n",
                                  "Object.layer 3\n", "Object.isVisible 1\n"};
    std::string result;
    for (auto _ : state) {
        for (int i = 0; i < 40000; ++i) {
            result.clear();
            w.console.executeLine(lines[i & 3], result);
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_ObjectPropertyLines)->Unit(benchmark::kMillisecond);

// 10,000 placed objects, four lines each (40,000 lines), as a level's object file holds them;
// the objects are taken down again outside the timing.
void BM_ObjectPlacementScript(benchmark::State& state) {
    WorldConsole w;
    std::string script;
    for (int i = 0; i < 10000; ++i) {
        const std::string p = std::to_string(i % 100 * 8 - 400) + "/0/" + std::to_string(i / 100 * 8 - 400);
        script += "Object.create tree\nObject.name o" + std::to_string(i) + "\nObject.absolutePosition " + p +
                  "\nObject.rotation " + std::to_string(i % 360) + "/0/0\n";
    }
    for (auto _ : state) {
        w.run(script);
        state.PauseTiming();
        world::objectManager->setActiveObject(nullptr);
        world::objectManager->deleteAllRegisteredObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_ObjectPlacementScript)->Unit(benchmark::kMillisecond);

void BM_PhysicsGravityLines(benchmark::State& state) {
    WorldConsole w;
    std::string result;
    for (auto _ : state) {
        result.clear();
        w.console.executeLine("Physics.gravity -9.81\n", result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsGravityLines);

// A level's terrain script of a 3 x 3 cluster: a 1025-sample primary heightmap and eight
// 257-sample secondaries, written by the terrain tool once and run through the console.
void BM_TerrainCluster3x3(benchmark::State& state) {
    WorldConsole w;
    std::string text = "cluster 3\nseaWaterLevel 2\ndirectory levels/bench\n\n"
                       "heightmap 0 0\nsize 1025\nbits 16\nscale 1 0.01 1\nheights flat 20\n"
                       "heights bump 100 100 60 12\nmaterials fill 1\n";
    for (int z = -1; z <= 1; ++z)
        for (int x = -1; x <= 1; ++x)
            if (x || z)
                text += "\nheightmap " + std::to_string(x) + " " + std::to_string(z) +
                        "\nsize 257\nbits 8\nscale 4 0.5 4\nheights flat 10\n";
    kzrterrain::TerrainText terrain;
    std::string error;
    if (!kzrterrain::parseTerrainText(text, terrain, error) || !kzrterrain::writeTerrain(terrain, ".", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const bool ran = w.console.run("levels/bench/Heightdata.con");
        benchmark::DoNotOptimize(ran);
    }
    if (!world::heightmapCluster || !world::heightmapCluster->getPrimaryHeightmap() ||
        world::heightmapCluster->getHeightInWorldCoords(-300.0f, -300.0f) < 19.0f)
        state.SkipWithError("the script did not build the ground");
}
BENCHMARK(BM_TerrainCluster3x3)->Unit(benchmark::kMillisecond);

} // namespace
