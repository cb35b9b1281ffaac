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

namespace {

// An HTTP client that records what it was asked and answers as told: a blocking transfer
// inside the call, a non-blocking one when its id is thought about.
class RecordingHttpClient : public IHttpClient {
public:
    RecordingHttpClient() { setHttpClient(this); }
    ~RecordingHttpClient() override { setHttpClient(nullptr); }

    int get(const std::string& url, bool blocking, HTTPRequest& request) override {
        urls.push_back(url);
        if (refuse) return -1;
        const int id = nextId++;
        if (blocking) deliver(request);
        else pending.push_back({id, &request});
        return id;
    }
    int post(const std::string& url, const std::string&, const std::string&, bool, HTTPRequest&) override {
        urls.push_back(url);
        return nextId++;
    }
    int getFile(const std::string& url, const std::string&, bool blocking, HTTPRequest& request) override {
        return get(url, blocking, request);
    }
    void think(int id) override {
        ++thoughts;
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == id) {
                HTTPRequest* r = it->second;
                pending.erase(it);
                deliver(*r);
                return;
            }
    }
    void cancel(int id) override {
        cancelled.push_back(id);
        std::erase_if(pending, [&](const auto& p) { return p.first == id; });
    }

    std::string reply;
    int failWith = 0; // a result code: delivered as a failure
    bool refuse = false;
    int nextId = 1;
    int thoughts = 0;
    std::vector<std::string> urls;
    std::vector<int> cancelled;
    std::vector<std::pair<int, HTTPRequest*>> pending;

private:
    void deliver(HTTPRequest& r) {
        if (failWith) r.onGetFailure(HTTPRequest::getErrorString(failWith));
        else r.onGetComplete(reply);
    }
};

// A request that records its notifications.
class NotedRequest : public HTTPRequest {
public:
    void onGetComplete(const std::string& reply) override {
        HTTPRequest::onGetComplete(reply);
        notes.push_back("complete:" + reply);
    }
    void onGetFailure(const std::string& error) override {
        HTTPRequest::onGetFailure(error);
        notes.push_back("failure:" + error);
    }
    std::vector<std::string> notes;
};

} // namespace

// GETs through the client: a blocking one ends inside the call, a second one while one runs
// is refused, a failure carries the client's text, cancel ends a GET without a notification,
// and an ended request keeps no id of the client's.
TEST(BackendQueries, RequestsDriveTheirTransfersThroughTheClient) {
    RecordingHttpClient client;
    NotedRequest r;
    client.reply = "O\n$";
    EXPECT_TRUE(r.get("http://b/ASP/x.aspx", false));
    EXPECT_FALSE(r.isUpdating());
    EXPECT_EQ(r.getRevision(), 2);
    EXPECT_EQ(r.notes, std::vector<std::string>{"complete:O\n$"});
    EXPECT_EQ(client.cancelled, std::vector<int>{1}); // the ended blocking GET's id is given back

    EXPECT_TRUE(r.get("http://b/ASP/y.aspx", true));
    EXPECT_TRUE(r.isUpdating());
    EXPECT_FALSE(r.get("http://b/ASP/z.aspx", true));
    client.failWith = 6;
    r.update();
    EXPECT_FALSE(r.isUpdating());
    EXPECT_EQ(r.notes.back(), "failure:<Failed connecting to the http server>");
    const int thoughts = client.thoughts;
    r.update(); // nothing runs: the client is not asked
    EXPECT_EQ(client.thoughts, thoughts);

    EXPECT_TRUE(r.get("http://b/ASP/w.aspx", true));
    const std::size_t notes = r.notes.size();
    EXPECT_TRUE(r.cancel());
    EXPECT_EQ(r.getRevision(), 1);
    EXPECT_FALSE(r.isUpdating());
    r.update();
    EXPECT_EQ(r.notes.size(), notes);
    EXPECT_FALSE(r.cancel());
    client.refuse = true;
    EXPECT_FALSE(r.get("http://b/ASP/v.aspx", true));
    EXPECT_FALSE(r.isUpdating());
}

