// The server records on a full server: player look-ups and sorts with 64 players, the
// end-of-round block (2 KB of script text, 64 players, 20 rounds), a server-info build and
// a mod catalogue of 20 mods with 50 levels each.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameLogic/TicketHistory.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/Persistence/ModInfo.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "../../tests/support/FakePlayer.h"

using namespace kelo::ruv;

namespace {

struct FullServer {
    FullServer() {
        for (int i = 0; i < 64; ++i) {
            players.push_back(std::make_unique<kzrtest::FakePlayer>(i, "Player_" + std::to_string(i * 37)));
            scores[i].score = (i * 7919) % 50;
            scores[i].skillScore = i % 5;
            scores[i].deaths = i % 3;
            players.back()->scoreData = &scores[i];
            players.back()->team = 1 + i % 2;
            manager.addPlayer(players.back().get());
        }
    }
    world::PlayerManager manager;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> players;
    world::PlayerScoreData scores[64];
};

void BM_GetPlayerFromId(benchmark::State& state) {
    FullServer s;
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.manager.getPlayerFromId(id));
        id = (id + 17) & 63;
    }
}
BENCHMARK(BM_GetPlayerFromId);

void BM_GetPlayerFromName(benchmark::State& state) {
    FullServer s;
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) names.push_back("PLAYER_" + std::to_string(i * 37));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.manager.getPlayerFromName(names[i]));
        i = (i + 17) & 63;
    }
}
BENCHMARK(BM_GetPlayerFromName);

void BM_GetPlayersSortedByScore(benchmark::State& state) {
    FullServer s;
    for (auto _ : state) benchmark::DoNotOptimize(s.manager.getPlayersSortedByScore().data());
}
BENCHMARK(BM_GetPlayersSortedByScore);

void BM_EndOfRoundInfoBuild(benchmark::State& state) {
    FullServer s;
    playerManager = &s.manager;
    TicketHistory history;
    for (int i = 0; i < 20; ++i) {
        TicketHistory::Ticket t;
        t.mapName = "map_" + std::to_string(i);
        t.gameMode = "gpm_cq";
        t.teams[0].teamName = "North";
        t.teams[1].teamName = "South";
        history.entries.push_back(t);
    }
    EndOfRoundInfo::setTicketHistory(&history);
    std::string text;
    for (int i = 0; text.size() < 2048; ++i) text += "score " + std::to_string(i * 7919 % 1000) + "\n";
    EndOfRoundInfo info;
    for (auto _ : state) {
        info.setData(text);
        benchmark::DoNotOptimize(info.getNetBuffer());
    }
    EndOfRoundInfo::setTicketHistory(nullptr);
    playerManager = nullptr;
}
BENCHMARK(BM_EndOfRoundInfoBuild);

void BM_ServerInfoBuild(benchmark::State& state) {
    const void* data = nullptr;
    unsigned int size = 0;
    for (auto _ : state) {
        ServerInfo::instance()->getDataBlock(&data, &size, false);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ServerInfoBuild);

void BM_ModCatalogue(benchmark::State& state) {
    char templ[] = "/tmp/kzr_bench_XXXXXX";
    const std::string root = mkdtemp(templ);
    for (int m = 0; m < 20; ++m) {
        const std::string mod = root + "/mods/mod" + std::to_string(m);
        std::filesystem::create_directories(mod);
        std::ofstream(mod + "/mod.desc") << "<mod><title>Mod " << m << "</title><version>1</version></mod>";
        for (int l = 0; l < 50; ++l) {
            const std::string level = "level" + std::to_string(l);
            const std::string dir = mod + "/levels/" + level + "/info";
            std::filesystem::create_directories(dir);
            std::ofstream(dir + "/" + level + ".desc")
                << "<map gsid=\"" << m * 100 + l << "\"><name>Level " << l
                << "</name><modes><mode type=\"gpm_cq\"><maptype players=\"16\"/><maptype players=\"32\"/>"
                   "</mode><mode type=\"gpm_tdm\"><maptype players=\"64\"/></mode></modes></map>";
        }
    }
    char cwd[4096];
    const std::string old = getcwd(cwd, sizeof cwd) ? cwd : ".";
    if (chdir(root.c_str()) != 0) std::abort();
    auto* files = new io::FileManager();
    auto* fs = new io::UnixFileSystem();
    files->setBaseSystem(fs);
    fs->release();
    io::fileManager = files;
    for (auto _ : state) {
        ModInfo info;
        benchmark::DoNotOptimize(info.getModList().size());
    }
    io::fileManager = nullptr;
    files->release();
    if (chdir(old.c_str()) != 0) std::abort();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ModCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
