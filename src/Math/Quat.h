#pragma once
// Rotation quaternion: vector part (x, y, z) first, scalar w last.
#include "Math/Matrix.h"

namespace kelo::ruv {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation (0, 0, 0, 1).
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Quat& o) const { return !(*this == o); }
    constexpr float dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    // Sets this from M's upper 3x3, normalised; a degenerate result is the identity.
    void fromMat(const Mat4& M);
    // Writes the rotation into M (column 3 = (0, 0, 0, 1), translation 0). The quaternion
    // need not be unit length; a zero quaternion gives non-finite elements.
    void toMat(Mat4& M) const;
    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; not renormalised.
    void slerp(const Quat& a, const Quat& b, float t);
    // Componentwise blend (1 - t) a +/- t b, the sign that of the vector parts' dot product.
    void lerp(const Quat& a, const Quat& b, float t);
};

} // namespace kelo::ruv
