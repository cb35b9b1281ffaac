// Water compilation through the world's probe, and water in the ray tests.
#include <algorithm>

#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Physics/Heightmap/WaterProbe.h"
#include "TerrainTestSupport.h"
#include "support/ClassRegistry.h"

using namespace terraintest;

namespace {

// Objects are stand-in pointers; each has a box in x/z, surfaces from the top down and the
// materials of its template.
struct FakeObject {
    float x0, z0, x1, z1;
    std::vector<std::pair<float, unsigned int>> surfaces; // height, face material, highest first
    std::vector<unsigned int> templateMaterials;
    bool lod0 = true;
    bool flagCleared = false;
    int probes = 0;
};

class FakeProbe : public IWaterProbe {
public:
    FakeProbe() { waterProbe = this; }
    ~FakeProbe() override { waterProbe = nullptr; }
    void updateObjectsInGrid() override { ++updates; }
    void getObjectsAlongProbe(const Vec3& o, const Vec3&, std::vector<IObject*>& out) override {
        out.clear();
        for (FakeObject& f : objects)
            if (o.x >= f.x0 && o.x <= f.x1 && o.z >= f.z0 && o.z <= f.z1) out.push_back(reinterpret_cast<IObject*>(&f));
    }
    void getTemplateMaterials(IObject* o, std::vector<unsigned int>& m) override { m = of(o).templateMaterials; }
    bool hasCollisionLod0(IObject* o) override { return of(o).lod0; }
    bool probeMesh(IObject* o, const Vec3& origin, const Vec3& ray, Vec3& hit, unsigned int& material) override {
        FakeObject& f = of(o);
        ++f.probes;
        for (const auto& s : f.surfaces)
            if (s.first < origin.y && s.first >= origin.y + ray.y) {
                hit = Vec3(origin.x, s.first, origin.z);
                material = s.second;
                return true;
            }
        return false;
    }
    void clearCollisionResponseFlag(IObject* o) override { of(o).flagCleared = true; }

