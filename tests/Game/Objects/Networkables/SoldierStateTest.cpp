// The soldier state against a fake soldier: what is captured on foot and seated, the
// unconditional fields, ghost precision, health, corrupt streams and the rag-doll block.
#include <map>

#include <gtest/gtest.h>

#include "Game/Objects/Networkables/NetFixture.h"
#include "Game/Objects/Networkables/SoldierNetworkable.h"
#include "support/LogCapture.h"

namespace nettest {
namespace {

class FakeLadder : public ILadderNetState {
public:
    float getCurrentState(IObject*) override { return state; }
    void setCurrentState(IObject*, float s) override { state = s; }
    void attachSoldier(IObject*) override { ++attached; }
    void detachSoldier(IObject*) override { ++detached; }
    float state = 0.0f;
    int attached = 0, detached = 0;
};

class FakeSoldier : public scenetest::TestObject, public ISoldierNetState, public IPlayerControlObject {
public:
    explicit FakeSoldier(const IObjectTemplate* t) : TestObject(t) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_ISoldierNetState) return static_cast<ISoldierNetState*>(this);
        if (iid == IID_IPlayerControlObject) return static_cast<IPlayerControlObject*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }

    float getYaw() override { return yaw; }
    void setYaw(float v) override { yaw = v; }
    float getLookLeftRightAngle() override { return lookLR; }
    void setLookLeftRightAngle(float v) override { lookLR = v; }
    float getTurnAngle() override { return turn; }
    void setTurnAngle(float v) override { turn = v; }
    float getLookUpDownAngle() override { return lookUD; }
    void setLookUpDownAngle(float v) override { lookUD = v; }
    int getPose() override { return pose; }
    void setPose(int v) override { pose = v; }
    int getRequestedPose() override { return requested; }
    void setRequestedPose(int v) override { requested = v; }
    float getSpeedA() override { return speedA; }
    void setSpeedA(float v) override { speedA = v; }
    float getSpeedB() override { return speedB; }
    void setSpeedB(float v) override { speedB = v; }
    int getActiveItemIndex() override { return activeItem; }
    bool enableItem(int i) override {
        activeItem = i;
        return true;
    }
    IObject* getItem(int) override { return nullptr; }
    int getInventorySize() override { return 6; }
    int getPoseToggles() override { return toggles; }
    void setPoseToggles(int v) override { toggles = v; }
    float getCurrentAbility() override { return ability; }
    void setCurrentAbility(float v) override { ability = v; }
    bool getIsSkyDiving() override { return skyDiving; }
    void setIsSkyDiving(bool v) override { skyDiving = v; }
    bool getWeaponLowered() override { return lowered; }
    void setWeaponLowered(bool v) override { lowered = v; }
    bool getWeaponPutAway() override { return putAway; }
    void setWeaponPutAway(bool v) override { putAway = v; }
    int getAmmoStatus() override { return ammo; }
    void setAmmoStatus(int v) override { ammo = v; }
    int getLadderId() override { return ladderId; }
    ILadderNetState* findLadder(int id) override {
        auto it = ladders.find(id);
        return it == ladders.end() ? nullptr : it->second;
    }
    bool getIsOnGround() override { return onGround; }
    void setIsOnGround(bool v) override { onGround = v; }
    bool getFullUpdateRequest() override { return fullUpdate; }
    void clearFullUpdateRequest() override { fullUpdate = false; }
    void setNetworkUpdate(bool) override {}
    IPlayer* getOccupingPlayer() override { return nullptr; }
    bool isOccupied() override { return false; }
    const std::vector<IObject*>& getAllWeapons() override { return weapons; }
    void updateTransformation() override { ++transformations; }
    void updateCameraTransformation() override {}

    void removeChildVehicle(IObject*) override {}
    float getSprintStamina() override { return stamina; }
    void setSprintStamina(float v) override { stamina = v; }
    bool getIsSprinting() override { return sprinting; }
    void setIsSprinting(bool v) override { sprinting = v; }

