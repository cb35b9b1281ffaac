#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/KeyParser.h"
#include "Game/Persistence/PlayerStatsManager.h"
#include "Game/Persistence/StatsManager.h"

using namespace kelo::ruv;

namespace {

std::string valuesUpTo(int n) {
    std::string reply;
    for (int i = 1; i <= n; ++i) reply += (i > 1 ? "," : "") + std::to_string(i);
    return reply;
}

} // namespace

// The key table: 156 entries with the first pair twice, the families numbered from 0, the
// host name the only text statistic; look-ups ignore letter case and find the first entry.
TEST(PlayerStatsManager, KeyTable) {
    PlayerStatsManager m;
    const auto& keys = m.getKeys();
    ASSERT_EQ(keys.size(), 156u);
    const std::pair<int, const char*> at[] = {{1, "pID"},  {2, "pID"},   {3, "cID"},  {10, "h"},    {27, "tk0"},
                                              {33, "tk6"}, {55, "tvp"},  {63, "kvr"}, {71, "ta0"},  {82, "tw8"},
                                              {118, "hw8"}, {119, "te0"}, {136, "be5"}, {137, "cpc"}, {156, "vmks"}};
    for (auto [pos, key] : at) EXPECT_EQ(keys[static_cast<std::size_t>(pos - 1)].key, key) << pos;
    EXPECT_EQ(keys[36].name, "kills as medic");
    EXPECT_EQ(keys[17].name, "skill scoare");
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].type, i == 9 ? 1 : 0) << i;
    EXPECT_EQ(keys[9].textValue, "undefined");
    EXPECT_EQ(m.findKey("PID"), &m.getKeys()[0]);
    EXPECT_EQ(m.findKey("H"), &m.getKeys()[9]);
    EXPECT_EQ(m.findKey("zz"), nullptr);
}

// A downloaded line spreads over the table in order: missing values keep the old ones,
// extra values are ignored, a line without a comma changes nothing; integers read as the C
// library reads a decimal number, clamped to 32 bits.
TEST(PlayerStatsManager, SpreadsADownloadedLine) {
    struct Case {
        std::string reply;
        int firstUnset; // 1-based position of the first entry left as it was (157: none)
    };
    const Case cases[] = {{"7,7,3", 4}, {valuesUpTo(10), 11}, {valuesUpTo(200), 157}, {"42", 1}};
    for (const Case& c : cases) {
        PlayerStatsManager m;
        m.downloadCallback(c.reply);
        EXPECT_FALSE(m.isUpdating());
        const auto& keys = m.getKeys();
        for (int pos = 1; pos <= 156; ++pos) {
            const PlayerStatKey& k = keys[static_cast<std::size_t>(pos - 1)];
            if (pos >= c.firstUnset) {
                EXPECT_EQ(k.intValue, 0) << pos;
                if (pos == 10) {
                    EXPECT_EQ(k.textValue, "undefined");
                }
            } else if (pos == 10) {
                EXPECT_EQ(k.textValue, "10");
            } else {
                EXPECT_EQ(k.intValue, c.reply == "7,7,3" ? (pos == 3 ? 3 : 7) : pos) << pos;
            }
        }
    }
    const std::pair<const char*, int> numbers[] = {
        {"12abc", 12}, {"abc", 0}, {" -5", -5}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"", 0}};
    for (auto [text, value] : numbers) {
        PlayerStatKey k;
        k.intValue = 77;
        k.set(text);
        EXPECT_EQ(k.intValue, value) << text;
    }
    PlayerStatsManager m;
    m.downloadCallback("1,,Bob");
    EXPECT_EQ(m.getKeys()[1].intValue, 0);
}

// Without an HTTP client no download starts: update refuses before connect and after it,
// and disconnect always ends an update.
TEST(PlayerStatsManager, DownloadsAreRefusedWithoutAClient) {
    PlayerStatsManager m;
    EXPECT_FALSE(m.update());
    EXPECT_TRUE(m.connect());
    EXPECT_TRUE(m.isConnected());
    EXPECT_FALSE(m.update());
    EXPECT_FALSE(m.isUpdating());
    m.disconnect();
    EXPECT_FALSE(m.isConnected());
}

// The statistics manager without a statistics client: never connected, no game, every
// operation refused, the connection texts as the client's codes give them.
TEST(StatsManager, StaysDisconnectedAndRefuses) {
    StatsManager s;
    EXPECT_FALSE(s.connect());
    EXPECT_FALSE(s.isConnected());
    EXPECT_FALSE(s.newGame());
    EXPECT_FALSE(s.endGame());
    EXPECT_FALSE(s.sendSnapshot("gm\\1"));
    EXPECT_FALSE(s.sendFinal("gm\\1"));
    EXPECT_FALSE(s.authenticatePlayer(nullptr));
    EXPECT_FALSE(s.think());
    EXPECT_EQ(s.getGame(), nullptr);
    EXPECT_EQ(s.getChallenge(), "");
    const std::pair<int, const char*> texts[] = {{0, "unknown error"},
                                                 {1, "unable to create data socket"},
                                                 {2, "unable to resolve DNS"},
                                                 {3, "unable to connect to stats server"},
                                                 {4, "unknown error"},
                                                 {5, "unable to recieve challenge from stats server, or bad challenge"},
                                                 {6, "unknown error"}};
    for (auto [code, text] : texts) EXPECT_EQ(s.getErrorString(code), text);
}

