#include <gtest/gtest.h>

#include <cmath>

#include "Math/BoundingBox.h"
#include "Math/Intersection.h"
#include "Math/Plane3.h"
#include "MathTestUtil.h"

using namespace kelo::ruv;
using kelo::ruv::test::expectVecNear;

namespace {
const Vec3 BoxMin(-1, -1, -1), BoxMax(1, 1, 1);
} // namespace

TEST(RayAABB, SlabCases) {
    float tmin = 77, tmax = 77;
    EXPECT_TRUE(rayIntersectsAABB(Vec3(-5, 0, 0), Vec3(10, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, 0.4f);
    EXPECT_EQ(tmax, 0.6f);
    // The line meets the box beyond the segment: false, outputs written.
    EXPECT_FALSE(rayIntersectsAABB(Vec3(-5, 0, 0), Vec3(2, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, 2.0f);
    EXPECT_EQ(tmax, 3.0f);
    // Starting inside.
    EXPECT_TRUE(rayIntersectsAABB(Vec3(0, 0, 0), Vec3(1, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, -1.0f);
    EXPECT_EQ(tmax, 1.0f);
    // On the face plane y = 1: boundaries count as inside.
    EXPECT_TRUE(rayIntersectsAABB(Vec3(-5, 1, 0), Vec3(10, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, 0.4f);
    EXPECT_EQ(tmax, 0.6f);
    // Missing line: outputs untouched.
    tmin = tmax = 77;
    EXPECT_FALSE(rayIntersectsAABB(Vec3(-5, 2, 0), Vec3(10, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, 77.0f);
    EXPECT_EQ(tmax, 77.0f);
    // Negative directions swap the slab corners.
    EXPECT_TRUE(rayIntersectsAABB(Vec3(5, 5, 5), Vec3(-10, -10, -10), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmin, 0.4f);
    EXPECT_EQ(tmax, 0.6f);
    // Segment ending in front of the box, and starting behind it.
    EXPECT_FALSE(rayIntersectsAABB(Vec3(-5, 0, 0), Vec3(-10, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_EQ(tmax, -0.4f);
    // A zero direction: infinities, never a crash.
    EXPECT_TRUE(rayIntersectsAABB(Vec3(0, 0, 0), Vec3(0, 0, 0), BoxMin, BoxMax, tmin, tmax));
    EXPECT_FALSE(rayIntersectsAABB(Vec3(5, 0, 0), Vec3(0, 0, 0), BoxMin, BoxMax, tmin, tmax));
    rayIntersectsAABB(Vec3(NAN, 0, 0), Vec3(1, 0, 0), BoxMin, BoxMax, tmin, tmax);
}

TEST(RayAABB, GrownBoxAndSphere) {
    float tmin = 0, tmax = 0;
    EXPECT_TRUE(rayRadiusIntersectsAABB(Vec3(-5, 0, 0), Vec3(10, 0, 0), 0.5f, BoxMin, BoxMax, tmin, tmax));
    EXPECT_FLOAT_EQ(tmin, 0.35f);
    EXPECT_FLOAT_EQ(tmax, 0.65f);
    EXPECT_TRUE(rayRadiusIntersectsAABB(Vec3(-5, 1.4f, 0), Vec3(10, 0, 0), 0.5f, BoxMin, BoxMax, tmin, tmax));
    EXPECT_FALSE(rayRadiusIntersectsAABB(Vec3(-5, 1.6f, 0), Vec3(10, 0, 0), 0.5f, BoxMin, BoxMax, tmin, tmax));

    EXPECT_TRUE(sphereIntersectsAABB(Vec3(2, 0, 0), 1.0f, BoxMin, BoxMax));
    EXPECT_FALSE(sphereIntersectsAABB(Vec3(2, 0, 0), 0.99f, BoxMin, BoxMax));
    EXPECT_TRUE(sphereIntersectsAABB(Vec3(0.5f, 0, 0), 0.0f, BoxMin, BoxMax));
    EXPECT_FALSE(sphereIntersectsAABB(Vec3(2, 2, 2), 1.7f, BoxMin, BoxMax));
    EXPECT_TRUE(sphereIntersectsAABB(Vec3(2, 2, 2), 1.75f, BoxMin, BoxMax));
}

TEST(FindIntersection, PlaneAndRay) {
    const Plane3 z5(0, 0, 1, -5);
    Vec3 p(9, 9, 9);
    EXPECT_TRUE(findIntersection(z5, Ray3(Vec3(1, 2, 0), Vec3(0, 0, 2)), p));
    EXPECT_EQ(p, Vec3(1, 2, 5));
    // Pointing away: the hit lies behind the origin and still counts.
    EXPECT_TRUE(findIntersection(z5, Ray3(Vec3(0, 0, 0), Vec3(0, 0, -1)), p));
    EXPECT_EQ(p, Vec3(0, 0, 5));
    p = Vec3(9, 9, 9);
    EXPECT_FALSE(findIntersection(z5, Ray3(Vec3(0, 0, 0), Vec3(1, 0, 0)), p));
    EXPECT_FALSE(findIntersection(z5, Ray3(Vec3(0, 0, 0), Vec3(1, 0, 1e-8f)), p)); // within the tolerance
    EXPECT_EQ(p, Vec3(9, 9, 9));
}

TEST(TriangleAABB, Overlaps) {
    const struct {
        Vec3 q0, q1, q2;
        bool hit;
        const char* what;
    } cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, {0, 5, 0}, true, "crosses the box"},
        {{0, 0, 1}, {0.5f, 0, 1}, {0, 0.5f, 1}, true, "in the plane of a face"},
        {{-3, -3, 1}, {3, -3, 1}, {0, 3, 1}, true, "large, in the plane of a face"},
        {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, false, "beside the box on x"},
        {{0, 0, 1.01f}, {0.5f, 0, 1.01f}, {0, 0.5f, 1.01f}, false, "just above the top face"},
        {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, true, "inside"},
        {{3, 0, 0}, {0, 3, 0}, {3, 3, 0}, false, "separated by an edge axis only"},
        {{2, 0, 0}, {0, 2, 0}, {2, 2, 0}, true, "touching a box edge"},
        {{-5, -5, 7}, {5, -5, -3}, {0, 5, 2}, true, "slanted plane touching the corner"},
        {{-5, -5, 5}, {5, -5, -5}, {0, 5, 0}, true, "slanted plane through the box"},
        {{-5, -5, 7.5f}, {5, -5, -2.5f}, {0, 5, 2.5f}, false, "slanted plane missing the corner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(triangleToAABBIntersection(BoxMin, BoxMax, c.q0, c.q1, c.q2), c.hit) << c.what;
    }
    // The array form, on a box centred away from the origin.
    const float centre[3] = {10, 0, 0}, half[3] = {1, 1, 1};
    const float inside[3][3] = {{9.5f, 0, 0}, {10.5f, 0, 0}, {10, 0.5f, 0}};
    const float outside[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(triangleToAABBIntersection(centre, half, inside), 1);
    EXPECT_EQ(triangleToAABBIntersection(centre, half, outside), 0);
}

TEST(LocalBoundingBoxRay, IdentityPlacement) {
    const LocalBoundingBox box(BoxMin, BoxMax);
    Vec3 point(9, 9, 9), normal(9, 9, 9);
    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(0, 0, -5), Vec3(0, 0, 1)), point, &normal));
    EXPECT_EQ(point, Vec3(0, 0, -1));
    EXPECT_EQ(normal, Vec3(0, 0, -1));

    const struct {
        Vec3 o, d;
    } misses[] = {
        {{0, 0, 0}, {0, 0, 1}},       // starting inside
        {{0, 0, -5}, {0, 0, -1}},     // looking away
        {{1, 0, -5}, {0, 0, 1}},      // in the plane x = 1
        {{-5, 0, -0.5f}, {1, 0, -0.2f}}, // leaves the z faces before reaching x = -1
        {{0, 0, 1}, {0, 0, 1}},       // on a face looking outwards
        {{0, 0, -5}, {0, 0, 0}},      // no direction
    };
    for (const auto& m : misses) {
        point = normal = Vec3(9, 9, 9);
        EXPECT_FALSE(box.intersectRay(Ray3(m.o, m.d), point, &normal)) << m.o.x << " " << m.o.y << " " << m.o.z;
        EXPECT_EQ(point, Vec3(9, 9, 9));
        EXPECT_EQ(normal, Vec3(9, 9, 9));
    }

    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(-5, -5, -5), Vec3(1, 1, 1)), point, nullptr));
    expectVecNear(point, Vec3(-1, -1, -1), 1e-6f);

    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(-5, 0, 0.5f), Vec3(1, 0, -0.2f)), point, &normal));
    expectVecNear(point, Vec3(-1, 0, -0.3f), 1e-6f);
    EXPECT_EQ(normal, Vec3(-1, 0, 0));

    // On a face looking inwards: hit at the origin.
    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(0, 0, -1), Vec3(0, 0, 1)), point, &normal));
    EXPECT_EQ(point, Vec3(0, 0, -1));
}

TEST(LocalBoundingBoxRay, PlacedByMatrix) {
    const LocalBoundingBox box(BoxMin, BoxMax);
    Mat4 M;
    setRotateYDeg(M, 90);
    M.setTranslation(Vec3(10, 0, 0));
    Vec3 point, normal;
    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(0, 0, 0), Vec3(1, 0, 0)), M, point, &normal));
    expectVecNear(point, Vec3(9, 0, 0), 1e-5f);
    expectVecNear(normal, Vec3(-1, 0, 0), 1e-6f);
    // From the far side.
    EXPECT_TRUE(box.intersectRay(Ray3(Vec3(20, 0.5f, 0.5f), Vec3(-3, 0, 0)), M, point, &normal));
    expectVecNear(point, Vec3(11, 0.5f, 0.5f), 1e-5f);
    expectVecNear(normal, Vec3(1, 0, 0), 1e-6f);
    EXPECT_FALSE(box.intersectRay(Ray3(Vec3(0, 2, 0), Vec3(1, 0, 0)), M, point, &normal));
}

