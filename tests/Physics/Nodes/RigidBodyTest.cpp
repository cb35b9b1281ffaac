// The rigid body: parts fixed to their root, averaged friction, tangent motion, inertia from
// the level-1 box, gravity compensation of small props, sleep, limits, damping and the
// rotation step, and what content zeros and non-finite input do to it.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Physics/Response/Response.h"

#include "Physics/Nodes/PhysicsNode.h"
#include "Physics/Nodes/StaticResponse.h"
#include "Physics/Nodes/NodeWorld.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

constexpr float RigidTick = 1.0f / 30;

// A mesh response whose reference to a heavier object the test controls.
class HeavierProbeResponse : public ResponsePhysics {
public:
    bool holds() const { return holdsHeavierObjectHit(); }
};

class RigidBodyTest : public NodeWorld {
protected:
    ~RigidBodyTest() override {
        TestTemplate::floaterMod = 0.0f;
    }
    // A root body with a box mesh, registered, in a world without gravity unless asked.
    PhysicsNode* body(const std::string& name, const Vec3& at, const Vec3& half = Vec3(1, 1, 1),
                      unsigned int templateClass = CID_TestTemplate, TestObject** out = nullptr) {
        TestObject* o = place(name, at, templateClass);
        attachBox(o, -half, half);
        auto* node = attachNode<PhysicsNode>(o);
        nodes->addPhysicsNode(node);
        if (out) *out = o;
        return node;
    }
};

TEST_F(RigidBodyTest, FixedPartsForwardToTheirRootAndReportNoSpeed) {
    TestObject *rootObject = nullptr, *partObject = place("part", Vec3(2, 0, 0));
    PhysicsNode* root = body("hull", Vec3(), Vec3(1, 1, 1), CID_TestTemplate, &rootObject);
    rootObject->addChild(partObject);
    auto* part = attachNode<PhysicsNode>(partObject);
    EXPECT_EQ(part->getParent(), root);
    EXPECT_EQ(part->getRootNode(), root);
    EXPECT_EQ(part->getTopFixParent(), root);

    // A push at the part's place moves and turns the root; the part keeps nothing.
    part->addSpeedAtAbsolutePosition(Vec3(2, 0, 0), Vec3(0, 0, 3));
    EXPECT_EQ(root->getPositionalSpeed(), Vec3(0, 0, 3));
    EXPECT_EQ(root->getRotationalSpeed(), cross(Vec3(2, 0, 0), Vec3(0, 0, 3)));
    part->addRelativeImpulse(Vec3(0, 1, 0), Vec3(4, 0, 0));
    EXPECT_EQ(root->getLocalLinearSpeed(), Vec3(4, 0, 0));
    EXPECT_EQ(root->getLocalAngularSpeed(), cross(Vec3(0, 1, 0), Vec3(4, 0, 0)));
    part->setPositionalSpeed(Vec3(5, 5, 5));
    EXPECT_EQ(part->getPositionalSpeed(), Vec3()) << "a part moves with its root";
    EXPECT_EQ(part->getRotationalSpeed(), Vec3());

    // Friction on a fixed part is content's mistake: refused and reported once.
    kzrtest::LogCapture log;
    part->addFrictionAtAbsolutePosition(Vec3(), Vec3(1, 0, 0));
    part->addFrictionAtAbsolutePosition(Vec3(), Vec3(1, 0, 0));
    EXPECT_EQ(log.count("addFriction only works on rootParents."), 1);
    EXPECT_EQ(root->getPositionalFriction(), Vec3());

    // A spring-like part keeps what it is given.
    part->setFixedToParent(false);
    EXPECT_EQ(part->getTopFixParent(), part);
    part->addSpeedAtRelativePosition(Vec3(), Vec3(1, 0, 0));
    EXPECT_EQ(root->getPositionalSpeed(), Vec3(0, 0, 3));
    EXPECT_EQ(part->getTangentSpeed(Vec3(2, 0, 0)), root->getTangentSpeed(Vec3(2, 0, 0)))
        << "tangent motion is always the root's";

    // A disabled node takes nothing.
    root->setEnabled(false);
    root->addSpeedAtRelativePosition(Vec3(), Vec3(9, 0, 0));
    EXPECT_EQ(root->getPositionalSpeed(), Vec3(0, 0, 3));
}

