#pragma once
// A plane n . p + d = 0; the signed distance of a point p is n . p + d. Frustum planes
// point outwards (a positive distance is outside). Planes are not renormalised.
#include "Math/Matrix.h"

namespace kelo::ruv {

struct Plane3 {
    Vec3 normal;
    float d = 0.0f;

    constexpr Plane3() = default;
    constexpr Plane3(const Vec3& n, float d_) : normal(n), d(d_) {}
    constexpr Plane3(float nx, float ny, float nz, float d_) : normal(nx, ny, nz), d(d_) {}

    float distance(const Vec3& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + d; }

    // this = src carried by M (normal by the upper 3x3, the reference point -d n as a
    // point); this may be src. A scaling M scales the normal and the distances.
    void transform(const Plane3& src, const Mat4& M);
    // False when the line through a and b is parallel to the plane (outputs untouched);
    // otherwise the intersection with the infinite line, and whether it lies on a..b.
    bool intersectLine(const Vec3& a, const Vec3& b, Vec3& point, bool& within) const;
    // v with its component along the (unit) normal removed.
    void projectVector(const Vec3& v, Vec3& out) const;
};

// The common point of three planes (Cramer's rule; no determinant test: planes without a
// single common point give non-finite components).
Vec3 intersect(const Plane3& p1, const Plane3& p2, const Plane3& p3);

} // namespace kelo::ruv
