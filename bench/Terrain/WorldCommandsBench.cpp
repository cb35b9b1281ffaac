// The world, tool and physics command rows through the console: a level's object lines on
// an active object and its placement script (Object.create and three property lines), a 3 x 3
// terrain script (a 1025 x 1025 primary and eight 257 x 257 neighbours, page cache warm),
// and Physics.gravity lines.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "Core/ClassManager.h"
#include "Game/ModuleWorld.h"
#include "IO/Console/OldConsole.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/PhysicsModule.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "Scene/Object/SceneModules.h"
#include "Scene/Object/ToolObject/ModuleToolObject.h"
#include "../../tests/support/ScratchFiles.h"
#include "support/BenchScene.h"

using namespace kelo::ruv;

namespace {

constexpr unsigned int CID_BenchTemplate = 990300;
using Template = kzrbench::PlainObjectTemplate<CID_BenchTemplate>;

// The engine's module set-up for the world: the object, template, world, tool and physics
// modules on a class manager of their own, with a console.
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
    IModule* modules[5] = {new world::Module, new world::ObjectModule, new world::ObjTemplBaseModule,
                           new tool::ModuleToolObject, new world::PhysicsModule};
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

void writeRaw(const std::string& name, int side, int bits) {
    std::vector<char> bytes(static_cast<std::size_t>(side) * side * (bits / 8));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 3 x 3 terrain as the editor saves it: the primary 1025^2 16-bit, eight 257^2 8-bit.
void BM_TerrainScript3x3(benchmark::State& state) {
    WorldConsole w;
    mkdir("levels", 0755);
    mkdir("levels/bench", 0755);
    std::string script = "heightmapcluster.create HeightmapCluster\nheightmapcluster.setClusterSize 3\n"
                         "heightmapcluster.setHeightmapSize 1024\n";
    for (int z = -1; z <= 1; ++z) {
        for (int x = -1; x <= 1; ++x) {
            const bool primary = x == 0 && z == 0;
            const std::string base = "levels/bench/h" + std::to_string(x + 1) + std::to_string(z + 1);
            const int side = primary ? 1025 : 257;
            writeRaw(base + ".raw", side, primary ? 16 : 8);
            writeRaw(base + ".mat", side, 8);
            script += "heightmapcluster.addHeightmap Heightmap " + std::to_string(x) + " " + std::to_string(z) +
                      "\nheightmap.setSize " + std::to_string(side) + " " + std::to_string(side) +
                      "\nheightmap.setScale " + (primary ? "1/0.01/1" : "4/0.5/4") +
                      "\nheightmap.setBitResolution " + (primary ? "16" : "8") + "\nheightmap.loadHeightData " +
                      base + ".raw\nheightmap.setMaterialScale 1\nheightmap.loadMaterialData " + base + ".mat\n";
        }
    }
    script += "heightmapcluster.setSeaWaterLevel -5\n";
    std::ofstream("levels/bench/Heightdata.con") << script;
    for (auto _ : state) {
        w.console.run("levels/bench/Heightdata.con");
        benchmark::DoNotOptimize(world::heightmapCluster->getPrimaryHeightmap());
    }
}
BENCHMARK(BM_TerrainScript3x3)->Unit(benchmark::kMillisecond);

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

} // namespace
