// Template command speed: one float property set through a binding's execute, template
// script lines among a command set of about 3,000 keys, and registering the base and vehicle
// template modules' commands, constants and type names .
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Vehicle/ModuleWorldObjTemplVehicle.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

struct Padding {
    float value = 0.0f;
};
Padding padding;
Padding* paddingTarget() { return &padding; }
using P = cmd::Target<&paddingTarget>;

// The template modules on a console, a simple-object template active, and other objects'
// commands up to about 3,000 keys in all.
struct World {
    io::OldConsole console;
    ObjectTemplateManager* templates = new ObjectTemplateManager;
    SimpleObjectTemplate* rock = new SimpleObjectTemplate;
    GameLogicObjTemplBaseModule* base = new GameLogicObjTemplBaseModule;
    GameLogicObjTemplVehicleModule* vehicle = new GameLogicObjTemplVehicleModule;
    std::vector<std::string> names;
    std::vector<ConsoleDecl> decls;
    std::unique_ptr<ConsoleTable> others;

    World() {
        io::mainConsole = &console;
        objectTemplateManager = templates;
        base->init();
        vehicle->init();
        names.reserve(3000);
        for (int o = 0; o < 58; ++o) {
            names.push_back("OtherObject" + std::to_string(o));
            decls.push_back(cmd::group(names.back().c_str(), fullAccess, COCDefault).dynamicNames());
            for (int f = 0; f < 50; ++f) {
                names.push_back("property" + std::to_string(f));
                ConsoleDecl d = P::prop<&Padding::value>("");
                d.name = names.back().c_str();
                decls.push_back(d);
            }
        }
        others = std::make_unique<ConsoleTable>(decls.data(), decls.size());
        others->registerObjects();
        templates->setActiveObjectTemplate(rock);
    }
};

World& world() {
    static World w;
    return w;
}

void BM_TemplateFloatSetThroughExecute(benchmark::State& state) {
    World& w = world();
    ConsoleObject* mass = mainConsoleObjects->getConsoleObject("ObjectTemplate", "mass");
    std::string args[1] = {"2.5"};
    for (auto _ : state) benchmark::DoNotOptimize(mass->execute(args, 1));
    if (w.rock->getMass() != 2.5f) state.SkipWithError("mass was not set");
}
BENCHMARK(BM_TemplateFloatSetThroughExecute);

void BM_TemplateScriptLines(benchmark::State& state) {
    World& w = world();
    static const char* const lines[] = {
        "ObjectTemplate.mass 2.5\n",           "ObjectTemplate.geometry rock_01\n",
        "ObjectTemplate.dragModifier 1/2/3\n", "ObjectTemplate.hasMobilePhysics 1\n",
        "ObjectTemplate.physicsType Mesh\n",   "ObjectTemplate.collisionPart 2\n",
        "ObjectTemplate.cullRadiusScale 3\n",  "ObjectTemplate.grip PGFRollGrip\n",
    };
    std::string text;
    int count = 0;
    for (int i = 0; i < 1000; ++i, ++count) text += lines[i % 8];
    for (auto _ : state) {
        std::string result;
        w.console.executeLine(text, result, false, false, false, false, true);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TemplateScriptLines);

// Both modules' init (commands, constants, type names), as the engine set-up runs it.
void BM_TemplateModuleRegistrations(benchmark::State& state) {
    World& w = world();
    w.vehicle->close();
    w.base->close();
    for (auto _ : state) {
        w.base->init();
        w.vehicle->init();
        state.PauseTiming();
        w.vehicle->close();
        w.base->close();
        state.ResumeTiming();
    }
    w.base->init();
    w.vehicle->init();
}
BENCHMARK(BM_TemplateModuleRegistrations);

} // namespace
