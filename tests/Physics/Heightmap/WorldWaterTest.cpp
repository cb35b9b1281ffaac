// Water compilation over the real object manager: objects found in its grid, their
// template's material map, their collision mesh probed.
#include <cmath>

#include "Physics/Debug/CollisionDebugTools.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "Scene/Object/FakeCollisionMesh.h"
#include "Scene/Object/SceneFixture.h"
#include "Scene/Object/WorldServices.h"
#include "TerrainTestSupport.h"

namespace {

using namespace scenetest;

class LoadedLevel : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
};

class WorldWaterTest : public SceneFixture {
protected:
    WorldWaterTest() {
        useObjectCache(false);
        gameLogicState = &logic;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }
    ~WorldWaterTest() override {
        manager->deleteAllRegisteredObjects();
        gameLogicState = nullptr;
    }
    TestObject* withMesh(TestTemplate* t, const Vec3& p, float hitRadius) {
        TestObject* o = create(t);
        o->setAbsolutePosition(p);
        o->updateFlags(OFCollision, 0);
        auto* mesh = new FakeCollisionMesh(hitRadius);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        return o;
    }
    LoadedLevel logic;
};

TEST_F(WorldWaterTest, PondsInTheGridBecomeWaterLevelsAndLeaveTheCollisionResponse) {
    terraintest::FakeMaterials materials({0, 2}, {3});
    TestTemplate* pondTemplate = makeTemplate("pond");
    pondTemplate->materials = {{"water", 3}, {"rock", 2}};
    TestObject* pond = withMesh(pondTemplate, Vec3(0, 5, 0), 3.0f);
    TestObject* rock = withMesh(makeTemplate("rock"), Vec3(6, 9, 6), 3.0f); // no water in its template

    auto* h = new HeightmapEditable();
    h->setSize(17, 17);
    h->setBitResolution(8);
    h->setScale(Vec3(1, 0.1f, 1));
    h->createHeightData(1);
    manager->updateObjectsInGrid(); // the cluster does this before its heightmaps compile
    std::vector<IObject*> used;
    h->compileWaterMeshesIntoHeightmap(used);
    ASSERT_EQ(used, std::vector<IObject*>{pond});
    EXPECT_EQ(h->getWaterLevelInLocalCoords(0.5f, 0.5f), 5.0f);
    EXPECT_EQ(h->getWaterLevelInLocalCoords(-1.5f, -1.5f), 5.0f);
    EXPECT_EQ(h->getWaterLevelInLocalCoords(7.5f, 7.5f), -10000.0f);
    EXPECT_EQ(h->getWaterLevelInLocalCoords(6.5f, 6.5f), -10000.0f) << "the rock is not water";
    EXPECT_TRUE(pond->hasFlags(OFCollision)) << "the heightmap alone leaves the flags";

    // The cluster's compilation takes the pond out of the collision response.
    HeightmapClusterEditable cluster;
    cluster.setClusterSize(1);
    cluster.setHeightmapSize(16);
    kzrtest::ScopedClassRegistry terrain(terraintest::terrainClasses());
    ASSERT_TRUE(cluster.addHeightmap("Heightmap", 0, 0));
    IHeightmap* p = cluster.getPrimaryHeightmap();
    p->setSize(17, 17);
    p->setBitResolution(8);
    p->setScale(Vec3(1, 0.1f, 1));
    p->createEmpty("flat");
    cluster.compileWaterMeshesIntoHeightmap();
    EXPECT_FALSE(pond->hasFlags(OFCollision));
    EXPECT_TRUE(rock->hasFlags(OFCollision));
    EXPECT_EQ(cluster.getWaterLevelInWorldCoords(1, 1), 5.0f);
    h->release();
}

} // namespace

namespace {

// The debug focus tool's turn on a world object (here beside the other world fixture).
TEST_F(WorldWaterTest, FocusRotationTurnsAWorldObjectAboutItsPosition) {
    TestObject* o = create(makeTemplate("crate"));
    o->setAbsolutePosition(Vec3(5, 0, 7));
    rotateObjectAroundVector(o, Vec3(0, 1, 0), 90.0f);
    const Mat4& m = o->getAbsoluteTransformation();
    EXPECT_EQ(m.getTranslation(), Vec3(5, 0, 7));
    EXPECT_NEAR(std::fabs(m.m[0][2]), 1.0f, 1e-6f);
    rotateObjectAroundVector(o, Vec3(0, 1, 0), 1e-9f);
    EXPECT_NEAR(std::fabs(o->getAbsoluteTransformation().m[0][2]), 1.0f, 1e-6f);
}

} // namespace
