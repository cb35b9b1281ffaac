#include "Math/Vector.h"

namespace kelo::ruv {

namespace detail {
constinit const Vec3 vec3Zero{0.0f, 0.0f, 0.0f};
constinit const Vec3 vec3Identity{1.0f, 1.0f, 1.0f};
} // namespace detail

namespace {
void zeroTinyComponents(Vec3& v) {
    if (__builtin_fabsf(v.x) < MathEpsilon) v.x = 0.0f;
    if (__builtin_fabsf(v.y) < MathEpsilon) v.y = 0.0f;
    if (__builtin_fabsf(v.z) < MathEpsilon) v.z = 0.0f;
}
} // namespace

int Vec3::makeOrthonormalBasis(Vec3& a, Vec3& b) {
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
    zeroTinyComponents(*this);
    zeroTinyComponents(a);
    zeroTinyComponents(b);
    return 0;
}

} // namespace kelo::ruv
