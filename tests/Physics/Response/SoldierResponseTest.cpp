// The soldier response: the shape by pose, soldiers pushing each other apart, the fly-by
// sphere, a stuck soldier's resolution and the crush rule, ground friction with its grip
// state, and the pose tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Physics/Collision/CollisionDebugFaces.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Physics/Response/SoldierResponse.h"
#include "ResponseWorld.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/WorldServices.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

// A soldier node that records the frictions given to it.
class FrictionProbeNode : public SoldierPhysicsNode {
public:
    void addFrictionAtAbsolutePosition(const Vec3& p, const Vec3& f) override {
        frictions.push_back(f);
        SoldierPhysicsNode::addFrictionAtAbsolutePosition(p, f);
    }
    std::vector<Vec3> frictions;
};

class DamageLog : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
    void giveDamage(IObject* target, float damage, IPlayer*, IObject* by, const Vec3&, const Vec3&, int type) override {
        hits.push_back({target, damage, by, type});
    }
    struct Hit {
        IObject* target;
        float damage;
        IObject* by;
        int type;
    };
    std::vector<Hit> hits;
};

class SoldierResponseTest : public ResponseWorld {
protected:
    SoldierResponseTest() {
        templates->registerTemplateClass(CID_SoldierTestTemplate, "SoldierTestObject");
        gameLogicState = &logic;
    }
    ~SoldierResponseTest() override {
        gameLogicState = nullptr;
        Vars::set("coll-soldier-collision-test-count", "8");
    }
    // A soldier standing with its feet at feetY (the pivot 1 m above the feet).
    SoldierObject* soldierAt(const std::string& name, float x, float feetY, float z) {
        TestTemplate* t = makeTemplate(name, CID_SoldierTestTemplate);
        t->classId = tcid::Soldier;
        const Mat4 at = translation(x, feetY + 1.0f, z);
        auto* o = static_cast<SoldierObject*>(create(t, &at));
        // Level 1: the five terrain probes at the feet and around; level 2 the body box.
        attachMesh(o, Vec3(-0.25f, -1.0f, -0.25f), Vec3(0.25f, 0.7f, 0.25f));
        auto* n = attachNode<FrictionProbeNode>(o);
        n->setIsAwake();
        attachResponse<SoldierResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        return o;
    }
    static SoldierResponsePhysics* responseOf(IObject* o) {
        return static_cast<SoldierResponsePhysics*>(o->responsePhysics);
    }
    DamageLog logic;
};

TEST_F(SoldierResponseTest, SphereColumnByPose) {
    SoldierObject* s = soldierAt("s", 0, 0, 0);
    struct Case {
        int pose;
        int count;
        float spacing;
        float height;
    } cases[] = {{0, 5, 0.3f, 1.7f}, {1, 3, 0.45f, 1.4f}, {2, 1, 0.0f, 0.8f}, {3, 3, 0.45f, 1.4f}, {7, 5, 0.3f, 1.7f}};
    kzrtest::LogCapture log;
    for (const Case& c : cases) {
        s->pose = c.pose;
        int count = 0;
        float spacing = -1.0f;
        EXPECT_NEAR(responseOf(s)->getSoldierHeight(&count, &spacing), c.height, 1e-6f) << c.pose;
        EXPECT_EQ(count, c.count) << c.pose;
        EXPECT_NEAR(spacing, c.spacing, 1e-6f) << c.pose;
    }
    // Centres 0.25, 0.55, 0.85, 1.15, 1.45 above the feet when standing.
    s->pose = 0;
    s->pose = 9;
    responseOf(s)->getSoldierHeight(nullptr, nullptr);
    EXPECT_EQ(log.count("Pose does not exist"), 1) << "logged once per soldier";
}

