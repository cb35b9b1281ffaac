// The query port's protocol, without a socket: challenge, the three reply forms, what
// strangers get, malformed queries and the rate limits, on a clock the tests move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/MatchMaking/Server/QueryResponder.h"
#include "QueryWire.h"

using namespace kelo::ruv;
using namespace kzrtest;

namespace {

// What the fake callbacks answer.
struct FakeServer {
    std::vector<int> serverKeys{1, 5, 8};
    std::vector<int> playerKeys{21, 22};
    std::vector<int> teamKeys{28};
    int players = 2;
    int teams = 2;
    std::string nameSuffix;
    bool emptyScores = false;
} fake;

void serverKey(int key, qr2_buffer_t out, void*) {
    if (key == 1) qr2_buffer_addA(out, "Alpha");
    else if (key == 5) qr2_buffer_addA(out, "Dunes");
    else if (key == 8) qr2_buffer_add_int(out, fake.players);
    else qr2_buffer_addA(out, "");
}
void playerKey(int key, int index, qr2_buffer_t out, void*) {
    if (key == 21) qr2_buffer_addA(out, ("p" + std::to_string(index) + fake.nameSuffix).c_str());
    else if (key == 22 && !fake.emptyScores) qr2_buffer_add_int(out, 100 - index);
    else qr2_buffer_addA(out, "");
}
void teamKey(int key, int index, qr2_buffer_t out, void*) {
    qr2_buffer_addA(out, key == 28 ? (index == 0 ? "Red" : "Blue") : "");
}
void keyList(qr2_key_type type, qr2_keybuffer_t kb, void*) {
    const auto& keys = type == key_server ? fake.serverKeys : type == key_player ? fake.playerKeys : fake.teamKeys;
    for (int k : keys) qr2_keybuffer_add(kb, k);
}
int count(qr2_key_type type, void*) { return type == key_player ? fake.players : type == key_team ? fake.teams : -1; }

const std::uint8_t secret[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint32_t Addr = 0x7F000001;
constexpr std::uint16_t Port = 40000;

class QueryResponderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakeServer{};
        QueryCallbacks cb{&serverKey, &playerKey, &teamKey, &keyList, &count, nullptr, nullptr};
        responder = std::make_unique<QueryResponder>(cb, limits, secret);
    }
    std::vector<std::string> send(const Bytes& b, std::uint32_t addr = Addr, std::uint16_t port = Port) {
        std::vector<std::string> out;
        responder->handle(b.data(), b.size(), addr, port, now, out);
        return out;
    }
    std::int32_t challenge(std::uint32_t addr = Addr, std::uint16_t port = Port) {
        auto out = send(challengeRequest(7), addr, port);
        EXPECT_EQ(out.size(), 1u);
        if (out.empty()) return 0;
        return static_cast<std::int32_t>(std::stol(out[0].substr(5)));
    }

    QueryLimits limits;
    std::unique_ptr<QueryResponder> responder;
    double now = 1000.0;
};

TEST_F(QueryResponderTest, ChallengeIsSignedDecimalTextBoundToSourceAndWindow) {
    auto out = send(challengeRequest(0x11223344));
    ASSERT_EQ(out.size(), 1u);
    const std::string& d = out[0];
    ASSERT_GE(d.size(), 7u);
    EXPECT_EQ(std::uint8_t(d[0]), 0x09);
    EXPECT_EQ(d.substr(1, 4), std::string("\x11\x22\x33\x44", 4));
    EXPECT_EQ(d.back(), '\0');
    const std::string text = d.substr(5, d.size() - 6);
    const std::int32_t c = static_cast<std::int32_t>(std::stol(text));
    EXPECT_EQ(text, std::to_string(c)); // plain signed decimal
    EXPECT_EQ(c, responder->challengeFor(Addr, Port, now));

    EXPECT_TRUE(responder->challengeValid(c, Addr, Port, now));
    EXPECT_TRUE(responder->challengeValid(c, Addr, Port, now + 60)); // the next window still takes it
    EXPECT_FALSE(responder->challengeValid(c, Addr, Port, now + 121));
    EXPECT_FALSE(responder->challengeValid(c, Addr, Port + 1, now));
    EXPECT_FALSE(responder->challengeValid(c, Addr + 1, Port, now));

    // Another secret gives other challenges: nothing is predictable from outside.
    std::uint8_t other[16] = {};
    QueryResponder r2(QueryCallbacks{}, limits, other);
    EXPECT_NE(r2.challengeFor(Addr, Port, now), c);
}