TEST_F(RigidBodyTest, FrictionsOfOneTickAreAveraged) {
    PhysicsNode* node = body("crate", Vec3(0, 0, 0));
    node->addFrictionAtAbsolutePosition(Vec3(0, 1, 0), Vec3(1, 0, 0));
    node->addFrictionAtAbsolutePosition(Vec3(0, 1, 0), Vec3(0, 1, 0));
    node->addFrictionAtAbsolutePosition(Vec3(0, 1, 0), Vec3(0, 0, 1));
    const Vec3 third(1.0f / 3, 1.0f / 3, 1.0f / 3);
    EXPECT_NEAR((node->getPositionalFriction() - third).length(), 0.0f, 1e-6f);
    const Vec3 torque = (cross(Vec3(0, 1, 0), Vec3(1, 0, 0)) + cross(Vec3(0, 1, 0), Vec3(0, 0, 1))) / 3.0f;
    EXPECT_NEAR((node->getRotationalFriction() - torque).length(), 0.0f, 1e-6f);
    node->updatePhysics(RigidTick);
    node->addFrictionAtAbsolutePosition(Vec3(), Vec3(3, 0, 0));
    EXPECT_EQ(node->getPositionalFriction(), Vec3(3, 0, 0)) << "a new tick counts from 0";
}

TEST_F(RigidBodyTest, TangentSpeedAndAcceleration) {
    PhysicsNode* node = body("wheel", Vec3(1, 0, 0));
    node->setPositionalSpeed(Vec3(1, 0, 0));
    node->setRotationalSpeed(Vec3(0, 0, 2));
    node->setPositionalAcceleration(Vec3(0, -1, 0));
    node->setRotationalAcceleration(Vec3(0, 0, 3));
    const Vec3 at(2, 0, 0); // one unit out along x
    EXPECT_EQ(node->getTangentSpeed(at), Vec3(1, 2, 0));
    // (3 z) x r + w x (w x r) + a = (0, 3, 0) + (-4, 0, 0) + (0, -1, 0)
    EXPECT_EQ(node->getTangentAcceleration(at), Vec3(-4, 2, 0));
}

TEST_F(RigidBodyTest, InverseInertiaComesFromTheLevelOneBox) {
    const struct {
        Vec3 size;
        Vec3 inverse;
    } cases[] = {
        {Vec3(2, 1, 4), Vec3(3.0f / 17, 3.0f / 20, 3.0f / 5)},
        {Vec3(0, 0, 2), Vec3(0.75f, 0.75f, 0.0f)}, // no extent across z: that axis does not turn
        {Vec3(0, 0, 0), Vec3()},
    };
    for (const auto& c : cases) {
        TestObject* o = place("box", Vec3());
        attachBox(o, Vec3(), c.size);
        auto* node = attachNode<PhysicsNode>(o);
        const Vec3 got = node->getInverseInertia();
        EXPECT_NEAR(got.x, c.inverse.x, 1e-6f) << c.size.x << " " << c.size.y << " " << c.size.z;
        EXPECT_NEAR(got.y, c.inverse.y, 1e-6f);
        EXPECT_NEAR(got.z, c.inverse.z, 1e-6f);
    }

    // Without level 1 the body does not turn; the content error is logged once.
    kzrtest::LogCapture log;
    TestObject* flat = place("meshless", Vec3());
    attachBox(flat, Vec3(), Vec3(1, 1, 1), false);
    auto* node = attachNode<PhysicsNode>(flat);
    nodes->addPhysicsNode(node);
    node->setIsAwake();
    node->setRotationalAcceleration(Vec3(5, 5, 5));
    node->updatePhysics(RigidTick);
    node->updatePhysics(RigidTick);
    EXPECT_EQ(node->getInverseInertia(), Vec3());
    EXPECT_EQ(node->getRotationalSpeed(), Vec3());
    EXPECT_EQ(log.count("When calculation inertia there is no collision mesh for object meshless"), 1);
}

