// Throughput of the math hot paths: culling, ray and box tests, the raw generator.
#include <benchmark/benchmark.h>

#include <vector>

#include "Math/BoundingBox.h"
#include "Math/Frustum.h"
#include "Math/Intersection.h"
#include "Math/Random.h"

using namespace kelo::ruv;

namespace {

constexpr int N = 1024; // inputs per pass, small enough to stay in the first-level cache

// Deterministic scatter of points in [-range, range]^3.
std::vector<Vec3> scatter(int count, float range, std::int32_t seed) {
    Random r(seed);
    std::vector<Vec3> out(count);
    for (Vec3& p : out) {
        p.x = (r.getUnit() * 2 - 1) * range;
        p.y = (r.getUnit() * 2 - 1) * range;
        p.z = (r.getUnit() * 2 - 1) * range;
    }
    return out;
}

void BM_SphereInFrustum(benchmark::State& state) {
    Frustum f;
    Mat4 M;
    setRotationZXY(M, 10, 20, 30);
    f.setPerspective(1.3f, 1.5f, 0.5f, 100.0f, M);
    const std::vector<Vec3> centres = scatter(N, 120.0f, 11);
    for (auto _ : state) {
        int hits = 0;
        for (const Vec3& c : centres) hits += f.inside(c, 2.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_SphereInFrustum);

void BM_SphereInFrustumFully(benchmark::State& state) {
    Frustum f;
    f.setPerspective(1.3f, 1.5f, 0.5f, 100.0f, Mat4::getIdentity());
    const std::vector<Vec3> centres = scatter(N, 120.0f, 12);
    for (auto _ : state) {
        int hits = 0;
        for (const Vec3& c : centres) {
            bool fully = false;
            hits += f.inside(c, 2.0f, fully) ? (fully ? 2 : 1) : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_SphereInFrustumFully);

void BM_RayAABB(benchmark::State& state) {
    const std::vector<Vec3> origins = scatter(N, 10.0f, 21);
    const std::vector<Vec3> dirs = scatter(N, 10.0f, 22);
    const Vec3 mn(-1, -1, -1), mx(1, 1, 1);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < N; ++i) {
            float tmin, tmax;
            hits += rayIntersectsAABB(origins[i], dirs[i], mn, mx, tmin, tmax) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_RayAABB);

void BM_BoxAgainstOrientedBox(benchmark::State& state) {
    const LocalBoundingBox a(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    const LocalBoundingBox b(Vec3(-0.5f, -2, -1), Vec3(0.5f, 2, 1));
    const std::vector<Vec3> positions = scatter(N, 4.0f, 31);
    const std::vector<Vec3> angles = scatter(N, 180.0f, 32);
    std::vector<Mat4> placements(N);
    for (int i = 0; i < N; ++i) {
        setRotationZXY(placements[i], angles[i].x, angles[i].y, angles[i].z);
        placements[i].setTranslation(positions[i]);
    }
    Mat4 mine;
    setRotationZXY(mine, 15, 25, 35);
    for (auto _ : state) {
        int hits = 0;
        for (const Mat4& p : placements) hits += a.testIntersectWithOBB(mine, b, p, Vec3::getZero()) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_BoxAgainstOrientedBox);

void BM_RandomRaw(benchmark::State& state) {
    Random r(Random::DefaultSeed);
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (int i = 0; i < N; ++i) sum ^= r.getRaw();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_RandomRaw);

void BM_RandomNormal(benchmark::State& state) {
    Random r(Random::DefaultSeed);
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < N; ++i) sum += r.getNormal();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_RandomNormal);

} // namespace
