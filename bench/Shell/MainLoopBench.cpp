// The engine's main loop on an idle server (a hosted level, no players): the CPU cost of one
// pass, and the pacing of 300 passes (10 s at 30 Hz) with the CPU share they use.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/System.h"
#include "Game/EngineModules.h"
#include "Game/KZR.h"
#include "Game/Main/KZREngine.h"
#include "Scene/Object/Vars.h"
#include "support/KzrProcess.h"

using namespace kelo::ruv;

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

char scratchDir[] = "/tmp/kzrbench-XXXXXX";

void removeScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(scratchDir, ec);
}

// A started server in a scratch directory (removed at exit), kept for the whole run. It hosts
// the one level of the tests' smallest mod on a free port, with no players.
KZREngine* engine() {
    static KZREngine* e = [] {
        if (mkdtemp(scratchDir) && chdir(scratchDir) == 0) std::atexit(&removeScratchDir);
        kzrtest::writeOneLevelMod(".");
        g_system = new System();
        registerEngineModules();
        KZR* root = new KZR();
        const std::string commandLine = "+loadLevel testmap +port " + std::to_string(kzrtest::freeUdpPort());
        if (!root->init(commandLine)) std::abort();
        return root->getEngine();
    }();
    return e;
}

void BM_IdleMainLoopPass(benchmark::State& state) {
    KZREngine* e = engine();
    for (auto _ : state) benchmark::DoNotOptimize(e->mainLoop());
}
// CPU time per pass is the cost; the wall time per pass is the 1/30 s frame.
BENCHMARK(BM_IdleMainLoopPass)->Iterations(150)->Unit(benchmark::kMillisecond);

// The same pass without its sleep: the work alone.
void BM_IdleMainLoopWork(benchmark::State& state) {
    KZREngine* e = engine();
    Vars::set("server-sleep-overhead-time", "0.5");
    for (auto _ : state) benchmark::DoNotOptimize(e->mainLoop());
    Vars::set("server-sleep-overhead-time", "0.005");
}
BENCHMARK(BM_IdleMainLoopWork)->Unit(benchmark::kMicrosecond);

void BM_ThreeHundredPasses(benchmark::State& state) {
    KZREngine* e = engine();
    for (auto _ : state) {
        const double w0 = wallSeconds();
        const double c0 = processCpuSeconds();
        for (int i = 0; i < 300; ++i) e->mainLoop();
        const double wall = wallSeconds() - w0;
        const double cpu = processCpuSeconds() - c0;
        state.counters["wall_s"] = wall;
        state.counters["wall_error_pct"] = (wall - 10.0) / 10.0 * 100.0;
        state.counters["cpu_pct_of_core"] = cpu / wall * 100.0;
    }
}
BENCHMARK(BM_ThreeHundredPasses)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
