// Geometry tests and polynomial roots: the results, orders and tie rules that the collision
// queries rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Math/Matrix.h"
#include "Math/Polynom.h"
#include "Physics/Collision/CollisionStats.h"
#include "Physics/Collision/GeomUtil.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

TEST(GeomUtil, PointToSegmentClampsToEndsAndKeepsTheRawFraction) {
    const Vec3 a(0, 0, 0), b(100, 0, 0);
    struct Case { Vec3 p; float dist; float t; } cases[] = {
        {{-3, 4, 0}, 5.0f, -0.03f},   // behind a: distance to a, negative fraction
        {{103, 4, 0}, 5.0f, 1.03f},   // beyond b
        {{50, 2, 0}, 2.0f, 0.5f},     // perpendicular, long segment
    };
    for (const Case& c : cases) {
        float t = 0;
        EXPECT_NEAR(getClosestDistanceToLine(c.p, a, b, t), c.dist, 1e-4f);
        EXPECT_NEAR(t, c.t, 1e-5f);
        Vec3 dir;
        EXPECT_NEAR(getClosestDistanceToLine(c.p, &a, &b, dir), c.dist, 1e-4f);
        EXPECT_NEAR(dir.length(), 1.0f, 1e-5f);
    }
    // A zero-length segment answers the distance to its point.
    EXPECT_FLOAT_EQ(getClosestDistanceToLine(Vec3(3, 4, 0), &a, &a), 5.0f);
}

