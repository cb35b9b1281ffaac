#pragma once
// Constants shared by the whole math library and its start/stop hooks.
//
// Geometry conventions: 32-bit floats; row vectors multiplied on the left (p' = p * M);
// translation in row 3 of a Mat4; world frame x right, y up, z forward; rotation helpers
// take degrees, fields of view radians.
#include <climits>
#include <cmath>

namespace kelo::ruv {

// The common tolerance: the single-precision machine epsilon (2^-23).
inline constexpr float MathEpsilon = 1.1920929e-7f;
// Degrees to radians and back, as single-precision factors.
inline constexpr float DegToRad = 0.017453292f;
inline constexpr float RadToDeg = 57.295776f;
// The largest finite float: "no limit yet" in interval searches.
inline constexpr float MathFloatMax = 3.4028235e38f;

// Integer failure results of the routines that can report a degenerate input.
inline constexpr int MathErr_Degenerate = -20003;      // makeOrthonormalBasis
inline constexpr int MathErr_InvalidProjection = -20000; // calcProjectionMatrix

// Truncated toward zero and kept inside int: from 2^31 up INT_MAX, from -2^31 down INT_MIN,
// NaN 0.
inline int truncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Called by the math module's init and close. initMath builds nothing and returns true.
bool initMath();
void closeMath();

} // namespace kelo::ruv
