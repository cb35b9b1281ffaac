#pragma once
// Conditions of "if" and "elseIf", and the arithmetic helpers of the console library.
#include <string>

namespace kelo::ruv {
struct Vec2;
struct Vec3;
struct Vec4;
} // namespace kelo::ruv

namespace kelo::ruv::io {

// One condition: a, an operator and b (each empty when the line gave fewer arguments).
// Sets `error` (else empties it) for a condition that cannot be evaluated.
bool console_expr(const std::string& a, const std::string& op, const std::string& b, std::string& error);

// Arithmetic by operator name ("+"/"add", "-"/"sub", "*"/"mul", "/"/"div"); 0 otherwise.
float console_mathExprF(float a, const std::string& op, float b);
int console_mathExprI(int a, const std::string& op, int b); // division by 0 gives 0
// Vectors add or subtract component by component; the zero vector otherwise.
Vec2 console_mathExprV2(const Vec2& a, const std::string& op, const Vec2& b);
Vec3 console_mathExprV3(const Vec3& a, const std::string& op, const Vec3& b);
Vec4 console_mathExprV4(const Vec4& a, const std::string& op, const Vec4& b);

} // namespace kelo::ruv::io
