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

// Records the addresses it is asked for and refuses nothing (no reply ever comes).
class RecordingHttp : public IHttpClient {
public:
    int get(const std::string& url, bool blocking, HTTPRequest&) override {
        urls.push_back(url + (blocking ? " blocking" : ""));
        return next++;
    }
    int post(const std::string&, const std::string&, const std::string&, bool, HTTPRequest&) override { return -1; }
    int getFile(const std::string&, const std::string&, bool, HTTPRequest&) override { return -1; }
    void think(int) override {}
    void cancel(int) override {}
    std::vector<std::string> urls;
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

} // namespace pytest
