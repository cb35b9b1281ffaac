// The mesh response: push-out merging, impulses and their cap, the push-out damage boost,
// terrain contacts, wheel friction and its curves, and the collision-effect slots.
#include <gtest/gtest.h>

#include "Scene/Object/IMaterialManager.h"
#include "Physics/Response/Response.h"
#include "ResponseWorld.h"
#include "Scene/Object/WorldServices.h"

namespace scenetest {
namespace {

// A point mass that records the impulses and frictions given to it.
class ImpulseProbeNode : public PointPhysicsNode {
public:
    void addRelativeImpulse(const Vec3& p, const Vec3& v) override { impulses.push_back({p, v}); }
    void addFrictionAtAbsolutePosition(const Vec3& p, const Vec3& f) override { frictions.push_back({p, f}); }
    std::vector<std::pair<Vec3, Vec3>> impulses, frictions;
};

class ServerState : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
};

class SoundProbe : public ISoundObject {
public:
    void setSoundFlags(int) override {}
    void playAt(const Vec3&, int) override { ++plays; }
    int plays = 0;
};

// Materials: 5 is elastic (0.5); pairs with material 61, 67 or 9 have a sound.
class ProbeMaterials : public IMaterialManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    IMaterial* getMaterialPtr(unsigned int) override { return nullptr; }
    float getFrictionForMaterial(unsigned int) override { return 1.0f; }
    float getElasticityForMaterial(unsigned int id) override { return id == 5 ? 0.5f : 0.0f; }
    float getResistanceForMaterial(unsigned int) override { return 0.0f; }
    ISoundObject* getSound(unsigned int m1, unsigned int, int, bool) override {
        return m1 == 61 || m1 == 67 || m1 == 9 ? &sound : nullptr;
    }
    SoundProbe sound;
};

class MeshResponseTest : public ResponseWorld {
protected:
    ~MeshResponseTest() override {
        gameLogicState = nullptr;
        materialManager = nullptr;
    }
    // A mobile box body with a probe node and a mesh response.
    std::pair<RecordingObject*, ImpulseProbeNode*> body(const std::string& name, const Vec3& p,
                                                        unsigned int templateClass = 0) {
        RecordingObject* o = make(name, p, templateClass);
        attachMesh(o, Vec3(-1, -0.5f, -1), Vec3(1, 0.5f, 1));
        auto* n = attachNode<ImpulseProbeNode>(o);
        n->setIsAwake();
        attachResponse<ResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        return {o, n};
    }
    static ResponsePhysics* meshOf(IObject* o) { return static_cast<ResponsePhysics*>(o->responsePhysics); }
};

TEST(PushOutMerge, DeepestPushPerDirectionWinsAndOppositePushesAdd) {
    struct Case {
        float a, b, merged;
    } cases[] = {{0.3f, 0.5f, 0.5f}, {0.5f, 0.3f, 0.5f}, {0.3f, -0.2f, 0.1f}, {-0.3f, -0.5f, -0.5f},
                 {-0.3f, 0.2f, -0.1f}, {0.0f, -0.4f, -0.4f}};
    for (const Case& c : cases) {
        float v = 0.0f;
        setAdjust(v, c.a);
        setAdjust(v, c.b);
        EXPECT_NEAR(v, c.merged, 1e-6f) << c.a << " then " << c.b;
    }
    Vec3 mean;
    int n = 0;
    const Vec3 a(1, 0, 0), b(0, 1, 0);
    n = addAdjustVector(&mean, &a, n);
    n = addAdjustVector(&mean, &b, n);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(mean.x, 0.5f);
    EXPECT_FLOAT_EQ(mean.y, 0.5f);
}

