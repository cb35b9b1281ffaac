// Interpreter speed: script lines that set one property each, with a command set of the size
// of the whole program registered, and binding look-ups by name; the introspection commands
// over that command set (one object's active methods, argument types, set/get flag,
// category).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "IO/ConsoleCommands.h"

using namespace kelo::ruv;

namespace {

struct Template {
    float value = 0.0f;
    int count = 0;
};
Template target;
Template* activeTemplate() { return &target; }
using T = cmd::Target<&activeTemplate>;

constexpr int Objects = 50;
constexpr int Functions = 50; // 2,500 bindings

// A command set like the program's: many objects, each with many properties.
struct CommandSet {
    std::vector<std::string> names;
    std::vector<ConsoleDecl> decls;
    std::unique_ptr<ConsoleTable> table;

    CommandSet() {
        names.reserve(Objects * (Functions + 1));
        for (int o = 0; o < Objects; ++o) {
            names.push_back("BenchObject" + std::to_string(o));
            decls.push_back(cmd::group(names.back().c_str(), fullAccess, COCDefault).dynamicNames());
            for (int f = 0; f < Functions; ++f) {
                names.push_back("property" + std::to_string(f));
                ConsoleDecl d = (f % 2) ? T::prop<&Template::count>("") : T::prop<&Template::value>("");
                d.name = names.back().c_str();
                decls.push_back(d);
            }
        }
        table = std::make_unique<ConsoleTable>(decls.data(), decls.size());
        table->registerObjects();
    }
};

CommandSet& commands() {
    static CommandSet set;
    return set;
}

void BM_ScriptPropertyLines(benchmark::State& state) {
    commands();
    std::string text;
    int lines = 0;
    for (int i = 0; i < 1000; ++i, ++lines) {
        const int o = (i * 7) % Objects, f = (i * 13) % Functions;
        text += "benchObject" + std::to_string(o) + ".property" + std::to_string(f) + (f % 2 ? " 42\n" : " 1.5\n");
    }
    io::OldConsole console;
    for (auto _ : state) {
        std::string result;
        console.executeLine(text, result, false, false, false, false, true);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ScriptPropertyLines);

void BM_GetConsoleObject(benchmark::State& state) {
    commands();
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < 997; ++i)
        keys.emplace_back("BenchObject" + std::to_string((i * 7) % Objects), "Property" + std::to_string((i * 13) % Functions));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& k = keys[i];
        benchmark::DoNotOptimize(mainConsoleObjects->getConsoleObject(k.first, k.second));
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetConsoleObject);

// One pass over the 2,500 registered commands, listing one object's 50.
void BM_GetActiveMethodsOfOneObject(benchmark::State& state) {
    commands();
    for (auto _ : state) benchmark::DoNotOptimize(io::Console_getActiveMethods("benchObject17"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetActiveMethodsOfOneObject)->Unit(benchmark::kMicrosecond);

// The three introspection look-ups in turn, over names spread across the command set;
// the "get"/"set" prefixed spellings included.
void BM_IntrospectionLookups(benchmark::State& state) {
    commands();
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < 997; ++i) {
        const char* prefix = i % 3 == 0 ? "get" : (i % 3 == 1 ? "set" : "");
        keys.emplace_back("benchObject" + std::to_string((i * 7) % Objects),
                          prefix + std::string("property") + std::to_string((i * 13) % Functions));
    }
    std::size_t i = 0;
    int which = 0;
    for (auto _ : state) {
        const auto& k = keys[i];
        switch (which) {
        case 0: benchmark::DoNotOptimize(io::Console_getArgumentTypes(k.first, k.second)); break;
        case 1: benchmark::DoNotOptimize(io::Console_isSetGet(k.first, k.second)); break;
        default: benchmark::DoNotOptimize(io::Console_getCategory(k.first, k.second)); break;
        }
        which = which == 2 ? 0 : which + 1;
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntrospectionLookups);

} // namespace
