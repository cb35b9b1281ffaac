// Terrain query costs: height and normal through the cluster, short and long rays, loading
// a 1025 x 1025 16-bit map with its quad tree, and compiling water with 20 water objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Core/ClassManager.h"
#include "Scene/Object/IMaterialManager.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Physics/Heightmap/WaterProbe.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

// Rolling hills: a few hundred metres of relief over 1 m steps.
unsigned int hill(int i, int j) {
    const double x = i * 0.013, z = j * 0.011;
    return static_cast<unsigned int>(20000.0 + 9000.0 * std::sin(x) * std::cos(z) + 3000.0 * std::sin(3.1 * x + z));
}

class Registry {
public:
    Registry() {
        std::vector<ClassRegInfo> classes;
        appendTerrainClasses(classes);
        m_server = new Server(classes);
        m_manager = new ClassManager();
        m_manager->registerServer(m_server);
        classManager = m_manager;
    }

private:
    class Server : public IClassServer {
        KZR_IMPLEMENT_REFCOUNT
    public:
        explicit Server(std::vector<ClassRegInfo> c) : m_c(std::move(c)) {}
        IBase* queryInterface(unsigned int) override { return this; }
        void getClassList(std::vector<ClassRegInfo>& c) override { c = m_c; }
        void getSingletonList(std::vector<SingletonRegInfo>&) override {}

    private:
        std::vector<ClassRegInfo> m_c;
    };
    Server* m_server;
    ClassManager* m_manager;
};

// A 3 x 3 cluster of 1025-sample, 1 m heightmaps (S = 1024): rolling hills, or flat
// ground at 100 m.
HeightmapClusterEditable* makeCluster(bool flat) {
    static Registry registry;
    {
        auto* c = new HeightmapClusterEditable();
        c->setClusterSize(3);
        c->setHeightmapSize(1024);
        std::vector<std::uint16_t> samples(1025 * 1025);
        for (int sz = -1; sz <= 1; ++sz)
            for (int sx = -1; sx <= 1; ++sx) {
                c->addHeightmap("Heightmap", sx, sz);
                auto* h = dynamic_cast<HeightmapEditable*>(c->getActiveHeightmap());
                h->setSize(1025, 1025);
                h->setBitResolution(16);
                h->setScale(Vec3(1, 0.01f, 1));
                for (int j = 0; j < 1025; ++j)
                    for (int i = 0; i < 1025; ++i)
                        samples[j * 1025 + i] = static_cast<std::uint16_t>(flat ? 10000u : hill(i + 1024 * sx, j + 1024 * sz));
                h->setHeightData(samples.data(), samples.size() * 2);
            }
        return c;
    }
}

HeightmapClusterEditable* bigCluster() {
    static HeightmapClusterEditable* c = makeCluster(false);
    return c;
}

HeightmapClusterEditable* flatCluster() {
    static HeightmapClusterEditable* c = makeCluster(true);
    return c;
}

void BM_HeightAndNormal(benchmark::State& state) {
    HeightmapClusterEditable* c = bigCluster();
    IHeightmapCluster* cluster = c;
    float x = -1400.0f;
    Vec3 normal;
    unsigned char material = 0;
    for (auto _ : state) {
        x += 0.731f;
        if (x > 1400.0f) x = -1400.0f;
        benchmark::DoNotOptimize(cluster->getHeightAndNormalInWorldCoords(x, x * 0.37f, normal, material));
    }
}
BENCHMARK(BM_HeightAndNormal);

