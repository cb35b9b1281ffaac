// The bundled mod: making every binary of it from its text (the build step: collmesh,
// kzr-terrain and the zip writer) on one core, and the release server's start on the built
// mod until a joining client is told the level it has loaded.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/GameSections.h"
#include "support/KzrProcess.h"
#include "support/NetTestClient.h"

namespace {

namespace fs = std::filesystem;
using namespace kzrtest;

constexpr std::uint32_t kContentVersion = 269061644;

// Runs the mod build from the text into a fresh directory, pinned (with its tools) to one
// core: the affinity passes to the children.
void BM_BuildModFromTextOnOneCore(benchmark::State& state) {
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    sched_setaffinity(0, sizeof one, &one);
    for (auto _ : state) {
        TempDir out;
        Process p;
        if (!p.start(KZR_PYTHON, {KZR_MOD_BUILDER, "--source", KZR_MOD_SOURCE, "--out", out.path() + "/kzr", "--collmesh",
                                 std::string(KZR_BENCH_BIN) + "/collmesh", "--terrain", std::string(KZR_BENCH_BIN) + "/kzr-terrain"},
                     ".") ||
            p.wait(60.0).exitCode != 0) {
            state.SkipWithError("the mod build failed");
            break;
        }
    }
    sched_setaffinity(0, sizeof all, &all);
}
BENCHMARK(BM_BuildModFromTextOnOneCore)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// From starting kzr on the built mod to the map information that a joining client receives
// once the server has loaded proving_grounds.
void BM_StartToLevelLoaded(benchmark::State& state) {
    for (auto _ : state) {
        TempDir dir;
        fs::create_directories(fs::path(dir.path()) / "mods");
        fs::create_directory_symlink(KZR_BUILT_MOD, fs::path(dir.path()) / "mods/kzr");
        dir.write("operator/serversettings.con", "sv.gameSpyPort 0\n");
        const unsigned short port = freeUdpPort();
        Process server;
        const auto begin = std::chrono::steady_clock::now();
        if (!server.start(std::string(KZR_BENCH_BIN) + "/kzr",
                          {"+port", std::to_string(port), "+config", "operator/serversettings.con", "+noStatusMonitor", "1"},
                          dir.path())) {
            state.SkipWithError("kzr did not start");
            break;
        }
        NetTestClient net(port);
        int id = -1000;
        while (id == -1000 && server.running() &&
               std::chrono::steady_clock::now() - begin < std::chrono::seconds(30))
            id = net.connect("", kContentVersion, "", 20);
        // The client's side of the admission: answer the challenge, then, once the server
        // info has come, name itself; the map information follows the loaded level.
        enum { Challenge, ServerInfo, MapInfo, Loaded } stage = Challenge;
        std::uint32_t blockIndex = 0, expected = 0;
        auto sendEvents = [&](const std::vector<WireEvent>& events) {
            ClientPayload p;
            p.hasBlock = !events.empty();
            p.blockIndex = blockIndex;
            if (p.hasBlock) blockIndex = (blockIndex + 1) % 32;
            p.events = events;
            net.sendData(p.build());
        };
        while (id >= 0 && stage != Loaded && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
            NetTestClient::Reply r;
            if (!net.waitFor(NetTestClient::Data, r, 100)) continue;
            ServerPayload p;
            if (!parseServerPayload(r.payload, p)) break;
            std::vector<WireEvent> reply;
            if (p.hasBlock && p.blockIndex == expected) {
                expected = (expected + 1) % 32;
                for (const ServerEvent& e : p.events) {
                    if (stage == Challenge && e.type == 1) {
                        reply = {challengeResponseEvent(kContentVersion), connectionTypeEvent(5)};
                        stage = ServerInfo;
                    } else if (stage == ServerInfo && e.type == 4 && e.header && e.blockType == 0) {
                        const std::string name = "bench";
                        Bits b;
                        b.put(name.size(), 16);
                        b.putBytes(name.data(), name.size());
                        b.put(0, 1);
                        b.put(1, 31);
                        b.put(0, 1);
                        reply = {dataBlockHeader(static_cast<std::uint32_t>(b.bytes.size()), 1), dataBlockChunk(b.bytes)};
                        stage = MapInfo;
                    } else if (stage == MapInfo && e.type == 4 && e.header && e.blockType == 2) {
                        stage = Loaded;
                    }
                }
            }
            sendEvents(reply);
        }
        const bool loaded = stage == Loaded;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        server.stop(9, 5.0);
        if (!loaded) {
            state.SkipWithError("the client was never told the level");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToLevelLoaded)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
