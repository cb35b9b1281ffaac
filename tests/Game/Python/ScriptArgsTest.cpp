// Argument tuples of the raisers of script events, with players as the package's objects.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/ClientCommandBridge.h"
#include "Game/Python/ScriptArgs.h"
#include "HostFixture.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;

namespace pytest {

namespace {
std::string repr(const python::PyRef& r) {
    if (!r) return "<null>";
    PyObject* s = PyObject_Repr(r.get());
    std::string text = s ? PyUnicode_AsUTF8(s) : "<error>";
    Py_XDECREF(s);
    return text;
}
} // namespace

TEST_F(HostTest, BuildArgsConvertsValuesAndPlayers) {
    EXPECT_FALSE(python::buildArgs(1, true)); // nothing is built without a host
    start();
    kzrtest::FakePlayer victim(3), killer(8);
    EXPECT_EQ(repr(python::buildArgs(&victim, &killer, static_cast<world::IPlayer*>(nullptr), 7, false)),
              "(Player(3), Player(8), None, 7, 0)");
    EXPECT_EQ(repr(python::buildArgs(std::string("hi \xff"), "x")), "('hi \\udcff', 'x')");
    EXPECT_EQ(repr(python::buildArgs(1, std::vector<int>{4, 5}, std::vector<std::vector<int>>{{1, 2}, {}})),
              "(1, (4, 5), ((1, 2), ()))");
    std::map<world::IPlayer*, int> assists{{&killer, 2}};
    EXPECT_EQ(repr(python::buildArgs(assists)), "(((Player(8), 2),),)");

    // The package's conversion failing makes no tuple, and says so in the log.
    host().shutdown();
    write("python/kzr/__init__.py", "def playerConvFunc(i):\n    raise ValueError('no players')\n");
    start();
    EXPECT_FALSE(python::buildArgs(&victim, 1));
    EXPECT_TRUE(logged("failed to convert IPlayer* to a python Player object: ")) << logText();
    host().removePlayer(&victim);
    EXPECT_TRUE(logged("failed to update removed player: "));
}

TEST_F(HostTest, ClientCommandsReachTheirHandlers) {
    kzrtest::FakePlayer sender(4);
    const int values[4] = {1, 0, -3, 2147483647};
    python::clientCommandBridge()->handleClientCommand(9, &sender, values); // no host: nothing
    start();
    exec("import host\nseen = []\nhost.registerHandler('ClientCommand', lambda *a: seen.append(a), 1)\n");
    python::clientCommandBridge()->handleClientCommand(9, &sender, values);
    EXPECT_EQ(eval("seen"), "[(9, Player(4), (1, 0, -3, 2147483647))]");
}

} // namespace pytest
