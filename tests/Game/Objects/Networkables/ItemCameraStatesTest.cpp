// The states of items, kits, player-controlled parts and cameras against fakes.
#include <gtest/gtest.h>

#include "Game/Objects/Networkables/CameraNetworkables.h"
#include "Game/Objects/Networkables/ItemNetworkable.h"
#include "Game/Objects/Networkables/NetFixture.h"
#include "Game/Objects/Networkables/PlayerControlObjectNetworkable.h"
#include "IO/Network/NetworkableInfo.h"
#include "support/LogCapture.h"

namespace nettest {
namespace {

class FakeItem : public scenetest::TestObjectAs<IItemNetState, IID_IItemNetState> {
public:
    using TestObjectAs::TestObjectAs;
    int getOwnerId() override { return owner; }
    void setOwnerId(int id) override { owner = id; }
    int getItemType() override { return type; }
    bool isEnabled() override { return enabled; }
    bool enableItem() override { return enabled = true; }
    void disableItem() override { enabled = false; }
    int getTeam() override { return team; }
    void setTeam(int t) override { team = t; }
    int owner = 0, type = 0, team = 0;
    bool enabled = false;
};

class FakeFreeCamera : public scenetest::TestObjectAs<IFreeCameraNetState, IID_IFreeCameraNetState> {
public:
    using TestObjectAs::TestObjectAs;
    int getFollowedPlayerId() override { return followed; }
    void setFollowedPlayerId(int id) override { followed = id; }
    int getViewMode() override { return viewMode; }
    int followed = 0, viewMode = 0;
};

class FakeOverhead : public scenetest::TestObjectAs<IOverheadCameraNetState, IID_IOverheadCameraNetState> {
public:
    using TestObjectAs::TestObjectAs;
    Vec3 getPanSpeed() override { return pan; }
    float getMaxSpeed() override { return maxSpeed; }
    int getTeam() override { return team; }
    void setTeam(int t) override { team = t; }
    bool getOverheadEnabled() override { return enabled; }
    void setOverheadEnabled(bool e) override { enabled = e; }
    Vec3 pan;
    float maxSpeed = 10.0f;
    int team = 0;
    bool enabled = true;
};

// A seat: a player-controlled part with or without cameras of its own, and a seated
// soldier whose state class is a stand-in writing a fixed number of bits.
class FakeSeat : public scenetest::TestObjectAs<IPlayerControlObject, IID_IPlayerControlObject> {
public:
    using TestObjectAs::TestObjectAs;
    void removeChildVehicle(IObject*) override {}
    const std::vector<IObject*>& getOwnCameras() override { return cameras; }
    bool isChildSoldierActive() override { return soldier != nullptr; }
    IObject* getOccupingObject() override { return soldier; }
    IPlayer* getOccupingPlayer() override { return nullptr; }
    const std::vector<IObject*>& getWeapons(int slot) override { return weapons[slot]; }
    IObject* getActiveWeapon(int slot) override { return active[slot]; }
    void setActiveWeapon(IObject* w, int slot) override { active[slot] = w; }
    bool getIsDucking() override { return ducking; }
    void setIsDucking(bool d) override { ducking = d; }
    std::vector<IObject*> cameras, weapons[3];
    IObject* active[3] = {nullptr, nullptr, nullptr};
    IObject* soldier = nullptr;
    bool ducking = false;
};

class BitsState : public StateClass {
public:
    void updateStateMask(unsigned int* mask) override { *mask |= 0x40; }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int, int) override {
        for (unsigned int i = 0; i < bits; ++i) s.writeUInt(1, 1);
        return !s.getError();
    }
    bool setNetUpdate(io::BitStream& s, float, bool, io::BaseLineData*, int) override {
        read = 0;
        std::uint32_t v = 0;
        for (unsigned int i = 0; i < bits; ++i) read += s.readUInt(v, 1) ? 1u : 0u;
        return true;
    }
    void predict(float) override {}
    unsigned int bits = 30, read = 0;
};

TEST_F(NetFixture, ItemOwnerSignAndMagnitude) {
    FakeItem* item = makeAs<FakeItem>();
    ItemNetworkable* n = bindAs<ItemNetworkable>(item);
    EXPECT_EQ(n->getMinimumBitSize(), 36);
    item->owner = -1;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(ItemNetworkable::OwnerId));
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, mask, io::StatePrecisionGhost));
    rewind();
    std::uint32_t m = 0, sign = 0, mag = 0;
    stream.readUInt(m, 5);
    stream.readUInt(sign, 1);
    stream.readUInt(mag, 8);
    EXPECT_EQ(sign, 1u);
    EXPECT_EQ(mag, 1u);
    item->owner = 300;
    n->updateStateMask(&mask);
    FakeItem* r = makeAs<FakeItem>();
    ItemNetworkable* rn = bindAs<ItemNetworkable>(r);
    roundTrip(n, rn, ItemNetworkable::OwnerId, io::StatePrecisionGhost);
    EXPECT_EQ(r->owner, 44);
}

