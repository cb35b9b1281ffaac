// The soldier node: oriented drag, damping between air and water from the console, no sleep,
// yaw-only spin, friction as a running mean, the colliding-mesh speed, and the pose history.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Scene/Object/Vars.h"
#include "Physics/Nodes/SoldierPhysicsNode.h"
#include "Scene/Object/ISoldier.h"
#include "Physics/Nodes/NodeWorld.h"

namespace scenetest {
namespace {

constexpr float SoldierTick = 1.0f / 30;

// Sets a tunable as the console does; "nan" and "inf", which console text cannot give,
// are written through the tunable's own pointer as code could.
void setSoldierTunable(const char* key, const std::string& text) {
    if (text == "nan")
        *Vars::getFloat(key, 0.0f) = std::numeric_limits<float>::quiet_NaN();
    else if (text == "inf")
        *Vars::getFloat(key, 0.0f) = std::numeric_limits<float>::infinity();
    else
        Vars::set(key, text);
}

int soldierTestPose = 0;

// A body that answers its pose as a soldier does.
class PosedSoldier : public TestObject, public ISoldier {
public:
    explicit PosedSoldier(const IObjectTemplate* t) : TestObject(t) {}
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_ISoldier ? static_cast<ISoldier*>(this) : TestObject::queryInterface(iid);
    }
    anim::ISkeleton* getCollisionSkeleton(int) override { return nullptr; }
    int getPose() override { return soldierTestPose; }
};
class PosedSoldierTemplate : public TestTemplate {
public:
    IObject* createObject() override { return new PosedSoldier(this); }
};

class SoldierNodeTest : public NodeWorld {
protected:
    SoldierNodeTest() {
        savedDamp = Vars::get("p-pos-damp");
        savedDampWater = Vars::get("p-pos-damp-water");
    }
    ~SoldierNodeTest() override {
        manager->deleteAllRegisteredObjects();
        soldierTemplate->release();
        Vars::set("p-pos-damp", savedDamp);
        Vars::set("p-pos-damp-water", savedDampWater);
    }
    SoldierPhysicsNode* soldier(const Mat4& at, TestObject** out = nullptr) {
        auto* o = static_cast<TestObject*>(manager->createObject(soldierTemplate, 0, &at));
        auto* node = attachNode<SoldierPhysicsNode>(o);
        nodes->addPhysicsNode(node);
        if (out) *out = o;
        return node;
    }
    std::string savedDamp, savedDampWater;
    PosedSoldierTemplate* soldierTemplate = new PosedSoldierTemplate;
};

TEST_F(SoldierNodeTest, DragDependsOnTheBodysOrientation) {
    Mat4 turned; // facing along world x: its side axis is world z
    setRotateAboutLine(turned, 90.0f, Vec3(0, 1, 0));
    const struct {
        Mat4 at;
        Vec3 speed;
        Vec3 change;
    } cases[] = {{Mat4(), Vec3(0, 0, 10), Vec3(0, 0, -25)},
                 {Mat4(), Vec3(10, 0, 0), Vec3(-90, 0, 0)},
                 {Mat4(), Vec3(0, 10, 0), Vec3(0, -25, 0)},
                 {turned, Vec3(10, 0, 0), Vec3(-25, 0, 0)},
                 {turned, Vec3(0, 0, 10), Vec3(0, 0, -90)}};
    for (const auto& c : cases) {
        SoldierPhysicsNode* node = soldier(c.at);
        node->setDrag(1.0f);
        node->setPositionalSpeed(c.speed);
        node->updatePositionalDragAdvanced(0.25f, 0.25f, 0.9f, 1.0f);
        EXPECT_NEAR((node->getPositionalAcceleration() - c.change).length(), 0.0f, 1e-3f)
            << c.speed.x << " " << c.speed.z;
    }
    EXPECT_EQ(SoldierPhysicsNode::getDragMod(0.5f), 13.0f);
    for (float mass : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SoldierPhysicsNode* node = soldier(Mat4());
        node->setDrag(1.0f);
        node->setMass(mass);
        node->setPositionalSpeed(Vec3(10, 0, 0));
        node->updatePhysics(SoldierTick);
        EXPECT_TRUE(std::isfinite(node->getPositionalSpeed().x)) << mass;
        EXPECT_NEAR(node->getPositionalSpeed().x, 9.9f, 1e-4f) << "no drag for mass " << mass;
    }
}

TEST_F(SoldierNodeTest, DampingBlendsBetweenAirAndWater) {
    system.setGravity(0.0f);
    const struct {
        const char* damp;
        const char* dampWater;
        float underWater;
        float factor;
    } cases[] = {{"0.99", "0.9", 0.0f, 0.99f},   {"0.99", "0.9", 0.04f, 0.9864f}, {"0.99", "0.9", 0.3f, 0.945f},
                 {"0.99", "0.9", 1.0f, 0.9f},    {"0.99", "0.9", 7.0f, 0.9f},     {"0.8", "0.9", 0.0f, 0.8f},
                 {"5", "0.9", 0.0f, 1.0f},       {"-3", "0.9", 0.0f, 0.0f},       {"nan", "0.9", 0.0f, 0.99f},
                 {"0.99", "inf", 1.0f, 0.9f}};
    for (const auto& c : cases) {
        setSoldierTunable("p-pos-damp", c.damp);
        setSoldierTunable("p-pos-damp-water", c.dampWater);
        SoldierPhysicsNode* node = soldier(Mat4());
        node->setUnderWater(c.underWater);
        node->setPositionalSpeed(Vec3(1, 0, 0));
        node->updatePhysics(SoldierTick);
        EXPECT_NEAR(node->getPositionalSpeed().x, c.factor, 1e-5f) << c.damp << " " << c.underWater;
    }
}

TEST_F(SoldierNodeTest, NeverSleepsSpinsOnlyAboutUpAndAveragesFriction) {
    TestObject* o = nullptr;
    SoldierPhysicsNode* node = soldier(Mat4(), &o);
    node->setIsSleeping();
    node->setSleepiness(-5);
    EXPECT_FALSE(node->getIsSleeping());
    EXPECT_EQ(node->getSleepiness(), 1);
    EXPECT_FALSE(node->getIsPoint());
    EXPECT_EQ(node->getOtherCollisionLod(), 2);

    node->setRotationalSpeed(Vec3(1, 2, 3));
    EXPECT_EQ(node->getRotationalSpeed(), Vec3(0, 2, 0));
    node->addRotationalSpeed(Vec3(5, 1, 5));
    EXPECT_EQ(node->getRotationalSpeed(), Vec3(0, 3, 0));

    node->addFrictionAtAbsolutePosition(Vec3(9, 9, 9), Vec3(3, 0, 0));
    node->addFrictionAtAbsolutePosition(Vec3(), Vec3(0, 3, 0));
    EXPECT_EQ(node->getPositionalFriction(), Vec3(1.5f, 1.5f, 0));
    node->updatePhysics(SoldierTick);
    node->addFrictionAtAbsolutePosition(Vec3(), Vec3(0, 0, 6));
    EXPECT_EQ(node->getPositionalFriction(), Vec3(0, 0, 6)) << "a new step starts a new mean";

    // Limits: acceleration cut to 1000, a friction over 250 dropped, 200 applied.
    system.setGravity(0.0f);
    const struct {
        Vec3 acceleration, friction;
        float speed;
    } limits[] = {{Vec3(3000, 0, 0), Vec3(), 1000}, {Vec3(), Vec3(300, 0, 0), 0}, {Vec3(), Vec3(200, 0, 0), 200}};
    for (const auto& c : limits) {
        node->reset(true);
        node->setPositionalAcceleration(c.acceleration);
        node->setPositionalFriction(c.friction);
        node->updatePhysics(SoldierTick);
        EXPECT_NEAR(node->getPositionalSpeed().x, c.speed * SoldierTick * 0.99f, 1e-3f) << c.friction.x;
    }

    // Riding in something: no speed of its own; the previous transformation after a reset.
    TestObject* seat = place("seat", Vec3(0, 1, 0));
    seat->addChild(o);
    EXPECT_EQ(node->getPositionalSpeed(), Vec3());
    EXPECT_EQ(node->getRotationalSpeed(), Vec3());
    Mat4 old;
    old.setTranslation(Vec3(7, 7, 7));
    node->setPrevTransformation(old);
    EXPECT_EQ(node->getPrevTransformation().getTranslation(), Vec3(7, 7, 7));
    node->reset(true);
    EXPECT_EQ(node->getPrevTransformation().getTranslation(), o->getAbsoluteTransformation().getTranslation());
}

TEST_F(SoldierNodeTest, CollidingMeshSpeedServesTwentyReads) {
    SoldierPhysicsNode* node = soldier(Mat4());
    node->setCollidingMeshTangentSpeed(Vec3(1, 2, 3));
    Vec3 out;
    for (int read = 1; read <= 20; ++read) {
        node->getCollidingMeshTangentSpeed(out);
        ASSERT_EQ(out, Vec3(1, 2, 3)) << read;
    }
    node->getCollidingMeshTangentSpeed(out);
    EXPECT_EQ(out, Vec3());
    node->setCollidingMeshTangentSpeed(Vec3(1, 1, 1));
    node->reset(false);
    node->getCollidingMeshTangentSpeed(out);
    EXPECT_EQ(out, Vec3()) << "a reset ends it";
}

TEST_F(SoldierNodeTest, HistoryKeepsSixteenPosesAndPlacements) {
    TestObject* o = nullptr;
    SoldierPhysicsNode* node = soldier(Mat4(), &o);
    int pose = 7;
    EXPECT_EQ(node->getLatencyCompensatedTransformation(0.1f, &pose).getTranslation(), o->getAbsolutePosition());
    EXPECT_EQ(pose, -1) << "no history";
    node->initLatencyCompensation();
    for (int tick = 0; tick <= 20; ++tick) {
        o->setAbsolutePosition(Vec3(static_cast<float>(tick), 0, 0));
        soldierTestPose = tick % 4;
        node->updateLatencyState();
    }
    o->setAbsolutePosition(Vec3(100, 0, 0));
    const float tick = 1.0f / 30;
    const struct {
        float latency;
        float x;
        int pose;
    } cases[] = {{0.0f, 100, -1},
                 {-0.1f, 100, -1},
                 {std::numeric_limits<float>::quiet_NaN(), 100, -1},
                 {0.016666668f, 19.5f, 19 % 4},
                 {tick, 19, 18 % 4},
                 {0.52f, 5.4f, 5 % 4},
                 {1e30f, 6, 5 % 4}};
    for (const auto& c : cases) {
        pose = 9;
        const Mat4 m = node->getLatencyCompensatedTransformation(c.latency, &pose);
        EXPECT_NEAR(m.getTranslation().x, c.x, 1e-3f) << c.latency;
        EXPECT_EQ(pose, c.pose) << c.latency;
    }
    node->setEnabled(false);
    node->getLatencyCompensatedTransformation(tick, &pose);
    EXPECT_EQ(pose, -1) << "a disabled soldier answers the present";
    node->setEnabled(true);
    node->reset(true);
    node->getLatencyCompensatedTransformation(tick, &pose);
    EXPECT_EQ(pose, 0) << "a full reset empties the history";
}

} // namespace
} // namespace scenetest
