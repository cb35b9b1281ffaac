// Artillery: the ballistic aim, the marker, refused requests and their report to the team.
#include <cmath>
#include <cstring>
#include <limits>

#include "Game/Objects/Game/Artillery.h"
#include "Game/Objects/Game/TargetObject.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

TEST(ArtilleryAim, HighAngleSolutionAndRefusedTargets) {
    const float g = -14.73f, v = 100.0f;
    EXPECT_NEAR(calcParabellicXDistance(g, v, 3.14159265f / 4, 0.0f), v * v / 14.73f, 0.1f);
    float elevation = 0.0f;
    Vec3 dir;
    ASSERT_TRUE(calcArtilleryElevation(Vec3(0, 0, 0), Vec3(300, 0, 0), v, g, elevation, dir));
    EXPECT_NEAR(elevation * 57.29578f, 76.9f, 0.1f);
    EXPECT_NEAR(dir.x, std::cos(elevation), 1e-4f); // heading +x
    EXPECT_NEAR(dir.y, std::sin(elevation), 1e-4f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-4f);

    float below = 0.0f, above = 0.0f;
    ASSERT_TRUE(calcArtilleryElevation(Vec3(0, 50, 0), Vec3(0, 0, 200), v, g, below, dir));
    ASSERT_TRUE(calcArtilleryElevation(Vec3(0, 0, 0), Vec3(0, 50, 200), v, g, above, dir));
    EXPECT_FLOAT_EQ(below, above);

    EXPECT_FALSE(calcArtilleryElevation(Vec3(), Vec3(700, 0, 0), v, g, elevation, dir)); // beyond 678.9
    EXPECT_FALSE(calcArtilleryElevation(Vec3(), Vec3(0, 100, 0), v, g, elevation, dir)); // straight above
    EXPECT_FALSE(calcArtilleryElevation(Vec3(), Vec3(10, 5000, 0), v, g, elevation, dir)); // too high
}

class Artillery : public GameRuleFixture {
protected:
    Artillery() {
        auto* unique = make<TargetObjectTemplate>(CID_TargetObjectTemplate, "UniqueTarget");
        unique->targetType = TargetTypeUnique;
        unique->setTimeToLive(-1);
    }
    // The reports of event 42 sent so far: (player, accepted, x).
    std::vector<std::tuple<unsigned int, int, float>> reports() const {
        std::vector<std::tuple<unsigned int, int, float>> out;
        for (const SentNotice& n : recordingGame.notices) {
            if (n.eventId != 42 || n.data.size() != 16) continue;
            float x;
            std::memcpy(&x, n.data.data(), 4);
            EXPECT_EQ(n.data[13] | n.data[14] | n.data[15], 0);
            out.push_back({n.player, n.data[12], x});
        }
        return out;
    }
};

TEST_F(Artillery, MarkerIsHeldOffAndMovedByATarget) {
    ArtilleryManager manager;
    manager.init();
    ArtilleryHandler* h = manager.handler(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(manager.getHandler(0), nullptr);
    EXPECT_EQ(manager.getHandler(3), nullptr);
    auto* marker = dynamic_cast<TargetObject*>(h->getMarker());
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->getActiveFlag());
    EXPECT_TRUE(marker->isHeld());
    EXPECT_TRUE(h->setTarget(Vec3(120, 0, -40)));
    EXPECT_EQ(marker->getAbsolutePosition(), Vec3(120, 0, -40));
    EXPECT_TRUE(marker->getActiveFlag());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3& bad : {Vec3(nan, 0, 0), Vec3(0, 0, 1e30f), Vec3(1e6f, 0, 0)}) EXPECT_FALSE(h->setTarget(bad));
    EXPECT_EQ(marker->getAbsolutePosition(), Vec3(120, 0, -40));
}

TEST_F(Artillery, WithoutPiecesEveryRequestIsRefusedToTheTeamOnly) {
    addPlayer(1, 1);
    addPlayer(2, 2);
    addPlayer(3, 1);
    ArtilleryManager manager;
    manager.init();
    ArtilleryHandler* h = manager.handler(1);
    ASSERT_TRUE(h->setTarget(Vec3(10, 0, 10)));
    h->requestFire();
    EXPECT_FALSE(h->isFirePending());
    const auto r = reports();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_tuple(1u, 0, 0.0f));
    EXPECT_EQ(r[1], std::make_tuple(3u, 0, 0.0f));
    EXPECT_FALSE(h->haveAnyArtillery());
}

TEST_F(Artillery, NoUniqueTargetTemplateNoStrike) {
    templates->deleteTemplate("UniqueTarget");
    ArtilleryManager manager;
    manager.init();
    EXPECT_EQ(manager.handler(2)->getMarker(), nullptr);
    EXPECT_FALSE(manager.handler(2)->setTarget(Vec3(1, 0, 1)));
}

} // namespace
} // namespace gamerules
