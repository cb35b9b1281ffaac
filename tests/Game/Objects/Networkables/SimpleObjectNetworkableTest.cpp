// The common frame (ring, interpolation search, baselines, bounded values, binding) and the
// simple-object state: masks, thresholds, wire sizes, round trips and prediction.
#include <gtest/gtest.h>

#include "Game/Objects/Networkables/NetFixture.h"
#include "Game/Objects/Networkables/SimpleObjectNetworkable.h"
#include "IO/Network/NetworkableInfo.h"
#include "IO/Network/RegistredNetworkStats.h"
#include "Scene/Object/ActiveTemplate.h"
#include "support/LogCapture.h"

namespace nettest {
namespace {

using SON = SimpleObjectNetworkable;

class SimpleStateTest : public NetFixture {
protected:
    SON* bind(IObject* o) {
        auto* n = new SON;
        n->init(o);
        owned.emplace_back(n);
        return n;
    }
    struct Releaser {
        void operator()(SON* n) const { n->release(); }
    };
    std::vector<std::unique_ptr<SON, Releaser>> owned;
};

TEST_F(SimpleStateTest, ShapeOfTheKind) {
    SON n;
    EXPECT_EQ(n.getGhostStateMask(), 0x5849Bu);
    EXPECT_EQ(n.getMinimumBitSize(), 80);
    EXPECT_EQ(SON::MaskBits, 19u);
    EXPECT_EQ(n.queryInterface(io::IID_INetworkable), static_cast<io::INetworkable*>(&n));
    EXPECT_EQ(n.queryInterface(12345), nullptr);
}

// Four records 100 ms apart: the interval is (300 - 0) / 4; the search finds the records
// around a time, refuses times outside the history, and a forced first update empties it.
TEST_F(SimpleStateTest, RingSearchAndAverage) {
    FakeSimple* o = make();
    SON* n = bind(o);
    unsigned int lo = 9, hi = 9;
    for (int i = 0; i < 4; ++i) {
        stream.clear();
        n->getNetUpdate(stream, nullptr, 0, io::StatePrecisionGhost);
        rewind();
        ASSERT_TRUE(n->setNetUpdate(stream, 100.0f * static_cast<float>(i), false, nullptr, io::StatePrecisionGhost));
        if (i == 0) {
            EXPECT_FALSE(n->findEmbracingIndices(0.0f, &lo, &hi)); // one record
        }
    }
    EXPECT_FLOAT_EQ(n->getAverageUpdateDeltaTime(), 75.0f);
    EXPECT_FALSE(n->findEmbracingIndices(-1.0f, &lo, &hi));  // before the oldest
    EXPECT_FALSE(n->findEmbracingIndices(301.0f, &lo, &hi)); // after the newest
    ASSERT_TRUE(n->findEmbracingIndices(200.0f, &lo, &hi));  // equal to a record's time
    EXPECT_EQ(n->update(hi).time, 200.0f);
    EXPECT_EQ(n->update(lo).time, 100.0f);
    ASSERT_TRUE(n->findEmbracingIndices(150.0f, &lo, &hi));
    EXPECT_EQ(n->update(lo).time, 100.0f);
    EXPECT_EQ(n->update(hi).time, 200.0f);

    stream.clear();
    n->getNetUpdate(stream, nullptr, 0, io::StatePrecisionGhost);
    rewind();
    ASSERT_TRUE(n->setNetUpdate(stream, 400.0f, true, nullptr, io::StatePrecisionGhost));
    EXPECT_EQ(n->updateCount(), 1u);
    EXPECT_EQ(n->newestIndex(), 0u);
    EXPECT_EQ(n->update(0).time, 400.0f);
}

TEST_F(SimpleStateTest, BaselineBlockFitsUpTo476Units) {
    SON* n = bind(make());
    io::BaseLineData b;
    b.cursor = 476;
    EXPECT_TRUE(n->getBaseLine(b));
    EXPECT_EQ(b.cursor, 512);
    b.cursor = 477;
    EXPECT_FALSE(n->getBaseLine(b));
    EXPECT_EQ(b.cursor, 477);
}

// A write with a baseline walks the block even when no position or speed is sent, and
// the reader, given the same baseline, reads the position as a delta from it.
TEST_F(SimpleStateTest, BaselineDeltasWalkTheBlock) {
    FakeSimple* o = make(Vec3(100, 5, -40));
    SON* w = bind(o);
    io::BaseLineData writeBase;
    ASSERT_TRUE(w->getBaseLine(writeBase));
    io::BaseLineData readBase = writeBase;
    o->setAbsolutePosition(Vec3(101, 5, -40));
    unsigned int mask = 0;
    w->updateStateMask(&mask);
    writeBase.cursor = readBase.cursor = 0;
    ASSERT_TRUE(w->getNetUpdate(stream, &writeBase, mask, io::StatePrecisionFull));
    EXPECT_EQ(writeBase.cursor, 36);
    EXPECT_EQ(stream.getWritePosition(), 19u + 2u + 36u) << "one unit from the block's position in 0.0005 steps";

    FakeSimple* r = make();
    SON* rn = bind(r);
    rewind();
    ASSERT_TRUE(rn->setNetUpdate(stream, 10.0f, true, &readBase, io::StatePrecisionFull));
    EXPECT_EQ(readBase.cursor, 36);
    EXPECT_NEAR(r->getAbsolutePosition().x, 101.0f, 0.001f);

    writeBase.cursor = 0;
    stream.clear();
    ASSERT_TRUE(w->getNetUpdate(stream, &writeBase, 0, io::StatePrecisionFull));
    EXPECT_EQ(writeBase.cursor, 36);
}

TEST_F(SimpleStateTest, PositionThresholdAndNoNodeBits) {
    FakeSimple* o = make(Vec3(1, 2, 3));
    giveArmour(o);
    SON* n = bind(o);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    // Exactly one threshold on one axis sets nothing; more sets the position bit.
    o->setAbsolutePosition(Vec3(1.0f + 1.1920929e-7f, 2, 3));
    n->updateStateMask(&mask);
    EXPECT_EQ(mask & SON::Position, 0u);
    o->setAbsolutePosition(Vec3(1.001f, 2, 3));
    mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(SON::Position));
    // No physics node: the motion groups are never set, even with the full mask.
    mask = 0xFFFFFFFF;
    stream.clear();
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, mask, io::StatePrecisionFull));
    FakeSimple* r = make();
    giveArmour(r);
    SON* rn = bind(r);
    rewind();
    ASSERT_TRUE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionFull));
    EXPECT_EQ(stream.getReadPosition(), stream.getBitSize());
    mask = 0;
    for (int i = 0; i < 5; ++i) {
        o->setAbsolutePosition(Vec3(static_cast<float>(i), 0, 0));
        n->updateStateMask(&mask);
    }
    EXPECT_EQ(mask & 0xC36Cu, 0u); // bits 2, 3, 5, 6, 8, 9, 14, 15
}