TEST_F(QueryResponderTest, OneDatagramFormListsPairsThenPlayerAndTeamTables) {
    const auto q = query(5, all(), all(), all(), false);
    auto out = send(q);
    ASSERT_EQ(out.size(), 1u);
    Reply r = parseSingle(out[0], all(), all(), all());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.id, 5u);
    ASSERT_EQ(r.server.size(), 3u);
    EXPECT_EQ(r.value("hostname"), "Alpha");
    EXPECT_EQ(r.value("mapname"), "Dunes");
    EXPECT_EQ(r.value("numplayers"), "2");
    EXPECT_EQ(r.players.count, 2);
    EXPECT_EQ(r.players.names, (std::vector<std::string>{"player_", "score_"}));
    EXPECT_EQ(r.players.rows[1], (std::vector<std::string>{"p1", "99"}));
    EXPECT_EQ(r.teams.names, (std::vector<std::string>{"team_t"}));
    EXPECT_EQ(r.teams.rows.size(), 2u);
    EXPECT_EQ(r.teams.rows[1][0], "Blue");
}

TEST_F(QueryResponderTest, KeyIdListsGetValuesOnlyInTheOrderAsked) {
    const auto s = ids({8, 9, 1}), p = ids({22, 21}), t = none();
    auto out = send(query(6, s, p, t, false));
    ASSERT_EQ(out.size(), 1u);
    Reply r = parseSingle(out[0], s, p, t);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.serverValues, (std::vector<std::string>{"2", "", "Alpha"})); // 9 is unknown: empty
    ASSERT_EQ(r.players.count, 2);
    EXPECT_EQ(r.players.rows[0], (std::vector<std::string>{"100", "p0"}));
    // A split request with a key-id list still gets the one-datagram form.
    out = send(query(6, s, p, t, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(parseSingle(out[0], s, p, t).ok);
}

TEST_F(QueryResponderTest, EmptyPlayerValuesGoAsOneBlank) {
    fake.emptyScores = true;
    std::int32_t c = challenge();
    auto out = send(query(1, none(), all(), none(), true, &c));
    Reply r = parseSplit(out);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.players.rows.size(), 2u);
    EXPECT_EQ(r.players.rows[0][1], " ");
}

TEST_F(QueryResponderTest, MalformedOrEmptyQueriesGetNoReply) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"short header", {0xFE, 0xFD, 0x00, 1, 2}},
        {"wrong magic", {0xFE, 0xFE, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF}},
        {"NAT negotiation", {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2, 0, 0, 0, 0}},
        {"unknown type", {0xFE, 0xFD, 0x05, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF}},
        {"lists missing", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF}},
        {"count beyond datagram", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFE, 1, 2}},
        {"count beyond datagram after challenge", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 9, 9, 9, 9, 0x40, 1, 0}},
        {"trailing bytes", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x01, 0x01}},
        {"asks for nothing", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0, 0, 0}},
        {"asks for nothing, split", {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0, 0, 0, 1}},
        {"long challenge request", {0xFE, 0xFD, 0x09, 1, 2, 3, 4, 5}},
    };
    for (const auto& [name, bytes] : cases) {
        now += 10; // the buckets are full again: only the format decides
        EXPECT_TRUE(send(bytes).empty()) << name;
    }
}

TEST_F(QueryResponderTest, StrangersGetOneDatagramWithRowsCutAndCounted) {
    fake.players = 200;
    fake.nameSuffix = std::string(20, 'x');
    for (bool split : {false, true}) {
        now += 10;
        auto out = send(query(2, all(), all(), all(), split));
        ASSERT_EQ(out.size(), 1u) << split;
        EXPECT_LE(out[0].size(), 1400u);
        Reply r = split ? parseSplit(out) : parseSingle(out[0], all(), all(), all());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.server.size(), 3u);
        EXPECT_GT(r.players.rows.size(), 10u);
        EXPECT_LT(r.players.rows.size(), 200u);
        if (!split) {
            EXPECT_EQ(r.players.count, static_cast<int>(r.players.rows.size()));
        }
        EXPECT_EQ(r.players.rows.back()[0], "p" + std::to_string(r.players.rows.size() - 1) + fake.nameSuffix);
        EXPECT_EQ(r.teams.rows.size(), 2u);
    }
}

