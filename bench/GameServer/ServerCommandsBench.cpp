// The sv commands through the console: property lines, and loading the file that the
// settings' save writes (page cache warm).
#include <benchmark/benchmark.h>

#include <string>

#include "Game/GameServer/ServerSettings.h"
#include "Game/ModuleGame.h"
#include "IO/Console/OldConsole.h"
#include "../../tests/support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// A console with the game module's commands, on a fresh settings object, in a scratch
// directory served by a file manager.
struct SvConsole {
    SvConsole() {
        serverSettings = &settingsObject;
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        module.init();
    }
    ~SvConsole() {
        module.close();
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
    }
    kzrtest::ScratchFileManager files;
    ServerSettings settingsObject;
    io::OldConsole console;
    ModuleGame module;
};

void BM_SvPropertyLines(benchmark::State& state) {
    SvConsole s;
    const std::string lines[] = {"sv.spawnTime 7.5\n", "sv.spawnTime\n", "sv.ticketRatio 150\n", "sv.voteTime\n"};
    std::string result;
    std::size_t i = 0;
    for (auto _ : state) {
        result.clear();
        s.console.executeLine(lines[i++ & 3], result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SvPropertyLines);

void BM_SvLoadOfSavedFile(benchmark::State& state) {
    SvConsole s;
    s.settingsObject.setConfigFile("mods/kzr/settings/serversettings.con");
    s.settingsObject.serverName = "Bench Server";
    if (!s.settingsObject.save()) state.SkipWithError("save failed");
    for (auto _ : state) benchmark::DoNotOptimize(s.settingsObject.load());
}
BENCHMARK(BM_SvLoadOfSavedFile)->Unit(benchmark::kMicrosecond);

} // namespace
