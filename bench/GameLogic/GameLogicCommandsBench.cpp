// Target: one property line of the game rules ("GameLogic.hitIndicationThreshold 0.5" and
// its read) found by the interpreter, its argument read and the server game logic written,
// at most 2 us.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/SettingsRepostitory.h"
#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/OldConsole.h"

namespace {

using namespace kelo::ruv;

struct CommandsBenchWorld {
    CommandsBenchWorld() {
        savedSettings = settings;
        settings = repository;
        repository->boolSet("GSIsServer", true);
        savedLogic = gameLogic;
        gameLogic = logic;
        gameLogicCommandTable().registerObjects();
    }
    ~CommandsBenchWorld() {
        gameLogicCommandTable().unregisterObjects();
        gameLogic = savedLogic;
        logic->release();
        settings = savedSettings;
        repository->release();
    }
    SettingsRepostitory* repository = new SettingsRepostitory();
    ISettingsRepostitory* savedSettings = nullptr;
    ServerGameLogic* logic = new ServerGameLogic();
    IGameLogic* savedLogic = nullptr;
    io::OldConsole console;
};

void BM_GameLogicPropertyLine(benchmark::State& state) {
    CommandsBenchWorld world;
    const std::string write = "GameLogic.hitIndicationThreshold 0.5";
    const std::string read = "gamelogic.getHitIndicationThreshold";
    const std::string server = "GameLogic.spawnPlayers 1"; // a server-only property
    std::string result;
    for (auto _ : state) {
        world.console.handleCommand(write, result, endUserAccess | fullAccess);
        world.console.handleCommand(read, result, endUserAccess | fullAccess);
        world.console.handleCommand(server, result, endUserAccess | fullAccess);
        benchmark::DoNotOptimize(result);
    }
    if (result != "") state.SkipWithError("the server-only property was not found");
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_GameLogicPropertyLine);

} // namespace
