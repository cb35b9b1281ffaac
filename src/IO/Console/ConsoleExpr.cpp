#include "IO/Console/ConsoleExpr.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Math/Vector.h"

namespace kelo::ruv::io {

namespace {
// A text read as strtod and strtol read it: leading white space skipped, the longest
// number at the front, 0 when there is none.
float readFloat(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }
long readWhole(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }
} // namespace

bool console_expr(const std::string& a, const std::string& op, const std::string& b, std::string& error) {
    error.clear();
    const bool equality = op == "=" || op == "==" || op == "equals";
    if (a.empty()) {
        if (equality) return b.empty();
        error = "Error: Syntax error in expression!";
        return false;
    }
    const float af = readFloat(a);
    const long ai = readWhole(a);
    if (op.empty()) return ai != 0;
    if ((a == "!" || a == "not") && b.empty()) return readWhole(op) == 0;
    if (b.empty()) {
        error = "Error: Syntax error in expression!";
        return false;
    }
    const float bf = readFloat(b);
    const long bi = readWhole(b);
    if (equality) return a == b;
    if (op == "!=" || op == "notEquals") return a != b;
    if (op == ">" || op == "greaterThan") return af > bf;
    if (op == ">=" || op == "greaterOrEqualThan") return af >= bf;
    if (op == "<" || op == "lessThan") return af < bf;
    if (op == "<=" || op == "lessOrEqualThan") return af <= bf;
    if (op == "&" || op == "&&" || op == "and") return ai != 0 && bi != 0;
    if (op == "|" || op == "||" || op == "or") return ai != 0 || bi != 0;
    error = "Error: Unknown operand in expression \"" + op + "\"!";
    return false;
}

float console_mathExprF(float a, const std::string& op, float b) {
    if (op == "+" || op == "add") return a + b;
    if (op == "-" || op == "sub") return a - b;
    if (op == "*" || op == "mul") return a * b;
    if (op == "/" || op == "div") return a / b;
    return 0.0f;
}

int console_mathExprI(int a, const std::string& op, int b) {
    // Wrapping arithmetic: scripts give any values.
    const long long x = a, y = b;
    long long r = 0;
    if (op == "+" || op == "add") r = x + y;
    else if (op == "-" || op == "sub") r = x - y;
    else if (op == "*" || op == "mul") r = x * y;
    else if (op == "/" || op == "div") r = (y == 0 || (x == INT_MIN && y == -1)) ? 0 : x / y;
    return static_cast<int>(static_cast<unsigned int>(r));
}

namespace {
template <class V>
V vectorExpr(const V& a, const std::string& op, const V& b) {
    if (op == "+" || op == "add") return a + b;
    if (op == "-" || op == "sub") return a - b;
    return V();
}
} // namespace

Vec2 console_mathExprV2(const Vec2& a, const std::string& op, const Vec2& b) { return vectorExpr(a, op, b); }
Vec3 console_mathExprV3(const Vec3& a, const std::string& op, const Vec3& b) { return vectorExpr(a, op, b); }
Vec4 console_mathExprV4(const Vec4& a, const std::string& op, const Vec4& b) { return vectorExpr(a, op, b); }

} // namespace kelo::ruv::io
