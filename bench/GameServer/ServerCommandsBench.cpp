// The sv commands through the console: property lines, and loading the file that the
// settings' save writes (page cache warm); maplist.list and maplist.save of 64 entries.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/ModuleGame.h"
#include "Game/Persistence/ModInfo.h"
#include "IO/Console/OldConsole.h"
#include "../../tests/Game/GameServer/FakeGameServer.h"
#include "../../tests/support/ClassRegistry.h"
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

// The process's map list with 64 entries of a mod's level, on a game server, its file
// inside the mod's settings directory.
struct MapListConsole {
    MapListConsole() : registry({{CID_ModInfo, ModInfoClassName, &ModInfo::create}}), previous(settings) {
        settings = &repo;
        for (const char* d : {"mods", "mods/kzr", "mods/kzr/settings", "mods/kzr/levels", "mods/kzr/levels/dunes",
                              "mods/kzr/levels/dunes/info"})
            mkdir(d, 0755);
        std::ofstream("mods/kzr/levels/dunes/info/dunes.desc")
            << "<map><modes><mode type=\"gpm_cq\"/></modes></map>";
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        module.init();
        mapList->clear(false);
        mapList->setConfigFile("mods/kzr/settings/maplist.con");
        std::string result;
        for (int i = 0; i < 64; ++i) console.executeLine("maplist.append dunes gpm_cq " + std::to_string(i) + "\n", result);
    }
    ~MapListConsole() {
        mapList->clear(false);
        module.close();
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
        settings = previous;
    }
    kzrtest::ScratchFileManager files;
    kzrtest::ScopedClassRegistry registry;
    ISettingsRepostitory* previous;
    SettingsRepostitory repo;
    kzrtest::FakeGameServer server;
    io::OldConsole console;
    ModuleGame module;
};

void mapListLines(benchmark::State& state, const std::string& line) {
    MapListConsole m;
    if (mapList->getMapCount() != 64) state.SkipWithError("the list was not filled");
    std::string result;
    for (auto _ : state) {
        result.clear();
        m.console.executeLine(line, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapListListOf64(benchmark::State& state) { mapListLines(state, "maplist.list\n"); }
BENCHMARK(BM_MapListListOf64)->Unit(benchmark::kMicrosecond);

void BM_MapListSaveOf64(benchmark::State& state) { mapListLines(state, "maplist.save\n"); }
BENCHMARK(BM_MapListSaveOf64)->Unit(benchmark::kMicrosecond);

} // namespace