TEST(GeomUtil, SegmentToSegmentFollowsTheParallelRules) {
    float s = -1, t = -1;
    // Short segments take the parallel rules even when they cross at right angles.
    const float d = getClosestDistanceBetweenLines({0, 0, 0}, {0.1f, 0, 0}, {0.05f, 0.1f, -0.05f},
                                                   {0.05f, 0.1f, 0.05f}, s, t);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    EXPECT_NEAR(d, std::sqrt(0.0125f), 1e-5f);
    // Overlapping same-direction segments: s = -b0/a00, t = 0.
    EXPECT_NEAR(getClosestDistanceBetweenLines({0, 0, 0}, {10, 0, 0}, {4, 1, 0}, {14, 1, 0}, s, t), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s, 0.4f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    // Crossing long segments: the unconstrained pair; skew ones outside the square clamp.
    EXPECT_NEAR(getClosestDistanceBetweenLines({-5, 0, 0}, {5, 0, 0}, {0, 2, -5}, {0, 2, 5}, s, t), 2.0f, 1e-5f);
    EXPECT_NEAR(s, 0.5f, 1e-6f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_NEAR(getClosestDistanceBetweenLines({0, 0, 0}, {10, 0, 0}, {12, 3, -5}, {12, 3, 5}, s, t),
                std::sqrt(4.0f + 9.0f), 1e-4f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
}

TEST(GeomUtil, CapsulesTouchAtTwoRadiiButNotWhenTheirAxesMeet) {
    Vec3 contact, normal;
    float depth = 1;
    EXPECT_FALSE(capsuleVsCapsuleCollision({-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, 0.5f, contact, normal, depth));
    ASSERT_TRUE(capsuleVsCapsuleCollision({-5, 1, 0}, {5, 1, 0}, {0, 0, -5}, {0, 0, 5}, 0.5f, contact, normal, depth));
    EXPECT_FLOAT_EQ(depth, 0.0f);
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    EXPECT_EQ(contact, Vec3(0, 0.5f, 0));
    EXPECT_FALSE(capsuleVsCapsuleCollision({-5, 1.1f, 0}, {5, 1.1f, 0}, {0, 0, -5}, {0, 0, 5}, 0.5f, contact, normal,
                                           depth));
}

namespace {
// Floor triangle in the y = 0 plane, normal up.
const Vec3 A(0, 0, 0), B(0, 0, 4), C(4, 0, 0), N(0, 1, 0);
}

TEST(GeomUtil, SegmentAgainstFaceNeedsAFrontToBackCrossing) {
    Vec3 hit;
    float endDepth = 0, back = 0;
    collisionStatsData[CollisionStatFaceAndEdge] = 0;
    ASSERT_TRUE(checkFaceAndEdgeCollision(A, B, C, N, {1, 2, 1}, {1, -2, 1}, hit, endDepth, back, false));
    EXPECT_EQ(hit, Vec3(1, 0, 1));
    EXPECT_FLOAT_EQ(endDepth, -2.0f);
    EXPECT_FLOAT_EQ(back, -2.0f);
    struct Case { Vec3 a, b; bool hit; } cases[] = {
        {{1, -2, 1}, {1, 2, 1}, false},  // from behind
        {{1, 2, 1}, {1, 1, 1}, false},   // ends in front
        {{1, 0, 1}, {2, 0, 1}, false},   // lying in the plane
        {{3, 1, 3}, {3, -1, 3}, false},  // outside the triangle
        {{2, 1, 2}, {2, -1, 2}, true},   // exactly on the edge B-C counts as inside
        {{1, 1, 1}, {1, 1, 1}, false},   // zero length
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkFaceAndEdgeCollision(A, B, C, N, c.a, c.b, hit, endDepth, back, false), c.hit)
            << c.a.x << "," << c.a.y << "," << c.a.z;
    EXPECT_EQ(collisionStatsData[CollisionStatFaceAndEdge], 7u);
    // The shifted test moves the face up by r and reports the contact on the real face.
    collisionStatsData[CollisionStatShiftedFace] = 0;
    Vec3 contact;
    ASSERT_TRUE(checkShiftedFaceCollision(A, B, C, N, {1, 2, 1}, {1, 0, 1}, 0.5f, contact, endDepth, back));
    EXPECT_EQ(contact, Vec3(1, 0, 1));
    EXPECT_FLOAT_EQ(endDepth, -0.5f);
    EXPECT_EQ(collisionStatsData[CollisionStatShiftedFace], 1u);
}

TEST(GeomUtil, SphereAgainstTriangleFaceEdgeAndCorner) {
    const Vec3* corners[3] = {&A, &B, &C};
    Vec3 point, normal;
    float depth = 0;
    collisionStatsData[CollisionStatSphere] = 0;
    // Centred on the plane over the interior: depth -r, the face normal.
    ASSERT_TRUE(checkSphereTriCollision(corners, N, {1, 0, 1}, 0.5f, point, normal, depth));
    EXPECT_FLOAT_EQ(depth, -0.5f);
    EXPECT_EQ(normal, N);
    // Beside the edge A-B (x < 0): an edge contact.
    ASSERT_TRUE(checkSphereTriCollision(corners, N, {-0.3f, 0, 2}, 0.5f, point, normal, depth));
    EXPECT_EQ(point, Vec3(0, 0, 2));
    EXPECT_NEAR(depth, -0.2f, 1e-6f);
    // Off the corner A, outside both edges' spans: the corner marked last is tested.
    ASSERT_TRUE(checkSphereTriCollision(corners, N, {-0.2f, 0, -0.2f}, 0.5f, point, normal, depth));
    EXPECT_EQ(point, A);
    EXPECT_FALSE(checkSphereTriCollision(corners, N, {1, 0.6f, 1}, 0.5f, point, normal, depth));
    EXPECT_EQ(collisionStatsData[CollisionStatSphere], 4u);
    EXPECT_EQ(classifyPointToTriEdges(corners, N, {1, 0, 1}), 7);
}

TEST(GeomUtil, PolynomialRootsInTheirOrder) {
    struct Case { std::vector<float> c; std::vector<float> roots; } cases[] = {
        {{2, 4, 0, 0}, {-0.5f}},          // top zeros lower the degree
        {{1, -3, 2}, {0.5f, 1.0f}},
        {{1, 2, 1}, {-1.0f}},             // a double root once
        {{1, 0, 1}, {}},                  // no real root
        {{0, -1, 0, 1}, {1.0f, 0.0f, -1.0f}}, // three-root branch
        {{-8, 0, 0, 1}, {2.0f}},          // one real root
        {{5}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> out{42.0f}; // appended to, not cleared
        Polynom(c.c).findRoots(out);
        ASSERT_EQ(out.size(), c.roots.size() + 1);
        EXPECT_EQ(out[0], 42.0f);
        for (std::size_t i = 0; i < c.roots.size(); ++i) EXPECT_NEAR(out[i + 1], c.roots[i], 1e-4f);
    }
    Polynom p{1, 1};
    p *= Polynom{-1, 1};
    p += Polynom{0, 0, 0, 2};
    EXPECT_FLOAT_EQ(p.evaluate(2.0f), 3.0f + 16.0f);
    EXPECT_FLOAT_EQ(Polynom().evaluate(3.0f), 0.0f);
}

TEST(GeomUtil, MovingPointAgainstSphereGivesFractionsInRange) {
    std::vector<float> out;
    checkSphereAndEdgeCollision({5, 0, 0}, 1.0f, {0, 0, 0}, {10, 0, 0}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0], 0.4f, 1e-5f);
    EXPECT_NEAR(out[1], 0.6f, 1e-5f);
    out.clear();
    checkSphereAndEdgeCollision({5, 0, 0}, 1.0f, {0, 0, 0}, {4.5f, 0, 0}, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(GeomUtil, EdgeCapsuleTests) {
    float t[2];
    Vec3 pts[2];
    // Degenerate edge or zero path: no crossing.
    EXPECT_EQ(getIntersectionOfCapsAndEdgeNew({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0f, t, pts), 0);
    EXPECT_EQ(getIntersectionOfCapsAndEdgeNew({0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 2, 0}, 1.0f, t, pts), 0);
    // Across a vertical edge capsule of radius 1 at x = 5: enters at x = 4.
    ASSERT_EQ(getIntersectionOfCapsAndEdgeNew({0, 0, 0}, {10, 0, 0}, {5, -1, 0}, {0, 2, 0}, 1.0f, t, pts), 2);
    EXPECT_NEAR(std::fmin(t[0], t[1]), 0.4f, 1e-5f);
    // Parallel to the edge within r: enters through a cap.
    ASSERT_EQ(getIntersectionOfCapsAndEdgeNew({0, 0.5f, 0}, {10, 0, 0}, {4, 0, 0}, {2, 0, 0}, 1.0f, t, pts), 2);
    EXPECT_NEAR(std::fmin(t[0], t[1]), (4.0f - std::sqrt(0.75f)) / 10.0f, 1e-5f);

    // A sphere moving down onto the edge A-B of the floor triangle from outside it.
    Vec3 contact, normal;
    float endDepth, back;
    ASSERT_TRUE(checkExpandedEdgesCollision(0, A, B, C, N, {-0.3f, 2, 2}, {-0.3f, -1, 2}, 0.5f, contact, normal,
                                            endDepth, back, Mat4()));
    EXPECT_NEAR(contact.x, 0.0f, 1e-6f);
    EXPECT_NEAR(contact.z, 2.0f, 1e-6f);
    EXPECT_GT(normal.y, 0.0f);
    EXPECT_LT(endDepth, 0.0f);
    EXPECT_FALSE(checkExpandedEdgesCollision(0, A, B, C, N, {-3, 2, 2}, {-3, -1, 2}, 0.5f, contact, normal, endDepth,
                                             back, Mat4()));
    // A capsule passing below an edge gets the upward normal and its distance as depth.
    float depth;
    ASSERT_TRUE(checkCapsuleEdgesCollision(A, B, C, N, {-1, -0.3f, 2}, {1, -0.3f, 2}, 0.5f, contact, normal, depth));
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    EXPECT_NEAR(depth, 0.3f, 1e-5f);
}
