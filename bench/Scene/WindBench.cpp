// The wind at a point among many affectors.
#include <benchmark/benchmark.h>

#include <vector>

#include "Scene/Object/WindManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

class BenchAffector : public IWindAffector {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit BenchAffector(Vec3 at) : m_at(at) {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void update(float) override {}
    bool getIsActive() override { return true; }
    float getBoundingRadius() override { return 30.0f; }
    Vec3 getAbsolutePosition() override { return m_at; }
    void getAbsoluteWindDirectionAndSpeed(const Vec3&, Vec3& d, float& s) override {
        d = Vec3(1, 0, 0);
        s = 2.0f;
    }
    Vec3 getAbsoluteWind(const Vec3&) override { return Vec3(2, 0, 0); }

private:
    Vec3 m_at;
};

void BM_WindAtAPointWith50Affectors(benchmark::State& state) {
    WindManager wind;
    wind.setGlobalWindSpeed(3.0f);
    std::vector<BenchAffector> affectors;
    affectors.reserve(50);
    for (int i = 0; i < 50; ++i) affectors.emplace_back(Vec3(float(i % 10) * 8.0f, 0, float(i / 10) * 8.0f));
    for (BenchAffector& a : affectors) wind.addWindAffector(&a);
    const Vec3 p(20, 0, 20);
    for (auto _ : state) {
        Vec3 d;
        float s = 0;
        wind.getWindDirectionAndSpeed(p, d, s);
        benchmark::DoNotOptimize(wind.getWind(p));
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel("target <= 1 us (both queries)");
}
BENCHMARK(BM_WindAtAPointWith50Affectors);

} // namespace
