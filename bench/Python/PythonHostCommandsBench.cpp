// pythonHost.sendCommand lines through the console with nine words each, on a host whose
// scripts were never started (the command only hands its words on).
#include <benchmark/benchmark.h>

#include <string>

#include "Game/Python/PythonHostCommands.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/OldConsole.h"

using namespace kelo::ruv;

namespace {

void BM_PythonHostSendCommandLines(benchmark::State& state) {
    io::OldConsole console;
    console.setAccess(fullAccess);
    io::mainConsole = &console;
    io::activeMethodConsole = &console;
    python::pythonHostCommandTable().registerObjects();
    const std::string line = "pythonHost.sendCommand kick 12 \"too many team kills\" a b c d e f\n";
    std::string result;
    console.executeLine(line, result);
    if (result.rfind("1", 0) != 0) state.SkipWithError(("unexpected answer: " + result).c_str());
    for (auto _ : state) {
        result.clear();
        console.executeLine(line, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    python::pythonHostCommandTable().unregisterObjects();
    io::mainConsole = nullptr;
    io::activeMethodConsole = nullptr;
}
BENCHMARK(BM_PythonHostSendCommandLines);

} // namespace