// Without a compression vector a position is 2 bits of code and three raw floats.
TEST_F(SimpleStateTest, PositionCostsNinetyEightBitsWithoutCompressionVector) {
    SON* n = bind(make(Vec3(5, 6, 7)));
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::Position, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 19u + 98u);
    stream.clear();
    stream.setCompressionVector(Vec3(5, 6, 7.01f));
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::Position, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 19u + 2u + 36u);
}

// Values that are not numbers travel without breaking the stream: positions as raw floats
// that the reader takes as 0, quantised values as the code of 0.
TEST_F(SimpleStateTest, NotANumberKeepsTheStreamInStep) {
    FakeSimple* o = make();
    SON* n = bind(o);
    const float nan = std::nanf("");
    o->setAbsolutePosition(Vec3(nan, 1, 2));
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_TRUE(mask & SON::Position);
    stream.setCompressionVector(Vec3(0, 0, 0));
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::Position | SON::Team, io::StatePrecisionGhost));
    FakeSimple* r = make();
    SON* rn = bind(r);
    rewind();
    ASSERT_TRUE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getReadPosition(), stream.getBitSize());
    EXPECT_EQ(r->getAbsolutePosition(), Vec3(0, 1, 2));
    EXPECT_EQ(netcode::quantiseSigned(nan, 90.0f, 12), 2047u);
    EXPECT_EQ(netcode::quantiseSigned(5.0f, 0.0f, 12), 2047u) << "a range of 0 sends the code of 0";
}