// The leaderboard's and the search's addresses, the nick's escaping, the reply counters and
// the rows read as players (appended on every call).
TEST(BackendQueries, LeaderBoardAndPlayerSearch) {
    const std::pair<std::string, const char*> escapes[] = {
        {"Big Joe_1", "Big%20Joe%5f1"}, {"a+b", "a%2bb"}, {"\t", "%09"}, {"\xe9", "%e9"}, {":;<=>?@", ":;<=>?@"},
        {std::string(1, '\0'), "%00"}};
    for (const auto& [text, escaped] : escapes) EXPECT_EQ(encodeString(text), escaped);

    RecordingHttpClient client;
    LeaderBoard board;
    const std::string base = board.getGameSpyUrl();
    client.reply = "O\nH\tsize\tasof\nD\t250\t99\nH\tpid\tnick\nD\t1\tann\n$";
    EXPECT_TRUE(board.getLeaderBoardPlayer(42, "type=score", false));
    EXPECT_EQ(client.urls.back(), base + "getleaderboard.aspx?pid=42&type=score");
    EXPECT_EQ(board.getNumPlayers(), 250);
    EXPECT_EQ(board.getUpdated(), 99);
    EXPECT_EQ(board.getNumKeyMaps(), 1);
    client.refuse = true;
    EXPECT_FALSE(board.getLeaderBoard("type=kills", false));
    EXPECT_EQ(client.urls.back(), base + "getleaderboard.aspx?type=kills");
    EXPECT_EQ(board.getNumPlayers(), 0);
    EXPECT_EQ(board.getNumKeyMaps(), 0);

    client.refuse = false;
    SearchForPlayer search;
    client.reply = "O\nH\tn\nD\t2\nH\tpid\tnick\tscore\nD\t7\tann\t30\nD\t8\tbob\n$";
    EXPECT_TRUE(search.search("ann", false, true));
    EXPECT_EQ(client.urls.back(), base + "searchforplayers.aspx?nick=ann&where=a&sort=a");
    search.tick();
    std::vector<ISearchForPlayer::Player> players;
    EXPECT_TRUE(search.getPlayers(players));
    EXPECT_TRUE(search.getPlayers(players));
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[0].pid, 7);
    EXPECT_EQ(players[0].nick, "ann");
    EXPECT_EQ(players[0].score, 30);
    EXPECT_EQ(players[1].nick, "bob");
    EXPECT_EQ(players[1].score, 0);
    EXPECT_EQ(players[3].pid, 8);
    search.search("x y", true, true);
    EXPECT_EQ(client.urls.back(), base + "searchforplayers.aspx?nick=x%20y&where=x&sort=a");
}

// The statistics line comes through the HTTP client without blocking: one download at a
// time, its reply spread over the keys, a failure changes none, and a disconnect during a
// download cancels it so its completion never arrives.
TEST(PlayerStatsManager, DownloadsThroughTheClient) {
    RecordingHttpClient client;
    PlayerStatsManager m;
    EXPECT_FALSE(m.update()); // not connected
    ASSERT_TRUE(m.connect());
    client.reply = "7,7,3";
    EXPECT_TRUE(m.update());
    EXPECT_EQ(client.urls.back(), m.getFetchAddress());
    EXPECT_EQ(m.getFetchAddress().substr(m.getFetchAddress().size() - 28), "/kzr/getplayerinfo.aspx?pid=");
    EXPECT_TRUE(m.isUpdating());
    EXPECT_FALSE(m.update());
    ASSERT_EQ(client.pending.size(), 1u);
    client.think(client.pending[0].first);
    EXPECT_FALSE(m.isUpdating());
    EXPECT_EQ(m.findKey("cID")->intValue, 3);

    client.failWith = 4;
    EXPECT_TRUE(m.update());
    client.think(client.pending[0].first);
    EXPECT_FALSE(m.isUpdating());
    EXPECT_EQ(m.findKey("cID")->intValue, 3);

    client.failWith = 0;
    client.reply = "1,1,1";
    EXPECT_TRUE(m.update());
    m.disconnect();
    EXPECT_FALSE(m.isUpdating());
    EXPECT_TRUE(client.pending.empty()); // cancelled
    client.refuse = true;
    ASSERT_TRUE(m.connect());
    EXPECT_FALSE(m.update());
    EXPECT_FALSE(m.isUpdating());
}
