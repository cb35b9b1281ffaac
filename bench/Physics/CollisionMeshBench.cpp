// Collision mesh hot paths: the segment query through a 5,000-face mesh (hit and miss),
// the moving-sphere query, a BSP build of 10,000 faces, and loading 1,000 mesh files of
// about 50 KB each through the collision manager. Targets: segment <= 1.5 us, miss <=
// 100 ns, sphere <= 2 us, build <= 100 ms, load <= 1 s.
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CollisionMeshText.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "Math/Matrix.h"
#include "Physics/Collision/BspBuilder.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/CollisionStats.h"
#include "Physics/Collision/MeshStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

// An n x n grid over size x size metres with rolling hills of 2 m: 2 n^2 faces.
std::string hillsText(int n, float size) {
    std::ostringstream s;
    s << "collisionmesh 0 8\ntemplate\n  geometry\n    lod\n";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = size * i / n, z = size * j / n;
            s << "      v " << x << " " << 2.0f * std::sin(x * 0.3f) * std::cos(z * 0.2f) << " " << z << " 1\n";
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            s << "      f " << a << " " << b << " " << c << " 1\n      f " << b << " " << d << " " << c << " 1\n";
        }
    return s.str();
}

std::string compile(const std::string& text) {
    std::string bytes, error;
    if (!kzr::collmesh::compileCollisionMeshText(text, bytes, error)) std::abort();
    return bytes;
}

struct Loaded {
    CollisionMeshTemplate* t = new CollisionMeshTemplate;
    explicit Loaded(const std::string& bytes) {
        MeshReader in(bytes.data(), bytes.size());
        std::uint32_t major, minor, count;
        in.u32(major), in.u32(minor), in.u32(count);
        t->setVersionToLoad(major, minor);
        if (!t->load(&in, nullptr, true)) std::abort();
    }
    ~Loaded() { t->release(); }
};

const Loaded& mesh5000() {
    static const Loaded mesh(compile(hillsText(50, 100.0f))); // 5,000 faces
    return mesh;
}

void BM_SegmentThrough5000Faces(benchmark::State& state) {
    const CollisionMeshTemplate& t = *mesh5000().t;
    Vec3 n, p;
    float e, b;
    // 100 m, low over the hills: it crosses the whole mesh before its first hit.
    const Vec3 start(0.5f, 2.5f, 37.0f), dir(99.0f, -4.0f, 12.0f);
    collisionStatsData[10] = 0;
    if (!t.getDistance(0, 0, false, Mat4(), Mat4(), start, dir, n, p, e, b, nullptr, nullptr, true, false))
        state.SkipWithError("the segment should hit");
    state.SetLabel("hit at " + std::to_string(std::fabs(b)) + " m before the end, " +
                   std::to_string(collisionStatsData[10]) + " face tests");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            t.getDistance(0, 0, false, Mat4(), Mat4(), start, dir, n, p, e, b, nullptr, nullptr, true, false));
}
BENCHMARK(BM_SegmentThrough5000Faces);

void BM_SegmentMissingTheBox(benchmark::State& state) {
    const CollisionMeshTemplate& t = *mesh5000().t;
    Vec3 n, p;
    float e, b;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.getDistance(0, 0, false, Mat4(), Mat4(), {-10, 50, -10}, {100, 0, 0}, n, p, e, b,
                                               nullptr, nullptr, true, false));
}
BENCHMARK(BM_SegmentMissingTheBox);

void BM_SphereStep(benchmark::State& state) {
    const CollisionMeshTemplate& t = *mesh5000().t;
    std::vector<Vec3> ns, ps;
    std::vector<float> ds, vs;
    std::vector<int> ms;
    ns.reserve(64), ps.reserve(64), ds.reserve(64), vs.reserve(64), ms.reserve(64);
    for (auto _ : state) {
        ns.clear(), ps.clear(), ds.clear(), vs.clear(), ms.clear();
        benchmark::DoNotOptimize(t.getDistanceToSphere(0, 0, false, Mat4(), Mat4(), {40.3f, 2.6f, 52.7f},
                                                       {0.3f, -0.4f, 0.0f}, 0.5f, ns, ps, ds, vs, &ms));
    }
}
BENCHMARK(BM_SphereStep);

void BM_BspBuild10000Faces(benchmark::State& state) {
    const std::string bytes = compile(hillsText(71, 140.0f)); // 10,082 faces
    Loaded mesh(bytes);
    const auto& vertices = mesh.t->getVertexVector(0, 0);
    const auto& faces = mesh.t->getFaceVector(0, 0);
    for (auto _ : state) {
        BspBuilder builder(vertices, faces, 0);
        benchmark::DoNotOptimize(builder.getNodes().data());
    }
    state.SetLabel(std::to_string(faces.size()) + " faces");
}
BENCHMARK(BM_BspBuild10000Faces)->Unit(benchmark::kMillisecond);

void BM_Load1000Files(benchmark::State& state) {
    char templ[] = "/tmp/kzr_meshbench_XXXXXX";
    const std::string dir = mkdtemp(templ);
    const std::string bytes = compile(hillsText(30, 30.0f) + "    lod\n" + "      v 0 0 0\n      v 1 0 0\n"
                                                                        "      v 0 0 1\n      f 0 2 1\n");
    mkdir((dir + "/meshes").c_str(), 0755);
    for (int i = 0; i < 1000; ++i)
        std::ofstream(dir + "/meshes/mesh" + std::to_string(i) + ".collisionmesh", std::ios::binary) << bytes;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(dir.c_str()) != 0) std::abort();
    auto* files = new io::FileManager();
    auto* fs = new io::UnixFileSystem();
    files->setBaseSystem(fs);
    fs->release();
    io::IFileManager* previous = io::fileManager;
    io::fileManager = files;
    for (auto _ : state) {
        auto* manager = new CollisionManager;
        std::vector<CollisionMesh*> parts;
        for (int i = 0; i < 1000; ++i) {
            const std::string name = "mesh" + std::to_string(i);
            manager->create(name);
            parts.push_back(manager->getCollisionMeshPart(name, 0));
        }
        manager->postLevelLoad();
        if (!parts.back()->hasLod(0)) state.SkipWithError("meshes did not load");
        for (CollisionMesh* m : parts) m->release();
        manager->release();
    }
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KB per file");
    io::fileManager = previous;
    files->release();
    if (chdir(cwd) != 0) std::abort();
    nftw(dir.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}
BENCHMARK(BM_Load1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
