// The states of rotational bundles, engines and springs against fakes of those parts.
#include <gtest/gtest.h>

#include "Game/Objects/Networkables/EngineNetworkable.h"
#include "Game/Objects/Networkables/NetFixture.h"
#include "Game/Objects/Networkables/RotationalBundleNetworkable.h"
#include "Game/Objects/Networkables/SpringNetworkable.h"
#include "IO/Network/NetworkableInfo.h"
#include "support/LogCapture.h"

namespace nettest {
namespace {

class FakeBundle : public scenetest::TestObjectAs<IRotationalBundleNetState, IID_IRotationalBundleNetState> {
public:
    using TestObjectAs::TestObjectAs;
    Vec3 getCurrentRotation() override { return rotation; }
    void setCurrentRotation(const Vec3& v) override { rotation = v; }
    Vec3 getCurrentRotationalSpeed() override { return speed; }
    void setCurrentRotationalSpeed(const Vec3& v) override { speed = v; }
    Vec3 getExcessInput() override { return excess; }
    void setExcessInput(const Vec3& v) override { excess = v; }
    void setCachedForward(const Vec3& v) override { forward = v; }
    void setState() override { ++states; }
    int getInputToYaw() override { return inputs[0]; }
    int getInputToPitch() override { return inputs[1]; }
    int getInputToRoll() override { return inputs[2]; }
    bool getAutomaticReset() override { return automaticReset; }
    bool getRememberExcessInput() override { return remember; }
    Vec3 getMaxSpeed() override { return maxSpeed; }
    Vec3 rotation, speed, excess, forward{9, 9, 9}, maxSpeed{1, 1, 1};
    int inputs[3] = {0, 1, 2};
    bool automaticReset = false, remember = true;
    int states = 0;
};

class FakeEngine : public scenetest::TestObjectAs<IEngineNetState, IID_IEngineNetState> {
public:
    using TestObjectAs::TestObjectAs;
    Vec3 getCurrentRotation() override { return rotation; }
    void setCurrentRotation(const Vec3& v) override { rotation = v; }
    Vec3 getCurrentRotationalSpeed() override { return speed; }
    void setCurrentRotationalSpeed(const Vec3& v) override { speed = v; }
    unsigned int getGear() override { return gear; }
    void setGear(unsigned int g) override { gear = g; }
    float getTorqueLevel() override { return torque; }
    void setTorqueLevel(float v) override { torque = v; }
    float getAccumulatedLevel() override { return accumulated; }
    void setAccumulatedLevel(float v) override { accumulated = v; }
    float getYawFraction() override { return yawFraction; }
    void setYawFraction(float v) override { yawFraction = v; }
    float getAngleOfAttack() override { return aoa; }
    void setAngleOfAttack(float v) override { aoa = v; }
    float getThirdInput() override { return input; }
    void setNetworkInput(float v) override { networkInput = v; }
    void setRemoteInput(bool v) override { remote = v; }
    bool getIsRunning() override { return running; }
    void setInputDisabled(bool) override {}
    float getRpmSum() override { return rpmSum; }
    int getRpmCount() override { return rpmCount; }
    void setRpm(float s, int c) override {
        rpmSum = s;
        rpmCount = c;
    }
    float getDriveFraction() override { return drive; }
    void setDriveFraction(float v) override { drive = v; }
    int getGearChange() override { return gearChange; }
    void setGearChange(int v) override { gearChange = v; }
    int getEngineType() override { return type; }
    unsigned int getNumberOfGears() override { return gears; }
    Vec3 getMinRotation() override { return minRot; }
    Vec3 getMaxRotation() override { return maxRot; }
    Vec3 getMaxSpeed() override { return maxSpeed; }
    float getMaxAngleOfAttack() override { return maxAoa; }
    float getMinRpm() override { return minRpm; }
    float getMaxRpm() override { return maxRpm; }
    Vec3 rotation, speed, minRot{-30, 0, -40}, maxRot{30, 0, 40}, maxSpeed{0, 0, 5};
    unsigned int gear = 0, gears = 5;
    float torque = 0, accumulated = 0, yawFraction = 0, aoa = 0, input = 0, networkInput = 7, rpmSum = 0, drive = 0;
    float maxAoa = 10, minRpm = 500, maxRpm = 5000;
    int rpmCount = 0, gearChange = 0, type = 33;
    bool remote = false, running = true;
};

class FakeSpring : public scenetest::TestObjectAs<ISpringNetState, IID_ISpringNetState> {
public:
    using TestObjectAs::TestObjectAs;
    int getEngineType() override { return engineType; }
    bool hasPhysicsSpring() override { return true; }
    Vec3 getSpringOffset() override { return offset; }
    void setSpringOffset(const Vec3& v) override { offset = v; }
    float getWheelRotationSpeed() override { return wheel; }
    void setWheelRotationSpeed(float v) override { wheel = v; }
    int engineType = 0;
    Vec3 offset;
    float wheel = 0.0f;
};

using RBN = RotationalBundleNetworkable;

TEST_F(NetFixture, RotationalBundleQuantisesAnglesAroundZero) {
    FakeBundle* b = makeAs<FakeBundle>();
    RBN* n = bindAs<RBN>(b);
    EXPECT_EQ(n->getGhostStateMask(), 0x3Fu);
    b->rotation = Vec3(0, 180, -180);
    b->speed = Vec3(0.5f, 0, 0);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0xEu) << "pitch, roll, yaw speed";
    stream.clear();
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, 0x3F, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 79u) << "7 + 6 x 12";
    rewind();
    std::uint32_t m = 0, yaw = 0, pitch = 0, roll = 0;
    stream.readUInt(m, 7);
    stream.readUInt(yaw, 12);
    stream.readUInt(pitch, 12);
    stream.readUInt(roll, 12);
    EXPECT_EQ(yaw, 2047u);
    EXPECT_EQ(pitch, 4095u);
    EXPECT_EQ(roll, 0u);
    FakeBundle* r = makeAs<FakeBundle>();
    r->maxSpeed = Vec3(1, 0, 1); // pitch speed range 0: reads 0
    RBN* rn = bindAs<RBN>(r);
    b->speed = Vec3(0.5f, 3, 0);
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0x3F, io::StatePrecisionGhost);
    EXPECT_EQ(r->rotation.x, 0.0f);
    EXPECT_FLOAT_EQ(r->rotation.y, 180.0f);
    EXPECT_FLOAT_EQ(r->rotation.z, -180.0f);
    EXPECT_NEAR(r->speed.x, 0.5f, 0.01f);
    EXPECT_EQ(r->speed.y, 0.0f);
    EXPECT_EQ(r->forward, Vec3());
    EXPECT_EQ(r->states, 1);
}

