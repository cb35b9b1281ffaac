// Spawn points: registration in their static group, the rules of use, the placement of the
// player (at the point, or scattered onto a free place found by line tests) and its facing.
#include <cmath>
#include <functional>

#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "Game/GameLogic/SpawnSystem/SpawnPoint.h"
#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectPredicators.h"

namespace gamelogictest {
namespace {

// An object manager whose line tests hit what the test says: `wall` for a horizontal
// segment, `floorY` (when set) for a downward one that reaches it.
class LineTestManager : public ObjectManager {
public:
    bool intersectLine(IObject*& hitObject, Vec3& hit, Vec3&, int&, const Vec3& start, const Vec3& delta,
                       ObjectPredicator*, bool, bool, bool, bool) override {
        hitObject = nullptr;
        ++lineTests;
        lodDuringTests = lod;
        if (delta.y == 0.0f) {
            if (!wall || !wall(start, delta)) return false;
            hit = start;
            return true;
        }
        if (!hasFloor || start.y + delta.y > floorY || start.y < floorY) return false;
        hit = Vec3(start.x, floorY, start.z);
        return true;
    }
    void setOverrideLineTestLod(int l) override {
        lod = l;
        ObjectManager::setOverrideLineTestLod(l);
    }

    std::function<bool(const Vec3&, const Vec3&)> wall;
    bool hasFloor = false;
    float floorY = 0.0f;
    int lod = -1, lodDuringTests = -1, lineTests = 0;
};

class SpawnPoints : public GameLogicFixture {
protected:
    SpawnPoints() {
        manager->release();
        lines = new LineTestManager;
        manager = lines;
        objectManager = lines;
        lines->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
        tmpl->setName("spawnpoint_cp1");
        tmpl->setControlPointId(1);
    }
    ~SpawnPoints() override { tmpl->release(); }

    SpawnPoint* place(const Vec3& at, float yaw = 0.0f) {
        Mat4 m;
        setRotationZXY(m, 0.0f, 0.0f, -yaw);
        m.setTranslation(at);
        return static_cast<SpawnPoint*>(manager->createObject(tmpl, 0, &m));
    }
    static float horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    LineTestManager* lines = nullptr;
    SpawnPointTemplate* tmpl = new SpawnPointTemplate();
};

TEST_F(SpawnPoints, ALevelPointJoinsItsControlPointsGroupAndLeavesItOnDestroy) {
    SpawnPoint* point = place(Vec3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(getSpawnPoint(point), static_cast<ISpawnPoint*>(point));
    const int group = spawns->getMappedSpawnGroupId(1, 0);
    EXPECT_EQ(point->getSpawnGroupId(), group);
    ISpawnGroup* g = spawns->getSpawnGroup(group);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getSpawnPoints().size(), 1u);
    EXPECT_EQ(g->getControlPointId(), 1u);
    EXPECT_FALSE(point->isOccupied(0.0f));
    point->destroy(true);
    EXPECT_TRUE(g->getSpawnPoints().empty());
    EXPECT_TRUE(spawns->getAllSpawnPoints().empty());
}

TEST_F(SpawnPoints, APlainPointPlacesAtItsOffsetAndFacesItsOwnWay) {
    tmpl->setSpawnPositionOffset(Vec3(0.0f, 1.5f, 0.0f));
    SpawnPoint* point = place(Vec3(10.0f, 30.0f, -5.0f), 90.0f);
    lines->wall = [](const Vec3&, const Vec3&) { return true; }; // no test is made
    Vec3 at;
    ASSERT_TRUE(point->getSpawnPosition(at, false));
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.y, 31.5f);
    EXPECT_FLOAT_EQ(at.z, -5.0f);
    EXPECT_EQ(lines->lineTests, 0);
    EXPECT_NEAR(point->getSpawnRotation().x, 90.0f, 1e-3f);
}

TEST_F(SpawnPoints, AScatteringPointOnOpenGroundPlacesAroundItFacingIt) {
    tmpl->setScatterSpawnPositions(true);
    SpawnPoint* point = place(Vec3(0.0f, 0.0f, 0.0f), 30.0f);
    const Vec3 base(0.0f, 1.02f, 0.0f);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Vec3 at;
        ASSERT_TRUE(point->getSpawnPosition(at, false));
        const float d = horizontal(at, base);
        EXPECT_GE(d, 3.0f - 1e-3f);
        EXPECT_LE(d, 9.0f + 1e-3f);
        EXPECT_NEAR(at.y, 1.01f, 1e-5f); // terrain 0 plus the offset
        EXPECT_EQ(lines->lodDuringTests, 2);
        EXPECT_EQ(lines->lod, -1);
        // The facing points from the place back to the point.
        const float yaw = point->getSpawnRotation().x * 3.14159265f / 180.0f;
        EXPECT_NEAR(std::sin(yaw), (base.x - at.x) / d, 1e-3f);
        EXPECT_NEAR(std::cos(yaw), (base.z - at.z) / d, 1e-3f);
    }
}

