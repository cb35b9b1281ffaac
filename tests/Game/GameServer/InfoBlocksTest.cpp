#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <random>

#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameLogic/TicketHistory.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/GameServer/PlayerManager.h"
#include "support/FakePlayer.h"
#include "support/Golden.h"
#include "support/LogCapture.h"

using namespace kelo::ruv;

namespace {
std::vector<unsigned char> bytes(const void* p, unsigned int n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
}
} // namespace

TEST(ClientInfo, WireFormAndHostileBlocks) {
    ClientInfo info;
    EXPECT_EQ(info.getNetBufferSize(), 13u); // 16 + 48 + 32 + 1 = 97 bits
    ClientInfo back;
    back.name = "x";
    const std::vector<unsigned char> b = bytes(info.getNetBuffer(), info.getNetBufferSize());
    ASSERT_TRUE(back.setFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    EXPECT_EQ(back.name, "Player");
    EXPECT_EQ(back.profileId, -1);
    EXPECT_FALSE(back.voipEnabled);

    info.name = std::string(100, 'n');
    info.dirty = true;
    ASSERT_TRUE(back.setFromDataBlock(info.getNetBuffer(), info.getNetBufferSize()));
    EXPECT_EQ(back.name, std::string(64, 'n'));

    // Zero bytes inside the name are kept as sent; counts past the block are unreadable.
    const unsigned char zeros[] = {3, 0, 'a', 0, 'b', 0, 0, 0, 0, 0};
    ASSERT_TRUE(back.setFromDataBlock(zeros, sizeof zeros));
    EXPECT_EQ(back.name, std::string("a\0b", 3));
    const unsigned char huge[] = {0xFF, 0xFF, 'a', 'b'};
    EXPECT_FALSE(back.setFromDataBlock(huge, sizeof huge));
    EXPECT_TRUE(back.name.empty());
    EXPECT_FALSE(back.setFromDataBlock(nullptr, 0));
}

TEST(MapInfo, WireFormDirtyRulesAndClear) {
    MapInfo info;
    EXPECT_EQ(info.getNetBufferSize(), 15u); // 3 x 16 + 32 + 1 + 32 = 113 bits
    info.setChallengeOrdinal(7); // not dirty by itself
    MapInfo back;
    ASSERT_TRUE(back.setFromDataBlock(info.getNetBuffer(), info.getNetBufferSize()));
    EXPECT_EQ(back.getChallengeOrdinal(), 0);
    info.setMapName("harbour");
    info.setGameMode(std::string(40, 'g'));
    info.setMaxNumberOfPlayers(32);
    info.setCommanderEnabled(false);
    ASSERT_TRUE(back.setFromDataBlock(info.getNetBuffer(), info.getNetBufferSize()));
    EXPECT_EQ(back.getChallengeOrdinal(), 7);
    EXPECT_EQ(back.getMapName(), "harbour");
    EXPECT_EQ(back.getGameMode().size(), 32u);
    EXPECT_EQ(back.getMaxNumberOfPlayers(), 32);
    EXPECT_FALSE(back.getCommanderEnabled());
    info.clear();
    EXPECT_TRUE(info.isDirty());
    EXPECT_EQ(info.getChallengeOrdinal(), 7);
    EXPECT_EQ(info.getMaxNumberOfPlayers(), 16);
    EXPECT_TRUE(info.getCommanderEnabled());
}

TEST(DemoAvailableInfo, LongTextsAreCut) {
    DemoAvailableInfo info;
    info.setUrl(std::string(300, 'u'));
    info.setMapName("m");
    DemoAvailableInfo back;
    ASSERT_TRUE(back.setFromDataBlock(info.getNetBuffer(), info.getNetBufferSize()));
    EXPECT_EQ(back.getUrl(), std::string(255, 'u'));
    EXPECT_EQ(back.getMapName(), "m");
    const unsigned char shortBlock[] = {5, 'a', 'b'};
    EXPECT_FALSE(back.setFromDataBlock(shortBlock, sizeof shortBlock));
    EXPECT_EQ(back.getUrl(), "ab");
}

namespace {
class EndOfRoundTest : public ::testing::Test {
protected:
    EndOfRoundTest() {
        playerManager = &players;
        EndOfRoundInfo::setTicketHistory(&history);
    }
    ~EndOfRoundTest() override {
        playerManager = nullptr;
        EndOfRoundInfo::setTicketHistory(nullptr);
    }
    kzrtest::FakePlayer* add(int id) {
        owned.push_back(std::make_unique<kzrtest::FakePlayer>(id, "p" + std::to_string(id)));
        owned.back()->scoreData = &scores[owned.size() - 1];
        players.addPlayer(owned.back().get());
        return owned.back().get();
    }
    world::PlayerManager players;
    TicketHistory history;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> owned;
    world::PlayerScoreData scores[64];
};
} // namespace

TEST_F(EndOfRoundTest, TextScoresAndTheLastTwentyRounds) {
    add(3);
    scores[0].score = 40000;
    scores[0].rplScore = 1;
    scores[0].skillScore = 5;
    scores[0].cmdScore = 2;
    scores[0].deaths = 9;
    scores[0].kills = 7;
    scores[0].rank = 0;
    for (int i = 1; i <= 25; ++i) {
        TicketHistory::Ticket t;
        t.mapName = "map" + std::to_string(i);
        t.gameMode = "gpm_cq";
        t.victoryType = -3;
        t.teams[1].tickets = -i;
        history.entries.push_back(t);
    }
    EndOfRoundInfo info;
    info.setData("round text");
    info.setDelay(15);
    const std::vector<unsigned char> b = bytes(info.getNetBuffer(), info.getNetBufferSize());

    scores[0] = {};
    EndOfRoundInfo back;
    ASSERT_TRUE(back.setFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    EXPECT_EQ(back.getData(), "round text");
    EXPECT_EQ(back.getDelay(), 15);
    EXPECT_EQ(scores[0].score, 7232); // 40000 keeps the low 15 bits of its magnitude
    EXPECT_EQ(scores[0].kills, 7);
    EXPECT_EQ(scores[0].deaths, 9);
    EXPECT_EQ(scores[0].skillScore, 5);
    ASSERT_EQ(history.entries.size(), 20u);
    EXPECT_EQ(history.entries.front().mapName, "map6");
    EXPECT_EQ(history.entries.back().teams[1].tickets, -25);
    EXPECT_EQ(history.entries.back().victoryType, -3);
}

TEST_F(EndOfRoundTest, OversizedDataIsSentEmptyAndBadBlocksAreLogged) {
    std::mt19937 random(7);
    std::string noise(8000, ' ');
    for (char& c : noise) c = static_cast<char>(random());
    EndOfRoundInfo info;
    info.setData(noise);
    kzrtest::LogCapture log;
    const std::vector<unsigned char> b = bytes(info.getNetBuffer(), info.getNetBufferSize());
    EXPECT_TRUE(log.contains(DT_Log, "compresses to more than 4096 bytes"));
    EndOfRoundInfo back;
    ASSERT_TRUE(back.setFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    EXPECT_TRUE(back.getData().empty());

    // Cut blocks and a raw length the compressed bytes do not give.
    log.clear();
    EXPECT_FALSE(back.setFromDataBlock(b.data(), 6));
    EXPECT_TRUE(log.contains(DT_Log, "deserialize of EndOfRoundInfo failed"));
    std::vector<unsigned char> lying = b;
    lying[0] = 0x40; // claims 64 bytes of text
    EXPECT_FALSE(back.setFromDataBlock(lying.data(), static_cast<unsigned int>(lying.size())));
    const unsigned char bomb[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(back.setFromDataBlock(bomb, sizeof bomb));
}

TEST_F(EndOfRoundTest, LargestFormFits) {
    for (int i = 0; i < 64; ++i) add(i);
    for (int i = 0; i < 20; ++i) {
        TicketHistory::Ticket t;
        t.mapName = std::string(40, 'm');
        t.gameMode = std::string(40, 'g');
        t.teams[0].teamName = t.teams[1].teamName = std::string(20, 't');
        history.entries.push_back(t);
    }
    std::string text;
    for (int i = 0; text.size() < 2048; ++i) text += "line " + std::to_string(i * 7919) + "\n";
    EndOfRoundInfo info;
    info.setData(text);
    kzrtest::LogCapture log;
    EXPECT_LE(info.getNetBufferSize(), EndOfRoundInfo::MaxSize);
    EXPECT_FALSE(log.contains("mismatch"));
    EndOfRoundInfo back;
    EXPECT_TRUE(back.setFromDataBlock(info.getNetBuffer(), info.getNetBufferSize()));
    EXPECT_EQ(back.getData(), text);
}

// Golden bytes of the client info block, written and read back.
TEST(ClientInfo, MatchesItsGoldenFile) {
    ClientInfo info;
    info.name = "Ann";
    info.profileId = 1234;
    info.voipEnabled = true;
    info.updateNetBuffer();
    EXPECT_TRUE(kzrtest::sameAsGolden("block-client-info.bin", info.getNetBuffer(), info.getNetBufferSize()));
    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("block-client-info.bin");
    ClientInfo back;
    ASSERT_TRUE(back.setFromDataBlock(golden.data(), static_cast<unsigned int>(golden.size())));
    EXPECT_EQ(back.name, "Ann");
    EXPECT_EQ(back.profileId, 1234);
    EXPECT_TRUE(back.voipEnabled);
}

// Golden bytes of the map info and demo-available blocks, written and read back.
TEST(MapInfo, MatchesItsGoldenFile) {
    MapInfo info;
    info.setGameMode("gpm_cq");
    info.setLevelPath("levels/proving_grounds");
    info.setMapName("proving_grounds");
    info.setMaxNumberOfPlayers(32);
    info.setCommanderEnabled(true);
    info.setChallengeOrdinal(9);
    info.updateNetBuffer();
    EXPECT_TRUE(kzrtest::sameAsGolden("block-map-info.bin", info.getNetBuffer(), info.getNetBufferSize()));
    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("block-map-info.bin");
    MapInfo back;
    ASSERT_TRUE(back.setFromDataBlock(golden.data(), static_cast<unsigned int>(golden.size())));
    EXPECT_EQ(back.getGameMode(), "gpm_cq");
    EXPECT_EQ(back.getLevelPath(), "levels/proving_grounds");
    EXPECT_EQ(back.getMapName(), "proving_grounds");
    EXPECT_EQ(back.getMaxNumberOfPlayers(), 32);
    EXPECT_TRUE(back.getCommanderEnabled());
    EXPECT_EQ(back.getChallengeOrdinal(), 9);
}

TEST(DemoAvailableInfo, MatchesItsGoldenFile) {
    DemoAvailableInfo info;
    info.setUrl("http://d/1.dem");
    info.setMapName("dunes");
    info.updateNetBuffer();
    EXPECT_TRUE(kzrtest::sameAsGolden("block-demo-available.bin", info.getNetBuffer(), info.getNetBufferSize()));
    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("block-demo-available.bin");
    DemoAvailableInfo back;
    ASSERT_TRUE(back.setFromDataBlock(golden.data(), static_cast<unsigned int>(golden.size())));
    EXPECT_EQ(back.getUrl(), "http://d/1.dem");
    EXPECT_EQ(back.getMapName(), "dunes");
}

// Golden bytes of the end-of-round block. The zlib stream inside is zlib's own choice of
// encoding (a reader inflates any valid stream), so the written block is compared around
// it and its stream inflated; the golden file holds a stored block made by hand.
TEST_F(EndOfRoundTest, MatchesItsGoldenFile) {
    add(3);
    add(9);
    scores[0].kills = 7;
    scores[0].skillScore = 5;
    scores[0].deaths = 9;
    scores[0].score = -40;
    scores[0].rplScore = 1;
    scores[0].cmdScore = 2;
    scores[1].deaths = 1;
    scores[1].score = 300;
    TicketHistory::Ticket t;
    t.maxPlayers = 32;
    t.victoryType = -3;
    t.winner = 2;
    t.mapName = "dunes";
    t.gameMode = "gpm_cq";
    t.teams[0] = {"Red", 120};
    t.teams[1] = {"Blue", -5};
    history.entries.push_back(t);
    EndOfRoundInfo info;
    info.setData("round over");
    info.setDelay(15);
    const std::vector<unsigned char> written = bytes(info.getNetBuffer(), info.getNetBufferSize());
    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("block-end-of-round.bin");
    ASSERT_GE(golden.size(), 8u);
    ASSERT_GE(written.size(), 8u);
    auto u32At = [](const std::vector<unsigned char>& b, std::size_t at) {
        return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    const std::uint32_t packed = u32At(written, 4), goldenPacked = u32At(golden, 4);
    ASSERT_LE(8u + packed, written.size());
    ASSERT_LE(8u + goldenPacked, golden.size());
    EXPECT_TRUE(std::equal(golden.begin(), golden.begin() + 4, written.begin()))
        << "the text length differs from block-end-of-round.bin";
    std::string text(10, '\0');
    uLongf got = 10;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &got, written.data() + 8, packed), Z_OK);
    EXPECT_EQ(text.substr(0, got), "round over");
    const std::vector<unsigned char> tail(written.begin() + 8 + packed, written.end());
    const std::vector<unsigned char> goldenTail(golden.begin() + 8 + goldenPacked, golden.end());
    EXPECT_EQ(tail, goldenTail) << "the fields after the text differ from block-end-of-round.bin";

    // Read back: scores go to the players by id, the round into the history.
    scores[0] = {};
    scores[1] = {};
    history.entries.clear();
    EndOfRoundInfo back;
    ASSERT_TRUE(back.setFromDataBlock(golden.data(), static_cast<unsigned int>(golden.size())));
    EXPECT_EQ(back.getData(), "round over");
    EXPECT_EQ(back.getDelay(), 15);
    EXPECT_EQ(scores[0].kills, 7);
    EXPECT_EQ(scores[0].skillScore, 5);
    EXPECT_EQ(scores[0].deaths, 9);
    EXPECT_EQ(scores[0].score, -40);
    EXPECT_EQ(scores[0].rplScore, 1);
    EXPECT_EQ(scores[0].cmdScore, 2);
    EXPECT_EQ(scores[1].deaths, 1);
    EXPECT_EQ(scores[1].score, 300);
    ASSERT_EQ(history.entries.size(), 1u);
    const TicketHistory::Ticket& r = history.entries.front();
    EXPECT_EQ(r.maxPlayers, 32);
    EXPECT_EQ(r.victoryType, -3);
    EXPECT_EQ(r.winner, 2);
    EXPECT_EQ(r.mapName, "dunes");
    EXPECT_EQ(r.gameMode, "gpm_cq");
    EXPECT_EQ(r.teams[0].teamName, "Red");
    EXPECT_EQ(r.teams[0].tickets, 120);
    EXPECT_EQ(r.teams[1].teamName, "Blue");
    EXPECT_EQ(r.teams[1].tickets, -5);
}