// Everything a mobile, armoured vehicle with weapon slots carries reaches a second object.
TEST_F(SimpleStateTest, FullUpdateRoundTrip) {
    FakeSimple* o = make(Vec3(10, 20, 30));
    PhysicsNode* node = giveNode(o);
    FakeArmour* armour = giveArmour(o);
    SON* n = bind(o); // captures the state at binding: changes after it set bits
    IObject* w0 = make();
    IObject* w1 = make();
    o->controllable = true;
    o->weapons[0] = {w0, w1};
    o->active[0] = w1;
    o->ammo = 7;
    o->ducking = true;
    o->team = 2;
    armour->hitPoints = 54.2f;
    node->setPositionalSpeed(Vec3(1, 2, 3));
    node->setRotationalSpeed(Vec3(0.5f, 0, 0));
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_TRUE(mask & SON::Velocity);
    EXPECT_TRUE(mask & SON::HitPoints);
    EXPECT_TRUE(mask & SON::WeaponSlot0);
    EXPECT_TRUE(mask & SON::Team);
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, 0xFFFFFFFF, io::StatePrecisionFull));

    FakeSimple* r = make();
    PhysicsNode* rnode = giveNode(r);
    FakeArmour* rarmour = giveArmour(r);
    IObject* rw0 = make();
    IObject* rw1 = make();
    r->controllable = true;
    r->weapons[0] = {rw0, rw1};
    SON* rn = bind(r);
    rewind();
    ASSERT_TRUE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionFull));
    EXPECT_EQ(stream.getReadPosition(), stream.getBitSize());
    EXPECT_NEAR(r->getAbsolutePosition().y, 20.0f, 0.001f);
    EXPECT_NEAR(rnode->getPositionalSpeed().z, 3.0f, 0.002f);
    EXPECT_NEAR(rnode->getRotationalSpeed().x, 0.5f, 0.002f);
    EXPECT_EQ(rarmour->hitPoints, 55.0f);
    EXPECT_EQ(r->active[0], rw1);
    EXPECT_EQ(r->active[1], nullptr);
    EXPECT_EQ(r->ammo, 7);
    EXPECT_TRUE(r->ducking);
    EXPECT_EQ(r->team, 2);
}

// A destroyed vehicle below minus its wreck points still replicates (held at -W), and
// hit points that are not a number send the code of 0.
TEST_F(SimpleStateTest, HitPointsBeyondTheWreckAreHeld) {
    kzrtest::LogCapture log;
    FakeSimple* o = make();
    FakeArmour* armour = giveArmour(o);
    armour->hitPoints = -500.0f;
    SON* n = bind(o);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::HitPoints, io::StatePrecisionGhost));
    EXPECT_FALSE(log.contains("Value out of bounds"));
    FakeSimple* r = make();
    FakeArmour* rarmour = giveArmour(r);
    SON* rn = bind(r);
    rewind();
    ASSERT_TRUE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionGhost));
    EXPECT_EQ(rarmour->hitPoints, -20.0f);
    EXPECT_EQ(netcode::ceilHitPoints(std::nanf("")), 0);
    // Maximum 0 and no wreck points: the range [0, 0] still takes its one bit.
    armour->maxHit = 0.0f;
    armour->maxWreck = 0.0f;
    armour->hitPoints = 3.0f;
    n->updateStateMask(&mask);
    stream.clear();
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::HitPoints, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 19u + 1u);
}

// A bounded value outside its range is refused: nothing written, error code 4 reported,
// the update dropped. A weapon past the 8 a slot field can name is sent as none instead
// (logged once), so a vehicle with a long weapon list still replicates.
TEST_F(SimpleStateTest, BoundedValuesAndLongWeaponLists) {
    kzrtest::LogCapture log;
    const unsigned int before = stream.getWritePosition();
    EXPECT_FALSE(stream.writeRangedInt(9, 0, 8));
    EXPECT_EQ(stream.getErrorCode(), io::BitStream::BSE_OutOfRange);
    EXPECT_EQ(stream.getWritePosition(), before);
    EXPECT_TRUE(log.contains("(fatal error) Value out of bounds val: 9 lower 0 upper: 8"));
    stream.clear();

    FakeSimple* o = make();
    for (int i = 0; i < 9; ++i) o->weapons[1].push_back(make());
    o->controllable = true;
    o->ammo = 16; // beyond [0, 15]
    SON* n = bind(o);
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_FALSE(n->getNetUpdate(stream, nullptr, SON::AmmoStatus, io::StatePrecisionFull));
    EXPECT_FALSE(stream.getError());
    EXPECT_EQ(stream.getWritePosition(), 19u);

    o->ammo = 3;
    o->active[1] = o->weapons[1][8]; // index 8: index + 1 = 9 does not fit [0, 8]
    n->updateStateMask(&mask);
    n->updateStateMask(&mask);
    stream.clear();
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::WeaponSlot1 | SON::AmmoStatus, io::StatePrecisionFull));
    EXPECT_EQ(n->update(n->newestIndex()).weaponIndex[1], -1);
    EXPECT_EQ(log.count("more than 8 weapons"), 1);
    o->active[1] = o->weapons[1][7];
    n->updateStateMask(&mask);
    EXPECT_EQ(n->update(n->newestIndex()).weaponIndex[1], 7);
}

