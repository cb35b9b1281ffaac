// The soldier's input and tick: smoothed walking, diagonal speed, the free head turn handed
// to the body, jumping, broken input, deep water, sky diving, barbed wire and the camera's
// look limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Physics/IPhysicsNode.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/FakeTerrain.h"
#include "SoldierFixture.h"

namespace ctltest {
namespace {

class SoldierMovementTest : public SoldierFixture {
protected:
    Soldier* walker() {
        Soldier* s = occupied();
        EXPECT_NE(s->physicsNode, nullptr);
        EXPECT_NE(response(s), nullptr);
        return s;
    }
    void step(Soldier* s, io::PlayerInput in, bool onGround = true) {
        if (SoldierResponsePhysics* r = response(s)) r->setContactState(onGround, false, Vec3(0, 1, 0));
        s->handlePlayerInput(&player, in, tick, 0);
    }
    static float horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
};

TEST_F(SoldierMovementTest, ForwardInputIsSmoothedTwentyPercentPerTick) {
    Soldier* s = walker();
    float expected = 0.0f;
    for (int i = 0; i < 10; ++i) {
        step(s, inputOf({{io::PIThrottle, 0.5f}})); // shaped to 0.25
        expected += (0.25f - expected) * 0.2f;
        EXPECT_NEAR(s->getForwardInput(), expected, 1e-5f);
    }
    for (int i = 0; i < 100 && s->getForwardInput() != 0.0f; ++i) {
        const float before = s->getForwardInput();
        step(s, inputOf({}));
        if (s->getForwardInput() != 0.0f) {
            EXPECT_NEAR(s->getForwardInput(), before * 0.8f, 1e-6f);
        } else {
            EXPECT_LT(before * 0.8f, 0.001f);
        }
    }
    EXPECT_EQ(s->getForwardInput(), 0.0f);
}

TEST_F(SoldierMovementTest, DiagonalMovementIsNoFasterThanStraight) {
    Soldier* s = walker();
    for (int i = 0; i < 200; ++i) step(s, inputOf({{io::PIThrottle, 1.0f}, {io::PIYaw, 1.0f}}));
    const Vec3 surface = s->responsePhysics->getSurfacePositionalSpeed();
    EXPECT_NEAR(std::sqrt(surface.x * surface.x + surface.z * surface.z), 3.9f, 1e-3f);
}

TEST_F(SoldierMovementTest, HeadTurnsFreelyThenTheBodyTakesItOver) {
    Soldier* s = walker();
    for (int i = 0; i < 7; ++i) step(s, inputOf({{io::PIMouseLookX, 1.0f}})); // 5 degrees each
    EXPECT_NEAR(s->getLookLeftRightAngle(), 35.0f, 1e-4f);
    EXPECT_NEAR(s->getYaw(), 0.0f, 1e-4f);
    // Reaching 40 the body turns with the mouse and takes 4 degrees of the head's turn.
    step(s, inputOf({{io::PIMouseLookX, 1.0f}}));
    EXPECT_NEAR(s->getLookLeftRightAngle(), 36.0f, 1e-4f);
    EXPECT_NEAR(s->getYaw(), 9.0f, 1e-4f);
    for (int i = 0; i < 20; ++i) step(s, inputOf({}));
    EXPECT_NEAR(s->getLookLeftRightAngle(), 0.0f, 1e-4f);
    EXPECT_NEAR(s->getYaw(), 45.0f, 1e-4f);
    EXPECT_EQ(s->getSideRestoreLeft(), 0.0f);
}

TEST_F(SoldierMovementTest, JumpKeepsTheRunningSpeedShortened) {
    Soldier* s = walker();
    s->physicsNode->setPositionalSpeed(Vec3(0, 0, 3.9f));
    s->getSprintState().setStamina(0.1f);
    const_cast<SoldierTemplate*>(s->getSoldierTemplate())->setSprintLossAtJump(0.2f);
    step(s, inputOf({{io::PIAction, 1.0f}}));
    const Vec3 v = s->physicsNode->getPositionalSpeed();
    EXPECT_NEAR(horizontal(v), 3.822f, 1e-4f);
    EXPECT_NEAR(v.y, 6.0f, 1e-5f);
    EXPECT_EQ(s->getSprintStamina(), 0.0f);
    // Faster than running is cut to the running speed times the length factor.
    Soldier* fast = walker();
    fast->physicsNode->setPositionalSpeed(Vec3(10, 0, 0));
    step(fast, inputOf({{io::PIAction, 1.0f}}));
    EXPECT_NEAR(horizontal(fast->physicsNode->getPositionalSpeed()), 3.822f, 1e-4f);
}

TEST_F(SoldierMovementTest, BrokenInputReadsAsNothing) {
    Soldier* s = walker();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, inf, -inf, 1e30f}) {
        step(s, inputOf({{io::PIThrottle, bad}, {io::PIYaw, bad}, {io::PIMouseLookX, bad}, {io::PIMouseLookY, bad}}));
        EXPECT_TRUE(std::isfinite(s->getYaw())) << bad;
        EXPECT_TRUE(std::isfinite(s->getForwardInput())) << bad;
        EXPECT_TRUE(std::isfinite(s->getLookUpDownAngle())) << bad;
        EXPECT_LT(std::fabs(s->getYaw()), 360.0f);
        const Mat4& m = s->getAbsoluteTransformation();
        EXPECT_TRUE(std::isfinite(m.m[2][0]) && std::isfinite(m.m[2][2]));
    }
    EXPECT_LE(std::fabs(s->getLookUpDownAngle()), 85.0f);
}

