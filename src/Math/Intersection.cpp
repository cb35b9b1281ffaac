#include "Math/Intersection.h"

#include <cmath>

#include "Math/BoundingBox.h"
#include "Math/Frustum.h"
#include "Math/Plane3.h"

namespace kelo::ruv {

bool findIntersection(const Plane3& plane, const Ray3& ray, Vec3& point) {
    const float den = plane.normal.dot(ray.direction);
    if (std::fabs(den) < MathEpsilon) return false;
    const float t = -(plane.normal.dot(ray.origin) + plane.d) / den;
    point = ray.origin + ray.direction * t;
    return true;
}

bool rayIntersectsAABB(const Vec3& o, const Vec3& d, const Vec3& min, const Vec3& max, float& tminOut,
                       float& tmaxOut) {
    const float ix = 1.0f / d.x, iy = 1.0f / d.y, iz = 1.0f / d.z;
    float tmin, tmax, tymin, tymax, tzmin, tzmax;
    if (ix >= 0.0f) {
        tmin = (min.x - o.x) * ix;
        tmax = (max.x - o.x) * ix;
    } else {
        tmin = (max.x - o.x) * ix;
        tmax = (min.x - o.x) * ix;
    }
    if (iy >= 0.0f) {
        tymin = (min.y - o.y) * iy;
        tymax = (max.y - o.y) * iy;
    } else {
        tymin = (max.y - o.y) * iy;
        tymax = (min.y - o.y) * iy;
    }
    if (tmin > tymax || tymin > tmax) return false;
    if (tymin > tmin) tmin = tymin;
    if (tymax < tmax) tmax = tymax;
    if (iz >= 0.0f) {
        tzmin = (min.z - o.z) * iz;
        tzmax = (max.z - o.z) * iz;
    } else {
        tzmin = (max.z - o.z) * iz;
        tzmax = (min.z - o.z) * iz;
    }
    if (tmin > tzmax || tzmin > tmax) return false;
    if (tzmin > tmin) tmin = tzmin;
    if (tzmax < tmax) tmax = tzmax;
    tminOut = tmin;
    tmaxOut = tmax;
    return tmin <= 1.0f && tmax >= 0.0f;
}

bool rayRadiusIntersectsAABB(const Vec3& o, const Vec3& d, float radius, const Vec3& min, const Vec3& max,
                             float& tmin, float& tmax) {
    const Vec3 r(radius, radius, radius);
    return rayIntersectsAABB(o, d, min - r, max + r, tmin, tmax);
}

bool sphereIntersectsAABB(const Vec3& c, float r, const Vec3& min, const Vec3& max) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < min[i]) {
            const float s = c[i] - min[i];
            d += s * s;
        } else if (c[i] > max[i]) {
            const float s = c[i] - max[i];
            d += s * s;
        }
    }
    return d <= r * r;
}

// ---- Triangle against box (Akenine-Moeller's separating-axis test) --------------------

namespace {

enum { X = 0, Y = 1, Z = 2 };

bool planeBoxOverlap(const float normal[3], float d, const float maxbox[3]) {
    float vmin[3], vmax[3];
    for (int q = X; q <= Z; ++q) {
        if (normal[q] > 0.0f) {
            vmin[q] = -maxbox[q];
            vmax[q] = maxbox[q];
        } else {
            vmin[q] = maxbox[q];
            vmax[q] = -maxbox[q];
        }
    }
    if (normal[X] * vmin[X] + normal[Y] * vmin[Y] + normal[Z] * vmin[Z] + d > 0.0f) return false;
    if (normal[X] * vmax[X] + normal[Y] * vmax[Y] + normal[Z] * vmax[Z] + d >= 0.0f) return true;
    return false;
}

// Projections of two vertices on an axis against the box's projected radius.
bool separated(float pa, float pb, float rad) {
    const float mn = pa < pb ? pa : pb;
    const float mx = pa < pb ? pb : pa;
    return mn > rad || mx < -rad;
}

void minMax3(float a, float b, float c, float& mn, float& mx) {
    mn = mx = a;
    if (b < mn) mn = b;
    if (b > mx) mx = b;
    if (c < mn) mn = c;
    if (c > mx) mx = c;
}

} // namespace

