#pragma once
// Stateless single-precision geometry tests under every collision query: distances between
// points and segments, sphere tests against points, segments and triangles, a moving point
// against a triangle, capsules against capsules and triangle edges. Depths are negative for
// penetration and zero for touching. Segments a-b have the direction d = b - a.
#include <vector>

#include "Math/Vector.h"

namespace kelo::ruv {
struct Mat4;
}

namespace kelo::ruv::world {

// Zero-length and sign tolerance of every test here (2^-23).
constexpr float GeomEpsilon = 1.1920929e-07f;

// Point to segment. A zero-length segment gives the distance to a.
float getClosestDistanceToLine(const Vec3& p, const Vec3* a, const Vec3* b);
// As above; direction = unit vector from p to the closest point (left as it is when p
// lies on the segment).
float getClosestDistanceToLine(const Vec3& p, const Vec3* a, const Vec3* b, Vec3& direction);
// As above; t = the unclamped fraction of p's projection along a->b (0 for a zero segment).
float getClosestDistanceToLine(const Vec3& p, const Vec3& a, const Vec3& b, float& t);

// Distance between p0 + s(p1 - p0) and q0 + t(q1 - q0), s and t in [0, 1]. Below a
// determinant of 0.001 the segments count as parallel and take fixed rules.
float getClosestDistanceBetweenLines(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                                     float& t);

// Two capsules of radius r: contact on the second capsule's surface, normal from the
// second towards the first, depth = distance - 2r. Axes that meet give false.
bool capsuleVsCapsuleCollision(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, float r,
                               Vec3& contact, Vec3& normal, float& depth);
bool checkSweptSphereToSweptSphereCollision(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, float ra,
                                            float rb, float& s, float& t, float& distance);

// Segment a-b against the face A, B, C with normal n: true when the segment crosses the
// face from its front (a on or in front of the plane, b on or behind it). endDepth is b's
// signed distance from the plane, backLength = |d| (t - 1) for the hit at fraction t.
bool checkFaceAndEdgeCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                               const Vec3& b, Vec3& hit, float& endDepth, float& backLength, bool doubleSided,
                               float unused = 0.0f);
// The body of checkFaceAndEdgeCollision (without its statistics count) for callers that
// test many faces against one segment: d = b - a, worked out once and not zero.
inline bool faceAndEdgeCrossing(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                                const Vec3& b, const Vec3& d, Vec3& hit, float& endDepth, float& backLength,
                                bool doubleSided);
bool checkFaceAndEdgeCollisionDoubleSided(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                                          const Vec3& b, Vec3& hit, float& endDepth, float& backLength);
// A sphere of radius r moving a->b against the face (the face moved out by r along n);
// contact is on the real face.
bool checkShiftedFaceCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                               const Vec3& b, float r, Vec3& contact, float& endDepth, float& backLength,
                               const Mat4* unused = nullptr);

// Bit 1: edge C->A, bit 2: A->B, bit 4: B->C; a set bit means p is on the inner side.
int classifyPointToTriEdges(const Vec3* const corners[3], const Vec3& n, const Vec3& p);
// side must be -1 on entry; 0 or 1 when the projection fell before a or beyond b.
bool checkSphereLineCollision(const Vec3& c, float r, const Vec3* a, const Vec3* b, Vec3& point, Vec3& normal,
                              float& depth, int& side);
bool checkSpherePointCollision(const Vec3& c, float r, const Vec3* k, Vec3& point, Vec3& normal, float& depth);
bool checkSphereTriCollision(const Vec3* const corners[3], const Vec3& n, const Vec3& c, float r, Vec3& point,
                             Vec3& normal, float& depth);
// Appends the fractions in [0, 1] at which the point moving p->q is at distance r from c.
void checkSphereAndEdgeCollision(const Vec3& c, float r, const Vec3& p, const Vec3& q, std::vector<float>& out);
// Not implemented: reports an error and answers false.
bool checkFaceAndSphereCollision(const Vec3* const corners[3], const Vec3& v0, const Vec3& v1, float radius,
                                 Vec3& out, float& f0, float& f1, bool flag);

// Edge tests (moving sphere / capsule against a triangle's edges).
void generateOrthonormalBasis(Vec3& u, Vec3& v, Vec3& w, bool wIsUnit);
// Line P + t D against the capsule around E..E+W of radius r: the parameters written (0-2).
int getIntersectionOfCapsAndEdgeInternal(const Vec3& P, const Vec3& D, const Vec3& E, const Vec3& W, float r,
                                         float t[2]);
