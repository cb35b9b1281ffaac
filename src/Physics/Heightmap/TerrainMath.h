#pragma once
// Conversions of the terrain code that must not overflow: float to int with the result
// saturated at the int range and NaN taken as 0.
#include <climits>
#include <cmath>

namespace kelo::ruv::world::terrain {

constexpr float Epsilon = 1.1920929e-07f;

inline int truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
inline int floorToInt(double v) { return truncToInt(std::floor(v)); }
inline int ceilToInt(double v) { return truncToInt(std::ceil(v)); }
inline bool finite2(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
inline bool finite3(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

} // namespace kelo::ruv::world::terrain