TEST_F(NetFixture, ItemTypeAloneSendsOnlyTheMask) {
    FakeItem* item = makeAs<FakeItem>(Vec3(1, 2, 3));
    ItemNetworkable* n = bindAs<ItemNetworkable>(item);
    item->type = 5;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(ItemNetworkable::ItemType));
    FakeItem* r = makeAs<FakeItem>();
    ItemNetworkable* rn = bindAs<ItemNetworkable>(r);
    EXPECT_EQ(roundTrip(n, rn, mask, io::StatePrecisionGhost), 5u);
    EXPECT_EQ(r->getAbsolutePosition(), Vec3());
    // Position, enabled flag and team reach the reader.
    item->enabled = true;
    item->team = -3;
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0x1F, io::StatePrecisionGhost);
    EXPECT_NEAR(r->getAbsolutePosition().z, 3.0f, 0.001f);
    EXPECT_TRUE(r->enabled);
    EXPECT_EQ(r->team, -3);
}

TEST_F(NetFixture, KitSendsNothingAndNeverFails) {
    KitNetworkable* k = bindAs<KitNetworkable>(make());
    EXPECT_EQ(k->getMinimumBitSize(), 38);
    unsigned int mask = 0;
    k->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_TRUE(k->getNetUpdate(stream, nullptr, 0xFFFFFFFF, io::StatePrecisionFull));
    EXPECT_EQ(stream.getWritePosition(), 0u);
    EXPECT_TRUE(k->setNetUpdate(stream, 0.0f, true, nullptr, io::StatePrecisionFull));
}

using PCON = PlayerControlObjectNetworkable;

TEST_F(NetFixture, SeatWithoutSoldierWritesAZeroLength) {
    FakeSeat* seat = makeAs<FakeSeat>();
    PCON* n = bindAs<PCON>(seat);
    FakeSeat* r = makeAs<FakeSeat>();
    PCON* rn = bindAs<PCON>(r);
    EXPECT_EQ(roundTrip(n, rn, 0xFFFFFFFF, io::StatePrecisionFull), 11u);
    // A seated soldier's update is framed by its length; the reader without a soldier skips it.
    FakeSimple* soldier = make();
    auto* state = new BitsState;
    state->init(soldier);
    soldier->setComponent(io::IID_INetworkable, state);
    state->release();
    seat->soldier = soldier;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0x40u);
    EXPECT_EQ(roundTrip(n, rn, mask, io::StatePrecisionFull), 11u + 30u);
    // An embedded update the length cannot frame refuses the write.
    state->bits = 2048;
    stream.clear();
    EXPECT_FALSE(n->getNetUpdate(stream, nullptr, mask, io::StatePrecisionFull));
}

TEST_F(NetFixture, SeatWithCamerasSendsWeaponSlots) {
    FakeSeat* seat = makeAs<FakeSeat>();
    seat->cameras.reserve(1);
    IObject* guns[2] = {make(), make()};
    seat->weapons[2] = {guns[0], guns[1]};
    PCON* n = bindAs<PCON>(seat);
    seat->active[2] = guns[1];
    seat->ducking = true;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, 0xFu) << "the cleared records hold index 0: empty slots 0 and 1 (-1) differ too";
    FakeSeat* r = makeAs<FakeSeat>();
    r->cameras.reserve(1);
    IObject* rguns[2] = {make(), make()};
    r->weapons[2] = {rguns[0], rguns[1]};
    PCON* rn = bindAs<PCON>(r);
    // A ghost of an unoccupied part is read but not applied.
    EXPECT_EQ(roundTrip(n, rn, mask, io::StatePrecisionGhost), 4u + 3u * 4u + 1u);
    EXPECT_EQ(r->active[2], nullptr);
    roundTrip(n, rn, mask, io::StatePrecisionFull);
    EXPECT_EQ(r->active[2], rguns[1]);
    EXPECT_TRUE(r->ducking);
}

