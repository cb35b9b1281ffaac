// The game template module: one template line through the console's executeLine, 200,000
// content lines of kits, spawners and supply depots, and the static collision-mesh check over
// 1,000 objects of 1,000 faces each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Game/Objects/Base/ModuleWorldObjTemplBase.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Controllable/KitTemplate.h"
#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/StaticCollisionCheck.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "Physics/Collision/CollisionFace.h"
#include "Physics/ICollisionMesh.h"
#include "../../tests/Scene/Object/FaceListMesh.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

// The base and game template modules on a console, one template of each kind the lines use.
struct ZqBenchWorld {
    io::OldConsole console;
    ObjectTemplateManager* templates = new ObjectTemplateManager;
    GameLogicObjTemplBaseModule* base = new GameLogicObjTemplBaseModule;
    GameLogicObjTemplZQModule* game = new GameLogicObjTemplZQModule;
    KitTemplate* kit = new KitTemplate;
    ObjectSpawnerTemplate* spawner = new ObjectSpawnerTemplate;
    SupplyDepotTemplate* depot = new SupplyDepotTemplate;

    ZqBenchWorld() {
        io::mainConsole = &console;
        objectTemplateManager = templates;
        base->init();
        game->init();
    }
};

ZqBenchWorld& zqBenchWorld() {
    static ZqBenchWorld w;
    return w;
}

void BM_GameTemplateLineThroughExecuteLine(benchmark::State& state) {
    ZqBenchWorld& w = zqBenchWorld();
    w.templates->setActiveObjectTemplate(w.kit);
    const std::string line = "ObjectTemplate.kitType KTMedic\n";
    for (auto _ : state) {
        std::string result;
        w.console.executeLine(line, result, false, false, false, false, true);
        benchmark::DoNotOptimize(result);
    }
    if (w.kit->getKitType() != KTMedic) state.SkipWithError("the kit type was not set");
}
BENCHMARK(BM_GameTemplateLineThroughExecuteLine);

// 200,000 lines in one script: a kit's, a spawner's and a depot's properties in turn.
void BM_GameTemplateContentLines(benchmark::State& state) {
    ZqBenchWorld& w = zqBenchWorld();
    static const char* const kitLines[] = {
        "ObjectTemplate.kitType 5\n", "ObjectTemplate.unlockIndex 3\n", "ObjectTemplate.abilityRestoreRate 0.1\n",
        "ObjectTemplate.addKitVehicleMod jeep 2\n", "ObjectTemplate.timeToLiveAftherDeath 20\n",
    };
    static const char* const spawnerLines[] = {
        "ObjectTemplate.setObjectTemplate 1 jeep\n", "ObjectTemplate.minSpawnDelay 10\n",
        "ObjectTemplate.spawnOffset 0/1/0\n", "ObjectTemplate.team 2\n", "ObjectTemplate.holdObject 1\n",
    };
    static const char* const depotLines[] = {
        "ObjectTemplate.radius 5\n", "ObjectTemplate.workOnVehicles 1\n", "ObjectTemplate.setHealth -1 0.5 0.25\n",
        "ObjectTemplate.team 1\n", "ObjectTemplate.workOnSoldiers 1\n",
    };
    std::string kitText, spawnerText, depotText;
    constexpr int perKind = 200000 / 3;
    for (int i = 0; i < perKind; ++i) {
        kitText += kitLines[i % 5];
        spawnerText += spawnerLines[i % 5];
        depotText += depotLines[i % 5];
    }
    for (auto _ : state) {
        std::string result;
        w.templates->setActiveObjectTemplate(w.kit);
        w.console.executeLine(kitText, result, false, false, false, false, true);
        w.templates->setActiveObjectTemplate(w.spawner);
        w.console.executeLine(spawnerText, result, false, false, false, false, true);
        w.templates->setActiveObjectTemplate(w.depot);
        w.console.executeLine(depotText, result, false, false, false, false, true);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        w.kit->kitVehicleMods.clear(); // the list would grow by a third of the lines each pass
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * perKind * 3);
    if (w.spawner->getMinSpawnDelay() != 10.0f) state.SkipWithError("the spawner lines did not run");
}
BENCHMARK(BM_GameTemplateContentLines)->Unit(benchmark::kMillisecond);

// A mesh of n faces over a grid of vertices, every edge shared by at most two faces.
class ZqBenchMesh : public scenetest::FaceListMesh {
public:
    explicit ZqBenchMesh(int faceCount) {
        const int side = 24; // 23 x 23 squares of two faces: room for 1,058 faces
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) vertices.push_back(Vec3(float(x), 0.0f, float(z)));
        for (int q = 0; static_cast<int>(faces.size()) < faceCount; ++q) {
            const int x = q % (side - 1), z = (q / (side - 1)) % (side - 1);
            const auto at = [&](int dx, int dz) { return static_cast<unsigned short>((z + dz) * side + x + dx); };
            faces.push_back(CollisionFace{{at(0, 0), at(1, 0), at(1, 1)}, 0});
            if (static_cast<int>(faces.size()) < faceCount) faces.push_back(CollisionFace{{at(0, 0), at(1, 1), at(0, 1)}, 0});
        }
    }
};

void BM_StaticCollisionCheck1000Objects(benchmark::State& state) {
    auto* t = new SimpleObjectTemplate;
    t->setName("wall");
    std::vector<Object*> objects;
    ObjectIdMap grid;
    for (unsigned int id = 1; id <= 1000; ++id) {
        auto* o = new Object(t);
        auto* mesh = new ZqBenchMesh(1000);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        objects.push_back(o);
        grid[id] = o;
    }
    for (auto _ : state) benchmark::DoNotOptimize(collisionCheckReport(grid, 0));
    if (collisionCheckReport(grid, 0).find("Total number of errors: 0") == std::string::npos)
        state.SkipWithError("the meshes are not closed fans");
    for (Object* o : objects) o->release();
    t->release();
    state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_StaticCollisionCheck1000Objects)->Unit(benchmark::kMillisecond);

} // namespace
