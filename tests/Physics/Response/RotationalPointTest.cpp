// Spinning point objects: the node's spin step and its cleaning, the terrain contact below
// the object, the bounce with its spin reversal, and water that neither bounces nor spins.
#include <gtest/gtest.h>

#include "Physics/Nodes/RotationalPointPhysicsNode.h"
#include "Physics/Response/RotationalPointResponse.h"
#include "ResponseWorld.h"
#include "Scene/Object/IMaterialManager.h"
#include "support/LogCapture.h"

namespace scenetest {
namespace {

class WaterMaterial : public IMaterial {
public:
    bool getHasWaterPhysics() const override { return true; }
};

// Material 1 has water physics; materials 0 and 8 bounce fully elastic without friction.
class BounceMaterials : public IMaterialManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    IMaterial* getMaterialPtr(unsigned int id) override { return id == 1 ? &water : nullptr; }
    float getFrictionForMaterial(unsigned int) override { return 0.0f; }
    float getElasticityForMaterial(unsigned int) override { return 1.0f; }
    float getResistanceForMaterial(unsigned int) override { return 0.0f; }
    WaterMaterial water;
};

class RotationalPointTest : public ResponseWorld {
protected:
    RotationalPointTest() { materialManager = &materials; }
    ~RotationalPointTest() override { materialManager = nullptr; }
    std::pair<RecordingObject*, RotationalPointPhysicsNode*> grenade(const Vec3& p) {
        RecordingObject* o = make("grenade" + std::to_string(serial++), p);
        auto* n = attachNode<RotationalPointPhysicsNode>(o);
        attachResponse<RotationalPointResponsePhysics>(o);
        o->updateFlags(OFCollision, 0);
        return {o, n};
    }
    BounceMaterials materials;
    int serial = 0;
};

TEST_F(RotationalPointTest, SpinIsCleanedTurnsTheObjectAndOffsetSurvivesReset) {
    auto [o, n] = grenade(Vec3(0, 10, 0));
    EXPECT_FALSE(n->getIsSleeping()) << "created awake";
    n->setRotationalSpeed(Vec3(5e-7f, 2.0f, -5e-7f));
    EXPECT_EQ(n->getRotationalSpeed(), Vec3(0, 2.0f, 0));
    n->setCenterOfCollisionOffset(Vec3(0, 0.05f, 0));
    n->updatePhysics(1.0f / 30);
    // Two radians per second about y for one tick.
    const Vec3 x = o->getAbsoluteTransformation().getRow(0);
    EXPECT_NEAR(std::atan2(-x.z, x.x), 2.0f / 30.0f, 1e-4f);
    n->reset(true);
    EXPECT_EQ(n->getRotationalSpeed(), Vec3());
    EXPECT_EQ(n->getCenterOfCollisionOffset().y, 0.05f);

    // A massless body with drag reports once and takes no drag.
    kzrtest::LogCapture log;
    n->setMass(0.0f);
    n->setDrag(1.0f);
    n->updatePhysics(1.0f / 30);
    n->updatePhysics(1.0f / 30);
    EXPECT_EQ(log.count("Mass 0 when calculating drag."), 1);
    EXPECT_TRUE(std::isfinite(n->getPositionalSpeed().y));
}

TEST_F(RotationalPointTest, BounceOffTheGroundReversesOrStopsTheSpin) {
    flatTerrain(0.0f);
    struct Case {
        float fall;
        float spinAfter;
    } cases[] = {{-3.0f, -1.0f}, {-0.2f, 0.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        auto [o, n] = grenade(Vec3(x, -0.05f, 0));
        x += 5.0f;
        n->setPositionalSpeed(Vec3(0, c.fall, 0));
        n->setRotationalSpeed(Vec3(1, 0, 0));
        auto* r = static_cast<RotationalPointResponsePhysics*>(o->responsePhysics);
        r->checkVsTerrain(1.0f / 30);
        ASSERT_TRUE(r->hasContact());
        r->solveImpulse(n);
        ASSERT_EQ(o->reports.size(), 1u);
        EXPECT_EQ(o->reports[0].other, nullptr);
        EXPECT_NEAR(o->getAbsolutePosition().y, 0.0f, 1e-4f) << "pushed out of the ground";
        EXPECT_NEAR(n->getPositionalSpeed().y, -c.fall, 1e-5f) << "fully elastic";
        EXPECT_NEAR(n->getRotationalSpeed().x, c.spinAfter, 1e-6f) << c.fall;
    }
}

TEST_F(RotationalPointTest, WaterPhysicsMaterialNeitherBouncesNorSpins) {
    auto [o, n] = grenade(Vec3(0, 0, 0));
    n->setPositionalSpeed(Vec3(0, -3, 0));
    n->setRotationalSpeed(Vec3(1, 0, 0));
    auto* r = static_cast<RotationalPointResponsePhysics*>(o->responsePhysics);
    RecordingObject* pond = wall("pond", Vec3(0, -1, 0), Vec3(-5, -1, -5), Vec3(5, 1, 5));
    r->doResponse(o, pond, Vec3(0, 0, 0), -0.1f, Vec3(0, 1, 0), 1, nullptr, Vec3(0, -3, 0), nullptr);
    r->solveImpulse(n);
    EXPECT_EQ(o->reports.size(), 1u);
    EXPECT_EQ(n->getPositionalSpeed().y, -3.0f);
    EXPECT_EQ(n->getRotationalSpeed().x, 1.0f);
    EXPECT_FALSE(r->hasContact());
}

TEST_F(RotationalPointTest, OtherWithoutARootNodeCountsAsStill) {
    // It ends this tick 0.2 into the slab, having come from 0.8 above it.
    auto [o, n] = grenade(Vec3(0, -0.2f, 0));
    n->setLinearIntegrationVelocity(Vec3(0, -30, 0));
    RecordingObject* slab = make("slab", Vec3(0, -1, 0));
    attachMesh(slab, Vec3(-5, -1, -5), Vec3(5, 1, 5));
    attachResponse<StaticResponsePhysics>(slab);
    o->responsePhysics->checkObjectVsObject(o, slab, 1.0f / 30, false);
    EXPECT_TRUE(static_cast<RotationalPointResponsePhysics*>(o->responsePhysics)->hasContact());
    EXPECT_NEAR(o->getAbsolutePosition().y, 0.0f, 1e-4f) << "moved to the contact";
}

} // namespace
} // namespace scenetest
