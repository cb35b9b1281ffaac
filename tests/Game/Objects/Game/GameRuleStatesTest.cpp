// The network state of control points (39010) and target objects (39018): field encodings,
// masks, and readers that apply nothing of a cut update.
#include "Game/Objects/Game/ControlPoint.h"
#include "Game/Objects/Game/TargetObject.h"
#include "Game/Objects/Networkables/ControlPointNetworkable.h"
#include "Game/Objects/Networkables/TargetObjectNetworkable.h"
#include "GameRuleFixture.h"
#include "IO/BitStream.h"

namespace gamerules {
namespace {

void noRaise(IObject*, int) {}

class States : public GameRuleFixture {
protected:
    States() {
        raiseControlPointChangedOwner = &noRaise;
        cpT = make<ControlPointTemplate>(CID_ControlPointTemplate, "cp");
        cpT->setNetworkableInfo("");
        tT = make<TargetObjectTemplate>(CID_TargetObjectTemplate, "target");
    }
    ~States() override {
        for (io::INetworkable* n : bound) n->release();
        raiseControlPointChangedOwner = saved;
    }
    template <class S>
    S* bind(IObject* o) {
        auto* s = new S;
        s->init(o);
        bound.push_back(s);
        return s;
    }
    void rewind() {
        stream.setBitSize(stream.getWritePosition());
        stream.startReading();
    }
    std::uint32_t bits(unsigned int n) {
        std::uint32_t v = 0;
        stream.readUInt(v, n);
        return v;
    }
    ControlPointTemplate* cpT = nullptr;
    TargetObjectTemplate* tT = nullptr;
    std::vector<io::INetworkable*> bound;
    io::BitStream stream{4096};
    void (*saved)(IObject*, int) = raiseControlPointChangedOwner;
};

TEST_F(States, ControlPointFieldsOnTheWire) {
    auto* cp = dynamic_cast<ControlPoint*>(place(cpT));
    auto* writer = bind<ControlPointNetworkable>(cp);
    cp->setTakeOverChangePerSecond(0.5f);
    cp->takeOverCounter = 0.5f;
    unsigned int mask = 0;
    writer->updateStateMask(&mask);
    EXPECT_EQ(mask, ControlPointNetworkable::CounterBit); // the rate alone changed with it
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, 0x3F, 3));
    rewind();
    EXPECT_EQ(bits(6), 0x3Fu);
    EXPECT_EQ(bits(1), 0u); // team 0
    EXPECT_EQ(bits(3), 0u);
    EXPECT_EQ(bits(1), 0u);     // neutral at reset
    EXPECT_EQ(bits(16), 45874u); // counter 0.5
    EXPECT_EQ(bits(16), 45874u); // rate 0.5

    // Team -1 travels as sign 1, magnitude 1; a counter of 0 as 32767 and reads back 0.
    ControlPointUpdate& u = writer->update(writer->currentIndex());
    u.team = -1;
    u.takeOverCounter = 0.0f;
    stream.clear();
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, ControlPointNetworkable::TeamBit | ControlPointNetworkable::CounterBit, 3));
    rewind();
    EXPECT_EQ(bits(6), 0x5u);
    EXPECT_EQ(bits(1), 1u);
    EXPECT_EQ(bits(3), 1u);
    EXPECT_EQ(bits(16), 32767u);
    EXPECT_EQ(netcode::dequantiseSigned(32767, 1.25f, 16), 0.0f);
}

TEST_F(States, ControlPointReaderAppliesWholeUpdatesOnly) {
    auto* source = dynamic_cast<ControlPoint*>(place(cpT));
    auto* target = dynamic_cast<ControlPoint*>(place(cpT));
    auto* writer = bind<ControlPointNetworkable>(source);
    auto* reader = bind<ControlPointNetworkable>(target);
    source->setTeam(2);
    source->setAllowCaptureByTeam(1, false);
    source->takeOverCounter = 0.25f;
    unsigned int mask = 0;
    writer->updateStateMask(&mask);
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, mask, 3));
    const unsigned int full = stream.getWritePosition();

    // Cut one bit short: read error logged, nothing applied.
    stream.setBitSize(full - 1);
    stream.startReading();
    reader->setNetUpdate(stream, 0.0f, true, nullptr, 3);
    EXPECT_TRUE(log.contains("read error"));
    EXPECT_EQ(target->getTeam(), 0);
    EXPECT_TRUE(target->getAllowCaptureByTeam(1));

    stream.setBitSize(full);
    stream.startReading();
    reader->setNetUpdate(stream, 0.0f, false, nullptr, 3);
    EXPECT_EQ(target->getTeam(), 2);
    EXPECT_FALSE(target->getAllowCaptureByTeam(1));
    EXPECT_NEAR(target->takeOverCounter, 0.25f, 1e-4f);
}

TEST_F(States, TargetNeverActivatedSendsPlayer255AndReaderHoldsIt) {
    auto* t = dynamic_cast<TargetObject*>(place(tT));
    auto* writer = bind<TargetObjectNetworkable>(t);
    unsigned int mask = 0;
    writer->updateStateMask(&mask);
    EXPECT_EQ(mask, TargetObjectNetworkable::PlayerBit); // at the origin, inactive, player -1
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, mask, 3));
    rewind();
    EXPECT_EQ(bits(5), 0x4u);
    EXPECT_EQ(bits(8), 255u);

    auto* other = dynamic_cast<TargetObject*>(place(tT));
    auto* reader = bind<TargetObjectNetworkable>(other);
    other->setTargetActive(true, false);
    stream.clear();
    t->setAbsolutePosition(Vec3(3, 4, 5));
    mask = 0;
    writer->updateStateMask(&mask);
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, 0x7, 3));
    rewind();
    reader->setNetUpdate(stream, 0.0f, true, nullptr, 3);
    EXPECT_EQ(other->getOwnerPlayerId(), 255);
    EXPECT_FALSE(other->getActiveFlag());
    EXPECT_TRUE(other->isHeld());
    EXPECT_EQ(other->getAbsolutePosition(), Vec3(3, 4, 5));
}

TEST_F(States, TargetPositionNearTheReferenceUsesShortComponents) {
    auto* t = dynamic_cast<TargetObject*>(place(tT, Vec3(10.5f, 0, 0)));
    auto* writer = bind<TargetObjectNetworkable>(t);
    unsigned int mask = 0;
    writer->updateStateMask(&mask);
    stream.setCompressionVector(Vec3(10, 0, 0));
    ASSERT_TRUE(writer->getNetUpdate(stream, nullptr, TargetObjectNetworkable::PositionBit, 3));
    EXPECT_EQ(stream.getWritePosition(), 5u + 2u + 36u);
}

} // namespace
} // namespace gamerules
