// The game-logic, server-settings and player-manager functions of the module `host` over a
// real score manager and players, with the game server's side recorded.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/SettingsRepostitory.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Python/GameRulesAccess.h"
#include "Game/Python/HostFunctions.h"
#include "HostFixture.h"

using namespace kelo::ruv;

namespace pytest {

namespace {

// What the functions asked of the game server, as text.
std::vector<std::string> g_calls;
std::map<std::pair<int, int>, int> g_limits;

python::GameRulesAccess recordingRules() {
    python::GameRulesAccess a;
    a.addTicketLimit = [](int team, int key, int tickets) { g_limits.emplace(std::make_pair(team, key), tickets); };
    a.getTicketLimit = [](int team, int key) {
        auto it = g_limits.find({team, key});
        return it == g_limits.end() ? 0 : it->second;
    };
    a.sendGameLogicEvent = [](int player, unsigned int id, std::int32_t data) {
        g_calls.push_back("logic " + std::to_string(player) + " " + std::to_string(id) + " " + std::to_string(data));
    };
    a.sendPythonCommand = [](int player, int command, const std::int32_t v[4]) {
        g_calls.push_back("python " + std::to_string(player) + " " + std::to_string(command) + " " +
                          std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
                          std::to_string(v[3]));
    };
    a.endGame = [](int winner, int type) {
        g_calls.push_back("end " + std::to_string(winner) + " " + std::to_string(type));
    };
    a.serverSetting = [](const std::string& name) {
        python::ServerSettingValue v;
        if (name == "maxPlayers") {
            v.kind = python::ServerSettingValue::Int;
            v.integer = 32;
        }
        return v;
    };
    return a;
}

} // namespace

class GameRulesFunctions : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_calls.clear();
        g_limits.clear();
        python::setGameRulesAccess(recordingRules());
        world::scoreManager = &scores;
        playerManager = &players;
        players.addPlayer(&one);
        start();
        exec("import host");
    }
    void TearDown() override {
        host().shutdown();
        players.removePlayer(&one);
        playerManager = nullptr;
        world::scoreManager = nullptr;
        python::setGameRulesAccess({});
        python::g_enableScoreEvents = true;
        HostTest::TearDown();
    }
    world::ScoreManager scores;
    world::PlayerManager players;
    world::Player one{3};
};

TEST_F(GameRulesFunctions, TicketsLimitsAndTheirTexts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"host.sgl_setParam('tickets', 1, 12.9, 0) or host.sgl_getParam('tickets', 1, 0)", "12"},
        {"host.sgl_setParam('tickets', 1, -4, 0) or host.sgl_getParam('tickets', 1, 0)", "0"},
        {"host.sgl_setParam('tickets', 2, 1e12, 0) or host.sgl_getParam('tickets', 2, 0)", "9999"},
        {"host.sgl_setParam('tickets', 3, 50, 0) or host.sgl_getParam('tickets', 3, 0)", "0"},
        {"host.sgl_setParam('ticketLimit', 1, 5, 10) or host.sgl_setParam('ticketLimit', 1, 5, 20) or "
         "host.sgl_getParam('ticketLimit', 1, 5)",
         "10"},
        {"host.sgl_getParam('ticketLimit', 1, 6)", "0"},
        {"host.sgl_getParam('ticketLimit', 3, 5)", "-1"},
        {"host.sgl_setParam('ticketState', 2, 7, 0) or host.sgl_getParam('ticketState', 2, 0)", "7"},
        {"host.sgl_getParam('ticketState', 3, 0)", "-1"},
        {"host.sgl_setParam('healScoreLimit', 0, 2.5, 0) or host.sgl_getParam('winner', 0, 0)", "0"},
        {"host.sgl_getParam('victoryType', 1, 0)", "4"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
    EXPECT_EQ(scores.getHealScoreLimit(), 2.5f);
    EXPECT_EQ(error("host.sgl_setParam('tickets', 1, 100.0)"),
              "RuntimeError: function needs team, value and id parameter");
    EXPECT_EQ(error("host.sgl_getParam('winner')"), "RuntimeError: function needs team an id parameter");
    EXPECT_EQ(error("host.sgl_setParam('nothing', 1, 1, 1)"), "RuntimeError: bad attribute");
    EXPECT_EQ(error("host.sgl_getParam(5, 1, 1)").rfind("RuntimeError", 0), 0u);
}