TEST_F(NetFixture, RotationalBundleSendsOnlyDrivenAxes) {
    FakeBundle* b = makeAs<FakeBundle>();
    b->inputs[1] = b->inputs[2] = RBN::NoInput;
    b->remember = false;
    RBN* n = bindAs<RBN>(b);
    EXPECT_EQ(n->axisFlags(), 0x09u);
    b->rotation = Vec3(1, 2, 3);
    b->speed = Vec3(1, 2, 3);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, mask, io::StatePrecisionFull));
    EXPECT_EQ(stream.getWritePosition(), 7u + 16u + 16u);
    // Disabled: no bits, the ring stands still.
    b->flags |= OFDisabled;
    const unsigned int newest = n->newestIndex();
    b->rotation = Vec3(50, 0, 0);
    mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(n->newestIndex(), newest);
}

TEST_F(NetFixture, RotationalBundleInterpolatesTheShortWay) {
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    FakeBundle* b = makeAs<FakeBundle>();
    RBN* n = bindAs<RBN>(b);
    FakeBundle* r = makeAs<FakeBundle>();
    RBN* rn = bindAs<RBN>(r);
    rn->setNetworkableInfo(info);
    info->release();
    const float yaws[2] = {179.0f, -179.0f};
    for (int i = 0; i < 2; ++i) {
        b->rotation = Vec3(yaws[i], 0, 0);
        unsigned int mask = 0;
        n->updateStateMask(&mask);
        roundTrip(n, rn, 0x3F, io::StatePrecisionFull, false, 100.0f * static_cast<float>(i));
    }
    rn->predict(50.0f + 100.0f); // render time 50: halfway
    EXPECT_NEAR(r->rotation.x, 180.0f, 0.05f);
}

TEST_F(NetFixture, EngineGhostUpdateOfAHelicopter) {
    FakeEngine* e = makeAs<FakeEngine>();
    EngineNetworkable* n = bindAs<EngineNetworkable>(e);
    EXPECT_EQ(n->getGhostStateMask(), 0x327u);
    e->gear = 3;
    e->rotation = Vec3(10, 0, 20);
    e->torque = 0.0f;
    e->aoa = 5.0f;
    e->input = -1.0f;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask & 0x400u, 0u) << "only new-car-2 engines send the rpm group";
    FakeEngine* r = makeAs<FakeEngine>();
    EngineNetworkable* rn = bindAs<EngineNetworkable>(r);
    EXPECT_EQ(roundTrip(n, rn, 0x327, io::StatePrecisionGhost), 60u) << "11 + 3 + 16 + 12 + 16 + 2";
    EXPECT_EQ(r->gear, 3u);
    EXPECT_NEAR(r->rotation.z, 20.0f, 0.01f);
    EXPECT_EQ(r->rotation.x, 0.0f) << "yaw is not a ghost field: the sample's 0 is set with the roll";
    EXPECT_EQ(r->torque, 0.0f);
    EXPECT_NEAR(r->aoa, 5.0f, 0.01f);
    EXPECT_EQ(r->networkInput, -1.0f);
    EXPECT_TRUE(r->remote);
    // Seven gears need 4 bits; a gear beyond the template's count refuses the update.
    e->gears = r->gears = 7;
    stream.clear();
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, EngineNetworkable::Gear, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 11u + 4u);
    e->gear = 8;
    n->updateStateMask(&mask);
    stream.clear();
    kzrtest::LogCapture log;
    EXPECT_FALSE(n->getNetUpdate(stream, nullptr, EngineNetworkable::Gear, io::StatePrecisionGhost));
    EXPECT_TRUE(log.contains("Value out of bounds"));
}