TEST_F(SoldierResponseTest, SoldiersCloseTogetherArePushedApartByTheOverlap) {
    struct Case {
        float dx, dz;
        float push;
        Vec3 dirA;
    } cases[] = {{0.3f, 0, 0.2f, Vec3(-1, 0, 0)}, {0.6f, 0, 0.0f, Vec3()}, {0, 0, 0.5f, Vec3(0, 0, -1)}};
    int i = 0;
    for (const Case& c : cases) {
        SoldierObject* a = soldierAt("a" + std::to_string(i), 10.0f * i, 0, 0);
        SoldierObject* b = soldierAt("b" + std::to_string(i), 10.0f * i + c.dx, 0, c.dz);
        ++i;
        SoldierResponsePhysics::checkSoldierVsSoldier(a, b, 1.0f / 30, 1.0f);
        const Vec3 pa = responseOf(a)->getPositionalAdjusts();
        const Vec3 pb = responseOf(b)->getPositionalAdjusts();
        EXPECT_NEAR(pa.x, c.dirA.x * c.push, 1e-5f);
        EXPECT_NEAR(pa.z, c.dirA.z * c.push, 1e-5f);
        EXPECT_NEAR(pb.x, -c.dirA.x * c.push, 1e-5f);
        EXPECT_NEAR(pb.z, -c.dirA.z * c.push, 1e-5f);
        EXPECT_EQ(responseOf(a)->getImpulse(), Vec3()) << "no impulse from a zero speed";
    }
    // Feet exactly at the other's head level still overlap.
    SoldierObject* low = soldierAt("low", 50, 0, 0);
    SoldierObject* high = soldierAt("high", 50.3f, 1.7f, 0);
    SoldierResponsePhysics::checkSoldierVsSoldier(low, high, 1.0f / 30, 1.0f);
    EXPECT_NE(responseOf(low)->getPositionalAdjusts().x, 0.0f);
}

TEST_F(SoldierResponseTest, EachSoldierTestStartsWithEmptyDebugFaceLists) {
    soldierAt("debug_faces", 0, 0, 0);
    testedFaces.assign(3, Vec3(1, 2, 3));
    intersectFaces.assign(3, Vec3(1, 2, 3));
    pass();
    EXPECT_TRUE(testedFaces.empty());
    EXPECT_TRUE(intersectFaces.empty());
}

TEST(SoldierFlyBy, OnlyEnteringTheSphereCounts) {
    Vec3 entry, dir;
    EXPECT_FALSE(checkRayEntersSphere(&entry, &dir, Vec3(1, 0, 0), Vec3(5, 0, 0), Vec3(), 2.0f)) << "starts inside";
    ASSERT_TRUE(checkRayEntersSphere(&entry, &dir, Vec3(-5, 0, 0), Vec3(5, 0, 0), Vec3(), 2.0f));
    EXPECT_NEAR(entry.x, -2.0f, 1e-5f);
    EXPECT_NEAR(dir.x, -1.0f, 1e-6f);
    EXPECT_FALSE(checkRayEntersSphere(nullptr, nullptr, Vec3(-5, 0, 0), Vec3(-3, 0, 0), Vec3(), 2.0f)) << "stops short";
    EXPECT_FALSE(checkRayEntersSphere(nullptr, nullptr, Vec3(-5, 3, 0), Vec3(5, 3, 0), Vec3(), 2.0f)) << "passes by";
    EXPECT_FALSE(checkRayEntersSphere(nullptr, nullptr, Vec3(-5, 0, 0), Vec3(-5, 0, 0), Vec3(), 2.0f)) << "no motion";
}

TEST_F(SoldierResponseTest, HeavyBodyMovingFasterThanTheThresholdCrushes) {
    for (float speedSq : {3.0f, 3.01f}) {
        logic.hits.clear();
        const float x = speedSq > 3.0f ? 20.0f : 0.0f;
        const std::string tag = std::to_string(int(x));
        SoldierObject* s = soldierAt("crushed" + tag, x, 0, 0);
        // A heavy moving block whose side reaches 0.1 into the soldier's column.
        RecordingObject* truck = make("truck" + tag, Vec3(x + 2.6f, 1.0f, 0));
        attachMesh(truck, Vec3(-2.5f, -2, -5), Vec3(2.5f, 2, 5));
        auto* truckNode = attachNode<PointPhysicsNode>(truck);
        truckNode->setIsAwake();
        truckNode->setSleepiness(1000);
        truckNode->setMass(5000.0f);
        truckNode->setPositionalSpeed(Vec3(0, 0, std::sqrt(speedSq)));
        attachResponse<StaticResponsePhysics>(truck);
        truck->updateFlags(OFCollision | OFMobile, 0);
        truck->setAbsolutePosition(Vec3(x + 2.55f, 1.0f, 0));
        manager->updateObjectsInGrid();
        responseOf(s)->checkIfCrushedByVehicle();
        if (speedSq > 3.0f) {
            ASSERT_EQ(logic.hits.size(), 1u);
            EXPECT_EQ(logic.hits[0].target, s);
            EXPECT_EQ(logic.hits[0].damage, 1000.0f);
            EXPECT_EQ(logic.hits[0].type, 78);
            EXPECT_EQ(logic.hits[0].by, truck);
        } else {
            EXPECT_TRUE(logic.hits.empty()) << "exactly the threshold does not crush";
        }
    }
}

