#include <csignal>

#include <gtest/gtest.h>

#include "support/FakePlayer.h"
#include "Scene/Object/IPlayer.h"

using namespace kelo::ruv;

namespace {

struct Dummy {};

TEST(WeakPtr, GoesVoidWhenTheObjectDropsItsRecordAndOutlivesIt) {
    Dummy d;
    WeakPtr<Dummy> kept;
    {
        WeakPtrAnchor<Dummy> anchor;
        WeakPtr<Dummy> a = anchor.get(&d);
        WeakPtr<Dummy> b = anchor.get(&d);
        kept = a;
        EXPECT_EQ(a.get(), &d);
        EXPECT_TRUE(b.isValid());
        // Renumbering: earlier pointers go void, later ones name the object again.
        anchor.detach();
        EXPECT_FALSE(a.isValid());
        EXPECT_FALSE(b.isValid());
        WeakPtr<Dummy> c = anchor.get(&d);
        EXPECT_EQ(c.get(), &d);
        kept = c;
    }
    // The anchor went with its object; the record lives on with the last weak pointer.
    EXPECT_EQ(kept.get(), nullptr);
    WeakPtr<Dummy> empty;
    EXPECT_FALSE(empty.isValid());
}

TEST(WeakPtr, PlayerWeakPointerGoesVoidOnDeletion) {
    auto* player = new kzrtest::FakePlayer(3, "p");
    WeakPtr<world::IPlayer> w = player->getWeakPtr();
    EXPECT_EQ(w.get(), player);
    EXPECT_EQ(w->getId(), 3);
    player->release();
    EXPECT_FALSE(w.isValid());
}

TEST(PlayerFlags, FourConstantsOnBitsZeroToThree) {
    EXPECT_EQ(world::PFIsAi.mask(), 0x1u);
    EXPECT_EQ(world::PFIsNetwork.mask(), 0x2u);
    EXPECT_EQ(world::PFHasUpdate.mask(), 0x4u);
    EXPECT_EQ(world::PFIsBackstepping.mask(), 0x8u);
    EXPECT_EQ(world::Flag32Bits<world::IPlayer>::usedBits() & 0xFu, 0xFu);
}

struct OtherFamily {};

TEST(PlayerFlags, BitNumbersWrapAndAClaimedBitCannotBeClaimedAgain) {
    world::Flag32Bits<OtherFamily> high(37); // bit 5
    EXPECT_EQ(high.mask(), 0x20u);
    EXPECT_EXIT({ world::Flag32Bits<OtherFamily> again(5); }, testing::KilledBySignal(SIGABRT), "already in use");
}

TEST(PlayerDefaults, RemoteAndAiDefaultToFalseAndIgnoreSetters) {
    struct Minimal : kzrtest::FakePlayer {
        void setIsRemote(bool v) override { world::IPlayer::setIsRemote(v); }
        bool getIsRemote() const override { return world::IPlayer::getIsRemote(); }
        void setIsAIPlayer(bool v) override { world::IPlayer::setIsAIPlayer(v); }
        bool getIsAIPlayer() const override { return world::IPlayer::getIsAIPlayer(); }
    };
    Minimal p;
    p.setIsRemote(true);
    p.setIsAIPlayer(true);
    EXPECT_FALSE(p.getIsRemote());
    EXPECT_FALSE(p.getIsAIPlayer());
}

} // namespace
