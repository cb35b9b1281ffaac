// Speed targets of the core runtime: immediate postEvent to three listeners (at least 10
// million per second), the string hash (at least 1 GB/s of text) and a settings-repository
// get (at least 20 million per second).
#include <benchmark/benchmark.h>

#include <string>

#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "Core/StringUtil.h"

using namespace kelo::ruv;

namespace {
class CountingListener : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void*) override { m_sum += id; }
    unsigned long long m_sum = 0;
};
} // namespace

static void BM_PostEventImmediateThreeListeners(benchmark::State& state) {
    EventManager em;
    CountingListener a, b, c;
    em.registerEventHandler(EC_Game, &a, 0);
    em.registerEventHandler(EC_Game, &b, 1);
    em.registerEventHandler(EC_Game, &c, 2);
    int data = 0;
    for (auto _ : state) {
        em.postEvent(EC_Game, 7u, &data, 0.0f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(a.m_sum + b.m_sum + c.m_sum);
    state.SetItemsProcessed(state.iterations());
    em.unregisterAllHandlers();
}
BENCHMARK(BM_PostEventImmediateThreeListeners);

static void BM_StringHash(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "ObjectTemplate.activeSafe ";
    text.resize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(calcStringHashValueNoCase(text));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StringHash)->Arg(16)->Arg(4096);

static void BM_SettingsGet(benchmark::State& state) {
    SettingsRepostitory s;
    for (int i = 0; i < 64; ++i) s.intSet("GSSetting" + std::to_string(i), i);
    s.intSet("GSPort", 16567);
    const std::string key = "GSPort";
    const std::int32_t def = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.intGet(key, def));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGet);

// A get that alternates between keys, so the last-look-up cache does not help.
static void BM_SettingsGetAlternating(benchmark::State& state) {
    SettingsRepostitory s;
    for (int i = 0; i < 64; ++i) s.intSet("GSSetting" + std::to_string(i), i);
    const std::string keys[2] = {"GSSetting12", "GSSetting40"};
    const std::int32_t def = 0;
    unsigned int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.intGet(keys[++i & 1], def));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetAlternating);
