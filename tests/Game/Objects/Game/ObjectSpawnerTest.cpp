// Object spawners: first spawns, respawn delays, one-shot spawners, the spawn area, wrecks,
// blockers in the way, limits, teams from control points and resets.
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Objects/Game/SupplyDropManager.h"
#include "GameRuleFixture.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Scene/Object/FaceListMesh.h"
#include "Scene/Object/FakeTerrain.h"

namespace gamerules {
namespace {

// The spawned template's mesh: level 1 is the four corners of a 2 x 4 footprint at height
// 0, in a box from y -1 to 1.
class FootprintMesh : public scenetest::FaceListMesh {
public:
    FootprintMesh() {
        vertices = {Vec3(-1, 0, -2), Vec3(1, 0, -2), Vec3(-1, 0, 2), Vec3(1, 0, 2)};
        box.min = Vec3(-1, -1, -2);
        box.max = Vec3(1, 1, 2);
    }
    bool hasLod(int lod) override { return lod == 1; }
};

// A blocker's solid cube of the given half size around its position, with a bounding radius
// of 8 that reaches well past the cube.
class CubeMesh : public scenetest::FaceListMesh {
public:
    explicit CubeMesh(float half) : half(half) {}
    bool hasLod(int lod) override { return lod == 2; }
    bool getDistance(int, bool, const Mat4& world, const Mat4&, const Vec3& start, const Vec3& direction, Vec3&,
                     Vec3&, float&, float&, int*, CollisionFaceInfo*, bool, bool) const override {
        const Vec3 d = start + direction - world.getTranslation();
        return std::abs(d.x) <= half && std::abs(d.y) <= half && std::abs(d.z) <= half;
    }
    float getMaxBoundingRadius() const override { return 8.0f; }
    float half;
};

// Spawner meshes by name: "footprint" is known, every other name yields nothing.
int g_meshLoads = 0;
ICollisionMesh* loadTestMesh(const std::string& name) {
    ++g_meshLoads;
    return name == "footprint" ? new FootprintMesh : nullptr;
}

class Spawners : public GameRuleFixture {
protected:
    Spawners() {
        jeep = simple("jeep");
        tank = simple("tank");
        st = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "spawner");
        st->setObjectTemplate(0u, "jeep");
        st->setObjectTemplate(2u, "tank");
        savedLoader = ObjectSpawner::loadCollisionMesh;
        ObjectSpawner::loadCollisionMesh = &loadTestMesh;
        g_meshLoads = 0;
    }
    ~Spawners() override { ObjectSpawner::loadCollisionMesh = savedLoader; }
    // An unoccupied vehicle whose solid part is a cube of that half size around at.
    PcoObject* parked(const Vec3& at, float half) {
        if (!parkedTemplate) parkedTemplate = make<PcoLikeTemplate>(CID_PcoLikeTemplate, "parked");
        auto* o = dynamic_cast<PcoObject*>(place(parkedTemplate, at));
        auto* response = new StaticResponsePhysics;
        o->setComponent(IID_IResponsePhysics, response);
        response->release();
        auto* mesh = new CubeMesh(half);
        o->setComponent(IID_ICollisionMesh, mesh);
        mesh->release();
        return o;
    }
    ObjectSpawner* spawner(const Vec3& at = Vec3()) { return dynamic_cast<ObjectSpawner*>(place(st, at)); }
    // Runs the spawner for the seconds in ticks of 1/30 s; the number of spawns made.
    int run(ObjectSpawner* s, float seconds) {
        const std::size_t before = recordingGame.created.size();
        for (int i = 0; i < static_cast<int>(seconds * 30.0f + 0.5f); ++i) s->handleUpdate(1.0f / 30.0f, 0);
        return static_cast<int>(recordingGame.created.size() - before);
    }
    IObject* lastCreated() { return recordingGame.created.back().object; }
    SimpleObjectTemplate* jeep = nullptr;
    SimpleObjectTemplate* tank = nullptr;
    ObjectSpawnerTemplate* st = nullptr;
    PcoLikeTemplate* parkedTemplate = nullptr;
    ICollisionMesh* (*savedLoader)(const std::string&) = nullptr;
};

TEST_F(Spawners, FirstSpawnAndRespawnDelay) {
    st->setMinSpawnDelay(45);
    st->setMaxSpawnDelay(90);
    ObjectSpawner* s = spawner(Vec3(10, 0, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(tables.spawners.size(), 1u);
    EXPECT_EQ(run(s, 1.0f / 30.0f), 1);
    EXPECT_EQ(lastCreated()->getTemplate(), jeep);
    EXPECT_EQ(lastCreated()->getAbsolutePosition(), Vec3(10, 0, 10));
    EXPECT_EQ(recordingGame.created.back().team, 0);
    // The slot is taken: nothing more while the object lives.
    EXPECT_EQ(run(s, 100), 0);
    // Gone: the countdown of 45 s runs from the spawn, then the next one comes.
    recordingGame.destroyObject(lastCreated());
    manager->destroyObjects();
    EXPECT_EQ(run(s, 44.5f), 0);
    EXPECT_EQ(run(s, 1.0f), 1);
}

TEST_F(Spawners, DelayAtStartAndOneShotSpawners) {
    st->setSpawnDelayAtStart(true);
    st->setSpawnDelay(10);
    ObjectSpawner* waiting = spawner();
    EXPECT_EQ(run(waiting, 9.9f), 0);
    EXPECT_EQ(run(waiting, 0.2f), 1);

    st->setSpawnDelayAtStart(false);
    st->setMinSpawnDelay(-1);
    st->setMaxNrOfObjectSpawned(3);
    ObjectSpawner* once = spawner(Vec3(50, 0, 0));
    EXPECT_EQ(run(once, 1), 1);
    recordingGame.destroyObject(lastCreated());
    manager->destroyObjects();
    EXPECT_EQ(run(once, 120), 0);
    once->reset();
    EXPECT_EQ(run(once, 1), 1);
}

TEST_F(Spawners, CountdownWaitsWhileTheVehicleStandsIntactInTheArea) {
    st->setSpawnDelay(5);
    st->setMaxNrOfObjectSpawned(2);
    ObjectSpawner* s = spawner();
    EXPECT_EQ(run(s, 0.1f), 1);
    IObject* first = lastCreated();
    EXPECT_EQ(run(s, 30), 0); // second slot free, but the first vehicle still stands here
    first->setAbsolutePosition(Vec3(20, 0, 0));
    EXPECT_EQ(run(s, 5.1f), 1);

    // A wreck in the area is removed once the countdown expires.
    IObject* second = lastCreated();
    auto* armor = new StatusArmor;
    second->setComponent(IID_IArmorGLComp, armor);
    armor->status = 1;
    const std::size_t removedBefore = recordingGame.destroyed.size();
    EXPECT_EQ(run(s, 5.1f), 1);
    ASSERT_EQ(recordingGame.destroyed.size(), removedBefore + 1);
    EXPECT_EQ(recordingGame.destroyed.back(), second);
}

TEST_F(Spawners, LimitsUseButtonAndFailedCreation) {
    st->setSpawnDelay(1);
    st->setNrOfObjectToSpawn(2);
    ObjectSpawner* s = spawner();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run(s, 1.1f), 1);
        recordingGame.destroyObject(lastCreated());
        manager->destroyObjects();
    }
    EXPECT_EQ(s->getRemaining(), 0);
    EXPECT_FALSE(s->flags & OFHasUpdate);
    EXPECT_EQ(run(s, 10), 0);

    st->setNrOfObjectToSpawn(-1);
    st->setUseButtonRadius(2);
    ObjectSpawner* button = spawner(Vec3(40, 0, 0));
    EXPECT_EQ(run(button, 3), 0);
    button->requestUse();
    EXPECT_EQ(run(button, 1.0f / 30.0f), 1);

    st->setUseButtonRadius(0);
    recordingGame.failCreate = true;
    ObjectSpawner* failing = spawner(Vec3(80, 0, 0));
    const int calls = recordingGame.createCalls;
    run(failing, 0.5f);
    EXPECT_EQ(recordingGame.createCalls, calls + 1); // retried only after a second
    EXPECT_NEAR(failing->getCountdown(), 1.0f - 14.0f / 30.0f, 1e-5);
}

TEST_F(Spawners, TeamFromControlPointChangesTheNextTemplate) {
    ObjectSpawner* s = spawner();
    s->setTeam(2);
    EXPECT_EQ(run(s, 0.1f), 1);
    EXPECT_EQ(lastCreated()->getTemplate(), tank);
    EXPECT_EQ(s->getTeamOnStart(), 0u); // set during the round: the reset restores team 0
    status.status = GSPreGame;
    s->setTeam(2);
    EXPECT_EQ(s->getTeamOnStart(), 2u);
    EXPECT_EQ(s->getCountdown(), -1.0f);
    s->setTeam(1); // team 1 has no template: nothing is spawned
    s->reset();
    EXPECT_EQ(s->getTeam(), 1);
    status.status = GSPlaying;
    EXPECT_EQ(run(s, 2), 0);

    st->setTeamOnVehicle(true);
    ObjectSpawner* teamed = spawner(Vec3(30, 0, 0));
    teamed->setTeam(2);
    EXPECT_EQ(run(teamed, 0.1f), 1);
    EXPECT_EQ(recordingGame.created.back().team, 2);
}

TEST_F(Spawners, WritesItsControlPointAndTeam) {
    ObjectSpawner* s = spawner();
    s->setControlPointId(4);
    s->setTeamOnStart(2);
    kindtest::Mem out;
    ASSERT_TRUE(s->makeScript(out.s));
    const std::string text = out.text();
    EXPECT_NE(text.find("Object.setControlPointId 4\nObject.setTeam 2\n"), std::string::npos) << text;
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

TEST_F(Spawners, UnoccupiedBlockerGoesFromTheSixthAttemptOccupiedNever) {
    jeep->setCollisionMesh("footprint");
    PcoObject* blocker = parked(Vec3(0, 0, 0), 3.0f);
    ObjectSpawner* s = spawner(Vec3(0, 0, 0));
    manager->updateObjectsInGrid();
    // Five blocked attempts, one a second.
    EXPECT_EQ(run(s, 4.9f), 0);
    EXPECT_EQ(s->getBlockedAttempts(), 5);
    EXPECT_TRUE(recordingGame.destroyed.empty());
    // The sixth removes it (no soldier near); the next attempt spawns.
    EXPECT_EQ(run(s, 1.0f), 0);
    ASSERT_EQ(recordingGame.destroyed.size(), 1u);
    EXPECT_EQ(recordingGame.destroyed[0], blocker);
    manager->destroyObjects();
    manager->updateObjectsInGrid();
    EXPECT_EQ(run(s, 1.0f), 1);
    EXPECT_EQ(s->getBlockedAttempts(), 0);

    PcoObject* occupied = parked(Vec3(50, 0, 0), 3.0f);
    occupied->occupant = addPlayer(1, 1);
    ObjectSpawner* second = spawner(Vec3(50, 0, 0));
    manager->updateObjectsInGrid();
    EXPECT_EQ(run(second, 30), 0);
    EXPECT_EQ(second->getBlockedAttempts(), 0);
    EXPECT_EQ(recordingGame.destroyed.size(), 1u);
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

double g_spawnClock = 0.0;
double spawnClock() { return g_spawnClock; }

TEST_F(Spawners, TheSpawnedVehicleLearnsItsSpawnerAndIsLetGoAfterTheHold) {
    double (*saved)() = SupplyDropManager::clock;
    SupplyDropManager::clock = &spawnClock;
    g_spawnClock = 42.5;
    make<PcoLikeTemplate>(CID_PcoLikeTemplate, "held_jeep");
    st->setObjectTemplate(0u, "held_jeep");
    st->setTimeToLive(120.0f);
    st->setHoldObject(true);
    ObjectSpawner* s = spawner(Vec3(0, 0, 0));
    ASSERT_EQ(run(s, 1.0f / 30.0f), 1);
    auto* jeep = dynamic_cast<PcoObject*>(lastCreated());
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(jeep->spawnerId, static_cast<int>(s->getId()));
    EXPECT_EQ(jeep->timeToLive, 120.0f);
    EXPECT_EQ(jeep->timeSpawned, 42.5f);
    // Held at the spawn, and let go in the same update: nothing here has an engine that
    // could keep the hold until the driver starts.
    EXPECT_EQ(jeep->holdHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(s->getHoldObjectId(), -1);

    // A spawner that goes lets its last object go; without the hold switch nothing is held.
    jeep->holding = true;
    recordingGame.destroyObject(s);
    EXPECT_FALSE(jeep->holding);
    st->setHoldObject(false);
    ObjectSpawner* free = spawner(Vec3(200, 0, 0));
    ASSERT_EQ(run(free, 1.0f / 30.0f), 1);
    EXPECT_TRUE(dynamic_cast<PcoObject*>(lastCreated())->holdHistory.empty());
    SupplyDropManager::clock = saved;
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

TEST_F(Spawners, PreCacheAsksTheCacheForOneObjectOfEachTeamsTemplate) {
    st->preCache();
    ASSERT_EQ(tables.preStored.size(), 2u);
    EXPECT_EQ(tables.preStored[0], (std::array<unsigned int, 3>{jeep->getId(), 1, 0}));
    EXPECT_EQ(tables.preStored[1], (std::array<unsigned int, 3>{tank->getId(), 1, 0}));
    EXPECT_TRUE(st->getFlags() & TFObjectCreated);
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

// A mesh with a box from (-1, -1, -1) to (1, 2, 1) and a bounding radius of 1.
class BoxMesh : public scenetest::FaceListMesh {
public:
    bool getBoundingBoxMinMax(Vec3& min, Vec3& max) const override {
        min = Vec3(-1, -1, -1);
        max = Vec3(1, 2, 1);
        return true;
    }
};

TEST_F(Spawners, ASpawnedObjectIsLiftedOntoTheTerrainOnlyWhenItsBottomIsBelow) {
    scenetest::FakeTerrain terrain(5.0f);
    IHeightmapCluster* savedTerrain = heightmapCluster;
    heightmapCluster = &terrain;
    BoxMesh mesh;
    IObject* sunk = place(jeep, Vec3(0, 3, 0));
    IObject* above = place(jeep, Vec3(20, 10, 0));
    IObject* meshless = place(jeep, Vec3(40, 3, 0));
    sunk->collisionMesh = &mesh;
    above->collisionMesh = &mesh;
    EXPECT_TRUE(ObjectSpawner::snapSpawnedObject(sunk));
    EXPECT_EQ(sunk->getAbsolutePosition(), Vec3(0, 6, 0)); // bottom (-1) on the ground at 5
    EXPECT_FALSE(ObjectSpawner::snapSpawnedObject(above));
    EXPECT_EQ(above->getAbsolutePosition(), Vec3(20, 10, 0));
    EXPECT_FALSE(ObjectSpawner::snapSpawnedObject(meshless));
    EXPECT_FALSE(ObjectSpawner::snapSpawnedObject(nullptr));
    sunk->collisionMesh = above->collisionMesh = nullptr;
    heightmapCluster = savedTerrain;
}

TEST_F(Spawners, SoldiersNearTheMiddleOfANewObjectAreMovedOutToItsInnerCircle) {
    BoxMesh mesh;
    auto* soldierT = make<SimpleObjectTemplate>(990101, "soldier_like");
    IObject* vehicle = place(jeep, Vec3(0, 0, 0));
    vehicle->collisionMesh = &mesh; // radius 1: inner circle 0.3
    IObject* close = place(soldierT, Vec3(0.1f, 0, 0));
    IObject* outside = place(soldierT, Vec3(0, 0, 0.6f));
    for (IObject* s : {close, outside}) s->updateFlags(OFCollision, 0);
    manager->updateObjectsInGrid();
    ObjectSpawner::moveIntersectingSoldiers(vehicle);
    EXPECT_NEAR(close->getAbsolutePosition().x, 0.3f, 1e-5f);
    EXPECT_EQ(close->getAbsolutePosition().z, 0.0f);
    EXPECT_EQ(outside->getAbsolutePosition(), Vec3(0, 0, 0.6f));
    vehicle->collisionMesh = nullptr;
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

TEST_F(Spawners, BlockersAreTheVehiclesThatTheTemplatesMeshReachesInto) {
    jeep->setCollisionMesh("footprint");
    // Beside the footprint: its radius covers the spawn point, its cube (z 4.5 .. 5.5) does not.
    PcoObject* beside = parked(Vec3(0, 0, 5), 0.5f);
    ASSERT_GT(beside->getPhysicBoundingRadius(), 5.0f);
    ObjectSpawner* free = spawner(Vec3(0, 0, 0));
    manager->updateObjectsInGrid();
    EXPECT_EQ(run(free, 0.1f), 1);
    EXPECT_EQ(free->getBlockedAttempts(), 0);

    // A front corner of the footprint (51, 0, 2) lies in this cube: it blocks.
    parked(Vec3(50.5f, 0, 2.5f), 1.0f);
    ObjectSpawner* blocked = spawner(Vec3(50, 0, 0));
    manager->updateObjectsInGrid();
    EXPECT_EQ(run(blocked, 2.9f), 0);
    EXPECT_EQ(blocked->getBlockedAttempts(), 3);
    // One mesh per spawner and team, loaded once.
    EXPECT_EQ(g_meshLoads, 2);
}

TEST_F(Spawners, ThePlacementIsTestedWhereTheSnappedObjectWouldStand) {
    scenetest::FakeTerrain terrain(5.0f);
    IHeightmapCluster* savedTerrain = heightmapCluster;
    heightmapCluster = &terrain;
    jeep->setCollisionMesh("footprint");
    // The spawner stands below the ground; the object would be lifted to 6 (bottom -1 on 5).
    ObjectSpawner* s = spawner(Vec3(0, 3, 0));
    Vec3 snapped;
    ASSERT_TRUE(s->getSnappedPosition(snapped));
    EXPECT_EQ(snapped, Vec3(0, 6, 0));
    // A vehicle at a corner of the lifted place blocks, though it is clear of the unlifted one.
    parked(Vec3(1, 6, 2), 0.5f);
    manager->updateObjectsInGrid();
    EXPECT_EQ(run(s, 0.1f), 0);
    EXPECT_EQ(s->getBlockedAttempts(), 1);
    // High above the ground no lift is needed.
    ObjectSpawner* high = spawner(Vec3(100, 20, 0));
    EXPECT_FALSE(high->getSnappedPosition(snapped));
    heightmapCluster = savedTerrain;
}

TEST_F(Spawners, WithoutAMeshTheObjectIsSpawnedUncheckedAndTheLoadIsNotRetried) {
    // Team 0's template names a mesh that does not exist; team 2's names none.
    jeep->setCollisionMesh("missing");
    parked(Vec3(0, 0, 0), 3.0f);
    parked(Vec3(50, 0, 0), 3.0f);
    manager->updateObjectsInGrid();
    st->setSpawnDelay(1);
    ObjectSpawner* s = spawner(Vec3(0, 0, 0));
    Vec3 snapped;
    EXPECT_FALSE(s->getSnappedPosition(snapped));
    EXPECT_EQ(run(s, 0.1f), 1);
    recordingGame.destroyObject(lastCreated());
    manager->destroyObjects();
    EXPECT_EQ(run(s, 1.1f), 1);
    EXPECT_EQ(s->getBlockedAttempts(), 0);
    EXPECT_EQ(g_meshLoads, 1);
    ObjectSpawner* tanks = spawner(Vec3(50, 0, 0));
    tanks->setTeam(2);
    EXPECT_EQ(run(tanks, 0.1f), 1);
    EXPECT_EQ(lastCreated()->getTemplate(), tank);
    EXPECT_EQ(g_meshLoads, 2);
}

} // namespace
} // namespace gamerules
