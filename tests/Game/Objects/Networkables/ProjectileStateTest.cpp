// The projectile state against a fake projectile: wire sizes, the placement flag,
// detonation with material and struck object, hit points and linear prediction.
#include <gtest/gtest.h>

#include "Game/Objects/Networkables/GenericProjectileNetworkable.h"
#include "Game/Objects/Networkables/NetFixture.h"
#include "IO/Network/NetworkableInfo.h"
#include "support/LogCapture.h"

namespace nettest {
namespace {

class FakeProjectile : public scenetest::TestObjectAs<IProjectileNetState, IID_IProjectileNetState> {
public:
    using TestObjectAs::TestObjectAs;
    bool getDetonate() override { return detonated; }
    void setDetonate(bool d) override { detonated = d; }
    void detonate(bool) override { ++detonations; }
    int getImpactMaterial() override { return material; }
    void setImpactMaterial(int m) override { material = m; }
    Vec3 getImpactNormal() override { return normal; }
    void setImpactNormal(const Vec3& n) override { normal = n; }
    IObject* getHitObject() override { return hit; }
    void setHitObject(IObject* o) override { hit = o; }
    void setLastCollisionTick(unsigned int) override {}
    bool detonated = false;
    int material = 0, detonations = 0;
    Vec3 normal;
    IObject* hit = nullptr;
};

using GPN = GenericProjectileNetworkable;

TEST_F(NetFixture, ProjectileWireSizes) {
    FakeProjectile* p = makeAs<FakeProjectile>();
    p->flags |= GPN::PlacementFlag;
    GPN* n = bindAs<GPN>(p);
    EXPECT_EQ(n->getMinimumBitSize(), 20);
    FakeProjectile* r = makeAs<FakeProjectile>();
    GPN* rn = bindAs<GPN>(r);
    EXPECT_EQ(roundTrip(n, rn, 0, io::StatePrecisionGhost), 5u);
    EXPECT_EQ(roundTrip(n, rn, GPN::Rotation, io::StatePrecisionGhost), 53u);
    p->detonated = true;
    p->material = -3;
    p->normal = Vec3(0, 1, 0);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(GPN::Detonation));
    giveNode(r);
    EXPECT_EQ(roundTrip(n, rn, GPN::Detonation, io::StatePrecisionGhost), 5u + 44u);
    EXPECT_EQ(r->material, -3);
    EXPECT_NEAR(r->normal.y, 1.0f, 0.011f);
    EXPECT_EQ(r->detonations, 1);
}

TEST_F(NetFixture, ProjectileWithoutPlacementFlagSendsNoPlacement) {
    FakeProjectile* p = makeAs<FakeProjectile>();
    p->flags &= ~GPN::PlacementFlag;
    GPN* n = bindAs<GPN>(p);
    unsigned int mask = 0;
    for (int i = 1; i < 4; ++i) {
        Mat4 m;
        setRotationZXY(m, 10.0f * static_cast<float>(i), 0, 0);
        m.setTranslation(Vec3(static_cast<float>(i), 0, 0));
        p->setAbsoluteTransformation(m);
        n->updateStateMask(&mask);
    }
    EXPECT_EQ(mask, 0u);
}

// Hit points from -W (sent as 0) to M (sent as M + W); a wreck below -W is held at -W.
TEST_F(NetFixture, ProjectileHitPointsAndReadErrors) {
    FakeProjectile* p = makeAs<FakeProjectile>();
    FakeArmour* armour = giveArmour(p);
    GPN* n = bindAs<GPN>(p);
    FakeProjectile* r = makeAs<FakeProjectile>();
    FakeArmour* rarmour = giveArmour(r);
    GPN* rn = bindAs<GPN>(r);
    struct Case {
        float hp;
        std::uint32_t code;
        float read;
    };
    for (const Case& c : {Case{-20, 0, -20}, Case{100, 120, 100}, Case{-90, 0, -20}, Case{7.2f, 28, 8}}) {
        armour->hitPoints = c.hp;
        unsigned int mask = 0;
        n->updateStateMask(&mask);
        stream.clear();
        ASSERT_TRUE(n->getNetUpdate(stream, nullptr, GPN::HitPoints, io::StatePrecisionGhost)) << c.hp;
        rewind();
        std::uint32_t m = 0, code = 0;
        stream.readUInt(m, 5);
        stream.readUInt(code, 7); // [0, 120]
        EXPECT_EQ(code, c.code) << c.hp;
        stream.setReadPosition(0);
        ASSERT_TRUE(rn->setNetUpdate(stream, 0.0f, false, nullptr, io::StatePrecisionGhost));
        EXPECT_EQ(rarmour->hitPoints, c.read);
    }
    kzrtest::LogCapture log;
    stream.clear();
    stream.writeUInt(GPN::Position, 5);
    rewind();
    EXPECT_FALSE(rn->setNetUpdate(stream, 0.0f, false, nullptr, io::StatePrecisionGhost));
    EXPECT_TRUE(log.contains("error READING data"));
}

// PMLinear: 1200 ms past the newest sample extrapolates, 1300 ms snaps to it.
TEST_F(NetFixture, ProjectileLinearPrediction) {
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    FakeProjectile* p = makeAs<FakeProjectile>();
    p->flags |= GPN::PlacementFlag;
    GPN* n = bindAs<GPN>(p);
    FakeProjectile* r = makeAs<FakeProjectile>();
    giveNode(r);
    GPN* rn = bindAs<GPN>(r);
    rn->setNetworkableInfo(info);
    info->release();
    for (int i = 0; i < 2; ++i) {
        p->setAbsolutePosition(Vec3(0, 0, 10.0f * static_cast<float>(i)));
        unsigned int mask = 0;
        n->updateStateMask(&mask);
        roundTrip(n, rn, 0x1F, io::StatePrecisionGhost, false, 100.0f * static_cast<float>(i));
    }
    rn->predict(100.0f + 100.0f + 1200.0f);
    EXPECT_NEAR(r->getAbsolutePosition().z, 10.0f + 120.0f, 0.1f);
    rn->predict(100.0f + 100.0f + 1300.0f);
    EXPECT_NEAR(r->getAbsolutePosition().z, 10.0f, 0.01f);
    rn->predict(50.0f + 100.0f);
    EXPECT_NEAR(r->getAbsolutePosition().z, 5.0f, 0.01f);
}

TEST_F(NetFixture, ProjectileReaderSurvivesHostileStreams) {
    kzrtest::LogCapture quiet;
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    FakeProjectile* p = makeAs<FakeProjectile>();
    giveNode(p);
    giveArmour(p);
    GPN* n = bindAs<GPN>(p);
    n->setNetworkableInfo(info);
    info->release();
    hostileSweep(n);
}

} // namespace
} // namespace nettest