TEST_F(SimpleStateTest, TruncatedStreamIsLoggedAndNotApplied) {
    kzrtest::LogCapture log;
    FakeSimple* o = make(Vec3(50, 0, 0));
    SON* n = bind(o);
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, SON::Position | SON::Team, io::StatePrecisionGhost));
    stream.setBitSize(40);
    stream.startReading();
    FakeSimple* r = make(Vec3(1, 1, 1));
    SON* rn = bind(r);
    const unsigned int before = SON::m_stats.bitsRead;
    EXPECT_FALSE(rn->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionGhost));
    EXPECT_TRUE(log.contains("error reading data"));
    EXPECT_FALSE(stream.getError());
    EXPECT_EQ(r->getAbsolutePosition().x, 1.0f);
    EXPECT_EQ(SON::m_stats.bitsRead, before);
}

// PMLinear: a render time 1300 ms past the newest update (limit 1200) leaves the object;
// 1000 ms past extrapolates along the velocity of the last two records.
TEST_F(SimpleStateTest, LinearPredictionStopsBeyondTheExtrapolationLimit) {
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    FakeSimple* o = make();
    SON* n = bind(o);
    FakeSimple* r = make();
    SON* rn = bind(r);
    rn->setNetworkableInfo(info);
    info->release();
    for (int i = 0; i < 2; ++i) {
        o->setAbsolutePosition(Vec3(10.0f * static_cast<float>(i), 0, 0));
        unsigned int mask = 0;
        n->updateStateMask(&mask);
        stream.clear();
        ASSERT_TRUE(n->getNetUpdate(stream, nullptr, 0xFFFFFFFF, io::StatePrecisionGhost));
        rewind();
        ASSERT_TRUE(rn->setNetUpdate(stream, 1000.0f + 100.0f * static_cast<float>(i), false, nullptr,
                                     io::StatePrecisionGhost));
    }
    // Newest at 1100 ms; render time = time - 100.
    rn->predict(1100.0f + 100.0f + 1000.0f);
    EXPECT_NEAR(r->getAbsolutePosition().x, 10.0f + 100.0f, 0.01f) << "100 units/s for 1 s";
    r->setAbsolutePosition(Vec3(-7, 0, 0));
    rn->predict(1100.0f + 1400.0f);
    EXPECT_EQ(r->getAbsolutePosition().x, -7.0f);
    // Between the two records: halfway.
    rn->predict(1050.0f + 100.0f);
    EXPECT_NEAR(r->getAbsolutePosition().x, 5.0f, 0.01f);
}

// A template that names an unknown networkable info fails the binding and the state class
// it made is released again.
TEST_F(SimpleStateTest, UnknownInfoFailsTheBinding) {
    static int live = 0;
    struct Counted : SON {
        Counted() { ++live; }
        ~Counted() override { --live; }
    };
    kzrtest::ScopedClassRegistry classes({{CID_SimpleObjectNetworkable, "kelo.kzr.Networkable.SimpleObject",
                                           &createInstanceOf<Counted>}});
    io::NetworkableInfoManager infos;
    io::INetworkableInfoManager* saved = io::networkableInfoManager;
    io::networkableInfoManager = &infos;
    infos.createNewInfo("known");
    tmpl->setNetworkableInfo("missing");
    FakeSimple* o = make();
    EXPECT_FALSE(setNetworkableComp(o, CID_SimpleObjectNetworkable));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(o->getNetworkable(), nullptr);
    tmpl->setNetworkableInfo("known");
    EXPECT_TRUE(setNetworkableComp(o, CID_SimpleObjectNetworkable));
    EXPECT_EQ(live, 1);
    ASSERT_NE(o->getNetworkable(), nullptr);
    EXPECT_EQ(o->getNetworkable()->networkableObject->getObject(), o);
    manager->deleteAllRegisteredObjects();
    EXPECT_EQ(live, 0);
    io::networkableInfoManager = saved;
}

TEST_F(SimpleStateTest, ReaderSurvivesHostileStreams) {
    kzrtest::LogCapture quiet;
    io::NetworkableInfo* info = new io::NetworkableInfo;
    info->setPredictionMode(io::PMLinear);
    FakeSimple* o = make();
    giveNode(o);
    giveArmour(o);
    o->controllable = true;
    o->weapons[0] = {make()};
    SON* n = bind(o);
    n->setNetworkableInfo(info);
    info->release();
    hostileSweep(n);
}

} // namespace
} // namespace nettest
