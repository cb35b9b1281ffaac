// How host functions read their arguments: the conversions and their error texts.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/PyArgs.h"
#include "HostFixture.h"
#include "Math/Vector.h"

using namespace kelo::ruv;
using python::py_arg;

namespace pytest {

namespace {

// Reads item `index` of the tuple that a Python expression makes; "" on success, else the
// pending error as "<type>: <text>" (the error is cleared).
template <class T>
std::string read(const std::string& tuple, int index, T& out) {
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* args = PyRun_String(tuple.c_str(), Py_eval_input, globals, globals);
    if (!args) return "bad test expression";
    const int failed = py_arg(args, index, out);
    Py_DECREF(args);
    std::string text;
    if (PyObject* type = PyErr_Occurred()) {
        PyObject *t, *v, *tb;
        PyErr_Fetch(&t, &v, &tb);
        PyObject* s = v ? PyObject_Str(v) : nullptr;
        text = std::string(reinterpret_cast<PyTypeObject*>(t)->tp_name) + ": " + (s ? PyUnicode_AsUTF8(s) : "");
        Py_XDECREF(s);
        Py_XDECREF(t);
        Py_XDECREF(v);
        Py_XDECREF(tb);
        (void)type;
    }
    EXPECT_EQ(failed != 0, !text.empty()) << tuple;
    return text;
}

} // namespace

TEST_F(HostTest, IntegersMustBePlainAndFit32Bits) {
    start();
    const struct {
        const char* tuple;
        int value;
        const char* error;
    } cases[] = {
        {"(5,)", 5, ""},
        {"(True,)", 1, ""},
        {"(-2**31,)", -2147483647 - 1, ""},
        {"(2**31,)", 0, "RuntimeError: expected an integer"},
        {"(-2**31 - 1,)", 0, "RuntimeError: expected an integer"},
        {"(10**30,)", 0, "RuntimeError: expected an integer"},
        {"(1.0,)", 0, "RuntimeError: expected an integer"},
        {"('1',)", 0, "RuntimeError: expected an integer"},
        {"(None,)", 0, "RuntimeError: expected an integer"},
    };
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(read(c.tuple, 0, v), c.error) << c.tuple;
        EXPECT_EQ(v, c.value) << c.tuple;
    }
}

TEST_F(HostTest, FloatsTakeIntegersButNoNonFiniteValues) {
    start();
    const struct {
        const char* tuple;
        double value;
        bool ok;
    } cases[] = {
        {"(3,)", 3.0, true},       {"(2.5,)", 2.5, true},          {"(2**53 + 1,)", 9007199254740992.0, true},
        {"('x',)", 0, false},      {"(float('nan'),)", 0, false},  {"(float('-inf'),)", 0, false},
        {"(10**400,)", 0, false},  {"((1.0,),)", 0, false},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(read(c.tuple, 0, v), c.ok ? "" : "RuntimeError: expected a float (integers are acceptable too)")
            << c.tuple;
        EXPECT_EQ(v, c.value) << c.tuple;
    }
}

TEST_F(HostTest, StringsAreUtf8WithEscapedBytes) {
    start();
    const struct {
        const char* tuple;
        std::string value;
        const char* error;
    } cases[] = {
        {"('abc',)", "abc", ""},
        {"('a\\x00b',)", "a", ""},                     // cut at the zero byte
        {"('\\u00e9',)", "\xc3\xa9", ""},              // UTF-8
        {"('x\\udcff',)", "x\xff", ""},                // an escaped engine byte comes back
        {"('\\ud800',)", "", "RuntimeError: expected a string"}, // not text at all
        {"(b'abc',)", "", "RuntimeError: expected a string"},
        {"(3,)", "", "RuntimeError: expected a string"},
    };
    for (const auto& c : cases) {
        std::string v;
        EXPECT_EQ(read(c.tuple, 0, v), c.error) << c.tuple;
        EXPECT_EQ(v, c.value) << c.tuple;
    }
    // Engine text with bytes that are not UTF-8 reaches scripts as str and back unchanged.
    PyObject* s = python::newString("id\xfe\xff");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(PyUnicode_Check(s));
    PyObject* args = PyTuple_Pack(1, s);
    std::string back;
    EXPECT_EQ(py_arg(args, 0, back), 0);
    EXPECT_EQ(back, "id\xfe\xff");
    Py_DECREF(args);
    Py_DECREF(s);
}

TEST_F(HostTest, VectorsAreTuplesOfThreeFiniteFloats) {
    start();
    const struct {
        const char* tuple;
        const char* error;
    } cases[] = {
        {"((1.0, -2.5, 3.0),)", ""},
        {"((1, 2, 3),)", "RuntimeError: [vec3] expected a float"},
        {"([1.0, 2.0, 3.0],)", "RuntimeError: [vec3] expected a tuple"},
        {"((1.0, 2.0),)", "RuntimeError: [vec3] expected a tuple of size 3"},
        {"((1.0, 2.0, 3.0, 4.0),)", "RuntimeError: [vec3] expected a tuple of size 3"},
        {"((1.0, float('nan'), 3.0),)", "RuntimeError: [vec3] expected a float"},
        {"((1.0, 2.0, float('inf')),)", "RuntimeError: [vec3] expected a float"},
        {"((1e39, 2.0, 3.0),)", "RuntimeError: [vec3] expected a float"},
    };
    for (const auto& c : cases) {
        Vec3 v;
        EXPECT_EQ(read(c.tuple, 0, v), c.error) << c.tuple;
        if (!*c.error) {
            EXPECT_EQ(v, Vec3(1.0f, -2.5f, 3.0f));
        }
    }
}

TEST_F(HostTest, FirstBadArgumentIsReportedAndMissingOnesRaiseIndexError) {
    start();
    EXPECT_EQ(error("import host\nhost.rcon_feedback('x', 3)"), "RuntimeError: expected an integer");
    EXPECT_EQ(error("host.rcon_feedback(-1)"), "IndexError: tuple index out of range");
    EXPECT_EQ(error("host.rcon_feedback(-1, 'extra', 'ignored', 4)"), "");
    std::string s;
    EXPECT_EQ(read("('a',)", 3, s), "IndexError: tuple index out of range");
    // An attribute reader leaves the attribute error for its caller.
    double d = 0;
    EXPECT_FALSE(python::extractField(Py_None, "time", d));
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_AttributeError));
    PyErr_Clear();
    EXPECT_FALSE(python::extractField<double>(nullptr, "time", d));
    PyErr_Clear();
}

} // namespace pytest