TEST_F(GameRulesFunctions, EventsMapAndSettings) {
    exec("host.sgl_sendGameLogicEvent(3, 19, 258)\nhost.sgl_sendPythonEvent(-1, 7, ())\n"
         "host.sgl_sendPythonEvent(3, 8, (1, 2))\nhost.sgl_endGame(2, 3)\n");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"logic 3 19 258", "python -1 7 0 0 0 0", "python 3 8 1 2 0 0",
                                                 "end 2 3"}));
    EXPECT_EQ(error("host.sgl_sendGameLogicEvent(3, 20, 0)"), "RuntimeError: only one event ID byte allowed");
    EXPECT_EQ(error("host.sgl_sendGameLogicEvent(3, -1, 0)"), "RuntimeError: only one event ID byte allowed");
    EXPECT_EQ(error("host.sgl_sendPythonEvent(3, 8, (1, 'x'))"), "RuntimeError: expected an integer");
    EXPECT_EQ(error("host.sgl_sendPythonEvent(3, 8, (1, 2, 3, 4, 5))"), "RuntimeError: at most four values");
    EXPECT_EQ(g_calls.size(), 4u) << "refused events are not sent";

    settings->stringSet("GSLoadLevel", "proving_grounds");
    EXPECT_EQ(eval("(host.sgl_getMapName(), host.sgl_getWorldSize(), host.ss_getParam('maxPlayers'))"),
              "('proving_grounds', (1024, 1024), 32)");
    EXPECT_EQ(error("host.ss_getParam('nothing')"), "RuntimeError: unknown serversetting");
    settings->boolSet("GSSomeSwitch", true);
    EXPECT_EQ(eval("(host.sgl_getSettingsBool('GSSomeSwitch'), host.sgl_getSettingsBool('GSNone'))"), "(1, 0)");
    EXPECT_EQ(eval("(host.sgl_getIsAIGame(), host.pmgr_getCommander(1))"), "(0, -1)");
}

TEST_F(GameRulesFunctions, PlayerAttributes) {
    WorldPref::resetTickCount(1000);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"host.pmgr_p_set('team', 3, 7) or host.pmgr_p_get('team', 3)", "2"},
        {"host.pmgr_p_set('team', 3, 1) or host.pmgr_p_get('team', 3)", "1"},
        {"host.pmgr_p_set('tts', 3, 2.0) or host.pmgr_p_get('tts', 3)", "2.0"},
        {"host.pmgr_p_set('tts', 3, -5.0) or host.pmgr_p_get('tts', 3)", "0.0"},
        {"host.pmgr_p_set('sgr', 3, 4) or host.pmgr_p_get('sgr', 3)", "4"},
        {"(host.pmgr_p_get('vehicle', 3), host.pmgr_p_get('kit', 3), host.pmgr_p_get('alive', 3))", "(None, None, 0)"},
    };
    for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
    EXPECT_EQ(error("host.pmgr_p_set('ping', 3)"), "RuntimeError: attribute not implemented: ping");
    EXPECT_EQ(error("host.pmgr_p_get('nothing', 3)"), "RuntimeError: bad attribute: nothing");
    EXPECT_EQ(error("host.pmgr_p_get('team', 99)"), "RuntimeError: no such player");
    EXPECT_EQ(error("host.pmgr_p_get('weapon', 3)").rfind("IndexError", 0), 0u);
    WorldPref::resetTickCount(0);
}

TEST_F(GameRulesFunctions, ScoresAndTheScoreEvent) {
    world::PlayerScoreData& s = *one.getScoreData();
    s.score = 4;
    s.fractionalScore = 0.75f;
    exec("changes = []\nhost.registerHandler('PlayerScore', lambda p, d: changes.append(d), 1)\n");
    exec("host.pmgr_setScore(3, 'kills', 3.7)\nhost.pmgr_setScore(3, 'deaths', 3)\nhost.pmgr_setScore(3, 'score', 10.5)\n");
    EXPECT_EQ(s.kills, 0);
    EXPECT_EQ(s.deaths, 3);
    EXPECT_EQ(s.score, 11);
    EXPECT_FLOAT_EQ(s.fractionalScore, 0.25f);
    EXPECT_EQ(eval("changes"), "[7]");
    exec("host.pmgr_enableScoreEvents(0)\nhost.pmgr_setScore(3, 'score', 11)\n");
    EXPECT_EQ(eval("changes"), "[7]");
    EXPECT_EQ(error("host.pmgr_setScore(3, 'fracScore', 1)"), "RuntimeError: no such score value: fracScore");

    s.bulletsFired[77] = 5;
    EXPECT_EQ(eval("(host.pmgr_getScore(3, 'bulletsFiredAndClear'), host.pmgr_getScore(3, 'bulletsFiredAndClear'))"),
              "((('', 5),), ())");
    EXPECT_EQ(eval("host.pmgr_getScore(3, 'fracScore')"), "0.25");
}

} // namespace pytest