TEST_F(QueryResponderTest, VerifiedSourcesGetTheWholeReplySplitIntoDatagrams) {
    fake.players = 200;
    fake.nameSuffix = std::string(20, 'x');
    std::int32_t c = challenge();
    auto out = send(query(3, all(), all(), all(), true, &c));
    ASSERT_GT(out.size(), 3u);
    for (const auto& d : out) EXPECT_LE(d.size(), 1400u);
    // Delivered in any order, the packets give every row of every column.
    std::vector<std::string> shuffled(out.rbegin(), out.rend());
    Reply r = parseSplit(shuffled);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value("hostname"), "Alpha");
    ASSERT_EQ(r.players.rows.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(r.players.rows[i][0], "p" + std::to_string(i) + fake.nameSuffix);
        EXPECT_EQ(r.players.rows[i][1], std::to_string(100 - i));
    }
    EXPECT_EQ(r.teams.rows.size(), 2u);
}

TEST_F(QueryResponderTest, ForgedOrStaleChallengeGetsNoFullReply) {
    fake.players = 200;
    fake.nameSuffix = std::string(20, 'x');
    std::int32_t c = challenge();
    std::int32_t forged = c ^ 1;
    now += 1;
    EXPECT_EQ(send(query(4, all(), all(), all(), true, &forged)).size(), 1u);
    now += 1;
    // Another source echoing this source's challenge.
    EXPECT_EQ(send(query(4, all(), all(), all(), true, &c), Addr + 1).size(), 1u);
    now += 200; // stale
    EXPECT_EQ(send(query(4, all(), all(), all(), true, &c)).size(), 1u);
}

TEST_F(QueryResponderTest, RepliesPerSourceAreLimited) {
    // Unverified: a burst of 3, then one per second.
    int answered = 0;
    for (int i = 0; i < 6; ++i) answered += !send(query(1, all(), none(), none(), false)).empty();
    EXPECT_EQ(answered, 3);
    EXPECT_TRUE(send(query(1, all(), none(), none(), false)).empty());
    // Another source has its own bucket.
    EXPECT_FALSE(send(query(1, all(), none(), none(), false), Addr + 5).empty());
    now += 1.0;
    EXPECT_FALSE(send(query(1, all(), none(), none(), false)).empty());
    EXPECT_TRUE(send(query(1, all(), none(), none(), false)).empty());

    // Challenges and verified queries: 10 per second together.
    now += 100;
    const std::int32_t c = responder->challengeFor(Addr, Port, now);
    answered = 0;
    for (int i = 0; i < 8; ++i) answered += !send(challengeRequest(1)).empty();
    for (int i = 0; i < 8; ++i) answered += !send(query(1, all(), all(), all(), true, &c)).empty();
    EXPECT_EQ(answered, 10);
    now += 0.15;
    EXPECT_EQ(send(challengeRequest(1)).size(), 1u);
    EXPECT_TRUE(send(challengeRequest(1)).empty());
}

TEST_F(QueryResponderTest, SpoofedFloodKeepsTrackedSourcesAndBytesBounded) {
    limits.maxSources = 64;
    limits.bytesPerSecond = 10000;
    SetUp();
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < 5000; ++i) {
        for (const auto& d : send(query(i, all(), all(), all(), false), 0x0A000000 + i)) bytes += d.size();
        EXPECT_LE(responder->rateLimiter().trackedSources(), 64u);
    }
    // All within one instant: at most the byte bucket's one second.
    EXPECT_LE(bytes, 10000u);
    EXPECT_GT(bytes, 5000u);
    now += 1.0;
    EXPECT_FALSE(send(query(1, all(), none(), none(), false), 0x0B000001).empty());
}

// Replies to sources that have not echoed a challenge share 64 KB a second of the port's
// 256 KB; a challenged source is still answered when strangers have spent theirs, and the
// strangers' share fills again with the clock.
TEST_F(QueryResponderTest, StrangersShareASmallerByteBudgetThanVerifiedSources) {
    limits.maxSources = 1 << 20;
    fake.players = 40; // large replies
    SetUp();
    const std::int32_t c = challenge(Addr, Port);
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < 20000; ++i)
        for (const auto& d : send(query(i, all(), all(), all(), false), 0x0A000000 + i)) bytes += d.size();
    EXPECT_LE(bytes, 64u * 1024u);
    EXPECT_GT(bytes, 60u * 1024u);
    EXPECT_TRUE(send(query(1, all(), none(), none(), false), 0x0B000001).empty()) << "strangers' share spent";
    std::size_t verified = 0;
    for (const auto& d : send(query(2, all(), all(), all(), true, &c))) verified += d.size();
    EXPECT_GT(verified, 0u) << "the challenged source keeps the port's own budget";
    now += 1.0;
    EXPECT_FALSE(send(query(1, all(), none(), none(), false), 0x0B000002).empty());
}

} // namespace
