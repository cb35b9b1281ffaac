#include "Physics/Collision/GeomUtil.h"

#include <cmath>

#include "Core/Debug.h"
#include "Scene/Object/Vars.h"
#include "Math/Polynom.h"
#include "Physics/Collision/CollisionStats.h"

namespace kelo::ruv::world {

namespace {

// Registered for the settings scripts that name it: the edge capsules would be drawn
// through a debug renderer, which the server has not got.
[[maybe_unused]] const int* const drawCylinders = Vars::getInt("coll-draw-cyl", 0);

// The two in-plane axes (u, v) and the dropped axis of a triangle with normal n.
struct ProjectionAxes {
    int u, v, dropped;
};

ProjectionAxes projectionAxes(const Vec3& n) {
    if (std::fabs(n.y) >= 0.7f) return {0, 2, 1};
    if (std::fabs(n.z) <= 0.3f) return {1, 2, 0};
    return {0, 1, 2};
}

} // namespace

float getClosestDistanceToLine(const Vec3& p, const Vec3* a, const Vec3* b) {
    float t;
    return getClosestDistanceToLine(p, *a, *b, t);
}

float getClosestDistanceToLine(const Vec3& p, const Vec3* a, const Vec3* b, Vec3& direction) {
    const Vec3 d = *b - *a;
    const float len2 = d.lengthSq();
    const float t = len2 > 0.0f ? (p - *a).dot(d) / len2 : 0.0f;
    const Vec3 closest = t < 0.0f ? *a : (t > 1.0f ? *b : *a + d * t);
    const Vec3 diff = closest - p;
    const float dist = diff.length();
    if (dist > 0.0f) direction = diff / dist;
    return dist;
}

float getClosestDistanceToLine(const Vec3& p, const Vec3& a, const Vec3& b, float& t) {
    const Vec3 d = b - a;
    const float len2 = d.lengthSq();
    t = len2 > 0.0f ? (p - a).dot(d) / len2 : 0.0f;
    const Vec3 closest = t < 0.0f ? a : (t > 1.0f ? b : a + d * t);
    return (p - closest).length();
}

float getClosestDistanceBetweenLines(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                                     float& t) {
    const Vec3 d0 = p1 - p0;
    const Vec3 d1 = q1 - q0;
    const Vec3 w = p0 - q0;
    const float a00 = d0.lengthSq();
    const float a01 = -d0.dot(d1);
    const float a11 = d1.lengthSq();
    const float b0 = d0.dot(w);
    const float b1 = -d1.dot(w);
    const float cw = w.lengthSq();
    const float det = std::fabs(a00 * a11 - a01 * a01);
    auto quadratic = [&](float ss, float tt) {
        return a00 * ss * ss + 2.0f * a01 * ss * tt + a11 * tt * tt + 2.0f * b0 * ss + 2.0f * b1 * tt + cw;
    };
    auto clamp01 = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    if (det >= 0.001f) {
        s = (a01 * b1 - a11 * b0) / det;
        t = (a01 * b0 - a00 * b1) / det;
        if (!(s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)) {
            // The minimum of a convex quadratic outside the square lies on its boundary:
            // the best of the four edges, each minimised along its free parameter.
            float best = MathFloatMax;
            float bs = 0.0f, bt = 0.0f;
            auto tryPair = [&](float ss, float tt) {
                const float q = quadratic(ss, tt);
                if (q < best) { best = q; bs = ss; bt = tt; }
            };
            tryPair(0.0f, clamp01(-b1 / a11));
            tryPair(1.0f, clamp01(-(a01 + b1) / a11));
            tryPair(clamp01(-b0 / a00), 0.0f);
            tryPair(clamp01(-(a01 + b0) / a00), 1.0f);
            s = bs;
            t = bt;
        }
    } else if (a01 > 0.0f) {
        if (b0 >= 0.0f) { s = 0.0f; t = 0.0f; }
        else if (-b0 <= a00) { s = -b0 / a00; t = 0.0f; }
        else if (a01 <= -(a00 + b0)) { s = 1.0f; t = 1.0f; }
        else { s = 1.0f; t = -(a00 + b0) / a01; }
    } else {
        if (a00 <= -b0) { s = 1.0f; t = 0.0f; }
        else if (b0 > 0.0f) {
            if (-a01 <= b0) { s = 0.0f; t = 1.0f; }
            else { s = 0.0f; t = -b0 / a01; }
        } else {
            // a00 > -b0 >= 0 here, so the division is safe.
            s = -b0 / a00; t = 0.0f;
        }
    }
    return std::sqrt(std::fabs(quadratic(s, t)));
}

bool capsuleVsCapsuleCollision(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, float r,
                               Vec3& contact, Vec3& normal, float& depth) {
    float s, t;
    const float dist = getClosestDistanceBetweenLines(a0, a1, b0, b1, s, t);
    if (std::fabs(dist) < GeomEpsilon) return false;
    const Vec3 pa = a0 + (a1 - a0) * s;
    const Vec3 pb = b0 + (b1 - b0) * t;
    const float d = dist - 2.0f * r;
    if (d > 0.0f) return false;
    normal = (pa - pb) / dist;
    contact = pa - normal * (dist - r);
    depth = d;
    return true;
}

bool checkSweptSphereToSweptSphereCollision(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, float ra,
                                            float rb, float& s, float& t, float& distance) {
    distance = getClosestDistanceBetweenLines(a0, a1, b0, b1, s, t);
    return distance <= ra + rb;
}

bool checkFaceAndEdgeCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                               const Vec3& b, Vec3& hit, float& endDepth, float& backLength, bool doubleSided,
                               float) {
    bumpCollisionStat(CollisionStatFaceAndEdge);
    const Vec3 d = b - a;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return false;
    return faceAndEdgeCrossing(A, B, C, n, a, b, d, hit, endDepth, backLength, doubleSided);
}