int triangleToAABBIntersection(const float centre[3], const float h[3], const float vertices[3][3]) {
    float v0[3], v1[3], v2[3], e0[3], e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
        v0[i] = vertices[0][i] - centre[i];
        v1[i] = vertices[1][i] - centre[i];
        v2[i] = vertices[2][i] - centre[i];
    }
    for (int i = 0; i < 3; ++i) {
        e0[i] = v1[i] - v0[i];
        e1[i] = v2[i] - v1[i];
        e2[i] = v0[i] - v2[i];
    }
    // The nine axes (unit axis x edge), edge by edge. For each axis only the two vertices
    // whose projections can differ are needed.
    float a, b, fa, fb;
    // Edge 0.
    fa = std::fabs(e0[Z]), fb = std::fabs(e0[Y]);
    a = e0[Z], b = e0[Y];
    if (separated(a * v0[Y] - b * v0[Z], a * v2[Y] - b * v2[Z], fa * h[Y] + fb * h[Z])) return 0;
    fb = std::fabs(e0[X]);
    b = e0[X];
    if (separated(-a * v0[X] + b * v0[Z], -a * v2[X] + b * v2[Z], fa * h[X] + fb * h[Z])) return 0;
    fa = std::fabs(e0[Y]);
    a = e0[Y];
    if (separated(a * v1[X] - b * v1[Y], a * v2[X] - b * v2[Y], fa * h[X] + fb * h[Y])) return 0;
    // Edge 1.
    fa = std::fabs(e1[Z]), fb = std::fabs(e1[Y]);
    a = e1[Z], b = e1[Y];
    if (separated(a * v0[Y] - b * v0[Z], a * v2[Y] - b * v2[Z], fa * h[Y] + fb * h[Z])) return 0;
    fb = std::fabs(e1[X]);
    b = e1[X];
    if (separated(-a * v0[X] + b * v0[Z], -a * v2[X] + b * v2[Z], fa * h[X] + fb * h[Z])) return 0;
    fa = std::fabs(e1[Y]);
    a = e1[Y];
    if (separated(a * v0[X] - b * v0[Y], a * v1[X] - b * v1[Y], fa * h[X] + fb * h[Y])) return 0;
    // Edge 2.
    fa = std::fabs(e2[Z]), fb = std::fabs(e2[Y]);
    a = e2[Z], b = e2[Y];
    if (separated(a * v0[Y] - b * v0[Z], a * v1[Y] - b * v1[Z], fa * h[Y] + fb * h[Z])) return 0;
    fb = std::fabs(e2[X]);
    b = e2[X];
    if (separated(-a * v0[X] + b * v0[Z], -a * v1[X] + b * v1[Z], fa * h[X] + fb * h[Z])) return 0;
    fa = std::fabs(e2[Y]);
    a = e2[Y];
    if (separated(a * v1[X] - b * v1[Y], a * v2[X] - b * v2[Y], fa * h[X] + fb * h[Y])) return 0;
    // The box's face normals: the triangle's extent on each axis.
    float mn, mx;
    for (int q = X; q <= Z; ++q) {
        minMax3(v0[q], v1[q], v2[q], mn, mx);
        if (mn > h[q] || mx < -h[q]) return 0;
    }
    // The triangle's plane.
    const float normal[3] = {e0[Y] * e1[Z] - e0[Z] * e1[Y], e0[Z] * e1[X] - e0[X] * e1[Z],
                             e0[X] * e1[Y] - e0[Y] * e1[X]};
    const float d = -(normal[X] * v0[X] + normal[Y] * v0[Y] + normal[Z] * v0[Z]);
    return planeBoxOverlap(normal, d, h) ? 1 : 0;
}

