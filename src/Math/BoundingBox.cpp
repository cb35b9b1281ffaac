#include "Math/BoundingBox.h"

#include <cmath>

#include "Math/Frustum.h"
#include "Math/Intersection.h"

namespace kelo::ruv {

namespace {

Vec3 cornerOf(const Vec3& mn, const Vec3& mx, int i) {
    return {(i & 4) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 1) ? mx.z : mn.z};
}

// Interval of the eight corners projected on an axis.
void project(const Vec3 (&c)[8], const Vec3& axis, float& lo, float& hi) {
    lo = hi = c[0].dot(axis);
    for (int i = 1; i < 8; ++i) {
        const float v = c[i].dot(axis);
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
}

} // namespace

// ---- LocalBoundingBox -----------------------------------------------------------------

void LocalBoundingBox::expand(const BoundingBox& box) {
    expand(box.getMin());
    expand(box.getMax());
}

void LocalBoundingBox::calcRadius() {
    centre = Vec3((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, (min.z + max.z) / 2.0f);
    float r2 = 0.0f, c2 = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = cornerOf(min, max, i);
        const float a = c.lengthSq();
        if (a > r2) r2 = a;
        const float b = (c - centre).lengthSq();
        if (b > c2) c2 = b;
    }
    radius = std::sqrt(r2);
    centreRadius = std::sqrt(c2);
    dirty = false;
    size = max - min;
}

int LocalBoundingBox::getMajorAxis() {
    if (dirty) calcRadius();
    if (size.y > size.x) return size.z > size.y ? 2 : 1;
    return size.z > size.x ? 2 : 0;
}

bool LocalBoundingBox::intersectSphere(const Vec3& c, float r) const {
    return sphereIntersectsAABB(c, r, min, max);
}

bool LocalBoundingBox::isInside(const Vec3& p, float r, const Vec3& origin, const Mat4& M) const {
    const Vec3 q = transformVector(p - origin, M);
    return q.x >= min.x - r && q.x <= max.x + r && q.y >= min.y - r && q.y <= max.y + r && q.z >= min.z - r &&
           q.z <= max.z + r;
}

bool LocalBoundingBox::isInside(const Vec3& p, const Vec3& origin, const Mat4& M) const {
    return isInside(p, 0.0f, origin, M);
}

bool LocalBoundingBox::inside(const Frustum& f) const {
    int code = ~0;
    for (int i = 0; i < 8; ++i) code &= f.getOutcode(cornerOf(min, max, i));
    return code == 0;
}

bool LocalBoundingBox::inside(const Frustum* f, const Mat4* M, unsigned char mask) const {
    if (!f) return true;
    int code = mask;
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = cornerOf(min, max, i);
        code &= f->getOutcode(M ? transformPoint(c, *M) : c);
        if (code == 0) return true;
    }
    return false;
}

// ---- BoundingBox ----------------------------------------------------------------------

void BoundingBox::initWithLocalBoundingBox(const LocalBoundingBox& box) {
    for (int i = 0; i < 8; ++i) corners[i] = cornerOf(box.min, box.max, i);
}

void BoundingBox::transform(const Mat4& M) {
    for (Vec3& c : corners) c = transformPoint(c, M);
}

Vec3 BoundingBox::getMin() const {
    Vec3 r = corners[0];
    for (int i = 1; i < 8; ++i) {
        if (corners[i].x < r.x) r.x = corners[i].x;
        if (corners[i].y < r.y) r.y = corners[i].y;
        if (corners[i].z < r.z) r.z = corners[i].z;
    }
    return r;
}

Vec3 BoundingBox::getMax() const {
    Vec3 r = corners[0];
    for (int i = 1; i < 8; ++i) {
        if (corners[i].x > r.x) r.x = corners[i].x;
        if (corners[i].y > r.y) r.y = corners[i].y;
        if (corners[i].z > r.z) r.z = corners[i].z;
    }
    return r;
}

Vec3 BoundingBox::getCentre() const { return (corners[0] + corners[7]) / 2.0f; }

bool BoundingBox::inside(const Frustum& f) const {
    int code = ~0;
    for (const Vec3& c : corners) code &= f.getOutcode(c);
    return code == 0;
}

bool BoundingBox::outside(const Frustum& f) const { return !inside(f); }

bool BoundingBox::intersect(const BoundingBox& other) const {
    const Vec3 e[3] = {corners[4] - corners[0], corners[2] - corners[0], corners[1] - corners[0]};
    const Vec3 f[3] = {other.corners[4] - other.corners[0], other.corners[2] - other.corners[0],
                       other.corners[1] - other.corners[0]};
    auto separates = [&](const Vec3& axis) {
        float a0, a1, b0, b1;
        project(corners, axis, a0, a1);
        project(other.corners, axis, b0, b1);
        return a1 < b0 || b1 < a0;
    };
    for (int i = 0; i < 3; ++i) {
        if (e[i].lengthSq() > 0.0f && separates(e[i])) return false;
        if (f[i].lengthSq() > 0.0f && separates(f[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vec3 axis = cross(e[i], f[j]);
            // Skip the products of (nearly) parallel edges: their direction is noise.
            if (axis.lengthSq() <= MathEpsilon * e[i].lengthSq() * f[j].lengthSq()) continue;
            if (separates(axis)) return false;
        }
    }
    return true;
}

} // namespace kelo::ruv