bool checkFaceAndEdgeCollisionDoubleSided(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                                          const Vec3& b, Vec3& hit, float& endDepth, float& backLength) {
    return checkFaceAndEdgeCollision(A, B, C, n, a, b, hit, endDepth, backLength, true, 0.0f);
}

bool checkShiftedFaceCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                               const Vec3& b, float r, Vec3& contact, float& endDepth, float& backLength,
                               const Mat4*) {
    bumpCollisionStat(CollisionStatShiftedFace);
    const Vec3 offset = n * r;
    if ((b - a).lengthSq() < GeomEpsilon) return false;
    Vec3 hit;
    float ed, bl;
    if (!checkFaceAndEdgeCollision(A + offset, B + offset, C + offset, n, a, b, hit, ed, bl, false, 0.0f))
        return false;
    endDepth = ed;
    backLength = bl;
    contact = hit - offset;
    return true;
}

int classifyPointToTriEdges(const Vec3* const corners[3], const Vec3& n, const Vec3& p) {
    const ProjectionAxes ax = projectionAxes(n);
    const int u = ax.u, v = ax.v;
    const Vec3& A = *corners[0];
    const Vec3& B = *corners[1];
    const Vec3& C = *corners[2];
    int mask = 0;
    if ((p[u] - C[u]) * (A[v] - C[v]) - (A[u] - C[u]) * (p[v] - C[v]) >= 0.0f) mask |= 1;
    if ((p[u] - A[u]) * (B[v] - A[v]) - (p[v] - A[v]) * (B[u] - A[u]) >= 0.0f) mask |= 2;
    if ((p[u] - B[u]) * (C[v] - B[v]) - (p[v] - B[v]) * (C[u] - B[u]) >= 0.0f) mask |= 4;
    const Vec3 g = (A + B + C) * 0.33333334f;
    if ((g[u] - B[u]) * (C[v] - B[v]) - (g[v] - B[v]) * (C[u] - B[u]) < 0.0f) mask ^= 7;
    return mask;
}

bool checkSphereLineCollision(const Vec3& c, float r, const Vec3* a, const Vec3* b, Vec3& point, Vec3& normal,
                              float& depth, int& side) {
    const Vec3 d = *b - *a;
    const float len2 = d.lengthSq();
    if (len2 <= 0.0f) return false; // a zero-length edge has no interior
    const float t = (c - *a).dot(d) / len2;
    if (t < 0.0f) { side = 0; return false; }
    if (t > 1.0f) { side = 1; return false; }
    const Vec3 closest = *a + d * t;
    point = closest;
    normal = c - closest;
    const float dist2 = normal.lengthSq();
    if (dist2 > r * r) return false;
    normal.normalize();
    depth = std::sqrt(dist2) - r;
    return true;
}

bool checkSpherePointCollision(const Vec3& c, float r, const Vec3* k, Vec3& point, Vec3& normal, float& depth) {
    const Vec3 diff = c - *k;
    const float d2 = diff.lengthSq();
    if (d2 > r * r) return false;
    const float d = std::sqrt(d2);
    point = *k;
    normal = d > 0.0f ? diff / d : Vec3(0.0f, 0.0f, 0.0f);
    depth = d - r;
    return true;
}

