#include "Math/Plane3.h"

namespace kelo::ruv {

void Plane3::transform(const Plane3& src, const Mat4& M) {
    const Vec3 n = transformVector(src.normal, M);
    const Vec3 p0 = transformPoint(src.normal * -src.d, M);
    normal = n;
    d = -n.dot(p0);
}

bool Plane3::intersectLine(const Vec3& a, const Vec3& b, Vec3& point, bool& within) const {
    const Vec3 dir = b - a;
    const float den = normal.dot(dir);
    if (den == 0.0f) return false;
    const Vec3 p0 = normal * -d;
    const float t = normal.dot(p0 - a) / den;
    point = a + dir * t;
    within = t >= 0.0f && t <= 1.0f;
    return true;
}

void Plane3::projectVector(const Vec3& v, Vec3& out) const { out = v - normal * normal.dot(v); }

Vec3 intersect(const Plane3& p1, const Plane3& p2, const Plane3& p3) {
    const Vec3 c23 = cross(p2.normal, p3.normal);
    const Vec3 c31 = cross(p3.normal, p1.normal);
    const Vec3 c12 = cross(p1.normal, p2.normal);
    const float den = p1.normal.dot(c23);
    const Vec3 num = c23 * -p1.d - c31 * p2.d - c12 * p3.d;
    return {num.x / den, num.y / den, num.z / den};
}

} // namespace kelo::ruv