TEST(WheelCurves, FrictionCurveWheelSpeedAndGuards) {
    EXPECT_FLOAT_EQ(frictionCurve(0.25f, 0.25f, 0.6f), 1.0f);
    EXPECT_FLOAT_EQ(frictionCurve(-0.125f, 0.25f, 0.6f), -0.5f);
    EXPECT_NEAR(frictionCurve(0.625f, 0.25f, 0.6f), 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(frictionCurve(2.0f, 0.25f, 0.6f), 0.6f);
    EXPECT_EQ(frictionCurve(0.0f, 0.25f, 0.6f), 0.0f);
    // Content zeros: a peak at 0 or at 1 gives finite answers.
    EXPECT_TRUE(std::isfinite(frictionCurve(0.5f, 0.0f, 0.6f)));
    EXPECT_FLOAT_EQ(frictionCurve(0.5f, 1.0f, 0.6f), 0.5f);
    EXPECT_FLOAT_EQ(frictionCurve(2.0f, 1.0f, 0.6f), 0.6f);
    EXPECT_EQ(computeWheelSpeed(2.0f, 0.0f, 90.0f, 1.0f, 1.0f / 30), 0.0f) << "braking never reverses";
    EXPECT_EQ(computeWheelSpeed(2.0f, 5.0f, 0.0f, 0.0f, 1.0f / 30), 2.0f) << "no inertia: unchanged";
}

TEST_F(MeshResponseTest, ImpulseOfOneContactAndItsCap) {
    materialManager = new ProbeMaterials;
    auto [o, node] = body("crate", Vec3(0, 10, 0));
    ResponsePhysics* r = meshOf(o);
    // Approach speed 3 into an elastic surface (0.5 mean of 0 and... both 5: 0.5).
    r->impulseOn(Vec3(0, -0.5f, 0), Vec3(0, -3, 0), Vec3(0, 1, 0), -0.1f, 5, 5);
    EXPECT_NEAR(r->getPositionalAdjusts().y, 0.1f, 1e-6f);
    r->solveImpulse(node);
    ASSERT_EQ(node->impulses.size(), 1u);
    EXPECT_NEAR(node->impulses[0].second.y, 3.0f * 1.5f, 1e-5f);
    EXPECT_NEAR(o->getAbsolutePosition().y, 10.1f, 1e-5f);
    EXPECT_TRUE(r->getContacts().empty());

    // 2000 is cut to 1000 with its direction kept.
    node->impulses.clear();
    r->impulseOn(Vec3(), Vec3(0, -2000, 0), Vec3(0, 1, 0), -0.1f, 0, 0);
    r->solveImpulse(node);
    ASSERT_EQ(node->impulses.size(), 1u);
    EXPECT_NEAR(node->impulses[0].second.y, 1000.0f, 1e-2f);

    // Depth 0 only: no push-out and no impulse; the contacts are dropped.
    node->impulses.clear();
    r->impulseOn(Vec3(), Vec3(0, -2, 0), Vec3(0, 1, 0), 0.0f, 0, 0);
    r->solveImpulse(node);
    EXPECT_TRUE(node->impulses.empty());
    EXPECT_TRUE(r->getContacts().empty());

    // Not a number from a test never enters the step.
    r->impulseOn(Vec3(), Vec3(NAN, 0, 0), Vec3(0, 1, 0), -0.1f, 0, 0);
    EXPECT_TRUE(r->getContacts().empty());
    delete static_cast<ProbeMaterials*>(materialManager);
}

TEST_F(MeshResponseTest, ThreeDeepStepsOnTheServerBoostCollisionDamage) {
    ServerState server;
    gameLogicState = &server;
    auto [o, node] = body("tank", Vec3(0, 10, 0));
    ResponsePhysics* r = meshOf(o);
    const float depths[] = {0.6f, 0.7f, 0.8f};
    float boosts[3];
    for (int i = 0; i < 3; ++i) {
        r->impulseOn(Vec3(), Vec3(), Vec3(0, 1, 0), -depths[i], 0, 0);
        r->solveImpulse(node);
        boosts[i] = r->getCollisionDamageBoost();
    }
    EXPECT_EQ(boosts[0], 0.0f);
    EXPECT_EQ(boosts[1], 0.0f) << "the counter (-1, then -1 + 2 per deep step) reaches 3 on the third";
    EXPECT_NEAR(boosts[2], (0.8f - 0.5f) * 100.0f, 1e-3f);
}

TEST_F(MeshResponseTest, BoxRestingInTheGroundReportsEveryLowVertex) {
    flatTerrain(0.0f);
    // The box's bottom is at y = -0.01.
    auto [o, node] = body("crate", Vec3(0, 0.49f, 0));
    ResponsePhysics* r = meshOf(o);
    r->checkVsTerrain(1.0f / 30);
    EXPECT_EQ(r->getContacts().size(), 4u);
    EXPECT_NEAR(r->getPositionalAdjusts().y, 0.01f, 1e-4f);
    Vec3 where;
    EXPECT_TRUE(r->getIsIntersectingTerrain(where));
    EXPECT_NEAR(where.y, 0.0f, 1e-5f);
    // A terrain group bit keeps it off the terrain.
    r->reset();
    r->setCollisionGroups(0x1);
    r->checkVsTerrain(1.0f / 30);
    EXPECT_TRUE(r->getContacts().empty());
}

TEST_F(MeshResponseTest, DroppedBoxCollidesWithAStaticFloorAndIsPushedOut) {
    RecordingObject* floor = wall("floor", Vec3(0, -1, 0), Vec3(-10, -1, -10), Vec3(10, 1, 10));
    auto [o, node] = body("crate", Vec3(0, 0.4f, 0));
    node->setPositionalSpeed(Vec3(0, -3, 0));
    node->setLinearIntegrationVelocity(Vec3(0, -3, 0));
    pass();
    EXPECT_FALSE(o->reports.empty());
    EXPECT_EQ(o->reports[0].other, floor);
    EXPECT_FALSE(node->impulses.empty());
    EXPECT_GT(o->getAbsolutePosition().y, 0.4f) << "pushed up out of the floor";

    // A handler that refuses the contact gets no impulse.
    o->setAbsolutePosition(Vec3(0, 0.4f, 0));
    node->impulses.clear();
    o->refuse = true;
    pass();
    EXPECT_TRUE(node->impulses.empty());
}

TEST_F(MeshResponseTest, WheelFrictionNeedsContactsAndAFloor) {
    RecordingObject* car = make("car", Vec3(0, 1, 0));
    auto* carNode = attachNode<ImpulseProbeNode>(car);
    carNode->setIsAwake();
    auto [wheel, wheelNode] = body("wheel", Vec3(0, 1, 0), tcid::Spring);
    (void)wheelNode;
    ResponsePhysics* r = meshOf(wheel);
    r->setPermanentGrip(PGFNoGrip);
    r->addFriction(wheel->physicsNode);
    EXPECT_EQ(r->getContactGripFlags(), PGFNoGrip) << "no contacts: grip flags reset";

    // Sliding sideways on flat ground: friction against the slide.
    r->impulseOn(Vec3(), Vec3(2, 0, 0), Vec3(0, 1, 0), 0.0f, 0, 0);
    r->addFriction(wheel->physicsNode);
    ASSERT_EQ(wheelNode->frictions.size(), 1u);
    EXPECT_LT(wheelNode->frictions[0].second.x, 0.0f);
    EXPECT_EQ(r->getContactCount(), 0);

    // On a vertical wall (normal y 0) there is no friction.
    wheelNode->frictions.clear();
    r->impulseOn(Vec3(), Vec3(0, 0, 2), Vec3(1, 0, 0), 0.0f, 0, 0);
    r->addFriction(wheel->physicsNode);
    ASSERT_EQ(wheelNode->frictions.size(), 1u);
    EXPECT_EQ(wheelNode->frictions[0].second.lengthSq(), 0.0f);
}

TEST_F(MeshResponseTest, EffectSlotsTakeTheFirstOfferAndQuietDown) {
    auto* materials = new ProbeMaterials;
    materialManager = materials;
    auto [o, node] = body("crate", Vec3(0, 10, 0));
    ResponsePhysics* r = meshOf(o);
    r->addEffect(3, 4, Vec3(0, -2, 0), 1.0f, Vec3(), Vec3(0, 1, 0));
    r->addEffect(3, 4, Vec3(0, -2, 0), 5.0f, Vec3(), Vec3(0, 1, 0));
    EXPECT_EQ(r->getEffectSlot().strength, 1.0f) << "the second offer is ignored";
    EXPECT_EQ(r->getEffectSlot().state, 1);
    r->addEffect(3, 4, Vec3(), 0.0f, Vec3(), Vec3(0, 1, 0));

    // Sounds of 61 and 67 never play; 9 plays at the end of the step.
    r->addEffect(61, 4, Vec3(0, -1, 0), 1.0f, Vec3(), Vec3(0, 1, 0));
    r->solveImpulse(node);
    EXPECT_EQ(materials->sound.plays, 0);
    EXPECT_EQ(r->getSoundEffectSlot().state, 1);
    // Without contacts the quiet time runs four times as fast: at most 1.5 s / 4.
    for (int i = 0; i < 12; ++i) r->updateEffect(1.0f / 30);
    EXPECT_EQ(r->getSoundEffectSlot().state, 0);
    EXPECT_EQ(r->getEffectSlot().strength, 0.0f);
    r->addEffect(9, 4, Vec3(0, -1, 0), 1.0f, Vec3(), Vec3(0, 1, 0));
    r->solveImpulse(node);
    EXPECT_EQ(materials->sound.plays, 1);
    EXPECT_EQ(r->getSoundEffectSlot().state, 2);
    materialManager = nullptr;
    delete materials;
}

} // namespace
} // namespace scenetest