TEST_F(RigidBodyTest, SmallPropsFeelATenthOfGravityOnContact) {
    const struct {
        Vec3 half;
        bool contact;
        float gravityShare;
    } cases[] = {{Vec3(0.2f, 0.2f, 0.2f), true, 0.1f},
                 {Vec3(0.2f, 0.2f, 0.2f), false, 1.0f},
                 {Vec3(0.2f, 0.3f, 0.2f), true, 1.0f}}; // 0.6 high: not small
    for (const auto& c : cases) {
        PhysicsNode* node = body("prop", Vec3(0, 5, 0), c.half);
        node->setPositionalSpeed(Vec3(0, -1, 0));
        node->setHasContact(c.contact);
        node->updatePhysics(RigidTick);
        EXPECT_NEAR(node->getPositionalAcceleration().y, -14.73f * c.gravityShare, 1e-5f) << c.half.y << c.contact;
        EXPECT_FALSE(node->getHasContact()) << "the next collision pass sets it again";
        EXPECT_TRUE(node->getIsInAir());
    }
    // A small part of a tree is never compensated: only a root prop is.
    TestObject *holder = nullptr, *small = nullptr;
    body("holder", Vec3(), Vec3(1, 1, 1), CID_TestTemplate, &holder);
    PhysicsNode* part = body("bolt", Vec3(), Vec3(0.1f, 0.1f, 0.1f), CID_TestTemplate, &small);
    holder->addChild(small);
    EXPECT_FALSE(part->getShouldGravityCompensateOnContact());
}

TEST_F(RigidBodyTest, CalmBodiesSleepAfterTheTimeoutAndWakeWhenTheirSupportGoes) {
    system.setGravity(0.0f);
    TestObject* o = nullptr;
    PhysicsNode* node = body("barrel", Vec3(0, 1, 0), Vec3(1, 1, 1), CID_TestTemplate, &o);
    for (int frame = 1; frame < 30; ++frame) {
        node->updatePhysics(RigidTick);
        ASSERT_FALSE(node->getIsSleeping()) << frame;
    }
    node->updatePhysics(RigidTick);
    EXPECT_TRUE(node->getIsSleeping()) << "30 calm frames";

    // One frame of a fast move resets the count; the rings then need their calm frames.
    node->setIsAwake();
    for (int frame = 0; frame < 10; ++frame) node->updatePhysics(RigidTick);
    o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(0.2f, 0, 0)); // 6 per second
    node->updatePhysics(RigidTick);
    EXPECT_EQ(node->getSleepiness(), 30);
    for (int frame = 0; frame < 3; ++frame) node->updatePhysics(RigidTick); // the move leaves the ring

    // A sleeping body stays still; when what it rests on goes, it wakes.
    auto* response = new HeavierProbeResponse;
    response->setObject(o);
    o->setComponent(IID_IResponsePhysics, response);
    response->release();
    TestObject* support = nullptr;
    PhysicsNode* below = body("floor", Vec3(), Vec3(1, 1, 1), CID_TestTemplate, &support);
    below->setIsSleeping();
    response->setHeavierObjectHit(support);
    node->setIsSleeping();
    node->setPositionalSpeed(Vec3(3, 0, 0));
    node->updatePhysics(RigidTick);
    EXPECT_TRUE(node->getIsSleeping()) << "its support sleeps too";
    EXPECT_EQ(node->getPositionalSpeed(), Vec3()) << "sleeping bodies are reset, not moved";
    nodes->removePhysicsNode(below);
    manager->destroyObject(support);
    manager->destroyObjects();
    node->updatePhysics(RigidTick);
    EXPECT_FALSE(node->getIsSleeping());
    EXPECT_FALSE(response->holds()) << "the reference is dropped";

    // Negative sleepiness: no motion test, counted as asleep until woken.
    node->setSleepiness(-1);
    node->updatePhysics(RigidTick);
    EXPECT_EQ(node->getSleepiness(), -1);
}

