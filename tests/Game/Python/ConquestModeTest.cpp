// The bundled mod's conquest mode (gpm_cq): tickets from the game logic, one ticket per
// death, bleeding of the team that holds fewer control points, the end of the round at 0,
// and a server whose game-rule functions are not there yet.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "HostFixture.h"

using namespace kelo::ruv;

namespace pytest {

namespace {

// Raises a script event with a tuple made from a Python expression.
void raiseConquestEvent(python::ScriptEvent event, const char* tuple) {
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* args = PyRun_String(tuple, Py_eval_input, globals, globals);
    ASSERT_NE(args, nullptr);
    python::pythonHost()->handleEvent(event, args);
    Py_DECREF(args);
}

// Game-rule functions of the host as the game logic will offer them: teams of players 1
// and 2, start tickets, ticket writes and round ends recorded, and control points whose
// owners the test sets.
const char* const kGameRuleFakes =
    "import host, kzr\n"
    "teams = {1: 1, 2: 2}\n"
    "written = []\n"
    "ended = []\n"
    "owners = []\n"
    "class CP:\n"
    "    isControlPoint = 1\n"
    "    def __init__(self, team): self.team = team\n"
    "    def isValid(self): return 1\n"
    "    def cp_getParam(self, name): return self.team\n"
    "def getObjects(kind):\n"
    "    assert kind == 'kelo.ruv.world.ObjectTemplate.ControlPoint'\n"
    "    return tuple(CP(t) for t in owners)\n"
    "host.pmgr_p_get = lambda attribute, index: teams[index]\n"
    "host.sgl_getParam = lambda attribute, team, index: 3 if attribute == 'startTickets' else 0\n"
    "host.sgl_setParam = lambda attribute, team, value, index: written.append((attribute, team, value))\n"
    "host.sgl_endGame = lambda winner, kind: ended.append((winner, kind))\n"
    "host.omgr_getObjectsOfType = getObjects\n"
    "p1, p2 = kzr.playerConvFunc(1), kzr.playerConvFunc(2)\n"
    "import game.gamemodes.gpm_cq as cq\n";

class ConquestTest : public HostTest {
protected:
    void startMode(bool fakes) {
        start();
        if (fakes) {
            ASSERT_EQ(exec(kGameRuleFakes), "");
        }
        logic.setRunning(true);
        ASSERT_TRUE(host().initializeGameMode("gpm_cq")) << logText();
        if (!fakes) {
            ASSERT_EQ(exec("import kzr\np1 = kzr.playerConvFunc(1)\nimport game.gamemodes.gpm_cq as cq\n"), "");
        }
    }
    void death(const char* player) {
        raiseConquestEvent(python::SEPlayerDeath, (std::string("(") + player + ", None)").c_str());
    }
};

} // namespace

TEST_F(ConquestTest, EachDeathCostsItsTeamATicketAndTheFirstTeamAtZeroLoses) {
    startMode(true);
    EXPECT_EQ(eval("cq.tickets"), "{1: 3, 2: 3}");
    // The round going into play hands the start tickets to the game logic.
    int playing = GSPlaying;
    host().handleEvent(EC_GameLogic, 1, nullptr, &playing);
    EXPECT_EQ(eval("written"), "[('tickets', 1, 3), ('tickets', 2, 3)]");
    exec("del written[:]\n");
    death("p1");
    death("p2");
    death("p1");
    EXPECT_EQ(eval("cq.tickets"), "{1: 1, 2: 2}");
    EXPECT_EQ(probe.feedback, (std::vector<std::string>{"rcon: gpm_cq: team 1 tickets 2", "rcon: gpm_cq: team 2 tickets 2",
                                                        "rcon: gpm_cq: team 1 tickets 1"}));
    EXPECT_EQ(eval("written"), "[('tickets', 1, 2), ('tickets', 2, 2), ('tickets', 1, 1)]");
    EXPECT_EQ(eval("ended"), "[]");
    death("p1");
    EXPECT_EQ(eval("ended"), "[(2, 3)]");
    // The round is over: further deaths cost nothing and end nothing again.
    death("p1");
    death("p2");
    EXPECT_EQ(eval("cq.tickets"), "{1: 0, 2: 2}");
    EXPECT_EQ(eval("ended"), "[(2, 3)]");
    // A new round starts from the game logic's tickets again.
    raiseConquestEvent(python::SEReset, "(0,)");
    EXPECT_EQ(eval("cq.tickets"), "{1: 3, 2: 3}");
    death("p2");
    EXPECT_EQ(eval("cq.tickets"), "{1: 3, 2: 2}");
    EXPECT_TRUE(logs.empty()) << logText();
}

TEST_F(ConquestTest, TheTeamHoldingFewerControlPointsBleedsOneTicketPerInterval) {
    startMode(true);
    struct Step {
        const char* owners;
        double at;
        const char* tickets;
    } steps[] = {
        {"[1, 2, 2]", 9.0, "{1: 3, 2: 3}"},  // not due yet
        {"[1, 2, 2]", 10.5, "{1: 2, 2: 3}"}, // team 1 holds fewer
        {"[1, 1, 0]", 21.0, "{1: 2, 2: 2}"}, // now team 2 (a neutral point counts for nobody)
        {"[1, 2]", 31.0, "{1: 2, 2: 2}"},    // equal: nobody bleeds
        {"[]", 41.0, "{1: 2, 2: 2}"},        // no control points at all
    };
    for (const Step& s : steps) {
        ASSERT_EQ(exec(std::string("owners[:] = ") + s.owners), "");
        clock.now = s.at;
        host().update();
        EXPECT_EQ(eval("cq.tickets"), s.tickets) << s.owners << " at " << s.at;
    }
    EXPECT_TRUE(logs.empty()) << logText();
}

// Before the game rules offer their functions the mode still loads and runs: it counts
// nothing and raises nothing.
TEST_F(ConquestTest, WithoutTheGameRuleFunctionsTheModeLoadsAndStaysQuiet) {
    startMode(false);
    EXPECT_EQ(eval("cq.tickets"), "{1: 0, 2: 0}");
    death("p1");
    clock.now = 30.0;
    host().update();
    EXPECT_EQ(eval("cq.tickets"), "{1: 0, 2: 0}");
    EXPECT_TRUE(probe.feedback.empty());
    EXPECT_TRUE(logs.empty()) << logText();
    host().uninitializeGameMode();
    EXPECT_EQ(eval("cq._state['timer']"), "None");
}

} // namespace pytest