TEST_F(NetFixture, FreeCameraFieldsAndSizes) {
    FakeFreeCamera* c = makeAs<FakeFreeCamera>(Vec3(4, 5, 6));
    FreeCameraNetworkable* n = bindAs<FreeCameraNetworkable>(c);
    EXPECT_EQ(n->getMinimumBitSize(), 0);
    c->followed = -1;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(mask, static_cast<unsigned int>(FreeCameraNetworkable::FollowedPlayer));
    FakeFreeCamera* r = makeAs<FakeFreeCamera>();
    FreeCameraNetworkable* rn = bindAs<FreeCameraNetworkable>(r);
    EXPECT_EQ(roundTrip(n, rn, mask, io::StatePrecisionGhost), 3u + 9u);
    EXPECT_EQ(r->followed, -1);
    EXPECT_EQ(roundTrip(n, rn, 0, io::StatePrecisionGhost), 3u);
    EXPECT_EQ(roundTrip(n, rn, 0x7, io::StatePrecisionGhost), 175u) << "3 + 99 + 64 + 9";
    EXPECT_NEAR(r->getAbsolutePosition().y, 5.0f, 0.0001f);
    // At the compression vector the position is the code 7 alone.
    stream.clear();
    stream.setCompressionVector(Vec3(4, 5, 6));
    ASSERT_TRUE(n->getNetUpdate(stream, nullptr, FreeCameraNetworkable::Position, io::StatePrecisionGhost));
    EXPECT_EQ(stream.getWritePosition(), 6u);
    io::BaseLineData b;
    b.cursor = 500;
    EXPECT_TRUE(n->getBaseLine(b));
    b.cursor = 501;
    EXPECT_FALSE(n->getBaseLine(b));
}

TEST_F(NetFixture, OverheadCameraPanSpeedsAndJumps) {
    FakeOverhead* c = makeAs<FakeOverhead>();
    OverheadCameraNetworkable* n = bindAs<OverheadCameraNetworkable>(c);
    FakeOverhead* r = makeAs<FakeOverhead>();
    OverheadCameraNetworkable* rn = bindAs<OverheadCameraNetworkable>(r);
    EXPECT_EQ(n->getMinimumBitSize(), 50);
    struct Case {
        float pan, read;
        std::uint32_t code;
    };
    for (const Case& k : {Case{10.0f, 10.0f, 255}, Case{0.0f, 0.0f, 127}, Case{-20.0f, -10.0f, 0}}) {
        EXPECT_EQ(netcode::quantiseSigned(k.pan, 10.0f, 8), k.code) << k.pan;
        EXPECT_EQ(netcode::dequantiseSigned(k.code, 10.0f, 8), k.read) << k.pan;
    }
    EXPECT_EQ(roundTrip(n, rn, 0, io::StatePrecisionGhost), 4u);
    c->team = 127;
    unsigned int mask = 0;
    n->updateStateMask(&mask);
    EXPECT_EQ(roundTrip(n, rn, 0xF, io::StatePrecisionGhost), 128u) << "4 + 16 + 99 + 8 + 1";
    EXPECT_EQ(r->team, 127);

    // Two positions 7 apart are not interpolated: the camera goes to the newest.
    io::NetworkableInfo* info = new io::NetworkableInfo;
    rn->setNetworkableInfo(info);
    info->release();
    c->setAbsolutePosition(Vec3(0, 0, 0));
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0xF, io::StatePrecisionGhost, true, 0.0f);
    c->setAbsolutePosition(Vec3(7, 0, 0));
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0xF, io::StatePrecisionGhost, false, 100.0f);
    rn->predict(150.0f);
    EXPECT_EQ(r->getAbsolutePosition().x, 7.0f);
    EXPECT_EQ(r->getAbsoluteTransformation().getRow(2), Vec3(0, -1, 0)) << "looks straight down";
    c->setAbsolutePosition(Vec3(13, 0, 0));
    n->updateStateMask(&mask);
    roundTrip(n, rn, 0xF, io::StatePrecisionGhost, false, 200.0f);
    rn->predict(250.0f);
    EXPECT_NEAR(r->getAbsolutePosition().x, 10.0f, 0.01f);
}

TEST_F(NetFixture, ItemAndCameraReadersSurviveHostileStreams) {
    kzrtest::LogCapture quiet;
    hostileSweep(bindAs<ItemNetworkable>(makeAs<FakeItem>()));
    hostileSweep(bindAs<FreeCameraNetworkable>(makeAs<FakeFreeCamera>()));
    hostileSweep(bindAs<OverheadCameraNetworkable>(makeAs<FakeOverhead>()));
    FakeSeat* seat = makeAs<FakeSeat>();
    hostileSweep(bindAs<PCON>(seat));
    seat->cameras.reserve(1);
    hostileSweep(bindAs<PCON>(seat));
}

} // namespace
} // namespace nettest
