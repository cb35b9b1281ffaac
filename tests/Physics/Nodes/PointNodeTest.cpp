// The point mass: the trapezoid step, the speed cap, small components, drag under water,
// gravity preload, sleep and the wake-ups it triggers, and refusal of non-finite input.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Physics/Nodes/BasicPhysicsSystem.h"
#include "Physics/Nodes/PhysicsNodeManager.h"
#include "Physics/Nodes/PhysicsUtils.h"
#include "Physics/Nodes/PointPhysicsNode.h"
#include "Scene/Object/SceneFixture.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

constexpr unsigned int CID_PlayerControlObjectTemplate = 50370;
constexpr float Tick = 1.0f / 30;

// Records the drag modifier the step asks for.
class DragProbe : public PointPhysicsNode {
public:
    void updatePositionalDragSimple(float radius, float modifier) override {
        lastModifier = modifier;
        PointPhysicsNode::updatePositionalDragSimple(radius, modifier);
    }
    float lastModifier = -1.0f;
};

class PointNodeTest : public SceneFixture {
protected:
    PointNodeTest() {
        useObjectCache(false);
        basicPhysicsSystem = &system;
    }
    ~PointNodeTest() override {
        basicPhysicsSystem = nullptr;
        physicsNodeManager = nullptr;
        nodes->getPhysicsNodeList().clear();
        nodes->release();
    }
    template <class Node = PointPhysicsNode>
    Node* attach(TestObject* o) {
        auto* node = new Node;
        node->setObject(o);
        o->setComponent(IID_IPhysicsNode, node);
        node->release();
        return node;
    }
    TestObject* at(const std::string& name, Vec3 p, unsigned int templateClass = CID_TestTemplate) {
        TestTemplate* t = makeTemplate(name);
        t->classId = templateClass;
        const Mat4 m = translation(p.x, p.y, p.z);
        return create(t, &m);
    }
    BasicPhysicsSystem system;
    PhysicsNodeManager* nodes = new PhysicsNodeManager;
};

TEST_F(PointNodeTest, TrapezoidStepUnderGravity) {
    TestObject* o = at("ball", Vec3(0, 10, 0));
    PointPhysicsNode* node = attach(o);
    node->setPositionalAcceleration(Vec3(0, -14.73f, 0));
    node->updatePhysics(Tick);
    EXPECT_NEAR(node->getPositionalSpeed().y, -0.491f, 1e-6f);
    EXPECT_NEAR(node->getLinearIntegrationVelocity().y, -0.2455f, 1e-6f);
    EXPECT_NEAR(o->getAbsolutePosition().y, 10.0f - 0.2455f / 30, 1e-6f);
    EXPECT_FLOAT_EQ(node->getPositionalAcceleration().y, -14.73f) << "gravity preloaded for the next step";

    // A pending local speed is added once.
    node->setLocalLinearSpeed(Vec3(3, 0, 0));
    node->updatePhysics(Tick);
    EXPECT_FLOAT_EQ(node->getPositionalSpeed().x, 3.0f);
    EXPECT_EQ(node->getLocalLinearSpeed().x, 0.0f);
    node->updatePhysics(Tick);
    EXPECT_FLOAT_EQ(node->getPositionalSpeed().x, 3.0f);

    // postFrameUpdate measures the last frame's move.
    node->reset(true);
    o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(0.1f, 0, 0));
    node->postFrameUpdate();
    EXPECT_NEAR(node->getAbsolutePositionalSpeed().x, 3.0f, 1e-4f);
}

TEST_F(PointNodeTest, SpeedCapAndSmallComponents) {
    PointPhysicsNode node;
    node.setPositionalSpeed(Vec3(3000, 0, 0));
    EXPECT_FLOAT_EQ(node.getPositionalSpeed().x, 1500.0f);
    node.addPositionalSpeed(Vec3(1000, 0, 0));
    EXPECT_FLOAT_EQ(node.getPositionalSpeed().x, 1500.0f);
    node.reset(true);
    node.addSpeedAtAbsolutePosition(Vec3(), Vec3(3000, 0, 0));
    EXPECT_FLOAT_EQ(node.getPositionalSpeed().x, 3000.0f) << "not capped";
    node.setPositionalSpeed(Vec3(0.0000005f, 2, -0.0000005f));
    EXPECT_EQ(node.getPositionalSpeed().x, 0.0f);
    EXPECT_EQ(node.getPositionalSpeed().z, 0.0f);
    node.setPositionalAcceleration(Vec3(0.0000009f, 0, 0));
    EXPECT_EQ(node.getPositionalAcceleration().x, 0.0f);
}

