// The persistence functions: player and profile ids, the requests' addresses through a
// recording HTTP client, the query text check, the current statistics reply and the
// snapshot reporter.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/GameServer/PlayerManager.h"
#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/StatsManager.h"
#include "Game/Python/PersistenceFunctions.h"
#include "HostFixture.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;

namespace pytest {

namespace {

// Records the addresses it is asked for. With `answer` set it answers as told (`failure`
// non-empty: a failed transfer): a blocking transfer inside the call, a background one when
// its id is thought about; otherwise no reply ever comes.
class RecordingHttp : public IHttpClient {
public:
    int get(const std::string& url, bool blocking, HTTPRequest& request) override {
        urls.push_back(url + (blocking ? " blocking" : ""));
        const int id = next++;
        if (answer && blocking) deliver(request);
        else if (answer) pending.emplace_back(id, &request);
        return id;
    }
    int post(const std::string&, const std::string&, const std::string&, bool, HTTPRequest&) override { return -1; }
    int getFile(const std::string&, const std::string&, bool, HTTPRequest&) override { return -1; }
    void think(int id) override {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == id) {
                HTTPRequest* r = it->second;
                pending.erase(it);
                deliver(*r);
                return;
            }
    }
    void cancel(int id) override {
        std::erase_if(pending, [&](const auto& p) { return p.first == id; });
    }
    void deliver(HTTPRequest& r) {
        if (!failure.empty()) r.onGetFailure(failure);
        else r.onGetComplete(reply);
    }
    std::vector<std::string> urls;
    std::vector<std::pair<int, HTTPRequest*>> pending;
    bool answer = false;
    std::string reply;
    std::string failure;
    int next = 1;
};

class RecordingStats : public IStatsManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override { return iid == IID_IBase ? this : nullptr; }
    bool connect() override { return false; }
    void disconnect() override {}
    bool newGame() override { return seen.emplace_back("new"), false; }
    bool endGame() override { return seen.emplace_back("end"), false; }
    bool isConnected() override { return false; }
    const std::string& getChallenge() override { return challenge; }
    void* getGame() override { return nullptr; }
    bool think() override { return false; }
    bool sendSnapshot(const std::string& t) override { return seen.emplace_back("update " + t), false; }
    bool sendFinal(const std::string& t) override { return seen.emplace_back("final " + t), false; }
    bool authenticatePlayer(world::IPlayer*) override { return false; }
    std::vector<std::string> seen;
    std::string challenge;
};

RecordingStats* persistenceStats = nullptr;
IBase* persistenceCurrent = nullptr;
std::vector<HTTPRequest*> persistenceKept;
std::vector<std::pair<int, world::IPlayer::UnlockMaps>> persistenceUnlocks;

} // namespace

class PersistenceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        players = new world::PlayerManager;
        playerManager = players;
        player.profileId = 4711;
        players->addPlayer(&player);
        setHttpClient(&http);
        persistenceStats = &stats;
        python::PersistenceAccess access;
        access.currentPersistenceObject = [] { return persistenceCurrent; };
        access.setCurrentPersistenceObject = [](IBase* query) { persistenceCurrent = query; };
        access.statsManager = []() -> IStatsManager* { return persistenceStats; };
        access.addPersistenceConnection = [](HTTPRequest* r) {
            persistenceKept.push_back(r);
            return true;
        };
        access.setUnlocks = [](world::IPlayer* p, world::IPlayer::UnlockMaps* maps) {
            persistenceUnlocks.emplace_back(p->getId(), maps[0]);
            persistenceUnlocks.emplace_back(p->getId(), maps[1]);
        };
        python::setPersistenceAccess(access);
        // Players reach the scripts as their ids.
        write("python/kzr/__init__.py", "def playerConvFunc(i): return i\n");
        start();
        exec("import host");
    }
    void TearDown() override {
        host().shutdown();
        python::setPersistenceAccess({});
        setHttpClient(nullptr);
        for (HTTPRequest* r : persistenceKept) delete r;
        persistenceKept.clear();
        persistenceUnlocks.clear();
        persistenceCurrent = nullptr;
        persistenceStats = nullptr;
        players->removePlayer(&player);
        playerManager = nullptr;
        delete players;
        HostTest::TearDown();
    }

    kzrtest::FakePlayer player{3, "three"};
    world::PlayerManager* players = nullptr;
    RecordingHttp http;
    RecordingStats stats;
};

