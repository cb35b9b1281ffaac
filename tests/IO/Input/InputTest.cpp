#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <type_traits>

#include "IO/Input/Input.h"
#include "InputLogCapture.h"

using namespace kelo::ruv::io;

namespace {

PlayerInputMap readPlayer(const std::string& text) {
    std::istringstream in(text);
    PlayerInputMap v = PIYaw;
    in >> v;
    return v;
}

GameInputMap readGame(const std::string& text) {
    std::istringstream in(text);
    GameInputMap v = GIMenu;
    in >> v;
    return v;
}

template <class E>
std::string textOf(E value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

TEST(InputNames, EnumerationValuesMatchTheTables) {
    EXPECT_EQ(PIMouseLook, 11);
    EXPECT_EQ(PIFlareFire, 47);
    EXPECT_EQ(PIShowScoreBoard, 63);
    EXPECT_EQ(PINone, 64);
    EXPECT_EQ(GIQuit, 27);
    EXPECT_EQ(GIAltEnter, 32);
    EXPECT_EQ(GIShowScoreboard, 55);
    EXPECT_EQ(GIVoipPushToTalk, 61);
    EXPECT_EQ(GIScript1, 62);
    EXPECT_EQ(GIScript12, 73);
    EXPECT_EQ(GINone, 74);
    // Every value writes a name that reads back as itself.
    for (int i = 0; i <= PINone; ++i) EXPECT_EQ(readPlayer(textOf(PlayerInputMap(i))), i) << i;
    for (int i = 0; i <= GINone; ++i) EXPECT_EQ(readGame(textOf(GameInputMap(i))), i) << i;
}

TEST(InputNames, ReadingPlayerInputWords) {
    struct Case {
        const char* word;
        int expected;
    } cases[] = {
        {"PIFire", PIFire}, {"pifire", PINone}, {"8", PIFire},       {"08", PIFire},
        {"64", PINone},     {"-1", PINone},     {"100", PINone},     {"PINotInUse", PINone},
        {"PINumInput", PINone}, {"0", PIYaw},   {"63", PIShowScoreBoard}, {"nothing", PINone},
        {"PIShowScoreboard", PINone}, {"  PIUse  ", PIUse},
    };
    for (const Case& c : cases) EXPECT_EQ(readPlayer(c.word), c.expected) << c.word;
}

TEST(InputNames, ReadingGameInputWords) {
    struct Case {
        const char* word;
        int expected;
    } cases[] = {
        {"GIScript12", GIScript12}, {"73", GIScript12},   {"74", GINone},     {"GINumInput", GINone},
        {"55", GIShowScoreboard},   {"GIShowScoreBoard", GINone}, {"GIMenu", GIMenu}, {"", GINone},
    };
    for (const Case& c : cases) EXPECT_EQ(readGame(c.word), c.expected) << c.word;
}

TEST(InputNames, FailedMatchLeavesStreamStateAndAssignsNone) {
    std::istringstream in("bogus PIFire");
    PlayerInputMap a = PIFire, b = PIYaw;
    in >> a >> b;
    EXPECT_EQ(a, PINone);
    EXPECT_EQ(b, PIFire);
    EXPECT_TRUE(in.good() || in.eof());

    std::wistringstream win(L"PIReload 13");
    PlayerInputMap c = PIYaw, d = PIYaw;
    win >> c >> d;
    EXPECT_EQ(c, PIReload);
    EXPECT_EQ(d, PISprint);
    std::wistringstream wgame(L"GIQuit");
    GameInputMap g = GIMenu;
    wgame >> g;
    EXPECT_EQ(g, GIQuit);
}

TEST(InputNames, WritingValues) {
    EXPECT_EQ(textOf(PINone), "PINone");
    EXPECT_EQ(textOf(PlayerInputMap(65)), "");
    EXPECT_EQ(textOf(PlayerInputMap(-1)), "");
    EXPECT_EQ(textOf(GIShowScoreboard), "GIShowScoreboard");
    EXPECT_EQ(textOf(PIShowScoreBoard), "PIShowScoreBoard");
    EXPECT_EQ(textOf(GameInputMap(75)), "");
}

TEST(InputRecord, MappedFlagsGateStoredValues) {
    PlayerInput input;
    static_assert(std::is_trivially_copyable_v<PlayerInput>);
    EXPECT_FLOAT_EQ(input.getInput(PIFire), 0.0f);
    input.setInput(PIFire, true);
    EXPECT_EQ(input.inputs[PIFire], 0.0f); // not mapped: nothing stored
    input.setInputIsMapped(PIFire, true);
    input.setInput(PIFire, true);
    EXPECT_EQ(input.inputs[PIFire], 1.0f);
    EXPECT_TRUE(input.getInputIsSet(PIFire));
    input.setInputIsMapped(PIYaw, true);
    input.setInput(PIYaw, -0.25f);
    EXPECT_FLOAT_EQ(input.getInput(PIYaw), -0.25f);
    input.setInputIsMapped(PIShowScoreBoard, true);
    EXPECT_EQ(input.isMapped[0], (1ull << PIFire) | (1ull << PIYaw) | (1ull << 63));
    input.setInputIsMapped(PIFire, false);
    EXPECT_FALSE(input.getInputIsSet(PIFire)); // value kept, but not mapped reads as unset
    EXPECT_EQ(input.getInput(PIFire), 0.0f);

    input.setInputIsAnalogue(PIPitch, true);
    EXPECT_TRUE(input.getInputIsAnalogue(PIPitch));
    PlayerInput copy = input;
    EXPECT_FLOAT_EQ(copy.getInput(PIYaw), -0.25f);
    copy.clear();
    EXPECT_EQ(copy.isMapped[0], 0u);
    EXPECT_EQ(copy.isAnalogue, 0u);
    EXPECT_EQ(copy.inputs[PIYaw], 0.0f);
}

TEST(InputRecord, GameInputsHaveSeventyFourSeparateFlags) {
    GameInput input;
    input.setInputIsMapped(GIScript3, true);
    EXPECT_TRUE(input.getInputIsMapped(GIScript3));
    EXPECT_FALSE(input.getInputIsMapped(GIMenu));
    input.setInputIsMapped(GIScript12, true);
    input.setInput(GIScript12, 0.75f);
    EXPECT_FLOAT_EQ(input.getInput(GIScript12), 0.75f);
    EXPECT_TRUE(input.getInputIsSet(GIScript12));
}

TEST(InputRecord, OutOfRangeSetInputIsRefusedWithItsText) {
    kzrtest::InputLogCapture log;
    PlayerInput input;
    PlayerInput before = input;
    input.setInput(PINone, 1.0f);
    input.setInput(PlayerInputMap(-1), true);
    GameInput game;
    game.setInput(GINone, true);
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.messages[0], "1 setInput out of range: PINone. Max is: 64");
    EXPECT_EQ(log.messages[1], "2 setInput out of range: . Max is: 64");
    EXPECT_EQ(log.messages[2], "2 setInput out of range: GINone. Max is: 74");
    EXPECT_EQ(std::memcmp(before.inputs, input.inputs, sizeof input.inputs), 0);
    EXPECT_EQ(input.isMapped[0], 0u);
    // Flags of out-of-range inputs are not touched either.
    input.setInputIsMapped(PlayerInputMap(200), true);
    EXPECT_FALSE(input.getInputIsMapped(PlayerInputMap(200)));
    EXPECT_EQ(input.isMapped[0], 0u);
}
