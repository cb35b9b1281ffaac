// Targets: a material script of 10,000 lines run through the console (materials, their
// values and pairs with damage modifiers, on a material manager that keeps them in maps): at
// most 50 ms; a ban file of 10,000 addresses read back and written once: at most 0.5 s; one
// property line of the score manager dispatched and run: at most 2 us.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Game/GameLogic/MaterialSystem/ModuleMaterialSystem.h"
#include "Game/GameLogic/ScoreSystem/ModuleScoreSystem.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameServer/BanList.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/OldConsole.h"
#include "support/FakeMaterialManager.h"
#include "support/ScratchFiles.h"

namespace {

using namespace kelo::ruv;

// 10,000 lines: 1,000 materials of six lines each, then 1,000 pairs of four lines each.
std::vector<std::string> materialScript() {
    std::vector<std::string> lines;
    for (int id = 0; id < 1000; ++id) {
        lines.push_back("Material.active " + std::to_string(id));
        lines.push_back("Material.name material" + std::to_string(id));
        lines.push_back("Material.friction 0.8");
        lines.push_back("Material.elasticity 0.1");
        lines.push_back("Material.resistance 0.05");
        lines.push_back("Material.hasWaterPhysics " + std::to_string(id % 2));
    }
    for (int i = 0; i < 1000; ++i) {
        lines.push_back("MaterialManager.createCell " + std::to_string(i) + " " + std::to_string((i * 7) % 1000));
        lines.push_back("MaterialManager.damageMod 0.5");
        lines.push_back("MaterialManager.attMaterial " + std::to_string(i));
        lines.push_back("MaterialManager.defMaterial 0");
    }
    for (std::string& line : lines) line += '\n'; // as the console reads lines
    return lines;
}

void BM_MaterialScriptOf10000Lines(benchmark::State& state) {
    io::OldConsole console;
    io::Console* keptMain = io::mainConsole;
    io::mainConsole = &console;
    world::materialCommandTable().registerObjects();
    const std::vector<std::string> lines = materialScript();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        auto* manager = new kzrtest::FakeMaterialManager;
        world::materialManager = manager;
        state.ResumeTiming();
        for (const std::string& line : lines) console.executeLine(line, result);
        if (manager->materials.size() != 1000 || manager->cells.size() != 1000)
            state.SkipWithError("the script did not run whole");
        state.PauseTiming();
        world::materialManager = nullptr;
        manager->release();
        state.ResumeTiming();
    }
    world::materialCommandTable().unregisterObjects();
    io::mainConsole = keptMain;
}
BENCHMARK(BM_MaterialScriptOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_ScoreManagerPropertyLine(benchmark::State& state) {
    io::OldConsole console;
    io::Console* keptMain = io::mainConsole;
    io::mainConsole = &console;
    world::scoreCommandTable().registerObjects();
    world::scoreManager = new world::ScoreManager();
    const std::string line = "ScoreManager.teamDamageLimit 40\n";
    std::string result;
    for (auto _ : state) console.executeLine(line, result);
    if (world::scoreManager->getTeamDamageLimit() != 40.0f) state.SkipWithError("the line did not run");
    world::scoreManager->release();
    world::scoreManager = nullptr;
    world::scoreCommandTable().unregisterObjects();
    io::mainConsole = keptMain;
}
BENCHMARK(BM_ScoreManagerPropertyLine);

// The ban file read back by a new list, which then writes it once.
void BM_BanFileOf10000LoadAndOneWrite(benchmark::State& state) {
    kzrtest::ScratchFileManager files;
    mkdir("settings", 0755);
    {
        std::ofstream out("settings/banlist.con");
        for (int i = 0; i < 10000; ++i)
            out << "admin.addAddressToBanList 10." << i / 62500 << "." << (i / 250) % 250 << "." << i % 250 << " Perm\n";
    }
    for (auto _ : state) {
        BanList bans;
        bans.loadBanFile();
        bans.storeBanList();
        if (bans.addressCount() != 10000) state.SkipWithError("the file did not load whole");
    }
}
BENCHMARK(BM_BanFileOf10000LoadAndOneWrite)->Unit(benchmark::kMillisecond);

} // namespace