TEST_F(PersistenceTest, RequestsNamePlayersOrProfiles) {
    EXPECT_EQ(eval("host.pers_plrRequestStats(3, 1, '&info=rank')"), "1");
    EXPECT_EQ(eval("host.pers_plrRequestStats(300, 0, '')"), "1");
    EXPECT_EQ(eval("host.pers_plrRequestAwards(3, 1, 'x')"), "1");
    EXPECT_EQ(eval("host.pers_plrRequestUnlocks(3, 1)"), "1");
    ASSERT_EQ(http.urls.size(), 4u);
    EXPECT_NE(http.urls[0].find("/ASP/getplayerinfo.aspx?pid=4711&info=rank"), std::string::npos) << http.urls[0];
    EXPECT_NE(http.urls[1].find("getplayerinfo.aspx?pid=300 blocking"), std::string::npos) << http.urls[1];
    EXPECT_NE(http.urls[2].find("getawardsinfo.aspx?pid=4711"), std::string::npos) << http.urls[2];
    EXPECT_NE(http.urls[3].find("getunlocksinfo.aspx?pid=4711"), std::string::npos) << http.urls[3];
    EXPECT_EQ(persistenceKept.size(), 4u);

    // Unknown players below 256 only; a query text that would change the request line.
    for (const char* call : {"host.pers_plrRequestStats(4, 1, '')", "host.pers_plrRequestAwards(255, 1, '')",
                             "host.pers_plrRequestUnlocks(400, 1)", "host.pers_plrAwardMedal(9, 1, 2, 3)",
                             "host.pers_plrSetUnlocks(9, [1])"})
        EXPECT_EQ(error(call), "RuntimeError: no such player") << call;
    for (const char* query : {"'a\\rb'", "'a\\nb'", "'a b'"})
        EXPECT_EQ(error(std::string("host.pers_plrRequestStats(300, 1, ") + query + ")"),
                  "RuntimeError: query text must not hold line breaks or blanks")
            << query;
    EXPECT_EQ(http.urls.size(), 4u);
    // A player without a profile starts nothing.
    player.profileId = 0;
    EXPECT_EQ(eval("host.pers_plrRequestStats(3, 1, '')"), "0");
    EXPECT_EQ(eval("host.pers_plrAwardMedal(3, 1, 2, 3)"), "None");
}

TEST_F(PersistenceTest, UnlocksCurrentReplyAndSnapshots) {
    EXPECT_EQ(eval("host.pers_plrSetUnlocks(3, [0, 2, 1])"), "None");
    ASSERT_EQ(persistenceUnlocks.size(), 2u);
    const world::IPlayer::UnlockMaps expected{{0, 0}, {1, 2}, {2, 1}};
    EXPECT_EQ(persistenceUnlocks[0].second, expected);
    EXPECT_EQ(persistenceUnlocks[1].second, expected);
    EXPECT_EQ(error("host.pers_plrSetUnlocks(3, [1, 'x'])"), "RuntimeError: expected an integer");
    EXPECT_EQ(error("host.pers_plrSetUnlocks(3, [2**31])"), "RuntimeError: expected an integer");
    EXPECT_EQ(error("host.pers_plrSetUnlocks(3, (1, 2))"), "TypeError: expected a list");
    EXPECT_EQ(persistenceUnlocks.size(), 2u);

    EXPECT_EQ(error("host.pers_getStatsKeyVal('rank')"),
              "RuntimeError: there is no current persistence object downloaded");
    PlayerAwards awards;
    persistenceCurrent = static_cast<IPlayerAwards*>(&awards);
    EXPECT_EQ(error("host.pers_getStatsKeyVal('rank')"),
              "RuntimeError: there is no current persistence object downloaded");
    PlayerStats reply;
    persistenceCurrent = static_cast<IPlayerStats*>(&reply);
    EXPECT_EQ(eval("repr(host.pers_getStatsKeyVal('rank'))"), "''");

    EXPECT_EQ(error("host.pers_gamespyStatsSendSnapshotUpdate(5)"), "RuntimeError: expected a string");
    exec("host.pers_gamespyStatsNewGame()\nhost.pers_gamespyStatsSendSnapshotUpdate('a')\n"
         "host.pers_gamespyStatsSendSnapshotFinal('b')\nhost.pers_gamespyStatsEndGame()");
    EXPECT_EQ(stats.seen, (std::vector<std::string>{"new", "update a", "final b", "end"}));
}

// Answers of background and blocking requests: the event, the player by profile id (None
// when not connected), the current object while the stats event runs, failures.
class PersistenceAnswerTest : public PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        http.answer = true;
        ASSERT_EQ(exec("got = []\n"
                       "def stats(ok, p, t):\n"
                       "    got.append(('stats', ok, p, len(t), host.pers_getStatsKeyVal('rank') if ok else None))\n"
                       "def awards(ok, p, a): got.append(('awards', ok, p, a))\n"
                       "def unlocks(ok, p, u): got.append(('unlocks', ok, p, u))\n"
                       "host.registerHandler('PlayerStatsResponse', stats, 1)\n"
                       "host.registerHandler('PlayerAwardsResponse', awards, 1)\n"
                       "host.registerHandler('PlayerUnlocksResponse', unlocks, 1)\n"),
                  "");
    }
    // Starts the three background requests for player 3 and drives them.
    std::string requestAll() {
        exec("got.clear()");
        const std::size_t first = persistenceKept.size();
        for (const char* call : {"host.pers_plrRequestStats(3, 1, '')", "host.pers_plrRequestAwards(3, 1, '')",
                                 "host.pers_plrRequestUnlocks(3, 1)"})
            EXPECT_EQ(eval(call), "1") << call;
        EXPECT_EQ(eval("got"), "[]"); // nothing before the requests are driven
        for (std::size_t i = first; i < persistenceKept.size(); ++i) persistenceKept[i]->update();
        return eval("got");
    }
};