bool checkSphereTriCollision(const Vec3* const corners[3], const Vec3& n, const Vec3& c, float r, Vec3& point,
                             Vec3& normal, float& depth) {
    bumpCollisionStat(CollisionStatSphere);
    const float h = (c - *corners[0]).dot(n);
    if (std::fabs(h) > r) return false;
    const Vec3 q = c - n * h;
    const int mask = classifyPointToTriEdges(corners, n, q);
    if (mask == 7) {
        point = q;
        normal = n;
        depth = h - r;
        return true;
    }
    // Edges (A, C) for bit 1, (B, A) for bit 2, (C, B) for bit 4.
    const Vec3* const edges[3][2] = {{corners[0], corners[2]}, {corners[1], corners[0]}, {corners[2], corners[1]}};
    const Vec3* corner = nullptr;
    for (int e = 0; e < 3; ++e) {
        if (mask & (1 << e)) continue;
        int side = -1;
        if (checkSphereLineCollision(c, r, edges[e][0], edges[e][1], point, normal, depth, side)) return true;
        if (side == 0) corner = edges[e][0];
        else if (side == 1) corner = edges[e][1];
    }
    if (corner) return checkSpherePointCollision(c, r, corner, point, normal, depth);
    return false;
}

void checkSphereAndEdgeCollision(const Vec3& c, float r, const Vec3& p, const Vec3& q, std::vector<float>& out) {
    bumpCollisionStat(CollisionStatSphere);
    const Vec3 d = q - p;
    const Vec3 e = p - c;
    const Polynom poly{e.lengthSq() - r * r, 2.0f * e.dot(d), d.lengthSq()};
    std::vector<float> found;
    poly.findRoots(found);
    for (float x : found)
        if (x >= 0.0f && x <= 1.0f) out.push_back(x);
}

bool checkFaceAndSphereCollision(const Vec3* const[3], const Vec3&, const Vec3&, float, Vec3&, float&, float&, bool) {
    ::kelo::ruv::Debug(DT_Error, "Physics/GeomUtil", 751, "") << "not impleneted yet";
    return false;
}

void generateOrthonormalBasis(Vec3& u, Vec3& v, Vec3& w, bool wIsUnit) {
    if (!wIsUnit) w.normalize();
    if (std::fabs(w.x) >= std::fabs(w.y)) {
        const float k = 1.0f / std::sqrt(w.x * w.x + w.z * w.z);
        u = Vec3(-w.z * k, 0.0f, w.x * k);
    } else {
        const float k = 1.0f / std::sqrt(w.y * w.y + w.z * w.z);
        u = Vec3(0.0f, w.z * k, -w.y * k);
    }
    v = cross(w, u);
}

int getIntersectionOfCapsAndEdgeInternal(const Vec3& P, const Vec3& D, const Vec3& E, const Vec3& W, float r,
                                         float t[2]) {
    const float L = W.length();
    if (L <= GeomEpsilon) return 0;
    Vec3 Wn = W / L;
    Vec3 U, V;
    generateOrthonormalBasis(U, V, Wn, true);
    const Vec3 dl(U.dot(D), V.dot(D), Wn.dot(D));
    const float m = dl.length();
    if (m <= GeomEpsilon) return 0;
    const float k = 1.0f / m;
    const float du = dl.x * k, dv = dl.y * k, dw = dl.z * k;
    const Vec3 rel = P - E;
    const float pu = U.dot(rel), pv = V.dot(rel), pw = Wn.dot(rel);

    if (std::fabs(dw) >= 0.9999999f) {
        const float h = r * r - pu * pu - pv * pv;
        const float e = W.dot(D);
        if (h >= 0.0f && e < 0.0f) {
            const float sh = std::sqrt(h);
            t[0] = (pw + sh) * k;
            t[1] = (pw - L - sh) * k;
            return 2;
        }
        if (h >= 0.0f && e > 0.0f) {
            const float sh = std::sqrt(h);
            t[0] = -(pw + sh) * k;
            t[1] = (L - pw + sh) * k;
            return 2;
        }
        return 0;
    }

    int count = 0;
    const float qa = du * du + dv * dv;
    const float qb = du * pu + dv * pv;
    const float qc = pu * pu + pv * pv - r * r;
    const float disc = qb * qb - qa * qc;
    if (disc < 0.0f) return 0;
    if (disc == 0.0f) {
        const float tau = -qb / qa;
        const float w = tau * dw + pw;
        if (w >= 0.0f && w <= L) {
            t[0] = tau * k;
            return 1;
        }
    } else {
        const float sd = std::sqrt(disc);
        const float taus[2] = {(-qb - sd) / qa, (sd - qb) / qa};
        for (float tau : taus) {
            const float w = tau * dw + pw;
            if (w >= 0.0f && w <= L) {
                t[count++] = tau * k;
                if (count == 2) return 2;
            }
        }
    }

    auto capRoots = [&](float b, float c, bool atStart) -> bool {
        const float dsc = b * b - c;
        float taus[2];
        int n = 0;
        if (dsc > 0.0f) {
            const float sq = std::sqrt(dsc);
            taus[n++] = -b - sq;
            taus[n++] = sq - b;
        } else if (dsc == 0.0f) {
            taus[n++] = -b;
        }
        for (int i = 0; i < n; ++i) {
            const float w = taus[i] * dw + pw;
            if (atStart ? w <= 0.0f : w >= L) {
                t[count++] = taus[i] * k;
                if (count == 2) return true;
            }
        }
        return false;
    };
    const float sb = pw * dw + qb;
    const float sc = qc + pw * pw;
    if (capRoots(sb, sc, true)) return 2;
    const float eb = sb - L * dw;
    const float ec = (L - 2.0f * pw) * L + sc;
    if (capRoots(eb, ec, false)) return 2;
    return count;
}