bool triangleToAABBIntersection(const Vec3& min, const Vec3& max, const Vec3& q0, const Vec3& q1, const Vec3& q2) {
    const float centre[3] = {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, (min.z + max.z) / 2.0f};
    const float half[3] = {(max.x - min.x) / 2.0f, (max.y - min.y) / 2.0f, (max.z - min.z) / 2.0f};
    const float verts[3][3] = {{q0.x, q0.y, q0.z}, {q1.x, q1.y, q1.z}, {q2.x, q2.y, q2.z}};
    return triangleToAABBIntersection(centre, half, verts) != 0;
}

bool intersect(const Frustum& f, const LocalBoundingBox& box) {
    for (int i = 0; i < 6; ++i) {
        const int mask = f.planeMasks[i];
        const Vec3 p((mask & 1) ? box.max.x : box.min.x, (mask & 2) ? box.max.y : box.min.y,
                     (mask & 4) ? box.max.z : box.min.z);
        if (f.planes[i].distance(p) > 0.0f) return false;
    }
    return true;
}

// ---- Oriented box members ---------------------------------------------------------------

bool LocalBoundingBox::intersectRay(const Ray3& ray, const Mat4& M, Vec3& point, Vec3* normal) const {
    const Vec3 r0 = M.getRow(0), r1 = M.getRow(1), r2 = M.getRow(2);
    const Vec3 pmax = transformPoint(max, M), pmin = transformPoint(min, M);
    // Outward faces in slab pairs: +z/-z, +y/-y, +x/-x of the box's frame.
    const Vec3 n[6] = {r2, -r2, r1, -r1, r0, -r0};
    Plane3 face[6];
    for (int i = 0; i < 6; ++i) face[i] = Plane3(n[i], -n[i].dot((i & 1) ? pmin : pmax));

    float enter = -MathFloatMax, exit = MathFloatMax;
    bool entered = false;
    Vec3 entryPoint;
    int entryFace = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const Plane3& A = face[2 * pair];
        const Plane3& B = face[2 * pair + 1];
        Vec3 hitA, hitB;
        if (!findIntersection(A, ray, hitA) || !findIntersection(B, ray, hitB)) {
            // Parallel to the slab: only a ray strictly between its planes can hit.
            if (A.distance(ray.origin) >= 0.0f || B.distance(ray.origin) >= 0.0f) return false;
            continue;
        }
        const Vec3 dA = hitA - ray.origin, dB = hitB - ray.origin;
        const bool behindA = dA.dot(ray.direction) < 0.0f;
        const bool behindB = dB.dot(ray.direction) < 0.0f;
        if (behindA && behindB) return false;
        const bool aIsEntry = A.normal.dot(ray.direction) < 0.0f;
        const Vec3& inHit = aIsEntry ? hitA : hitB;
        const float inDist = (aIsEntry ? dA : dB).length();
        const bool inBehind = aIsEntry ? behindA : behindB;
        const float outDist = (aIsEntry ? dB : dA).length();
        const bool outBehind = aIsEntry ? behindB : behindA;
        if (!inBehind && inDist > enter) {
            enter = inDist;
            entryPoint = inHit;
            entryFace = aIsEntry ? 2 * pair : 2 * pair + 1;
            entered = true;
        }
        if (!outBehind && outDist < exit) exit = outDist;
    }
    if (!entered || !(enter < exit)) return false;
    point = entryPoint;
    if (normal) *normal = face[entryFace].normal;
    return true;
}

bool LocalBoundingBox::intersectRay(const Ray3& ray, Vec3& point, Vec3* normal) const {
    return intersectRay(ray, Mat4::getIdentity(), point, normal);
}