// Segment P..P+D against the edge capsule: crossings with parameter in [0, 1].
int getIntersectionOfCapsAndEdgeNew(const Vec3& P, const Vec3& D, const Vec3& E, const Vec3& W, float r, float t[2],
                                    Vec3 points[2]);
bool checkExpandedEdgesCollision(unsigned selector, const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n,
                                 const Vec3& a, const Vec3& b, float r, Vec3& contact, Vec3& normal,
                                 float& endDepth, float& backLength, const Mat4& meshToWorld);
bool checkCapsuleEdgesCollision(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                                const Vec3& b, float r, Vec3& contact, Vec3& normal, float& depth);

namespace geom_detail {

template <int K>
inline float axisOf(const Vec3& v) {
    if constexpr (K == 0) return v.x;
    else if constexpr (K == 1) return v.y;
    else return v.z;
}

template <int K>
inline void setAxis(Vec3& v, float value) {
    if constexpr (K == 0) v.x = value;
    else if constexpr (K == 1) v.y = value;
    else v.z = value;
}

// The crossing once the segment is known to pass the plane: t, the hit in the plane of the
// in-plane axes U and V, the edge tests there, then the dropped axis D.
template <int U, int V, int D>
inline bool faceCrossingIn(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& a, const Vec3& d, float t,
                           Vec3& hit) {
    const float hu = axisOf<U>(a) + t * axisOf<U>(d);
    const float hv = axisOf<V>(a) + t * axisOf<V>(d);
    setAxis<U>(hit, hu);
    setAxis<V>(hit, hv);
    const float Au = axisOf<U>(A), Av = axisOf<V>(A), Bu = axisOf<U>(B), Bv = axisOf<V>(B);
    const float Cu = axisOf<U>(C), Cv = axisOf<V>(C);
    const float sAB = (hu - Au) * (Bv - Av) - (hv - Av) * (Bu - Au);
    const float sBC = (hu - Bu) * (Cv - Bv) - (hv - Bv) * (Cu - Bu);
    const float sCA = (hu - Cu) * (Av - Cv) - (hv - Cv) * (Au - Cu);
    if ((sAB < -GeomEpsilon && sBC > GeomEpsilon) || (sAB > GeomEpsilon && sBC < -GeomEpsilon)) return false;
    if ((sAB < -GeomEpsilon && sCA > GeomEpsilon) || (sAB > GeomEpsilon && sCA < -GeomEpsilon)) return false;
    setAxis<D>(hit, axisOf<D>(a) + t * axisOf<D>(d));
    return true;
}

} // namespace geom_detail

// Whether the segment passes the face's plane from its front: b's and a's signed
// distances eb and ea from the plane and dn = d . n, as faceAndEdgeCrossing tests them.
inline bool segmentCrossesPlane(float eb, float ea, float dn, bool doubleSided) {
    return !(eb > 0.0f) & !(ea < 0.0f) & (doubleSided | !(dn >= 0.0f)) & (dn != 0.0f);
}

// The rest of faceAndEdgeCrossing once segmentCrossesPlane holds.
inline bool faceCrossingInside(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                               const Vec3& d, float eb, float ea, float dn, Vec3& hit, float& endDepth,
                               float& backLength) {
    const float t = ea / -dn;
    // The triangle is tested in the plane of the two axes the normal leans least along.
    bool inside;
    if (__builtin_fabsf(n.y) >= 0.7f) inside = geom_detail::faceCrossingIn<0, 2, 1>(A, B, C, a, d, t, hit);
    else if (__builtin_fabsf(n.z) <= 0.3f) inside = geom_detail::faceCrossingIn<1, 2, 0>(A, B, C, a, d, t, hit);
    else inside = geom_detail::faceCrossingIn<0, 1, 2>(A, B, C, a, d, t, hit);
    if (!inside) return false;
    endDepth = eb;
    backLength = d.length() * (t - 1.0f);
    return true;
}

inline bool faceAndEdgeCrossing(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& n, const Vec3& a,
                                const Vec3& b, const Vec3& d, Vec3& hit, float& endDepth, float& backLength,
                                bool doubleSided) {
    const float eb = (b - A).dot(n);
    const float ea = (a - A).dot(n);
    const float dn = d.dot(n);
    if (!segmentCrossesPlane(eb, ea, dn, doubleSided)) return false;
    return faceCrossingInside(A, B, C, n, a, d, eb, ea, dn, hit, endDepth, backLength);
}

} // namespace kelo::ruv::world
