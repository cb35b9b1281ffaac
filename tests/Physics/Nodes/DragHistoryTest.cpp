// The rigid body's drag (box areas, water, the per-tick limit, where it acts) and its
// 16-frame transformation history.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Math/Quat.h"
#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/NodeWorld.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

class DragHistoryTest : public NodeWorld {
protected:
    // A body with a box between the corners, drag 1 and mass 1, moving at speed.
    PhysicsNode* dragged(const Vec3& mn, const Vec3& mx, const Vec3& speed, TestObject** out = nullptr) {
        TestObject* o = place("dragged", Vec3());
        attachBox(o, mn, mx);
        auto* node = attachNode<PhysicsNode>(o);
        node->setDrag(1.0f);
        node->setDragModifier(Vec3(1, 1, 1));
        node->setPositionalSpeed(speed);
        if (out) *out = o;
        return node;
    }
};

TEST_F(DragHistoryTest, AreasOfTheBoxAndWaterScaleTheDrag) {
    // Slow enough that the per-tick limit stays out of the way: a = -v|v| area m^2.
    const float v = 0.001f;
    const struct {
        Vec3 size;
        Vec3 direction;
        float underWater;
        float expected; // acceleration along the direction
    } cases[] = {
        {Vec3(2, 2, 4), Vec3(1, 0, 0), 0.0f, -v * v * 6.28f},
        {Vec3(2, 2, 4), Vec3(0, 1, 0), 0.0f, -v * v * 6.28f},
        {Vec3(2, 2, 4), Vec3(0, 0, 1), 0.0f, -v * v * 3.14f},
        {Vec3(2, 2, 4), Vec3(1, 0, 0), 1.0f, -v * v * 6.28f * 13 * 13}, // half the height under water
        {Vec3(2, 2, 4), Vec3(1, 0, 0), 5.0f, -v * v * 6.28f * 25 * 25},
        {Vec3(2, 0, 4), Vec3(0, 1, 0), 0.5f, -v * v * 6.28f * 25 * 25}, // flat: fully submerged
    };
    for (const auto& c : cases) {
        PhysicsNode* node = dragged(Vec3(), c.size, c.direction * v);
        node->setUnderWater(c.underWater);
        node->dragStep();
        EXPECT_NEAR(node->getPositionalAcceleration().dot(c.direction), c.expected, std::fabs(c.expected) * 1e-4f)
            << c.size.y << " " << c.underWater;
    }
    EXPECT_EQ(PhysicsNode::getDragMod(0.0f), 1.0f);
    EXPECT_EQ(PhysicsNode::getDragMod(0.5f), 13.0f);
    EXPECT_EQ(PhysicsNode::getDragMod(1.0f), 25.0f);
}

TEST_F(DragHistoryTest, DragActsAtTheBoxCentreAndNeverReversesMotion) {
    // Area x = 1 through the drag modifier; the box centre is (2, ., 1) off the origin.
    TestObject* o = nullptr;
    PhysicsNode* node = dragged(Vec3(1, -1, 0), Vec3(3, 1, 2), Vec3(10, 0, 0), &o);
    node->setDragModifier(Vec3(1.0f / (0.785f * 2 * 2), 1, 1));
    node->dragStep();
    EXPECT_NEAR(node->getPositionalAcceleration().x, -100.0f, 1e-3f);
    const Vec3 torque = cross(Vec3(2, 0, 1), Vec3(-100, 0, 0));
    EXPECT_NEAR((node->getRotationalAcceleration() - torque).length(), 0.0f, 1e-3f);

    // A slow body under a strong drag loses exactly its speed in one tick, no more.
    PhysicsNode* slow = dragged(Vec3(), Vec3(2, 2, 2), Vec3(0.5f, -0.25f, 0));
    slow->setDrag(1000.0f);
    slow->dragStep();
    EXPECT_NEAR(slow->getPositionalAcceleration().x, -0.5f * 30, 1e-4f);
    EXPECT_NEAR(slow->getPositionalAcceleration().y, 0.25f * 30, 1e-4f);

    // A spin about z is braked with the area sum z + x.
    PhysicsNode* spin = dragged(Vec3(), Vec3(2, 2, 4), Vec3());
    spin->setRotationalSpeed(Vec3(0, 0, 0.1f));
    spin->dragStep();
    EXPECT_NEAR(spin->getRotationalAcceleration().z, -0.01f * (3.14f + 6.28f), 1e-5f);
}

