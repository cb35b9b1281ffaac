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

} // namespace kelo::ruv::world