const char* const StatsReply = "O\nH\tasof\nD\t1\nH\tpid\tnick\trank\nD\t4711\tthree\t12\n$\n";

TEST_F(PersistenceAnswerTest, AnswersReachTheScripts) {
    http.reply = StatsReply;
    EXPECT_EQ(requestAll(), "[('stats', 1, 3, 47, '12'), ('awards', 1, 3, ((0, 0),)), ('unlocks', 1, 3, ())]");
    // The awards query answered last: it is current, and it holds no statistics.
    EXPECT_EQ(error("host.pers_getStatsKeyVal('NICK')"),
              "RuntimeError: there is no current persistence object downloaded");

    http.reply = "O\nH\tpid\nD\t4711\nH\taward\tlevel\twhen\tfirst\nD\t1500\t2\t0\t0\nD\t2500000\t0\t99\t1\n$\n";
    EXPECT_NE(requestAll().find("('awards', 1, 3, ((1500, 2), (2500000, 0)))"), std::string::npos);
    // The unlock reply's preamble, then rows of id and status: "s" is selected.
    http.reply = "O\nH\tpid\tnick\ta\tb\tc\td\te\tf\nD\t4711\tthree\t1\t2\t3\t4\t5\t6\n"
                 "H\tid\tstate\nD\t11\ts\nD\t12\tn\nD\t13\tx\nD\t14\ts\n$\n";
    EXPECT_NE(requestAll().find("('unlocks', 1, 3, (11, 14))"), std::string::npos);

    // A profile id without a connected player; a blocking request answers inside the call.
    http.reply = StatsReply;
    exec("got.clear()");
    EXPECT_EQ(eval("host.pers_plrRequestStats(300, 0, '')"), "1");
    EXPECT_EQ(eval("got"), "[('stats', 1, None, 47, '12')]");
    EXPECT_EQ(eval("host.pers_getStatsKeyVal('NICK')"), "three"); // current until retired
    // A blocking unlock query keeps its answer to itself.
    exec("got.clear()");
    EXPECT_EQ(eval("host.pers_plrRequestUnlocks(3, 0)"), "1");
    EXPECT_EQ(eval("got"), "[]");

    http.failure = HTTPRequest::getErrorString(4);
    EXPECT_EQ(requestAll(), "[('stats', 0, 3, 32, None), ('awards', 0, 3, '<Failed looking up the hostname>'), "
                            "('unlocks', 0, 3, '<Failed looking up the hostname>')]");
    exec("got.clear()");
    EXPECT_EQ(eval("host.pers_plrRequestUnlocks(3, 0)"), "1");
    EXPECT_EQ(eval("got"), "[('unlocks', 0, 3, '<Failed looking up the hostname>')]");
}

TEST_F(PersistenceAnswerTest, HostileRepliesGiveEmptyRowsOrARefusal) {
    const std::string tooLarge = "O\nH\taward\tlevel\nD\t1\t1\n" + std::string(MaxBackendReplyBytes, 'x');
    const struct {
        std::string reply;
        const char* expected;
    } cases[] = {
        {"", "[('stats', 1, 3, 0, ''), ('awards', 1, 3, ()), ('unlocks', 1, 3, ())]"},
        {"O\nH\tpid\tnick\tra", "[('stats', 1, 3, 15, ''), ('awards', 1, 3, ()), ('unlocks', 1, 3, ())]"},
        {"X\nH\trank\nD\t3\n$", "[('stats', 1, 3, 14, ''), ('awards', 1, 3, ()), ('unlocks', 1, 3, ())]"},
        // Bad and huge numbers, missing and extra values: clamped, 0 or ignored.
        {"O\n1\n2\n3\n4\nH\taward\tlevel\trank\nD\tabc\t99999999999999\nD\t-5x\t7\t1\t2\t3\nD\n$",
         "[('stats', 1, 3, 67, ''), ('awards', 1, 3, ((0, 2147483647), (-5, 7), (0, 0))), ('unlocks', 1, 3, ())]"},
        {tooLarge, "[('stats', 0, 3, 24, None), ('awards', 0, 3, '<The reply is too large>'), "
                   "('unlocks', 0, 3, '<The reply is too large>')]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 60));
        http.reply = c.reply;
        EXPECT_EQ(requestAll(), c.expected);
    }
}

} // namespace pytest