TEST_F(SoldierResponseTest, SoldierThatCannotBeFreedReturnsToItsLastPlacement) {
    // Two soldiers on one spot: pushed apart to exactly touching, they keep touching (a
    // contact of depth 0) through every iteration.
    SoldierObject* s = soldierAt("stuck", 0, 0, 0);
    soldierAt("other", 0, 0, 0);
    manager->updateObjectsInGrid();
    IPhysicsNode* node = s->physicsNode;
    node->setPrevTransformation(translation(0, 1.0f, -0.5f));
    node->setPositionalSpeed(Vec3(1, 2, 3));
    responseOf(s)->solveImpulse(node);
    EXPECT_NEAR(s->getAbsolutePosition().z, -0.5f, 1e-5f) << "back at the previous placement";
    EXPECT_EQ(node->getPositionalSpeed(), Vec3());
    EXPECT_TRUE(responseOf(s)->getOnGround());
    EXPECT_EQ(responseOf(s)->getGroundNormal(), Vec3(0, 1, 0));
    EXPECT_EQ(responseOf(s)->getContactCount(), 1);
    EXPECT_TRUE(logic.hits.empty()) << "nothing heavy near";
    // The next tick's sweep starts from where this resolution left the soldier.
    EXPECT_NEAR(node->getPrevTransformation().getTranslation().z, -0.5f, 1e-5f);
}

TEST_F(SoldierResponseTest, IterationCountSettingIsBoundedAndZeroAppliesAtOnce) {
    SoldierObject* s = soldierAt("s", 0, 0, 0);
    IPhysicsNode* node = s->physicsNode;
    for (const char* count : {"0", "-3", "1000000"}) {
        Vars::set("coll-soldier-collision-test-count", count);
        s->setAbsolutePosition(Vec3(0, 1, 0));
        node->setPositionalSpeed(Vec3());
        responseOf(s)->internalImpulseOn(Vec3(0, -2, 0), Vec3(0, 1, 0), -0.1f, 0, 0, false);
        responseOf(s)->solveImpulse(node);
        EXPECT_NEAR(s->getAbsolutePosition().y, 1.1f, 1e-5f) << count;
    }
}

TEST_F(SoldierResponseTest, GroundFrictionGripsUpToItsLimitAndSlidesBeyond) {
    flatTerrain(0.0f);
    SoldierObject* s = soldierAt("walker", 0, -0.01f, 0);
    auto* node = static_cast<FrictionProbeNode*>(s->physicsNode);
    SoldierResponsePhysics* r = responseOf(s);
    struct Step {
        float walk;
        float applied;
        bool grips;
    } steps[] = {{1.0f, 1.0f, true}, {2.3f, 2.3f, true}, {3.0f, 1.5712f, false}, {1.5f, 1.5f, true}};
    for (const Step& step : steps) {
        r->reset();
        r->checkVsTerrain(1.0f / 30);
        ASSERT_TRUE(r->getOnGround());
        r->setSurfacePositionalSpeed(Vec3(step.walk, 0, 0));
        node->frictions.clear();
        r->addFriction(node);
        ASSERT_EQ(node->frictions.size(), 1u);
        EXPECT_NEAR(node->frictions[0].x / 30.0f, step.applied, 1e-3f) << step.walk;
        EXPECT_EQ((r->getGripState() & 0x40) != 0, step.grips) << step.walk;
    }
    // No contact gathered since the last friction: none again, though the on-ground flag
    // stays until the next clear.
    node->frictions.clear();
    r->addFriction(node);
    EXPECT_TRUE(node->frictions.empty());
    EXPECT_TRUE(r->getOnGround());
    // In the air: no friction and the grip state becomes 1.
    r->reset();
    node->frictions.clear();
    r->addFriction(node);
    EXPECT_TRUE(node->frictions.empty());
    EXPECT_EQ(r->getGripState(), 1);
}