int getIntersectionOfCapsAndEdgeNew(const Vec3& P, const Vec3& D, const Vec3& E, const Vec3& W, float r, float t[2],
                                    Vec3 points[2]) {
    float s, u;
    if (getClosestDistanceBetweenLines(P, P + D, E, E + W, s, u) > r) return 0;
    float values[2];
    const int n = getIntersectionOfCapsAndEdgeInternal(P, D, E, W, r, values);
    int taken = 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] >= 0.0f && values[i] <= 1.0f) {
            t[taken] = values[i];
            points[taken] = P + D * values[i];
            ++taken;
        }
    }
    return taken;
}

namespace {

// The point of the edge first..second nearest to p (clamped to the corners).
Vec3 closestOnEdge(const Vec3& first, const Vec3& second, const Vec3& p) {
    Vec3 e = second - first;
    const float g = e.lengthSq();
    e.normalize();
    const float proj = (p - first).dot(e);
    if (proj <= 0.0f) return first;
    if (g <= proj * proj) return second;
    return first + e * proj;
}

} // namespace

bool checkExpandedEdgesCollision(unsigned, const Vec3& A, const Vec3& B, const Vec3& C, const Vec3&, const Vec3& a,
                                 const Vec3& b, float r, Vec3& contact, Vec3& normal, float& endDepth,
                                 float& backLength, const Mat4&) {
    const Vec3 m = b - a;
    const Vec3 starts[3] = {A, B, C};
    const Vec3 ends[3] = {C, A, B};
    float best = MathFloatMax;
    bool found = false;
    Vec3 centre, first, second;
    float t[2];
    Vec3 points[2];
    for (int e = 0; e < 3; ++e) {
        const int n = getIntersectionOfCapsAndEdgeNew(a, m, starts[e], ends[e] - starts[e], r, t, points);
        if (n <= 0) continue;
        int pick = 0;
        if (n == 2) pick = t[0] < t[1] ? 0 : 1;
        if (t[pick] < best) {
            best = t[pick];
            centre = points[pick];
            first = starts[e];
            second = ends[e];
            found = true;
        }
    }
    if (!found) return false;
    contact = closestOnEdge(first, second, centre);
    normal = centre - contact;
    normal.normalize();
    endDepth = (b - centre).dot(normal);
    backLength = -(b - centre).length();
    return true;
}

bool checkCapsuleEdgesCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3&, const Vec3& a,
                                const Vec3& b, float r, Vec3& contact, Vec3& normal, float& depth) {
    const Vec3 m = b - a;
    const Vec3 starts[3] = {A, B, C};
    const Vec3 ends[3] = {C, A, B};
    float best = MathFloatMax;
    bool found = false;
    Vec3 point, first, second;
    float t[2];
    Vec3 points[2];
    for (int e = 0; e < 3; ++e) {
        const int n = getIntersectionOfCapsAndEdgeNew(a, m, starts[e], ends[e] - starts[e], r, t, points);
        if (n == 2) {
            point = (points[0] + points[1]) * 0.5f;
            best = t[0];
            first = starts[e];
            second = ends[e];
            found = true;
        } else if (n == 1 && t[0] < best) {
            point = points[0];
            best = t[0];
            first = starts[e];
            second = ends[e];
            found = true;
        }
    }
    if (!found) return false;
    contact = closestOnEdge(first, second, point);
    normal = point - contact;
    normal.normalize();
    const float dist = (point - contact).length();
    depth = dist - r;
    if (normal.y < 0.0f) {
        normal = -normal;
        depth += r;
    }
    return true;
}

} // namespace kelo::ruv::world