// A body that has rested asleep for many ticks, then meets one disturbance before the next
// tick: only motion or a turn above the limits wakes it, and a sleeping tick still resets it.
TEST_F(RigidBodyTest, ALongRestingBodyStillSeesEachDisturbance) {
    struct Case {
        const char* name;
        void (*disturb)(PhysicsNode*, TestObject*, BasicPhysicsSystem&);
        bool sleeps;
        float gravityAfter;
    };
    const Case cases[] = {
        {"nothing", [](PhysicsNode*, TestObject*, BasicPhysicsSystem&) {}, true, -10.0f},
        {"moved fast", [](PhysicsNode*, TestObject* o, BasicPhysicsSystem&) {
             o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(0.2f, 0, 0)); }, false, -10.0f},
        {"moved slowly", [](PhysicsNode*, TestObject* o, BasicPhysicsSystem&) {
             o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(0, 0, 0.01f)); }, true, -10.0f},
        {"turned fast", [](PhysicsNode* n, TestObject*, BasicPhysicsSystem&) {
             n->setRotationalSpeed(Vec3(0, 3, 0)); }, false, -10.0f},
        {"turned slowly", [](PhysicsNode* n, TestObject*, BasicPhysicsSystem&) {
             n->setRotationalSpeed(Vec3(0, 1, 0)); }, true, -10.0f},
        {"pushed", [](PhysicsNode* n, TestObject*, BasicPhysicsSystem&) {
             n->setPositionalSpeed(Vec3(3, 0, 0)); }, true, -10.0f},
        {"gravity changed", [](PhysicsNode*, TestObject*, BasicPhysicsSystem& s) { s.setGravity(-4.0f); },
         true, -4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.setGravity(-10.0f);
        TestObject* o = nullptr;
        PhysicsNode* node = body(c.name, Vec3(0, 1, 0), Vec3(1, 1, 1), CID_TestTemplate, &o);
        node->setIsSleeping();
        for (int frame = 0; frame < 12; ++frame) nodes->update(RigidTick, 0, nullptr);
        ASSERT_TRUE(node->getIsSleeping());
        c.disturb(node, o, system);
        nodes->update(RigidTick, 0, nullptr);
        EXPECT_EQ(node->getIsSleeping(), c.sleeps);
        if (c.sleeps) {
            EXPECT_EQ(node->getPositionalSpeed(), Vec3());
            EXPECT_EQ(node->getRotationalSpeed(), Vec3());
            EXPECT_EQ(node->getPositionalAcceleration(), Vec3(0, c.gravityAfter, 0));
            // Still asleep after the disturbance has left the rings.
            for (int frame = 0; frame < 6; ++frame) nodes->update(RigidTick, 0, nullptr);
            EXPECT_TRUE(node->getIsSleeping());
            // and a fast move still wakes it.
            o->setAbsolutePosition(o->getAbsolutePosition() + Vec3(0.2f, 0, 0));
            nodes->update(RigidTick, 0, nullptr);
            EXPECT_FALSE(node->getIsSleeping());
        }
        nodes->removePhysicsNode(node);
    }
}

TEST_F(RigidBodyTest, LimitsDampingAndImpulses) {
    struct Case {
        const char* what;
        void (*give)(PhysicsNode&);
        Vec3 speed;
    };
    const float d = 0.99f;
    const Case cases[] = {
        {"acceleration cut to 1000", [](PhysicsNode& n) { n.setPositionalAcceleration(Vec3(0, -5000, 0)); },
         Vec3(0, -1000 * RigidTick * d, 0)},
        {"friction of 300 discarded", [](PhysicsNode& n) { n.setPositionalFriction(Vec3(300, 0, 0)); }, Vec3()},
        {"friction of 200 applied", [](PhysicsNode& n) { n.setPositionalFriction(Vec3(200, 0, 0)); },
         Vec3(200 * RigidTick * d, 0, 0)},
        {"vertical impulse halved", [](PhysicsNode& n) { n.addRelativeImpulse(Vec3(), Vec3(0, 2, 0)); },
         Vec3(0, 1 * d, 0)},
        {"horizontal impulse whole", [](PhysicsNode& n) { n.addRelativeImpulse(Vec3(), Vec3(2, 0, 0)); },
         Vec3(2 * d, 0, 0)},
    };
    system.setGravity(0.0f);
    for (const Case& c : cases) {
        PhysicsNode* node = body("limited", Vec3());
        c.give(*node);
        node->updatePhysics(RigidTick);
        EXPECT_NEAR((node->getPositionalSpeed() - c.speed).length(), 0.0f, 1e-4f) << c.what;
        EXPECT_EQ(node->getRotationalSpeed(), Vec3()) << c.what;
        EXPECT_EQ(node->getLocalLinearSpeed(), Vec3()) << c.what;
    }

    // Rotational limits: a torque over 1000 is cut, a rotational friction over 200 dropped.
    PhysicsNode* spun = body("spun", Vec3());
    spun->setRotationalAcceleration(Vec3(0, 4000, 0));
    spun->setRotationalFriction(Vec3(0, 300, 0));
    spun->updatePhysics(RigidTick);
    const float inverseY = 3.0f / 8.0f; // a 2 x 2 x 2 box
    EXPECT_NEAR(spun->getRotationalSpeed().y, 1000 * RigidTick * inverseY / 1.5f * d, 1e-4f);
}