TEST_F(SpawnPoints, WallsShortenTheScatterOrLeaveNoPlace) {
    tmpl->setScatterSpawnPositions(true);
    SpawnPoint* point = place(Vec3(0.0f, 0.0f, 0.0f));
    // A wall 4.6 m out all around: the full distance is refused beyond it, half of it fits.
    lines->wall = [](const Vec3&, const Vec3& delta) { return delta.length() > 4.6f; };
    for (int i = 0; i < 20; ++i) {
        Vec3 at;
        ASSERT_TRUE(point->getSpawnPosition(at, false));
        EXPECT_GE(horizontal(at, Vec3()), 1.5f - 1e-3f);
        EXPECT_LE(horizontal(at, Vec3()), 4.6f);
    }
    // Walls right at the point: five directions tried, no place; the position is the base.
    lines->wall = [](const Vec3&, const Vec3&) { return true; };
    const Vec3 last = point->getLastSpawnPosition();
    lines->lineTests = 0;
    Vec3 at;
    EXPECT_FALSE(point->getSpawnPosition(at, false));
    EXPECT_EQ(lines->lineTests, 10); // two wall tests a direction
    EXPECT_FLOAT_EQ(at.y, 1.02f);
    EXPECT_FLOAT_EQ(point->getLastSpawnPosition().x, last.x);
    EXPECT_EQ(lines->lod, -1);
}

TEST_F(SpawnPoints, APlaceHighAboveTheTerrainNeedsAFloorWithinFourMetres) {
    tmpl->setScatterSpawnPositions(true);
    SpawnPoint* point = place(Vec3(0.0f, 10.0f, 0.0f)); // a roof 10 m up, terrain at 0
    Vec3 at;
    EXPECT_FALSE(point->getSpawnPosition(at, false));
    lines->hasFloor = true;
    lines->floorY = 9.0f;
    ASSERT_TRUE(point->getSpawnPosition(at, false));
    EXPECT_NEAR(at.y, 10.01f, 1e-4f);
}

TEST_F(SpawnPoints, RulesOfUse) {
    SpawnPoint* point = place(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(point->getActive(false, 1));
    point->setActive(false);
    EXPECT_FALSE(point->getActive(false, 1));
    point->setActive(true);

    tmpl->setOnlyForHuman(true);
    EXPECT_FALSE(point->getActive(true, 1));
    EXPECT_TRUE(point->getActive(false, 1));
    tmpl->setOnlyForHuman(false);
    tmpl->setOnlyForAI(true);
    EXPECT_FALSE(point->getActive(false, 1));
    EXPECT_TRUE(point->getActive(true, 1));
    tmpl->setOnlyForAI(false);

    // A squad's or vehicle's group: only for a team that holds a control point (none here).
    tmpl->setControlPointId(0xFFFFFFFFu);
    point->setSpawnGroupId(200);
    EXPECT_FALSE(point->getActive(false, 1));
    point->setSpawnGroupId(5);
    EXPECT_TRUE(point->getActive(false, 1));

    // An enter-on-spawn point with no vehicle near is unusable, and has nothing to enter.
    tmpl->setEnterOnSpawn(true);
    EXPECT_FALSE(point->getActive(false, 1));
    EXPECT_EQ(point->getObjectToEnter(false, 1), nullptr);
    tmpl->setEnterOnSpawn(false);
    EXPECT_EQ(point->getObjectToEnter(false, 1), nullptr);
}

TEST_F(SpawnPoints, AParkedVehicleBlocksAPlainPointButNotItsOwnPointsOrABody) {
    SpawnPoint* point = place(Vec3(50.0f, 0.0f, 50.0f));
    scenetest::TestTemplate* vehicleTemplate = makeTemplate("parked_vehicle");
    vehicleTemplate->classId = CID_PlayerControlObjectTemplate;
    scenetest::TestTemplate* bodyTemplate = makeTemplate("dead_soldier");
    bodyTemplate->classId = CID_SoldierTemplate;

    Mat4 on = scenetest::translation(50.0f, 0.0f, 50.0f);
    IObject* body = create(bodyTemplate, &on);
    body->updateFlags(OFCollision | OFInGrid, 0);
    manager->updateObjectsInGrid();
    EXPECT_TRUE(point->getActive(false, 1)); // a body has no living occupant
    IObject* vehicle = create(vehicleTemplate, &on);
    vehicle->updateFlags(OFCollision | OFInGrid, 0);
    manager->updateObjectsInGrid();
    EXPECT_FALSE(point->getActive(false, 1));
    tmpl->setAllowSpawnCloseToVehicle(true);
    EXPECT_TRUE(point->getActive(false, 1));
    tmpl->setAllowSpawnCloseToVehicle(false);
    tmpl->setScatterSpawnPositions(true);
    EXPECT_TRUE(point->getActive(false, 1));
    tmpl->setScatterSpawnPositions(false);

    // The vehicle's own point is not blocked by the vehicle.
    IObject* carried = tmpl->createObject();
    vehicle->addChild(carried);
    carried->init();
    EXPECT_TRUE(static_cast<SpawnPoint*>(carried)->getActive(false, 1));
    (void)body;
}

TEST(SpawnScatter, DrawsStayWithinZeroAndOneAndFollowTheSeed) {
    SpawnScatterRandom::seed(1);
    const float first = SpawnScatterRandom::draw();
    SpawnScatterRandom::seed(1);
    EXPECT_EQ(SpawnScatterRandom::draw(), first);
    // 1 * 24112 * 26143 mod (2^31 - 1) = 630360016; (630360016 >> 7 | 1) + 1 over 2^24.
    EXPECT_EQ(SpawnScatterRandom::state(), 630360016u);
    EXPECT_FLOAT_EQ(first, static_cast<float>(((630360016u >> 7) | 1u) + 1u) / 16777216.0f);
    for (std::uint32_t s : {0u, 0x7FFFFFFEu, 12345u}) {
        SpawnScatterRandom::seed(s);
        for (int i = 0; i < 100; ++i) {
            const float r = SpawnScatterRandom::draw();
            EXPECT_GT(r, 0.0f);
            EXPECT_LE(r, 1.0f);
        }
    }
    SpawnScatterRandom::seed(SpawnScatterRandom::StartState);
}

} // namespace
} // namespace gamelogictest