    std::vector<FakeObject> objects;
    int updates = 0;

private:
    static FakeObject& of(IObject* o) { return *reinterpret_cast<FakeObject*>(o); }
};

constexpr unsigned int Water = 7, Stone = 2;

TEST(WaterCompilation, WithoutWaterEveryLevelIsTheSeaLevel) {
    Owned h(makeHeightmap(17, 8, Vec3(1, 0.1f, 1)));
    std::vector<IObject*> used;
    h->compileWaterMeshesIntoHeightmap(used);
    EXPECT_EQ(h->getWaterLevelGrid().size(), 64u);
    EXPECT_TRUE(std::all_of(h->getWaterLevelGrid().begin(), h->getWaterLevelGrid().end(),
                            [](float v) { return v == -10000.0f; }));
    for (int level = 0; level < 3; ++level)
        for (std::uint8_t node : *h->getWaterQuadTreeLevel(level)) EXPECT_EQ(node, 0);
    EXPECT_EQ(h->getWaterQuadTreeLevel(3), nullptr) << "the water tree has one level less";
    EXPECT_TRUE(used.empty());
}

TEST(WaterCompilation, ProbesFindWaterSurfacesAndRaiseTheNeighbours) {
    FakeMaterials materials({0, Stone}, {Water});
    FakeProbe probe;
    // A pond over the blocks whose middles lie in x, z in [-3, 1]; a roof of stone above
    // part of it; a stone slab that is never water; a pond without level of detail 0.
    probe.objects.push_back({-3, -3, 1, 1, {{9.0f, Stone}, {5.0f, Water}}, {Stone, Water}});
    probe.objects.push_back({-7, -7, -5, -5, {{4.0f, Stone}}, {Stone}});
    FakeObject noLod{5, 5, 7, 7, {{6.0f, Water}}, {Water}};
    noLod.lod0 = false;
    probe.objects.push_back(noLod);
    FakeObject endless{5, -7, 7, -5, {}, {Water}}; // a stack of 200 stone faces
    for (int i = 0; i < 200; ++i) endless.surfaces.push_back({60.0f - 0.25f * i, Stone});
    probe.objects.push_back(endless);

    Owned h(makeHeightmap(17, 8, Vec3(1, 0.1f, 1)));
    h->setSeaWaterLevel(-1.0f);
    std::vector<IObject*> used;
    h->compileWaterMeshesIntoHeightmap(used);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], reinterpret_cast<IObject*>(&probe.objects[0]));
    EXPECT_EQ(probe.objects[1].probes, 0) << "a template without a water material is skipped";
    EXPECT_EQ(probe.objects[2].probes, 0) << "no level of detail 0: skipped";
    EXPECT_EQ(probe.objects[3].probes, 100 * 4) << "at most 100 probes per object in each of its 4 blocks";

    EXPECT_EQ(h->getWaterLevelInLocalCoords(-2.5f, -2.5f), 5.0f); // block middles (-3,-3) ... (1,1)
    EXPECT_EQ(h->getWaterLevelInLocalCoords(0.5f, 0.5f), 5.0f);
    EXPECT_EQ(h->getWaterLevelInLocalCoords(2.5f, 0.5f), 5.0f) << "a neighbour is raised";
    EXPECT_EQ(h->getWaterLevelInLocalCoords(6.5f, 6.5f), -1.0f) << "far blocks keep the sea level";
    // The water tree bounds the levels: 5 / 0.1 = 50 raw units, rounded up to 1.
    EXPECT_EQ((*h->getWaterQuadTreeLevel(0))[0], 1);

    // Rays with water: the surface wins over the ground below it.
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(-1.2f, 20, -1.3f), Vec3(0.3f, -5, -1.1f), hit, distance, normal,
                                             material, true));
    EXPECT_NEAR(hit.y, 5.0f, 1e-4f);
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    EXPECT_EQ(material, 1);
    ASSERT_TRUE(h->intersectRayInLocalCoords(Vec3(-1.2f, 20, -1.3f), Vec3(0.3f, -5, -1.1f), hit, distance, normal,
                                             material, false));
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f) << "without water the ground";
}

TEST(WaterCompilation, TheClusterCompilesWhenTheResourcesAreLoaded) {
    std::vector<ClassRegInfo> classes;
    appendTerrainClasses(classes);
    kzrtest::ScopedClassRegistry registry(classes);
    EventCapture events;
    FakeMaterials materials({0}, {Water});
    FakeProbe probe;
    probe.objects.push_back({-20, -20, 20, 20, {{3.0f, Water}}, {Water}});

    auto* c = new HeightmapClusterEditable();
    c->setClusterSize(1);
    c->setHeightmapSize(16);
    c->addHeightmap("Heightmap", 0, 0);
    auto* h = dynamic_cast<HeightmapEditable*>(c->getPrimaryHeightmap());
    h->setSize(17, 17);
    h->setBitResolution(8);
    h->setScale(Vec3(1, 0.1f, 1));
    h->createHeightData(1);
    events.manager().postEvent(EC_Core, 3, nullptr, 0.0f); // another core event: ignored
    EXPECT_EQ(probe.updates, 0);
    events.manager().postEvent(EC_Core, 7, nullptr, 0.0f);
    EXPECT_EQ(probe.updates, 1);
    EXPECT_TRUE(probe.objects[0].flagCleared) << "water objects leave the collision response";
    EXPECT_EQ(c->getWaterLevelInWorldCoords(2, 2), 3.0f);

    // A vertical ray from above the water to below the ground meets the surface.
    Vec3 hit, normal;
    float distance = 0;
    unsigned char material = 0;
    ASSERT_TRUE(c->HeightmapCluster::intersectRayInWorldCoords(Vec3(1, 10, 1), Vec3(1, -10, 1), hit, distance, normal,
                                                               material, true));
    EXPECT_EQ(hit, Vec3(1, 3, 1));
    EXPECT_EQ(material, 1);
    EXPECT_EQ(distance, -13.0f);
    c->release();
}

} // namespace