// A query's request part without an HTTP client: transfers are refused and leave it idle;
// cancel answers whether a GET ran; the client's error texts by code.
TEST(BackendQueries, RequestsStayIdleWithoutAClient) {
    PlayerStats q;
    EXPECT_EQ(q.getNumKeyMaps(), 0);
    EXPECT_FALSE(q.get(q.getGameSpyUrl() + "getplayerinfo.aspx?pid=1", true));
    EXPECT_FALSE(q.post(q.getGameSpyUrl() + "x.aspx", "body", true));
    EXPECT_FALSE(q.getFile(q.getGameSpyUrl() + "x", "x.bin", true));
    EXPECT_FALSE(q.isUpdating());
    EXPECT_EQ(q.getRevision(), 1);
    EXPECT_FALSE(q.cancel());
    EXPECT_EQ(q.getGameSpyUrl().substr(0, 7), "http://");
    EXPECT_EQ(q.getGameSpyUrl().substr(q.getGameSpyUrl().size() - 5), "/ASP/");
    EXPECT_EQ(HTTPRequest::getErrorString(6), "<Failed connecting to the http server>");
    EXPECT_EQ(HTTPRequest::getErrorString(16),
              "<The file is to big to be downloaded (size exceeds range of interal data types)>");
    for (int code : {0, 17, -1}) EXPECT_EQ(HTTPRequest::getErrorString(code), "<Unknown error>");
}

namespace {

// Rows of a parse as "name=value" lists, one text per key map.
std::vector<std::string> keyParserRows(KeyParser& p) {
    std::vector<std::string> rows;
    for (unsigned int i = 0; i < p.getNumKeyMaps(); ++i) {
        std::string row;
        KeyMap* m = p.getKeyMap(i);
        for (unsigned int k = 0; k < m->getNumKeys(); ++k)
            row += (k ? " " : "") + m->getKey(k)->name + "=" + m->getKey(k)->value;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Replies of the back end: the preamble by kind, the header's names, one key map per data
// line, empty fields that shift values left, surplus values dropped, and the end marker.
TEST(KeyParser, RepliesIntoKeyMaps) {
    using Rows = std::vector<std::string>;
    const struct {
        const char* reply;
        KeyParser::Type type;
        bool ok;
        Rows rows;
    } cases[] = {
        {"O\nH\tt\nD\t5\nH\tpid\tnick\nD\t7\tann\nD\t8\n$\n", KeyParser::TypePlain, true, {"pid=7 nick=ann", "pid=8 nick="}},
        {"O\nH\tt\nD\t5\nH\tpid\tnick\nD\t\tann\n$", KeyParser::TypePlain, true, {"pid=ann nick="}},
        {"O\nH\tt\nD\t5\nH\ta\tb\n$\n", KeyParser::TypePlain, true, {}},
        {"O\nH\tt\nD\t5\nH\ta\tb\n", KeyParser::TypePlain, true, {"a= b="}},
        {"O\nH\tt\nD\t5\nH\ta\nD\t1\t2\t3\n$", KeyParser::TypePlain, true, {"a=1"}},
        {"o\nH\tt\nD\t5\nH\ta\nD\t1\n$", KeyParser::TypePlain, false, {}},
        {"Ox\nH\tt\nD\t5\nH\ta\nD\t1\n$", KeyParser::TypePlain, false, {}},
        {"O\nH\tt\nD\t5\n", KeyParser::TypePlain, false, {}},
        {"O\nH\tt\nD\t5\nH\ta\r\nD\t1\r\n$\r\n", KeyParser::TypePlain, true, {"a\r=1\r"}},
        {"O\nH\tn\tt\nD\t120\t99\nH\trank\nD\t3\n$", KeyParser::TypeLeaderBoard, true, {"rank=3"}},
        {"O\nH\ta\tb\tc\nD\t1\t2\t3\nH\tn\tt\nD\t-4x\t7\nH\tid\nD\t9\n$", KeyParser::TypeUnlocks, true, {"id=9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        KeyParser p;
        std::int32_t counters[2] = {-1, -1};
        EXPECT_EQ(p.parse(c.reply, c.type, counters), c.ok);
        EXPECT_EQ(keyParserRows(p), c.rows);
    }
    KeyParser board;
    std::int32_t counters[2] = {-1, -1};
    board.parse("O\nH\tn\tt\nD\t120\t99\nH\trank\nD\t3\n$", KeyParser::TypeLeaderBoard, counters);
    EXPECT_EQ(counters[0], 120);
    EXPECT_EQ(counters[1], 99);
    EXPECT_FALSE(board.parse("O\n$", KeyParser::TypeLeaderBoard, counters));
    EXPECT_EQ(counters[0], 0);
    EXPECT_EQ(counters[1], 0);
    KeyParser names;
    names.parse("O\nH\tt\nD\t5\nH\tpid\tpid\nD\t1\t2\n$", KeyParser::TypePlain, nullptr);
    EXPECT_EQ(names.getKeyMap(0)->findKey("PID")->value, "1");
    EXPECT_EQ(names.getKeyMap(0)->findKey("none"), nullptr);
    EXPECT_EQ(names.getKeyMap(1), nullptr);
}