TEST_F(SoldierResponseTest, PoseChangesBySwimmingLyingAndRoomAbove) {
    SoldierObject* s = soldierAt("s", 0, 0, 0);
    RecordingObject* roof = wall("roof", Vec3(0, 2.4f, 0), Vec3(-2, -0.2f, -2), Vec3(2, 0.2f, 2));
    SoldierResponsePhysics* r = responseOf(s);
    s->pose = 3;
    s->requested = 0;
    EXPECT_FALSE(r->poseChangeTest(s, roof, 1.0f / 30)) << "swimmers keep their pose";
    s->pose = 0;
    s->requested = 2;
    EXPECT_TRUE(r->poseChangeTest(s, roof, 1.0f / 30));
    s->requested = 1;
    EXPECT_TRUE(r->poseChangeTest(s, roof, 1.0f / 30)) << "crouching from standing";
    s->pose = 1;
    s->requested = 0;
    EXPECT_TRUE(r->poseChangeTest(s, roof, 1.0f / 30)) << "the roof is above the standing head";
    roof->setAbsolutePosition(Vec3(0, 1.5f, 0));
    EXPECT_FALSE(r->poseChangeTest(s, roof, 1.0f / 30)) << "no room to stand up";
    s->requested = 6;
    kzrtest::LogCapture log;
    EXPECT_FALSE(r->poseChangeTest(s, roof, 1.0f / 30));
    EXPECT_TRUE(log.contains("Requested pose does not exist"));
}

TEST_F(SoldierResponseTest, WorldPassChangesPoseWithNothingAround) {
    SoldierObject* s = soldierAt("s", 0, 0, 0);
    s->pose = 1;
    s->requested = 0;
    pass();
    EXPECT_EQ(s->pose, 0);
    // A block overhead refuses standing up; the pose stays requested.
    s->pose = 1;
    wall("roof", Vec3(0, 1.5f, 0), Vec3(-2, -0.2f, -2), Vec3(2, 0.2f, 2));
    pass();
    EXPECT_EQ(s->pose, 1);
}

// Walking straight across steep sawtooth ridges (0.4 m rise per metre, both faces), stepped
// as the world scene steps it (nothing clears the contact state between ticks), the body
// keeps near its walking speed and on the ground: passing a crest in the air it gets no
// ground friction, which would push it towards its walking speed again every tick.
TEST_F(SoldierResponseTest, WalkingAcrossSteepRidgesKeepsItsWalkingSpeed) {
    cluster = new HeightmapClusterEditable();
    cluster->setClusterSize(1);
    cluster->setHeightmapSize(64);
    cluster->addHeightmap("Heightmap", 0, 0);
    auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
    ASSERT_NE(h, nullptr);
    h->setSize(65, 65);
    h->setBitResolution(16);
    h->setScale(Vec3(1, 0.01f, 1));
    // Ridges across z every 8 m, from 10 up to 11.6 and down again; the walkers start on
    // crests (z = -20 and 20).
    std::vector<std::uint16_t> samples(65 * 65);
    for (int j = 0; j < 65; ++j)
        for (int i = 0; i < 65; ++i)
            samples[static_cast<std::size_t>(j * 65 + i)] =
                static_cast<std::uint16_t>(1000 + ((j % 8) < 4 ? (j % 8) * 40 : (8 - j % 8) * 40));
    h->setHeightData(samples.data(), samples.size() * 2);
    heightmapCluster = cluster;

    float x = -10.0f;
    for (const float walk : {2.0f, 3.0f, -2.0f}) {
        SoldierObject* s = soldierAt("ridge-walker" + std::to_string(walk), x, 11.6f, walk > 0 ? -20.0f : 20.0f);
        x += 10.0f;
        IPhysicsNode* node = s->physicsNode;
        node->setMass(80.0f);
        nodes->addPhysicsNode(node);
        float fastest = 0.0f, highest = -1e9f;
        for (int t = 0; t < 150; ++t) {
            s->responsePhysics->setSurfacePositionalSpeed(Vec3(0, 0, walk));
            nodes->update(1.0f / 30, 0, nullptr);
            pass();
            nodes->postFrameUpdate();
            const Vec3 p = s->getAbsolutePosition();
            Vec3 n;
            unsigned char m = 0;
            const float ground = cluster->getHeightAndNormalInWorldCoords(p.x, p.z, n, m);
            highest = std::max(highest, p.y - 1.0f - ground);
            fastest = std::max(fastest, node->getPositionalSpeed().length());
        }
        EXPECT_LT(fastest, std::fabs(walk) * 2.0f) << "walking at " << walk;
        EXPECT_LT(highest, 0.5f) << "walking at " << walk << ": feet above the ground";
    }
}