TEST_F(NetFixture, NewCar2EngineSendsRpmEveryPass) {
    FakeEngine* e = makeAs<FakeEngine>();
    e->type = 194;
    EngineNetworkable* n = bindAs<EngineNetworkable>(e);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0x400u);
    e->rpmSum = -6000.0f;
    e->rpmCount = 2;
    e->drive = 0.5f;
    e->gearChange = -2;
    n->updateStateMask(&mask);
    FakeEngine* r = makeAs<FakeEngine>();
    r->type = 194;
    EngineNetworkable* rn = bindAs<EngineNetworkable>(r);
    roundTrip(n, rn, 0x400, io::StatePrecisionFull);
    EXPECT_NEAR(r->rpmSum, -3000.0f, 0.1f);
    EXPECT_EQ(r->rpmCount, 1);
    EXPECT_NEAR(r->drive, 0.5f, 0.01f);
    EXPECT_EQ(r->gearChange, -2);
    EXPECT_FALSE(r->remote);
    // An rpm range that is not positive sends 0 and stays readable.
    e->minRpm = e->maxRpm = 100.0f;
    r->minRpm = r->maxRpm = 100.0f;
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0x400, io::StatePrecisionFull);
    EXPECT_FALSE(std::isnan(r->rpmSum));
}

TEST_F(NetFixture, SpringSizesAndWheelSpeed) {
    FakeSpring* s = makeAs<FakeSpring>(Vec3(0.2f, 0, 0));
    giveNode(s);
    s->offset = Vec3(0.1f, 0, 0);
    SpringNetworkable* n = bindAs<SpringNetworkable>(s);
    EXPECT_EQ(n->getGhostStateMask(), 0u);
    FakeSpring* r = makeAs<FakeSpring>();
    SpringNetworkable* rn = bindAs<SpringNetworkable>(r);
    EXPECT_EQ(roundTrip(n, rn, 0, io::StatePrecisionGhost), 1u);
    // Full update without the wheel-speed condition: the bit and two vectors only (a root
    // spring keeps its place: only springs under a parent are placed).
    EXPECT_EQ(roundTrip(n, rn, 0xFFFFFFFF, io::StatePrecisionFull), 1u + 26u + 26u);
    EXPECT_NEAR(rn->update(rn->newestIndex()).position.x, 0.2f, 0.0025f);
    EXPECT_NEAR(r->offset.x, 0.1f, 0.0025f);
    s->setAbsolutePosition(Vec3(5, 0, 0));
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(roundTrip(n, rn, 1, io::StatePrecisionFull, false), 1u + 98u + 26u);
    EXPECT_EQ(netcode::quantiseSigned(0.0f, 256.0f, 16), 32767u);
    EXPECT_EQ(netcode::quantiseSigned(255.99f, 256.0f, 16), 65533u);
    EXPECT_EQ(netcode::dequantiseSigned(32767u, 256.0f, 16), 0.0f);
}

TEST_F(NetFixture, VehiclePartReadersSurviveHostileStreams) {
    kzrtest::LogCapture quiet;
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    RBN* bundle = bindAs<RBN>(makeAs<FakeBundle>());
    bundle->setNetworkableInfo(info);
    hostileSweep(bundle);
    FakeEngine* e = makeAs<FakeEngine>();
    e->type = 194 | 0x20;
    hostileSweep(bindAs<EngineNetworkable>(e));
    FakeSpring* s = makeAs<FakeSpring>();
    giveNode(s);
    hostileSweep(bindAs<SpringNetworkable>(s));
    info->release();
}

// An object bound to a kind whose view it does not answer still sends an empty update.
TEST_F(NetFixture, KindsWithoutTheirViewSendEmptyUpdates) {
    FakeSimple* plain = make();
    struct Case {
        io::INetworkable* n;
        unsigned int bits;
    };
    for (const Case& c : {Case{bindAs<RBN>(plain), 7u}, Case{bindAs<EngineNetworkable>(plain), 11u}}) {
        unsigned int mask = 0;
        c.n->updateStateMask(&mask);
        EXPECT_EQ(mask, 0u);
        stream.clear();
        EXPECT_TRUE(c.n->getNetUpdate(stream, nullptr, 0xFFFFFFFF, io::StatePrecisionFull));
        EXPECT_EQ(stream.getWritePosition(), c.bits);
    }
}

} // namespace
} // namespace nettest