    float yaw = 0, lookLR = 0, turn = 0, lookUD = 0, speedA = 0, speedB = 0, ability = 0, stamina = 0;
    int pose = 0, requested = 0, activeItem = -1, toggles = 0, ammo = 0, ladderId = 0, transformations = 0;
    bool skyDiving = false, lowered = false, putAway = false, onGround = false, fullUpdate = false;
    bool sprinting = false;
    std::map<int, ILadderNetState*> ladders;
    std::vector<IObject*> weapons;
};

using SN = SoldierNetworkable;

class SoldierStateTest : public NetFixture {
protected:
    SN* ready(FakeSoldier* s) {
        SN* n = bindAs<SN>(s);
        unsigned int mask = 0;
        n->updateStateMask(&mask); // the first pass after binding sets every bit it handles
        return n;
    }
};

TEST_F(SoldierStateTest, FirstPassSetsEverythingThenOnlyChanges) {
    FakeSoldier* s = makeAs<FakeSoldier>(Vec3(1, 2, 3));
    giveNode(s);
    giveArmour(s);
    SN* n = bindAs<SN>(s);
    EXPECT_EQ(n->getGhostStateMask(), 0x950FFu);
    EXPECT_EQ(n->getMinimumBitSize(), 100);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0xD7FFFu) << "all but rag doll and current ability";
    mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    s->fullUpdate = true;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0x950FFu);
    EXPECT_FALSE(s->fullUpdate);
}

TEST_F(SoldierStateTest, SeatedSoldierSendsNoPositionOrMotion) {
    FakeSimple* seat = make();
    FakeSoldier* s = makeAs<FakeSoldier>();
    PhysicsNode* node = giveNode(s);
    seat->addChild(s);
    SN* n = ready(s);
    seat->setAbsolutePosition(Vec3(50, 0, 0));
    node->setPositionalSpeed(Vec3(3, 0, 0));
    s->speedA = 4.0f;
    s->yaw = 30.0f;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(SN::Yaw));
}

// Zoom, weapon state, three flags and the on-ground flag travel in every update.
TEST_F(SoldierStateTest, EmptyMaskCostsTheNineUnconditionalBits) {
    FakeSoldier* s = makeAs<FakeSoldier>();
    SN* n = ready(s);
    FakeSoldier* r = makeAs<FakeSoldier>();
    SN* rn = bindAs<SN>(r);
    s->skyDiving = true;
    s->onGround = true;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(roundTrip(n, rn, 0, io::StatePrecisionGhost), 20u + 9u);
    EXPECT_TRUE(r->skyDiving);
}

TEST_F(SoldierStateTest, GhostAnglesAreTwelveBitFractions) {
    FakeSoldier* s = makeAs<FakeSoldier>();
    SN* n = ready(s);
    s->lookLR = 45.0f;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SN::LookLeftRight, io::StatePrecisionGhost));
    rewind();
    std::uint32_t m = 0, q = 0;
    stream.readUInt(m, 20);
    stream.readUInt(q, 12);
    EXPECT_EQ(q, 3071u);
    EXPECT_EQ(netcode::quantiseSigned(120.0f, 90.0f, 12), 4095u);
    // At full precision the angles are raw floats and the speeds 16 bits.
    s->speedA = 12.5f;
    n->updateStateMask(&mask);
    FakeSoldier* r = makeAs<FakeSoldier>();
    SN* rn = bindAs<SN>(r);
    EXPECT_EQ(roundTrip(n, rn, SN::LookLeftRight | SN::SpeedA, io::StatePrecisionFull), 20u + 32u + 9u + 16u);
    EXPECT_EQ(r->lookLR, 45.0f);
    EXPECT_NEAR(r->speedA, 12.5f, 0.002f);
}

