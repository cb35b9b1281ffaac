#pragma once
// Vectors and rays: plain 32-bit float value types, components stored contiguously in the
// order listed, no virtual functions, copied by value. Arrays of Vec3 are packed three
// floats per element.
//
// Unit-vector rule (every normalisation of the library): with s the squared length, a
// vector with |s - 1| < epsilon stays as it is, one with |s| < epsilon becomes (0, 0, 0)
// (degenerate: normalize() returns false), any other is multiplied by 1/sqrt(s).
#include "Math/MathBase.h"

namespace kelo::ruv {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    constexpr float lengthSq() const { return x * x + y * y; }
    float length() const { return __builtin_sqrtf(lengthSq()); }
    // The unit-vector rule, with a zero threshold of epsilon squared (1.4210855e-14) on the
    // squared length. Returns false when the vector was degenerate and became zero.
    bool normalize() {
        const float s = lengthSq();
        if (__builtin_fabsf(s - 1.0f) < MathEpsilon) return true;
        if (__builtin_fabsf(s) < MathEpsilon * MathEpsilon) { x = y = 0.0f; return false; }
        const float k = 1.0f / __builtin_sqrtf(s);
        x *= k; y *= k;
        return true;
    }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr float lengthSq() const { return x * x + y * y + z * z; }
    float length() const { return __builtin_sqrtf(lengthSq()); }
    // The unit-vector rule. Returns false when the vector was degenerate and became zero.
    bool normalize() {
        const float s = lengthSq();
        if (__builtin_fabsf(s - 1.0f) < MathEpsilon) return true;
        if (__builtin_fabsf(s) < MathEpsilon) { x = y = z = 0.0f; return false; }
        const float k = 1.0f / __builtin_sqrtf(s);
        x *= k; y *= k; z *= k;
        return true;
    }

    // Makes (a, b, this) an orthonormal frame with this = a x b: a keeps its direction, b
    // is moved into the plane of a and the given b. Returns 0, or MathErr_Degenerate
    // (-20003) for a zero a or b or parallel a and b (see the .cpp for what is written).
    int makeOrthonormalBasis(Vec3& a, Vec3& b);

    // Shared constants: (0, 0, 0) and the neutral scale (1, 1, 1). Never modified.
    static const Vec3& getZero();
    static const Vec3& getIdentity();
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float dot(const Vec3& a, const Vec3& b) { return a.dot(b); }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

namespace detail {
inline void zeroTinyComponents(Vec3& v) {
    if (__builtin_fabsf(v.x) < MathEpsilon) v.x = 0.0f;
    if (__builtin_fabsf(v.y) < MathEpsilon) v.y = 0.0f;
    if (__builtin_fabsf(v.z) < MathEpsilon) v.z = 0.0f;
}
} // namespace detail

// Inline, so a caller with a constant b (the rotation helpers) gets its checks folded.
inline int Vec3::makeOrthonormalBasis(Vec3& a, Vec3& b) {
    if (!a.normalize()) return MathErr_Degenerate;
    if (!b.normalize()) return MathErr_Degenerate;
    Vec3 w = cross(a, b);
    if (!w.normalize()) {
        *this = w;
        return MathErr_Degenerate;
    }
    *this = w;
    b = cross(w, a);
    b.normalize(); // a degenerate result leaves b zero without failing
    a = cross(b, w);
    if (!a.normalize()) return MathErr_Degenerate;
    detail::zeroTinyComponents(*this);
    detail::zeroTinyComponents(a);
    detail::zeroTinyComponents(b);
    return 0;
}

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Vec4& o) const { return !(*this == o); }
};

// A half-line or segment: the direction need not be unit length.
struct Ray3 {
    Vec3 origin;
    Vec3 direction;

    constexpr Ray3() = default;
    constexpr Ray3(const Vec3& o, const Vec3& d) : origin(o), direction(d) {}
};

namespace detail {
extern const Vec3 vec3Zero;
extern const Vec3 vec3Identity;
} // namespace detail

inline const Vec3& Vec3::getZero() { return detail::vec3Zero; }
inline const Vec3& Vec3::getIdentity() { return detail::vec3Identity; }

} // namespace kelo::ruv