// The soldier's own update clears its contact state every tick; a walker that does so must not
// stick on a sharp crest or in a valley, where it rests on its outer terrain probes with the
// first probe just clear of the ground. Both with the box corners as probes and with the foot
// centre first and four probes around it.
TEST_F(SoldierResponseTest, WalkingOverSteepRidgesWithAClearEveryTickDoesNotStick) {
    // Ridges across z every 8 m, 0.4 rise per metre; the walkers start on crests.
    const int rows = 65;
    cluster = new HeightmapClusterEditable();
    cluster->setClusterSize(1);
    cluster->setHeightmapSize(rows - 1);
    cluster->addHeightmap("Heightmap", 0, 0);
    auto* h = dynamic_cast<HeightmapEditable*>(cluster->getActiveHeightmap());
    ASSERT_NE(h, nullptr);
    h->setSize(rows, rows);
    h->setBitResolution(16);
    h->setScale(Vec3(1, 0.01f, 1));
    std::vector<std::uint16_t> samples(rows * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < rows; ++i)
            samples[static_cast<std::size_t>(j * rows + i)] =
                static_cast<std::uint16_t>(1000 + ((j % 8) < 4 ? (j % 8) * 40 : (8 - j % 8) * 40));
    h->setHeightData(samples.data(), samples.size() * 2);
    heightmapCluster = cluster;

    std::ostringstream mesh;
    mesh << "collisionmesh 0 8\ntemplate\n  geometry\n";
    const float lo[3] = {-0.25f, -1.0f, -0.25f}, hi[3] = {0.25f, 0.7f, 0.25f};
    const int faces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 6, 5}, {5, 6, 7}, {0, 4, 1}, {1, 4, 5},
                              {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 5, 3}, {3, 5, 7}};
    for (int l = 0; l < 3; ++l) {
        const int first = l == 1 ? 5 : 0;
        mesh << "    lod\n";
        if (l == 1)
            mesh << "      v 0 -1 0\n      v 0.25 -1 0.25\n      v -0.25 -1 0.25\n      v 0.25 -1 -0.25\n"
                    "      v -0.25 -1 -0.25\n";
        for (int i = 0; i < 8; ++i)
            mesh << "      v " << (i & 1 ? hi[0] : lo[0]) << " " << (i & 2 ? hi[1] : lo[1]) << " "
                 << (i & 4 ? hi[2] : lo[2]) << "\n";
        for (const auto& f : faces)
            mesh << "      f " << f[0] + first << " " << f[1] + first << " " << f[2] + first << "\n";
    }

    for (const bool centreProbe : {false, true}) {
        float x = centreProbe ? -15.0f : -10.0f;
        for (const float walk : {2.0f, 3.0f, -2.0f}) {
            SoldierObject* s = soldierAt("walker" + std::to_string(centreProbe) + std::to_string(walk), x, 11.6f,
                                         walk > 0 ? -20.0f : 20.0f);
            if (centreProbe) {
                kzrtest::TemplateRef meshTemplate;
                ASSERT_TRUE(kzrtest::loadFirst(kzrtest::meshBytes(mesh.str()), *meshTemplate));
                auto* cm = new CollisionMesh(meshTemplate.t);
                s->setComponent(IID_ICollisionMesh, cm);
                cm->release();
            }
            x += 10.0f;
            IPhysicsNode* node = s->physicsNode;
            node->setMass(80.0f);
            nodes->addPhysicsNode(node);
            const float startZ = s->getAbsolutePosition().z;
            float fastest = 0.0f;
            for (int t = 0; t < 300; ++t) {
                s->responsePhysics->setSurfacePositionalSpeed(Vec3(0, 0, walk));
                nodes->update(1.0f / 30, 0, nullptr);
                pass();
                nodes->postFrameUpdate();
                s->responsePhysics->reset();
                fastest = std::max(fastest, node->getPositionalSpeed().length());
            }
            const float travelled = (s->getAbsolutePosition().z - startZ) / walk;
            // 10 s of walking; over the ridges at least 6 s worth of flat-ground distance.
            EXPECT_LT(fastest, std::fabs(walk) * 2.0f) << "walking at " << walk;
            EXPECT_GT(travelled, 6.0f) << "walking at " << walk << (centreProbe ? ", centre probe" : ", corner probe")
                                       << ": stuck on a crest or in a valley";
        }
        }
}

} // namespace
} // namespace scenetest