bool LocalBoundingBox::testIntersectWithOBB(const Mat4& myMatrix, const LocalBoundingBox& other,
                                            const Mat4& otherMatrix, const Vec3& /*displacement*/) const {
    // The derived fields are taken straight from min and max, which is what a refresh of
    // a dirty box would give.
    const float ea[3] = {(max.x - min.x) / 2.0f, (max.y - min.y) / 2.0f, (max.z - min.z) / 2.0f};
    const float eb[3] = {(other.max.x - other.min.x) / 2.0f, (other.max.y - other.min.y) / 2.0f,
                         (other.max.z - other.min.z) / 2.0f};
    const Vec3 ca = transformPoint((min + max) / 2.0f, myMatrix);
    const Vec3 cb = transformPoint((other.min + other.max) / 2.0f, otherMatrix);
    const Vec3 T = cb - ca;
    const Vec3 a[3] = {myMatrix.getRow(0), myMatrix.getRow(1), myMatrix.getRow(2)};
    const Vec3 b[3] = {otherMatrix.getRow(0), otherMatrix.getRow(1), otherMatrix.getRow(2)};

    float R[3][3], AR[3][3];
    bool parallel = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = a[i].dot(b[j]);
            AR[i][j] = std::fabs(R[i][j]);
            if (AR[i][j] > 0.999999f) parallel = true;
        }
    }
    const float t[3] = {T.dot(a[0]), T.dot(a[1]), T.dot(a[2])};

    // This box's axes.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    // The other box's axes.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    if (parallel) return true;
    // The nine cross products a_i x b_j.
    float ra, rb;
    ra = ea[1] * AR[2][0] + ea[2] * AR[1][0];
    rb = eb[1] * AR[0][2] + eb[2] * AR[0][1];
    if (std::fabs(t[2] * R[1][0] - t[1] * R[2][0]) > ra + rb) return false;
    ra = ea[1] * AR[2][1] + ea[2] * AR[1][1];
    rb = eb[0] * AR[0][2] + eb[2] * AR[0][0];
    if (std::fabs(t[2] * R[1][1] - t[1] * R[2][1]) > ra + rb) return false;
    ra = ea[1] * AR[2][2] + ea[2] * AR[1][2];
    rb = eb[0] * AR[0][1] + eb[1] * AR[0][0];
    if (std::fabs(t[2] * R[1][2] - t[1] * R[2][2]) > ra + rb) return false;
    ra = ea[0] * AR[2][0] + ea[2] * AR[0][0];
    rb = eb[1] * AR[1][2] + eb[2] * AR[1][1];
    if (std::fabs(t[0] * R[2][0] - t[2] * R[0][0]) > ra + rb) return false;
    ra = ea[0] * AR[2][1] + ea[2] * AR[0][1];
    rb = eb[0] * AR[1][2] + eb[2] * AR[1][0];
    if (std::fabs(t[0] * R[2][1] - t[2] * R[0][1]) > ra + rb) return false;
    ra = ea[0] * AR[2][2] + ea[2] * AR[0][2];
    rb = eb[0] * AR[1][1] + eb[1] * AR[1][0];
    if (std::fabs(t[0] * R[2][2] - t[2] * R[0][2]) > ra + rb) return false;
    ra = ea[0] * AR[1][0] + ea[1] * AR[0][0];
    rb = eb[1] * AR[2][2] + eb[2] * AR[2][1];
    if (std::fabs(t[1] * R[0][0] - t[0] * R[1][0]) > ra + rb) return false;
    ra = ea[0] * AR[1][1] + ea[1] * AR[0][1];
    rb = eb[0] * AR[2][2] + eb[2] * AR[2][0];
    if (std::fabs(t[1] * R[0][1] - t[0] * R[1][1]) > ra + rb) return false;
    ra = ea[0] * AR[1][2] + ea[1] * AR[0][2];
    rb = eb[0] * AR[2][1] + eb[1] * AR[2][0];
    if (std::fabs(t[1] * R[0][2] - t[0] * R[1][2]) > ra + rb) return false;
    return true;
}

} // namespace kelo::ruv