TEST_F(SoldierMovementTest, LieKeyTogglesOnceAndCrouchIsHeld) {
    Soldier* s = walker();
    for (int i = 0; i < 5; ++i) step(s, inputOf({{io::PILie, 1.0f}}));
    EXPECT_EQ(s->getRequestedPose(), SPLie);
    s->executePoseChange();
    step(s, inputOf({}));
    step(s, inputOf({{io::PILie, 1.0f}}));
    EXPECT_EQ(s->getRequestedPose(), SPStand);
    s->executePoseChange();
    step(s, inputOf({{io::PICrouch, 1.0f}}));
    EXPECT_EQ(s->getRequestedPose(), SPCrouch);
    s->executePoseChange();
    EXPECT_EQ(s->getSpeedState(), Soldier::SSCrouch);
    step(s, inputOf({}));
    EXPECT_EQ(s->getRequestedPose(), SPStand);
}

// Flat ground at 0 with water everywhere at a height the test sets.
class WaterTerrain : public scenetest::FakeTerrain {
public:
    WaterTerrain() : FakeTerrain(0.0f) {}
    float getWaterLevelInWorldCoords(float, float) const override { return level; }
    float getWaterLevelInWorldCoords(const Vec3&) const override { return level; }
    float level = -100.0f;
};

TEST_F(SoldierMovementTest, LyingInDeepWaterStandsUpThenDrowns) {
    auto* water = new WaterTerrain;
    heightmapCluster = water;
    Soldier* s = walker();
    step(s, inputOf({{io::PILie, 1.0f}}));
    s->executePoseChange();
    ASSERT_EQ(s->getPose(), SPLie);
    s->handleUpdate(tick, 0);
    EXPECT_TRUE(logicState.damages.empty()); // shallow water: lying is fine
    water->level = -0.8f;                    // deeper than 1.1 m above the body's lowest point
    s->handleUpdate(tick, 0);
    EXPECT_EQ(s->getRequestedPose(), SPStand);
    EXPECT_TRUE(logicState.damages.empty());
    s->handleUpdate(tick, 0);
    ASSERT_EQ(logicState.damages.size(), 1u);
    EXPECT_NEAR(logicState.damages[0].amount, 100.0f / 3.0f / 30.0f, 1e-5f);
    EXPECT_EQ(logicState.damages[0].type, 78);
    // The lie key in deep water leaves the soldier standing.
    s->executePoseChange();
    step(s, inputOf({}));
    step(s, inputOf({{io::PILie, 1.0f}}));
    EXPECT_EQ(s->getRequestedPose(), SPStand);
    heightmapCluster = nullptr;
    water->release();
}

TEST_F(SoldierMovementTest, SkyDivingStartsBelowMinusTenMetresPerSecond) {
    Soldier* s = walker();
    weapon("chute_gun", 3);
    s->addItem(place(templates->getTemplate("chute_gun")), 3);
    s->enableItem(3);
    const struct {
        float vy;
        bool diving;
    } cases[] = {{-10.0f, false}, {-10.01f, true}, {-3.0f, false}};
    for (const auto& c : cases) {
        s->physicsNode->setPositionalSpeed(Vec3(0, c.vy, 0));
        s->handleUpdate(tick, 0);
        EXPECT_EQ(s->getIsSkyDiving(), c.diving) << c.vy;
    }
}

TEST_F(SoldierMovementTest, BarbedWireHurtsAndSlowsTheNextStep) {
    Soldier* s = walker();
    materials->materials[3].barbwire = true;
    IObject* wire = place(simple("wire"));
    EXPECT_FALSE(s->handleCollision(wire, Vec3(), Vec3(), Vec3(), 0, 3, nullptr, nullptr));
    ASSERT_EQ(logicState.damages.size(), 1u);
    EXPECT_EQ(logicState.damages[0].amount, 0.5f);
    EXPECT_EQ(logicState.damages[0].target, s);
    EXPECT_TRUE(s->getBarbwireContact());
    step(s, inputOf({{io::PIThrottle, 1.0f}}));
    EXPECT_NEAR(s->getForwardInput(), 0.2f / 3.0f, 1e-5f);
    EXPECT_FALSE(s->getBarbwireContact());
    EXPECT_TRUE(s->handleCollision(wire, Vec3(), Vec3(), Vec3(), 0, 1, nullptr, nullptr));
    EXPECT_EQ(s->getLastContactMaterial(), 1);
}

TEST_F(SoldierMovementTest, CameraLimitsTheLook) {
    Soldier* s = walker();
    s->setLookLeftRightAngle(50.0f);
    EXPECT_EQ(s->getLookLeftRightAngle(), 40.0f);
    s->setLookUpDownAngle(-100.0f);
    EXPECT_EQ(s->getLookUpDownAngle(), -85.0f);
}

} // namespace
} // namespace ctltest