// Health: a fraction of the maximum in a byte, 0 when the maximum is not positive; a
// soldier without armour never announces health it does not write.
TEST_F(SoldierStateTest, HealthByteAndSoldierWithoutArmour) {
    FakeSoldier* s = makeAs<FakeSoldier>();
    FakeArmour* armour = giveArmour(s);
    SN* n = ready(s);
    struct Case {
        float hp, max;
        int byte;
    };
    for (const Case& c : {Case{50, 100, 127}, Case{-30, 100, 0}, Case{500, 100, 255}, Case{40, 0, 0}}) {
        armour->hitPoints = c.hp;
        armour->maxHit = c.max;
        unsigned int mask = 0;
        n->updateStateMask(&mask);
        EXPECT_EQ(n->update(n->newestIndex()).health, c.byte) << c.hp << "/" << c.max;
    }
    FakeSoldier* bare = makeAs<FakeSoldier>();
    SN* bn = ready(bare);
    FakeSoldier* r = makeAs<FakeSoldier>();
    SN* rn = bindAs<SN>(r);
    roundTrip(bn, rn, 0xFFFFFFFF, io::StatePrecisionFull); // reads exactly what was written
    rewind();
    std::uint32_t m = 0;
    stream.readUInt(m, 20);
    EXPECT_EQ(m & SN::Health, 0u);
    EXPECT_EQ(m & SN::RagDoll, 0u);
}

TEST_F(SoldierStateTest, GhostRoundTripWithLadder) {
    FakeLadder ladder, readerLadder;
    FakeSoldier* s = makeAs<FakeSoldier>(Vec3(10, 1, -4));
    s->ladders[7] = &ladder;
    SN* n = ready(s);
    s->ladderId = 7;
    ladder.state = 0.5f;
    s->pose = 2;
    s->requested = 1;
    s->yaw = -90.0f;
    s->stamina = 0.5f;
    s->ammo = 9;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    FakeSoldier* r = makeAs<FakeSoldier>();
    r->ladders[7] = &readerLadder;
    SN* rn = bindAs<SN>(r);
    roundTrip(n, rn, SN::GhostMask, io::StatePrecisionGhost);
    EXPECT_EQ(readerLadder.attached, 1);
    EXPECT_NEAR(r->getAbsolutePosition().x, 10.0f, 0.001f);
    EXPECT_EQ(r->pose, 2);
    EXPECT_EQ(r->requested, 1);
    EXPECT_NEAR(r->yaw, -90.0f, 0.2f); // steps of 720 / 4095 degrees
    EXPECT_NEAR(r->stamina, 0.5f, 0.04f);
    EXPECT_EQ(r->ammo, 9);
    EXPECT_GT(r->transformations, 0);
}

// A corrupt stream: a pose of 5 and an unknown ladder are skipped and logged once; a
// rag-doll block is skipped by its length; a cut stream applies nothing.
TEST_F(SoldierStateTest, CorruptStreamsAreSkippedAndLoggedOnce) {
    kzrtest::LogCapture log;
    FakeSoldier* r = makeAs<FakeSoldier>();
    SN* rn = bindAs<SN>(r);
    for (int i = 0; i < 2; ++i) {
        stream.clear();
        stream.writeUInt(SN::Pose | SN::Ladder, 20);
        stream.writeUInt(5, 3);
        stream.writeUInt(5, 3);
        stream.writeUInt(0, 9); // zoom, weapon state, flags, on ground
        stream.writeUInt(42, 9); // ladder 42, unknown
        stream.writeUInt(100, 12);
        rewind();
        EXPECT_TRUE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionGhost));
    }
    EXPECT_EQ(r->pose, 0);
    EXPECT_EQ(log.count("pose out of range: 5"), 1);
    EXPECT_EQ(log.count("unknown ladder id: 42"), 1);

    stream.clear();
    stream.writeUInt(SN::RagDoll, 20);
    stream.writeUInt(40, 9);
    stream.writeUInt(0xFFFFFFFF, 32);
    stream.writeUInt(0xFF, 8);
    rewind();
    EXPECT_TRUE(rn->setNetUpdate(stream, 0.0f, false, nullptr, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getReadPosition(), 20u + 9u + 40u);

    stream.clear();
    stream.writeUInt(SN::Position, 20);
    rewind();
    EXPECT_FALSE(rn->setNetUpdate(stream, 0.0f, false, nullptr, io::StatePrecisionGhost));
    EXPECT_TRUE(log.contains("error reading data"));
}

TEST_F(SoldierStateTest, ReaderSurvivesHostileStreams) {
    kzrtest::LogCapture quiet;
    FakeLadder ladder;
    FakeSoldier* s = makeAs<FakeSoldier>();
    s->ladders[3] = &ladder;
    giveNode(s);
    giveArmour(s);
    hostileSweep(bindAs<SN>(s));
}

} // namespace
} // namespace nettest