TEST_F(PointNodeTest, DragModifierGrowsUnderWater) {
    const struct {
        float underWater;
        float modifier;
    } cases[] = {{0.0f, 1.0f}, {0.05f, 13.0f}, {0.1f, 25.0f}, {3.0f, 25.0f}};
    for (const auto& c : cases) {
        DragProbe node;
        node.setDrag(0.5f);
        node.setUnderWater(c.underWater);
        node.updatePhysics(Tick);
        EXPECT_NEAR(node.lastModifier, c.modifier, 1e-5f) << c.underWater;
    }
    DragProbe none;
    none.updatePhysics(Tick);
    EXPECT_EQ(none.lastModifier, -1.0f) << "no drag, no drag step";

    // Drag slows a moving point: -pi r^2 drag v / m.
    PointPhysicsNode node;
    node.setDrag(2.0f);
    node.setMass(4.0f);
    node.setPositionalSpeed(Vec3(10, 0, 0));
    node.updatePositionalDragSimple(0.1f, 1.0f);
    EXPECT_NEAR(node.getPositionalAcceleration().x, -3.1415927f * 0.01f * 2.0f * 10.0f / 4.0f, 1e-6f);
}

TEST_F(PointNodeTest, BadMassesFeelNoDrag) {
    for (float mass : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        PointPhysicsNode node;
        node.setDrag(1.0f);
        node.setMass(mass);
        node.setPositionalSpeed(Vec3(5, 0, 0));
        node.updatePositionalDragSimple(0.1f, 1.0f);
        EXPECT_EQ(node.getPositionalAcceleration().x, 0.0f) << mass;
    }
}

