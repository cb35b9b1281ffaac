#pragma once
// Boxes. LocalBoundingBox is a min/max box in an object's own frame (an oriented box when
// paired with a Mat4), with derived fields that calcRadius refreshes. BoundingBox holds
// eight corner points, index bit 2 selecting max x, bit 1 max y and bit 0 max z.
#include "Math/Matrix.h"

namespace kelo::ruv {

class Frustum;
struct BoundingBox;

struct LocalBoundingBox {
    // An empty box: min above max on every axis, so the first expand sets both.
    Vec3 min{MathFloatMax, MathFloatMax, MathFloatMax};
    Vec3 max{-MathFloatMax, -MathFloatMax, -MathFloatMax};
    // Derived fields, valid only after calcRadius (dirty is set by every expand).
    float radius = 0.0f;       // local origin to the farthest corner
    float centreRadius = 0.0f; // box centre to the farthest corner
    bool dirty = true;
    Vec3 size;                 // max - min
    Vec3 centre;               // (min + max) / 2

    LocalBoundingBox() = default;
    LocalBoundingBox(const Vec3& mn, const Vec3& mx) : min(mn), max(mx) {}

    void expand(float x, float y, float z) {
        if (x > max.x) max.x = x;
        if (x < min.x) min.x = x;
        if (y > max.y) max.y = y;
        if (y < min.y) min.y = y;
        if (z > max.z) max.z = z;
        if (z < min.z) min.z = z;
        dirty = true;
    }
    void expand(const Vec3& p) { expand(p.x, p.y, p.z); }
    void expand(const BoundingBox& box); // by its getMin() and then its getMax()

    void calcRadius();
    // 0, 1 or 2: the axis of the largest size (ties to the lower index); refreshes first when dirty.
    int getMajorAxis();

    // The sphere (in the box's frame) touches or overlaps the box.
    bool intersectSphere(const Vec3& c, float r) const;
    // The world sphere (p, r) lies within the box grown by r, the box being placed at
    // origin with M carrying world directions into the box frame (bounds inclusive).
    bool isInside(const Vec3& p, float r, const Vec3& origin, const Mat4& M) const;
    bool isInside(const Vec3& p, const Vec3& origin, const Mat4& M) const;
    // Frustum culling of the eight corners (not all outside one plane), untransformed or
    // transformed by M (identity when null); the running AND of the outcodes starts at mask.
    bool inside(const Frustum& f) const;
    bool inside(const Frustum* f, const Mat4* M, unsigned char mask) const;

    // Ray against the box placed by M: entry point and, when normal is not null, the
    // entry face's normal (a row of M or its negation). A ray starting inside misses.
    bool intersectRay(const Ray3& ray, const Mat4& M, Vec3& point, Vec3* normal) const;
    bool intersectRay(const Ray3& ray, Vec3& point, Vec3* normal) const;
    // Separating-axis test of this box placed by myMatrix against other placed by
    // otherMatrix (rigid transforms). The displacement does not change the result.
    bool testIntersectWithOBB(const Mat4& myMatrix, const LocalBoundingBox& other, const Mat4& otherMatrix,
                              const Vec3& displacement) const;
};

struct BoundingBox {
    Vec3 corners[8];

    void initWithLocalBoundingBox(const LocalBoundingBox& box);
    void transform(const Mat4& M); // every corner p becomes p * M
    Vec3 getMin() const;
    Vec3 getMax() const;
    Vec3 getCentre() const; // (corner 0 + corner 7) / 2
    // Not trivially outside: no single frustum plane has all eight corners outside.
    bool inside(const Frustum& f) const;
    bool outside(const Frustum& f) const;
    // Oriented overlap of two eight-corner boxes; axes from corners 0->4, 0->2 and 0->1.
    bool intersect(const BoundingBox& other) const;
};

} // namespace kelo::ruv