TEST(OrientedBoxes, SeparatingAxes) {
    const LocalBoundingBox cube(BoxMin, BoxMax);
    Mat4 a, b;
    b.setTranslation(Vec3(3, 0, 0));
    EXPECT_FALSE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));
    b.setTranslation(Vec3(2, 0, 0)); // touching
    EXPECT_TRUE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));
    // The displacement does not change the result.
    EXPECT_TRUE(cube.testIntersectWithOBB(a, cube, b, Vec3(100, 0, 0)));

    // A cube turned 45 degrees about y reaches 1.414 along x.
    setRotateYDeg(b, 45);
    b.setTranslation(Vec3(2.3f, 0, 0));
    EXPECT_TRUE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));
    b.setTranslation(Vec3(2.5f, 0, 0));
    EXPECT_FALSE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));

    // Only an edge-edge axis separates: two cubes turned about different axes, near a corner.
    setRotationZXY(a, 45, 0, 0);
    setRotationZXY(b, 0, 45, 0);
    a.setTranslation(Vec3(0, 0, 0));
    b.setTranslation(Vec3(0, 2.6f, 2.6f));
    EXPECT_FALSE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));
    b.setTranslation(Vec3(0, 1.5f, 1.5f));
    EXPECT_TRUE(cube.testIntersectWithOBB(a, cube, b, Vec3::getZero()));

    // Off-centre local boxes: the local centre is carried by the matrix.
    const LocalBoundingBox offset(Vec3(4, -1, -1), Vec3(6, 1, 1));
    Mat4 I, back;
    back.setTranslation(Vec3(-5, 0, 0));
    EXPECT_TRUE(cube.testIntersectWithOBB(I, offset, back, Vec3::getZero()));
    EXPECT_FALSE(cube.testIntersectWithOBB(I, offset, I, Vec3::getZero()));
    // A dirty box is measured from its corners all the same.
    LocalBoundingBox grown;
    grown.expand(Vec3(-1, -1, -1));
    grown.expand(Vec3(1, 1, 1));
    b = Mat4();
    b.setTranslation(Vec3(1.9f, 0, 0));
    EXPECT_TRUE(grown.testIntersectWithOBB(I, cube, b, Vec3::getZero()));
}