TEST_F(PointNodeTest, NonFiniteInputIsRefusedAndLoggedOnce) {
    kzrtest::LogCapture log;
    TestObject* o = at("ghost", Vec3(1, 1, 1));
    PointPhysicsNode* node = attach(o);
    node->setPositionalSpeed(Vec3(2, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    node->setPositionalSpeed(Vec3(nan, 0, 0));
    node->addPositionalSpeed(Vec3(0, inf, 0));
    node->setPositionalAcceleration(Vec3(0, 0, -inf));
    node->addRelativeImpulse(Vec3(), Vec3(nan, nan, nan));
    EXPECT_EQ(node->getPositionalSpeed().x, 2.0f);
    node->updatePhysics(Tick);
    EXPECT_TRUE(std::isfinite(o->getAbsolutePosition().x));
    EXPECT_EQ(log.count("non-finite"), 1);

    // A huge gravity modifier overflows the step: the node resets instead of storing it.
    node->setGravityModifier(3e38f);
    node->setPositionalSpeed(Vec3(0, -1e30f, 0));
    node->updatePhysics(Tick);
    node->updatePhysics(Tick);
    EXPECT_TRUE(std::isfinite(node->getPositionalSpeed().y));
    EXPECT_TRUE(std::isfinite(node->getPositionalAcceleration().y));
    EXPECT_TRUE(std::isfinite(o->getAbsolutePosition().y));
}

TEST_F(PointNodeTest, RegistrationResetsSoTheFirstStepFeelsNoGravity) {
    physicsNodeManager = nodes;
    TestObject* o = at("drop", Vec3(0, 5, 0));
    PointPhysicsNode* node = attach(o);
    node->setPositionalSpeed(Vec3(4, 0, 0));
    nodes->addPhysicsNode(node);
    EXPECT_EQ(node->getPositionalSpeed().x, 0.0f);
    nodes->update(Tick, 0, nullptr);
    EXPECT_EQ(o->getAbsolutePosition().y, 5.0f);
    nodes->update(Tick, 0, nullptr);
    EXPECT_LT(o->getAbsolutePosition().y, 5.0f);
    node->reset(false);
    EXPECT_FLOAT_EQ(node->getPositionalAcceleration().y, -14.73f) << "a partial reset preloads gravity";
    nodes->removePhysicsNode(node);
}

TEST_F(PointNodeTest, SleepCounter) {
    PointPhysicsNode node;
    EXPECT_TRUE(node.getIsSleeping()) << "asleep until the creator decides";
    node.setSleepTimeout(3);
    node.setIsAwake();
    EXPECT_EQ(node.getSleepiness(), 3);
    node.setIsSleepier();
    node.setIsSleepier();
    node.setIsSleepier();
    node.setIsSleepier();
    EXPECT_EQ(node.getSleepiness(), 0);
    EXPECT_TRUE(node.getIsSleeping());
    node.setSleepiness(-4);
    EXPECT_TRUE(node.getIsSleeping());
    node.setSleepiness(5);
    node.setEnabled(false);
    EXPECT_TRUE(node.getIsSleeping()) << "disabled counts as asleep";
    EXPECT_EQ(node.getSleepiness(), 0);
    node.setSleepiness(-2);
    EXPECT_EQ(node.getSleepiness(), -2);
}

// A sleeping vehicle root that wakes wakes the collision roots around it, which wake theirs
// in turn; awake, non-root or non-vehicle nodes wake nothing.
TEST_F(PointNodeTest, WakingAVehicleWakesItsNeighbourhoodInAChain) {
    std::vector<PointPhysicsNode*> chain;
    for (int i = 0; i < 300; ++i) {
        TestObject* o = at("car" + std::to_string(i), Vec3(float(i) * 1.5f, 0, 0), CID_PlayerControlObjectTemplate);
        o->updateFlags(OFCollision, 0);
        chain.push_back(attach(o));
    }
    TestObject* crate = at("crate", Vec3(-1.5f, 0, 0));
    crate->updateFlags(OFCollision, 0);
    PointPhysicsNode* crateNode = attach(crate);
    manager->updateObjectsInGrid();
    chain[0]->setIsAwake();
    int awake = 0;
    for (PointPhysicsNode* n : chain) awake += n->getIsSleeping() ? 0 : 1;
    EXPECT_EQ(awake, 300);
    EXPECT_FALSE(crateNode->getIsSleeping()) << "woken by the first car";
    // The crate is no vehicle: waking it again wakes nobody.
    for (PointPhysicsNode* n : chain) n->setIsSleeping();
    crateNode->setIsSleeping();
    crateNode->setIsAwake();
    EXPECT_TRUE(chain[0]->getIsSleeping());
}

TEST_F(PointNodeTest, WakeUpFiltersExceptAboveAndRoots) {
    auto thing = [&](const std::string& name, Vec3 p) {
        TestObject* o = at(name, p);
        o->updateFlags(OFCollision, 0);
        return o;
    };
    TestObject* level = thing("level", Vec3(0, 0, 0));
    TestObject* above = thing("above", Vec3(1, 0.5f, 0));
    TestObject* self = thing("self", Vec3(0, 1, 0));
    TestObject* noCollision = at("plain", Vec3(0, 1, 1));
    PointPhysicsNode* nLevel = attach(level);
    PointPhysicsNode* nAbove = attach(above);
    PointPhysicsNode* nSelf = attach(self);
    PointPhysicsNode* nPlain = attach(noCollision);
    manager->updateObjectsInGrid();
    wakeUpObjects(Vec3(0, 0, 0), 5.0f, self, true);
    EXPECT_TRUE(nLevel->getIsSleeping()) << "not strictly above";
    EXPECT_FALSE(nAbove->getIsSleeping());
    EXPECT_TRUE(nSelf->getIsSleeping()) << "excepted";
    EXPECT_TRUE(nPlain->getIsSleeping()) << "no collision response";
    wakeUpObjects(Vec3(0, 0, 0), 5.0f, nullptr, false);
    EXPECT_FALSE(nLevel->getIsSleeping());
    EXPECT_FALSE(nSelf->getIsSleeping());
}

TEST_F(PointNodeTest, RecursiveSettersReachLaterSiblings) {
    TestObject* root = at("truck", Vec3());
    TestObject* a = at("a", Vec3());
    TestObject* b = at("b", Vec3());
    TestObject* b1 = at("b1", Vec3());
    root->addChild(a);
    root->addChild(b);
    b->addChild(b1);
    PointPhysicsNode* nRoot = attach(root);
    PointPhysicsNode* nA = attach(a);
    PointPhysicsNode* nB = attach(b);
    PointPhysicsNode* nB1 = attach(b1);
    setSleepinessRecursive(a, 7);
    EXPECT_EQ(nA->getSleepiness(), 7);
    EXPECT_EQ(nB->getSleepiness(), 7) << "a later sibling";
    EXPECT_EQ(nB1->getSleepiness(), 7);
    EXPECT_EQ(nRoot->getSleepiness(), 0);
    setSleepTimeoutRecursive(root, 90);
    nB1->setIsAwake();
    EXPECT_EQ(nB1->getSleepiness(), 90);
}

TEST_F(PointNodeTest, DriveWheelsAndWheelMaterials) {
    TestObject* car = at("jeep", Vec3());
    TestObject* wheel = at("wheel", Vec3(), CID_WheelEffectBundleTemplate);
    car->addChild(wheel);
    WeakPtr<IObject> first, second;
    EXPECT_FALSE(findDriveWheels(&first, &second, car));
    EXPECT_FALSE(first.isValid());
    ASSERT_TRUE(findDriveWheels(&first, nullptr, car));
    EXPECT_EQ(first.get(), wheel);

    int material = 99;
    EXPECT_EQ(getWheelMaterials(first, &material), -1);
    EXPECT_EQ(material, 0) << "the wheel's own material";
    WeakPtr<IObject> gone;
    material = 99;
    EXPECT_EQ(getWheelMaterials(gone, &material), -2);
    EXPECT_EQ(material, 0);
}

} // namespace
} // namespace scenetest