TEST_F(DragHistoryTest, NoDragWithoutMassLevelOneOrOnTheSimpleFlag) {
    for (float mass : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        PhysicsNode* node = dragged(Vec3(), Vec3(2, 2, 2), Vec3(3, 0, 0));
        node->setMass(mass);
        node->dragStep();
        EXPECT_EQ(node->getPositionalAcceleration(), Vec3()) << mass;
    }
    kzrtest::LogCapture log;
    TestObject* o = place("bare", Vec3());
    attachBox(o, Vec3(), Vec3(1, 1, 1), false);
    auto* bare = attachNode<PhysicsNode>(o);
    bare->setDrag(1.0f);
    bare->setPositionalSpeed(Vec3(3, 0, 0));
    bare->dragStep();
    bare->dragStep();
    EXPECT_EQ(bare->getPositionalAcceleration(), Vec3());
    EXPECT_EQ(log.count("When calculation drag there is no collision mesh for object bare"), 1);

    // The simple form: a sphere of 0.1, no turn.
    o->flags |= 0x2000000;
    bare->dragStep();
    EXPECT_NEAR(bare->getPositionalAcceleration().x, -3.1415927f * 0.01f * 3, 1e-6f);
    EXPECT_EQ(bare->getRotationalAcceleration(), Vec3());
}

TEST_F(DragHistoryTest, HistoryLooksBackAndClampsAtFourteenFrames) {
    TestObject* o = nullptr;
    PhysicsNode* node = dragged(Vec3(), Vec3(1, 1, 1), Vec3(), &o);
    EXPECT_FALSE(node->hasLatencyCompensation());
    node->updateLatencyState(); // without a history: nothing
    node->initLatencyCompensation();
    node->initLatencyCompensation();
    EXPECT_TRUE(node->hasLatencyCompensation());
    // Ticks 0 to 20: x = tick, turned tick degrees about y.
    for (int tick = 0; tick <= 20; ++tick) {
        Mat4 m;
        setRotateAboutLine(m, static_cast<float>(tick), Vec3(0, 1, 0));
        m.setTranslation(Vec3(static_cast<float>(tick), 0, 0));
        o->setAbsoluteTransformation(m);
        node->updateLatencyState();
    }
    o->setAbsolutePosition(Vec3(100, 0, 0)); // the present differs from every entry
    const float tick = 1.0f / 30;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float latency;
        float x;
    } cases[] = {{0.0f, 100.0f},        {-1.0f, 100.0f},      {nan, 100.0f}, {std::numeric_limits<float>::infinity(), 100.0f},
                 {tick / 2, 19.5f},     {tick, 19.0f},        {3 * tick, 17.0f},
                 {0.52f, 20 - 15 + 0.4f}, // 15.6 frames: the two oldest with w = 0.4
                 {1e30f, 6.0f}}; // no fraction left: the newer of the two oldest
    for (const auto& c : cases) {
        const Mat4 m = node->getLatencyCompensatedTransformation(c.latency, nullptr);
        EXPECT_NEAR(m.getTranslation().x, c.x, 1e-3f) << c.latency;
    }
    // One frame back is that frame's rotation too.
    const Mat4 back = node->getLatencyCompensatedTransformation(tick, nullptr);
    Quat expected, got;
    Mat4 r19;
    setRotateAboutLine(r19, 19.0f, Vec3(0, 1, 0));
    expected.fromMat(r19);
    got.fromMat(back);
    EXPECT_NEAR(std::fabs(expected.dot(got)), 1.0f, 1e-5f);

    // A full reset empties the history.
    node->reset(true);
    EXPECT_NEAR(node->getLatencyCompensatedTransformation(tick, nullptr).getTranslation().x, 0.0f, 1e-6f);
}

} // namespace
} // namespace scenetest
