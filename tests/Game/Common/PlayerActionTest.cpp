// Player actions: the 138-bit record, its axes and buttons, the redundant section and the
// player's action buffer.
#include "StreamsTestSupport.h"

#include "Game/Common/PlayerAction.h"
#include "Game/Common/PlayerActionManager.h"
#include "IO/Input/Input.h"

using namespace streamstest;
using kzrtest::FakePlayer;

namespace {

io::PlayerInput mappedInput() {
    io::PlayerInput in;
    for (int i = 0; i < 64; ++i) in.setInputIsMapped(static_cast<io::PlayerInputMap>(i), true);
    return in;
}

PlayerAction roundTrip(const PlayerAction& a) {
    io::BitStream s(32);
    EXPECT_TRUE(a.writeToStream(&s));
    EXPECT_EQ(s.getBitSize(), PlayerAction::WireBits);
    s.startReading();
    PlayerAction b;
    EXPECT_TRUE(b.readFromStream(&s));
    b.index = a.index;
    return b;
}

// A client's section: count actions numbered from `first`.
io::BitStream* section(io::BitStream& s, std::uint32_t count, std::int64_t first, std::uint32_t interpolation = 100,
                       std::uint32_t actions = ~0u) {
    s.writeUInt(1, 1);
    s.writeUInt(count, 4);
    s.writeUInt(interpolation, 9);
    if (count) {
        s.writeUInt(first < 0 ? 1 : 0, 1);
        s.writeUInt(static_cast<std::uint32_t>(first < 0 ? -first : first), 31);
    }
    PlayerAction a;
    a.axes[0] = 5;
    for (std::uint32_t k = 0; k < (actions == ~0u ? count : actions); ++k) a.writeToStream(&s);
    s.startReading();
    return &s;
}

std::vector<int> indexes(const ActionBuffer& b) {
    std::vector<int> v;
    for (const auto& a : b.m_actions) v.push_back(a.index);
    return v;
}

} // namespace

TEST(PlayerActions, AxesButtonsAndFlagTravelInTheirResolution) {
    struct {
        float value;
        std::int16_t carried;
    } axes[] = {{1.2345f, 123}, {400.0f, 32767}, {-400.0f, -32767}, {-1.2345f, -123}, {0.0f, 0}};
    for (const auto& c : axes) {
        io::PlayerInput in = mappedInput();
        in.inputs[io::PIThrottle] = c.value;
        PlayerAction a;
        a.set(in);
        EXPECT_EQ(a.axes[io::PIThrottle], c.carried) << c.value;
        PlayerAction b = roundTrip(a);
        io::PlayerInput out;
        b.get(out);
        EXPECT_FLOAT_EQ(out.inputs[io::PIThrottle], c.carried / 100.0f) << c.value;
    }

    io::PlayerInput in = mappedInput();
    in.inputs[io::PIFire] = 0.5f;          // exactly half: released
    in.inputs[io::PIAltFire] = 0.51f;      // pressed (low word)
    in.inputs[io::PIFlareFire] = 1.0f;     // id 47: the last bit of the high word that travels
    in.inputs[io::PICommunication] = 1.0f; // id 62: never travels
    in.inputs[io::PIYaw] = 2.0f;
    in.setInputIsMapped(io::PIYaw, false); // not mapped: carried as 0
    in.pitchAndRollAnalogue = true;
    PlayerAction a;
    a.set(in);
    EXPECT_EQ(a.axes[io::PIYaw], 0);
    PlayerAction b = roundTrip(a);
    io::PlayerInput out;
    b.get(out);
    EXPECT_EQ(out.inputs[io::PIFire], 0.0f);
    EXPECT_EQ(out.inputs[io::PIAltFire], 1.0f);
    EXPECT_EQ(out.inputs[io::PIFlareFire], 1.0f);
    EXPECT_EQ(out.inputs[io::PICommunication], 0.0f) << "PICommunication always arrives released";
    EXPECT_TRUE(out.getInputIsMapped(io::PICommunication));
    EXPECT_TRUE(out.pitchAndRollAnalogue);

    io::BitStream short_(8);
    short_.writeUInt(0, 32);
    short_.startReading();
    EXPECT_FALSE(b.readFromStream(&short_)) << "an action that ends early";
    EXPECT_FALSE(short_.getError()) << "the flag is cleared";
}

