// Variables and constants, their levels and substitution, listing, and the conditions of
// "if" and "elseIf".
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "IO/Console/ConsoleExpr.h"
#include "Math/Vector.h"

using namespace kelo::ruv;
using consoletest::recorder;

namespace {

class Variables : public consoletest::ConsoleFixture {
protected:
    std::string value(const std::string& name) {
        std::string v = "<none>";
        console->exchangeVariable(name, v);
        return v;
    }
};

TEST_F(Variables, StatementsAndTheirMessages) {
    struct Case {
        const char* line;
        int code;
        const char* result;
    };
    const Case cases[] = {
        {"var v_x = 5", 1, ""},
        {"var v_x = 6", 2, "Variable redefinition \"v_x\"!"},
        {"v_x", 0, "6"},
        {"V_X", 0, "6"},
        {"var V_X", 2, "Variable redefinition \"V_X\"!"},
        {"v_x", 0, ""},
        {"v_x = hello", 1, ""},
        {"v_x \"\"", 0, "hello"},
        {"v_x = a b", 2, "Wrong syntax!"},
        {"v_x a", 2, "Wrong syntax!"},
        {"v_y = 3", 2, "Unknown variable v_y!"},
        {"var x = 1", 2, "The variable name must begin with \"v_\"!"},
        {"var v_z 1", 2, "\"var\" syntax: (variableName [= initValue])!"},
        {"var", 2, "\"var\" syntax: (variableName [= initValue])!"},
        {"const c_a = 1", 1, ""},
        {"const c_a = 2", 2, "Constant redefinition \"c_a\"!"},
        {"c_a", 0, "1"},
        {"C_A", 0, "1"},
        {"c_a = 2", 2, "Wrong syntax!"},
        {"const c_b 1", 2, "\"const\" syntax: (constName = value)!"},
        {"const b = 1", 2, "The constant name must begin with \"c_\"!"},
        {"c_none", 2, "Unknown constant c_none!"},
        {"sv.serverName c_none", 2, "Unknown constant c_none!"},
        {"sv.serverName v_none", 2, "Unknown variable v_none!"},
        {"var v_copy = c_a", 1, ""},
        {"v_copy", 0, "1"},
    };
    for (const Case& c : cases) {
        std::string result;
        EXPECT_EQ(handle(c.line, result), c.code) << c.line;
        EXPECT_EQ(result, c.result) << c.line;
    }
    EXPECT_EQ(recorder.serverName, "srv");
}

TEST_F(Variables, SubstitutionReplacesWholeArgumentsOnly) {
    console->addVariable("v_x", "value");
    console->addVariable("v_empty", "");
    console->addVariable("v_x.y", "dotted");
    handled("test.ten v_x a_v_x \"v_x\" v_x.y");
    EXPECT_EQ(recorder.lastArgs, "value|a_v_x|value|dotted");
    handled("sv.record v_empty b");
    EXPECT_EQ(recorder.lastArgs, "|b");
    console->addVariable("v_self", "v_x");
    handled("sv.record v_self");
    EXPECT_EQ(recorder.lastArgs, "v_x"); // values are not substituted again
}

TEST_F(Variables, LevelsHideAndForget) {
    console->addVariable("v_a", "outer");
    ASSERT_TRUE(console->incDepth());
    EXPECT_TRUE(console->addVariable("v_a", "inner"));
    EXPECT_EQ(value("v_a"), "inner");
    console->addVariable("v_b", "2");
    EXPECT_EQ(console->listVariables("v_"), "v_a outer\nv_a inner (1)\nv_b 2 (1)\n");
    EXPECT_EQ(console->listVariables("V_"), console->listVariables("v_"));
    EXPECT_EQ(console->listVariables("v_b"), "v_b 2 (1)\n");
    EXPECT_TRUE(console->setVariable("v_a", "changed"));
    ASSERT_TRUE(console->decDepth());
    EXPECT_EQ(value("v_a"), "outer");
    EXPECT_EQ(value("v_b"), "<none>");
    EXPECT_FALSE(console->decDepth());
    for (int i = 1; i < io::OldConsole::MaxLevels; ++i) ASSERT_TRUE(console->incDepth());
    EXPECT_FALSE(console->incDepth());
    EXPECT_EQ(console->getDepth(), 9);
    while (console->decDepth()) {
    }
    // Constants from the modules live on level 0 and are found from every level.
    EXPECT_TRUE(io::addConstantToAllConsoles("C_fullAccess", "2"));
    EXPECT_FALSE(io::addConstantToAllConsoles("c_fullAccess", "3"));
    EXPECT_FALSE(io::addConstantToAllConsoles("x_fullAccess", "3"));
    console->incDepth();
    std::string v;
    EXPECT_TRUE(console->exchangeConstant("c_FULLACCESS", v));
    EXPECT_EQ(v, "2");
    EXPECT_EQ(console->listConstants(""), "C_fullAccess 2\n");
}

TEST(Conditions, Evaluation) {
    struct Case {
        const char* a;
        const char* op;
        const char* b;
        bool value;
        const char* error;
    };
    const Case cases[] = {
        {"1", "", "", true, ""},
        {"2x", "", "", true, ""},
        {"-3", "", "", true, ""},
        {"0", "", "", false, ""},
        {"0.9", "", "", false, ""},
        {"0.5", "", "", false, ""},
        {"abc", "", "", false, ""},
        {"", "", "", false, "Error: Syntax error in expression!"},
        {"", ">", "3", false, "Error: Syntax error in expression!"},
        {"", "equals", "", true, ""},
        {"", "==", "x", false, ""},
        {"not", "0", "", true, ""},
        {"!", "5", "", false, ""},
        {"1", ">", "", false, "Error: Syntax error in expression!"},
        {"1.0", "==", "1", false, ""},
        {"1.0", ">=", "1", true, ""},
        {"a", "=", "a", true, ""},
        {"A", "equals", "a", false, ""},
        {"a", "!=", "b", true, ""},
        {"a", "notEquals", "a", false, ""},
        {"2", ">", "10", false, ""},
        {"2", "greaterThan", "1.5", true, ""},
        {"2", "<", "10", true, ""},
        {"2", "lessOrEqualThan", "2", true, ""},
        {"1", "&&", "0", false, ""},
        {"1", "and", "2", true, ""},
        {"0", "||", "3", true, ""},
        {"0", "or", "0", false, ""},
        {"1", "xor", "1", false, "Error: Unknown operand in expression \"xor\"!"},
        {"1", "AND", "1", false, "Error: Unknown operand in expression \"AND\"!"},
    };
    for (const Case& c : cases) {
        std::string error = "stale";
        EXPECT_EQ(io::console_expr(c.a, c.op, c.b, error), c.value) << c.a << " " << c.op << " " << c.b;
        EXPECT_EQ(error, c.error) << c.a << " " << c.op << " " << c.b;
    }
}

TEST(Conditions, ArithmeticHelpers) {
    EXPECT_FLOAT_EQ(io::console_mathExprF(3, "mul", 2), 6);
    EXPECT_FLOAT_EQ(io::console_mathExprF(3, "pow", 2), 0);
    EXPECT_EQ(io::console_mathExprI(7, "/", 2), 3);
    EXPECT_EQ(io::console_mathExprI(7, "div", 0), 0);
    EXPECT_EQ(io::console_mathExprI(-2147483647 - 1, "/", -1), 0);
    EXPECT_EQ(io::console_mathExprV3(Vec3(1, 2, 3), "sub", Vec3(1, 1, 1)), Vec3(0, 1, 2));
    EXPECT_EQ(io::console_mathExprV2(Vec2(1, 2), "mul", Vec2(1, 1)), Vec2());
}

} // namespace