// 100 m rays from 20 m above the hills, sloping down toward the ground ahead.
void BM_Ray100m(benchmark::State& state) {
    IHeightmapCluster* cluster = bigCluster();
    std::vector<Vec3> starts;
    for (int k = 0; k < 1024; ++k) {
        const float x = -1300.0f + 2.5f * k, z = 0.5f * x;
        starts.push_back(Vec3(x, cluster->getHeightInWorldCoords(x, z) + 20.0f, z));
    }
    const Vec3 ray = Vec3(80.0f, -40.0f, 44.72136f); // 100 m
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    std::size_t k = 0, hits = 0;
    for (auto _ : state) {
        const Vec3& from = starts[k++ & 1023];
        hits += cluster->intersectRayInWorldCoords(from, from + ray, hit, distance, normal, material, true);
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(k ? k : 1);
}
BENCHMARK(BM_Ray100m);

// The worst case: 1 km, 0.5 m above flat ground, across the border of two sectors, never
// hitting; the quad tree cannot skip anything along it.
void BM_Ray1kmGrazing(benchmark::State& state) {
    IHeightmapCluster* cluster = flatCluster();
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    int k = 0;
    for (auto _ : state) {
        const float z = -300.0f + static_cast<float>(k++ % 600);
        const Vec3 from(-1100.0f, 100.5f, z), to(-100.0f, 100.5f, z + 20.0f);
        if (cluster->intersectRayInWorldCoords(from, to, hit, distance, normal, material, true))
            state.SkipWithError("the grazing ray hit");
    }
}
BENCHMARK(BM_Ray1kmGrazing);

void BM_Load1025Sixteen(benchmark::State& state) {
    // Lower case: the file system looks names up in lower case.
    const std::string dirName = "/tmp/kzr_terrain_bench_" + std::to_string(getpid());
    const char* dir = dirName.c_str();
    if (mkdir(dir, 0700) != 0) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = std::string(dir) + "/map.raw";
    {
        std::ofstream out(path, std::ios::binary);
        for (int j = 0; j < 1025; ++j)
            for (int i = 0; i < 1025; ++i) {
                const unsigned int v = hill(i, j);
                out.put(static_cast<char>(v & 0xFF));
                out.put(static_cast<char>(v >> 8));
            }
    }
    auto* files = new io::FileManager();
    auto* fs = new io::UnixFileSystem();
    files->setBaseSystem(fs);
    fs->release();
    io::IFileManager* previous = io::fileManager;
    io::fileManager = files;
    for (auto _ : state) {
        Heightmap h;
        h.setSize(1025, 1025);
        h.setBitResolution(16);
        h.setScale(Vec3(1, 0.01f, 1));
        if (!h.loadHeightData(path)) state.SkipWithError("the map did not load");
        benchmark::DoNotOptimize(h.getHeightFromGrid(3, 3));
    }
    io::fileManager = previous;
    files->release();
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_Load1025Sixteen)->Unit(benchmark::kMillisecond);

// Twenty ponds of 100 x 100 m; every probe's mesh query answers from a flat surface.
class Ponds : public IWaterProbe {
public:
    struct Pond {
        float x0, z0, level;
    };
    std::vector<Pond> ponds;
    void updateObjectsInGrid() override {}
    void getObjectsAlongProbe(const Vec3& o, const Vec3&, std::vector<IObject*>& out) override {
        out.clear();
        for (Pond& p : ponds)
            if (o.x >= p.x0 && o.x < p.x0 + 100 && o.z >= p.z0 && o.z < p.z0 + 100) out.push_back(reinterpret_cast<IObject*>(&p));
    }
    void getTemplateMaterials(IObject*, std::vector<unsigned int>& m) override { m.assign(1, 3); }
    bool hasCollisionLod0(IObject*) override { return true; }
    bool probeMesh(IObject* o, const Vec3& origin, const Vec3&, Vec3& hit, unsigned int& material) override {
        hit = Vec3(origin.x, reinterpret_cast<Pond*>(o)->level, origin.z);
        material = 3;
        return true;
    }
    void clearCollisionResponseFlag(IObject*) override {}
};

class WaterMaterials : public IMaterialManager {
    struct W : IMaterial {
        bool getHasWaterPhysics() const override { return true; }
    } m_water;

public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    IMaterial* getMaterialPtr(unsigned int id) override { return id == 3 ? &m_water : nullptr; }
};

void BM_CompileWater1025(benchmark::State& state) {
    IHeightmap* h = bigCluster()->getPrimaryHeightmap();
    Ponds ponds;
    for (int i = 0; i < 20; ++i) ponds.ponds.push_back({-500.0f + 45.0f * i, -480.0f + 47.0f * i, 180.0f});
    WaterMaterials materials;
    waterProbe = &ponds;
    materialManager = &materials;
    std::vector<IObject*> used;
    for (auto _ : state) {
        used.clear();
        h->compileWaterMeshesIntoHeightmap(used);
    }
    waterProbe = nullptr;
    materialManager = nullptr;
}
BENCHMARK(BM_CompileWater1025)->Unit(benchmark::kMillisecond);

} // namespace