TEST(PlayerActions, BufferOrderAndTrimming) {
    ActionBuffer b;
    EXPECT_EQ(b.m_lastConsumedIndex, -1);
    EXPECT_EQ(b.m_lastConsumedAction.index, -1);
    for (int i = 3; i <= 6; ++i) {
        PlayerAction a;
        a.index = i;
        b.pushBack(a);
    }
    EXPECT_EQ(b.m_nextIndex, 6);
    b.removeOlderThanIndex(5);
    EXPECT_EQ(indexes(b), (std::vector<int>{5, 6}));
    b.clear(7);
    b.add(PlayerAction());
    b.add(PlayerAction());
    EXPECT_EQ(indexes(b), (std::vector<int>{7, 8}));
    b.removeOlderThanIndex(5);
    EXPECT_EQ(indexes(b), (std::vector<int>{7, 8})) << "an index below the oldest removes nothing";
}

TEST(PlayerActions, SectionsPassNewActionsOnceInIndexOrder) {
    FakePlayer player(4);
    ActionBuffer buffer;
    player.actionBuffer = &buffer;
    PlayerActionManager m;
    m.setPlayer(&player);
    io::BitStream a(128), b(128), c(128);
    ASSERT_TRUE(m.processReceivedPacket(section(a, 3, 7, 140)));
    ASSERT_TRUE(m.processReceivedPacket(section(b, 3, 8)));
    EXPECT_EQ(indexes(buffer), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(player.interpolationTime, 100u);
    EXPECT_EQ(a.getReadPosition(), 1u + 4 + 9 + 32 + 3 * 138);

    // Present with a count of 0: the interpolation time only.
    io::BitStream z(8);
    ASSERT_TRUE(m.processReceivedPacket(section(z, 0, 0, 311)));
    EXPECT_EQ(player.interpolationTime, 311u);
    EXPECT_EQ(buffer.size(), 4);

    // The section on this server's side: always the single bit 0.
    io::BitStream out(16);
    PacketStatus st;
    EXPECT_EQ(m.transmit(&out, st, 0), 1u);
    EXPECT_EQ(st.managerMask, 0u);

    // A negative first index and one at the top of the range read in 64 bits.
    PlayerActionManager top;
    top.setPlayer(&player);
    io::BitStream big(128);
    EXPECT_FALSE(top.processReceivedPacket(section(big, 2, 0x7FFFFFFF))) << "index 2^31 does not exist";
    EXPECT_EQ(top.getError(), 2);
    (void)c;
}

TEST(PlayerActions, MalformedSectionsAndMissingPlayer) {
    struct {
        const char* name;
        std::uint32_t count, actions;
    } cases[] = {{"more than six actions", 7, 7}, {"actions that end early", 3, 2}};
    for (const auto& c : cases) {
        FakePlayer player(1);
        ActionBuffer buffer;
        player.actionBuffer = &buffer;
        PlayerActionManager m;
        m.setPlayer(&player);
        io::BitStream s(256);
        EXPECT_FALSE(m.processReceivedPacket(section(s, c.count, 1, 100, c.actions))) << c.name;
        EXPECT_EQ(m.getError(), 2) << c.name;
        EXPECT_EQ(buffer.size(), 0) << c.name;
    }
    // Six actions are read; without a player they are dropped and the section is fine.
    PlayerActionManager m;
    io::BitStream s(256);
    EXPECT_TRUE(m.processReceivedPacket(section(s, 6, 1)));
    EXPECT_EQ(m.getLastReceivedIndex(), -1);
}

TEST(PlayerActions, WindowCarriesTheThreeNewest) {
    FakePlayer player(1);
    PlayerActionManager m;
    m.setPlayer(&player);
    m.setStreamManagerId(0);
    for (int i = 1; i <= 4; ++i) {
        PlayerAction a;
        a.index = i;
        m.add(a);
        if (i == 2 || i == 4) {
            io::BitStream s(128);
            PacketStatus st;
            const unsigned int bits = m.transmit(&s, st, 0);
            const unsigned int n = i == 2 ? 2 : 3;
            EXPECT_EQ(bits, 1u + 4 + 9 + 32 + n * 138);
            EXPECT_EQ(st.managerMask, 1u);
            s.startReading();
            std::uint32_t present, count, interp, sign, first;
            s.readUInt(present, 1), s.readUInt(count, 4), s.readUInt(interp, 9), s.readUInt(sign, 1), s.readUInt(first, 31);
            EXPECT_EQ(count, n);
            EXPECT_EQ(first, i == 2 ? 1u : 2u);
        }
    }
}