TEST_F(RigidBodyTest, RotationStepTurnsTheBodyAboutItsMeanSpin) {
    system.setGravity(0.0f);
    const struct {
        unsigned int templateClass;
        float underWater;
        float damping;
    } cases[] = {{CID_TestTemplate, 0.0f, 0.99f},
                 {CID_TestTemplate, 1.0f, 0.99f},
                 {38014, 1.0f, 0.9f}, // a floating simple object under water
                 {38014, 0.05f, 0.99f}};
    TestTemplate::floaterMod = 0.5f;
    for (const auto& c : cases) {
        TestObject* o = nullptr;
        PhysicsNode* node = body("spinner", Vec3(3, 4, 5), Vec3(1, 1, 1), c.templateClass, &o);
        node->setRotationalSpeed(Vec3(0, 2, 0));
        node->setUnderWater(c.underWater);
        node->updatePhysics(RigidTick);
        EXPECT_NEAR(node->getRotationalSpeed().y, 2 * c.damping, 1e-5f) << c.templateClass << " " << c.underWater;
        const float mean = (2 + 2 * c.damping) / 2;
        EXPECT_NEAR(node->getAngularIntegrationVelocity().y, mean, 1e-5f);
        const Mat4& m = o->getAbsoluteTransformation();
        EXPECT_NEAR(std::acos(m.getRow(0).dot(Vec3(1, 0, 0))), mean * RigidTick, 1e-4f) << "turned about y";
        EXPECT_NEAR(m.getRow(1).dot(Vec3(0, 1, 0)), 1.0f, 1e-6f);
        EXPECT_NEAR((m.getTranslation() - Vec3(3, 4, 5)).length(), 0.0f, 1e-6f) << "turning does not move";
    }
}

TEST_F(RigidBodyTest, NonFiniteInputAndStateNeverStay) {
    kzrtest::LogCapture log;
    TestObject* o = nullptr;
    PhysicsNode* node = body("cursed", Vec3(0, 2, 0), Vec3(1, 1, 1), CID_TestTemplate, &o);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    node->setRotationalSpeed(Vec3(nan, 0, 0));
    node->addSpeedAtAbsolutePosition(Vec3(inf, 0, 0), Vec3(1, 0, 0));
    node->addAccelerationAtRelativePosition(Vec3(), Vec3(0, nan, 0));
    node->addFrictionAtAbsolutePosition(Vec3(), Vec3(inf, 0, 0));
    node->setPositionalFriction(Vec3(nan, nan, nan));
    node->setCenterOfMassOffset(Vec3(0, nan, 0));
    node->setInertiaModifier(Vec3(inf, 1, 1));
    EXPECT_EQ(node->getCenterOfMassOffset(), Vec3());
    EXPECT_EQ(node->getInertiaModifier(), Vec3(1, 1, 1));
    EXPECT_EQ(node->getPositionalSpeed(), Vec3());
    EXPECT_EQ(node->getRotationalSpeed(), Vec3());
    node->setAbsolutePosition(Vec3(0, -inf, 0));
    Mat4 broken;
    broken.m[1][1] = nan;
    node->setAbsoluteTransformation(broken);
    EXPECT_EQ(o->getAbsolutePosition(), Vec3(0, 2, 0)) << "the object keeps its placement";
    EXPECT_EQ(o->getAbsoluteTransformation().m[1][1], 1.0f);

    // Sums that overflow reset the body instead of storing infinity.
    node->setPositionalAcceleration(Vec3(3e38f, 0, 0));
    node->addAccelerationAtRelativePosition(Vec3(), Vec3(3e38f, 0, 0));
    node->setRotationalSpeed(Vec3(3e38f, 0, 0));
    node->addRotationalSpeed(Vec3(3e38f, 0, 0));
    for (int i = 0; i < 3; ++i) node->updatePhysics(RigidTick);
    for (const Vec3& v : {node->getPositionalSpeed(), node->getRotationalSpeed(), node->getPositionalAcceleration(),
                          node->getRotationalAcceleration(), o->getAbsolutePosition()})
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_EQ(log.count("non-finite"), 1) << "logged once per node";
}

} // namespace
} // namespace scenetest
