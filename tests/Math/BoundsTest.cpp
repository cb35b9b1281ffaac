#include <gtest/gtest.h>

#include <cmath>

#include "Math/BoundingBox.h"
#include "Math/Frustum.h"
#include "Math/Intersection.h"
#include "Math/Plane3.h"
#include "MathTestUtil.h"

using namespace kelo::ruv;
using kelo::ruv::test::expectVecNear;

namespace {
constexpr float HalfPi = 1.5707964f;
constexpr float R2 = 0.70710677f;
} // namespace

TEST(Plane3, TransformAndLines) {
    Mat4 scale2;
    scale2.scale(Vec3(2, 2, 2));
    Plane3 p(0, 0, 1, -5);
    p.transform(p, scale2); // in place
    EXPECT_EQ(p.normal, Vec3(0, 0, 2));
    EXPECT_EQ(p.d, -20.0f);

    // Rotation plus translation keeps distances.
    Mat4 M;
    setRotationZXY(M, 20, 30, 40);
    M.setTranslation(Vec3(3, -2, 7));
    const Plane3 src(0, 1, 0, -2); // y = 2
    Plane3 moved;
    moved.transform(src, M);
    const Vec3 q(0.5f, 6, -1);
    EXPECT_NEAR(moved.distance(transformPoint(q, M)), src.distance(q), 1e-5f);

    const Plane3 z5(0, 0, 1, -5);
    Vec3 point(9, 9, 9);
    bool within = true;
    EXPECT_TRUE(z5.intersectLine(Vec3(0, 0, 0), Vec3(0, 0, 4), point, within));
    EXPECT_EQ(point, Vec3(0, 0, 5));
    EXPECT_FALSE(within);
    EXPECT_TRUE(z5.intersectLine(Vec3(1, 0, 0), Vec3(1, 0, 10), point, within));
    EXPECT_EQ(point, Vec3(1, 0, 5));
    EXPECT_TRUE(within);
    point = Vec3(9, 9, 9);
    EXPECT_FALSE(z5.intersectLine(Vec3(0, 0, 0), Vec3(4, 0, 0), point, within)); // parallel
    EXPECT_EQ(point, Vec3(9, 9, 9));

    Vec3 out;
    z5.projectVector(Vec3(1, 2, 3), out);
    EXPECT_EQ(out, Vec3(1, 2, 0));
}

TEST(Plane3, IntersectThreePlanes) {
    const Vec3 x = intersect(Plane3(1, 0, 0, -1), Plane3(0, 1, 0, -2), Plane3(0, 0, 1, -3));
    EXPECT_EQ(x, Vec3(1, 2, 3));
    // Coinciding planes have no single common point: non-finite, no crash.
    const Vec3 bad = intersect(Plane3(1, 0, 0, -1), Plane3(1, 0, 0, -1), Plane3(0, 0, 1, -3));
    EXPECT_FALSE(std::isfinite(bad.x) && std::isfinite(bad.y) && std::isfinite(bad.z));
}

TEST(LocalBoundingBox, ExpandAndRadius) {
    LocalBoundingBox box; // empty: the first point sets both corners
    box.expand(Vec3(1, 2, 3));
    EXPECT_EQ(box.min, Vec3(1, 2, 3));
    EXPECT_EQ(box.max, Vec3(1, 2, 3));
    EXPECT_TRUE(box.dirty);
    box.expand(-1, 5, 0);
    EXPECT_EQ(box.min, Vec3(-1, 2, 0));
    EXPECT_EQ(box.max, Vec3(1, 5, 3));

    LocalBoundingBox b(Vec3(-1, -2, -3), Vec3(4, 5, 6));
    b.calcRadius();
    EXPECT_FALSE(b.dirty);
    EXPECT_FLOAT_EQ(b.radius, std::sqrt(77.0f));
    EXPECT_EQ(b.centre, Vec3(1.5f, 1.5f, 1.5f));
    EXPECT_FLOAT_EQ(b.centreRadius, std::sqrt(38.75f));
    EXPECT_EQ(b.size, Vec3(5, 7, 9));

    BoundingBox corners;
    corners.initWithLocalBoundingBox(LocalBoundingBox(Vec3(10, 10, 10), Vec3(11, 12, 13)));
    b.expand(corners);
    EXPECT_EQ(b.max, Vec3(11, 12, 13));
    EXPECT_EQ(b.min, Vec3(-1, -2, -3));
    EXPECT_TRUE(b.dirty);
}

TEST(LocalBoundingBox, MajorAxis) {
    const struct {
        Vec3 size;
        int axis;
    } cases[] = {{{2, 2, 1}, 0}, {{1, 2, 2}, 1}, {{2, 1, 2}, 0}, {{1, 1, 3}, 2}, {{1, 3, 2}, 1}, {{1, 1, 1}, 0}};
    for (const auto& c : cases) {
        LocalBoundingBox box(Vec3(0, 0, 0), c.size); // dirty: refreshed on demand
        EXPECT_EQ(box.getMajorAxis(), c.axis) << c.size.x << " " << c.size.y << " " << c.size.z;
    }
}

TEST(LocalBoundingBox, SphereAndPointTests) {
    const LocalBoundingBox box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    EXPECT_TRUE(box.intersectSphere(Vec3(2, 0, 0), 1.0f));
    EXPECT_FALSE(box.intersectSphere(Vec3(2, 0, 0), 0.99f));
    EXPECT_TRUE(box.intersectSphere(Vec3(0, 0, 0), 0.0f));
    EXPECT_FALSE(box.intersectSphere(Vec3(2, 2, 0), 1.4f));

    // The box placed at (10, 0, 0) turned 90 degrees about y; M is the inverse placement.
    Mat4 place;
    setRotateYDeg(place, 90);
    Mat4 inv;
    inv.setInverse(place);
    const LocalBoundingBox slab(Vec3(-1, -1, -3), Vec3(1, 1, 3)); // long along local z = world x
    const Vec3 origin(10, 0, 0);
    EXPECT_TRUE(slab.isInside(Vec3(12.5f, 0, 0), 0.0f, origin, inv));
    EXPECT_FALSE(slab.isInside(Vec3(10, 0, 2), 0.5f, origin, inv));
    EXPECT_TRUE(slab.isInside(Vec3(10, 0, 1.4f), 0.5f, origin, inv));
    EXPECT_TRUE(slab.isInside(Vec3(10, 1, 0), origin, inv)); // bounds inclusive
}

TEST(BoundingBox, CornersAndTransform) {
    BoundingBox bb;
    bb.initWithLocalBoundingBox(LocalBoundingBox(Vec3(-1, -2, -3), Vec3(1, 2, 3)));
    EXPECT_EQ(bb.corners[0], Vec3(-1, -2, -3));
    EXPECT_EQ(bb.corners[1], Vec3(-1, -2, 3));
    EXPECT_EQ(bb.corners[2], Vec3(-1, 2, -3));
    EXPECT_EQ(bb.corners[4], Vec3(1, -2, -3));
    EXPECT_EQ(bb.corners[7], Vec3(1, 2, 3));
    Mat4 M;
    setRotateZDeg(M, 90);
    M.setTranslation(Vec3(5, 0, 0));
    bb.transform(M);
    expectVecNear(bb.getMin(), Vec3(3, -1, -3));
    expectVecNear(bb.getMax(), Vec3(7, 1, 3));
    expectVecNear(bb.getCentre(), Vec3(5, 0, 0));
}

TEST(BoundingBox, OrientedOverlap) {
    BoundingBox a, b;
    a.initWithLocalBoundingBox(LocalBoundingBox(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    Mat4 M;
    setRotateYDeg(M, 45);
    M.setTranslation(Vec3(2.3f, 0, 0)); // the rotated cube reaches x = 2.3 - 1.414
    b.initWithLocalBoundingBox(LocalBoundingBox(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    b.transform(M);
    EXPECT_TRUE(a.intersect(b));
    M.setTranslation(Vec3(2.5f, 0, 0));
    b.initWithLocalBoundingBox(LocalBoundingBox(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    b.transform(M);
    EXPECT_FALSE(a.intersect(b));
}

class PerspectiveFrustum : public ::testing::Test {
protected:
    void SetUp() override { f.setPerspective(HalfPi, 1.0f, 1.0f, 10.0f, Mat4::getIdentity()); }
    Frustum f;
};

TEST_F(PerspectiveFrustum, PlanesCornersMasksSphere) {
    const Vec3 expected[8] = {{-1, 1, 1},   {-1, -1, 1},   {1, 1, 1},   {1, -1, 1},
                              {-10, 10, 10}, {-10, -10, 10}, {10, 10, 10}, {10, -10, 10}};
    for (int i = 0; i < 8; ++i) {
        expectVecNear(f.corners[i], expected[i], 1e-5f);
        expectVecNear(f.localCorners[i], expected[i], 1e-5f);
    }
    expectVecNear(f.planes[FP_Left].normal, Vec3(-R2, 0, -R2), 1e-6f);
    expectVecNear(f.planes[FP_Right].normal, Vec3(R2, 0, -R2), 1e-6f);
    expectVecNear(f.planes[FP_Top].normal, Vec3(0, R2, -R2), 1e-6f);
    expectVecNear(f.planes[FP_Bottom].normal, Vec3(0, -R2, -R2), 1e-6f);
    EXPECT_EQ(f.planes[FP_Near].normal, Vec3(0, 0, -1));
    EXPECT_EQ(f.planes[FP_Near].d, 1.0f);
    EXPECT_EQ(f.planes[FP_Far].normal, Vec3(0, 0, 1));
    EXPECT_EQ(f.planes[FP_Far].d, -10.0f);
    const int masks[6] = {5, 4, 4, 6, 4, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.planeMasks[i], masks[i]) << i;
    EXPECT_EQ(f.sphereCentre, Vec3(0, 0, 5.5f));
    EXPECT_NEAR(f.sphereRadiusSq, 200.0f + 4.5f * 4.5f, 1e-3f);
    EXPECT_FLOAT_EQ(f.sphereRadius, std::sqrt(f.sphereRadiusSq));
    EXPECT_EQ(f.kind, Frustum::Perspective);
    EXPECT_EQ(f.getFov(), HalfPi);
    EXPECT_EQ(f.getNearDist(), 1.0f);
    EXPECT_EQ(f.getFarDist(), 10.0f);
    expectVecNear(f.box.min, Vec3(-10, -10, 1), 1e-5f);
    expectVecNear(f.box.max, Vec3(10, 10, 10), 1e-5f);
}

TEST_F(PerspectiveFrustum, SphereTestsAndOutcodes) {
    bool fully = false;
    EXPECT_TRUE(f.inside(Vec3(0, 0, 5), 1.0f, fully));
    EXPECT_TRUE(fully);
    fully = true;
    EXPECT_TRUE(f.inside(Vec3(0, 0, 1.5f), 1.0f, fully));
    EXPECT_FALSE(fully); // crosses the near plane
    fully = true;
    EXPECT_FALSE(f.inside(Vec3(-20, 0, 5), 1.0f, fully));
    EXPECT_TRUE(fully); // untouched
    EXPECT_TRUE(f.inside(Vec3(0, 0, 5), 1.0f));
    EXPECT_FALSE(f.inside(Vec3(-20, 0, 5), 1.0f));
    EXPECT_TRUE(f.inside(Vec3(0, 0, 11), 1.0f));   // touches the far plane
    EXPECT_FALSE(f.inside(Vec3(0, 0, 11.5f), 1.0f));
    EXPECT_TRUE(f.inside(Vec3(0, 0, 5)));
    EXPECT_FALSE(f.inside(Vec3(0, 0, 0.5f)));

    EXPECT_EQ(f.getOutcode(Vec3(20, -20, 5)), 10);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 5)), 0);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 20)), 32);
    EXPECT_EQ(f.getOutcode(Vec3(-20, 20, 0.5f)), 1 | 4 | 16);
}

TEST_F(PerspectiveFrustum, BoxCulling) {
    BoundingBox bb;
    bb.initWithLocalBoundingBox(LocalBoundingBox(Vec3(-1, -1, 4), Vec3(1, 1, 6)));
    EXPECT_TRUE(bb.inside(f));
    EXPECT_FALSE(bb.outside(f));
    bb.initWithLocalBoundingBox(LocalBoundingBox(Vec3(30, -1, 4), Vec3(40, 1, 6)));
    EXPECT_FALSE(bb.inside(f));
    EXPECT_TRUE(bb.outside(f));

    const LocalBoundingBox far(Vec3(30, -1, 4), Vec3(40, 1, 6));
    EXPECT_FALSE(far.inside(f));
    EXPECT_FALSE(intersect(f, far));
    const LocalBoundingBox near(Vec3(-1, -1, 4), Vec3(1, 1, 6));
    EXPECT_TRUE(near.inside(f));
    EXPECT_TRUE(intersect(f, near));
    // Transformed by a matrix: the far box moved back in view.
    Mat4 back;
    back.setTranslation(Vec3(-35, 0, 0));
    EXPECT_TRUE(far.inside(&f, &back, 0xFF));
    EXPECT_FALSE(far.inside(&f, nullptr, 0xFF));
    EXPECT_TRUE(far.inside(&f, nullptr, 0)); // an empty starting mask culls nothing
}

TEST(Frustum, AspectDividesTheAngle) {
    Frustum f;
    f.setPerspective(HalfPi, 2.0f, 1.0f, 10.0f, Mat4::getIdentity());
    expectVecNear(f.corners[0], Vec3(-0.41421357f, 1, 1), 1e-5f);
    expectVecNear(f.corners[3], Vec3(0.41421357f, -1, 1), 1e-5f);

    Mat4 M;
    setRotateYDeg(M, 90);
    M.setTranslation(Vec3(100, 0, 0));
    f.setPerspective(HalfPi, 2.0f, 1.0f, 10.0f, M);
    expectVecNear(f.planes[FP_Near].normal, Vec3(-1, 0, 0), 1e-6f);
    EXPECT_NEAR(f.planes[FP_Near].d, 101.0f, 1e-4f);
    expectVecNear(f.corners[0], Vec3(101, 1, 0.41421357f), 1e-4f);
    expectVecNear(f.sphereCentre, Vec3(105.5f, 0, 0), 1e-4f);
}

TEST(Frustum, SphereRadiusFromFarCorners) {
    Frustum f;
    f.setPerspective(0.2f, 1.0f, 0.1f, 0.5f, Mat4::getIdentity());
    const float t = std::tan(0.1f) * 0.5f;
    EXPECT_NEAR(f.sphereRadiusSq, 2 * t * t + 0.04f, 1e-6f);
    EXPECT_NEAR(f.sphereRadiusSq, 0.045f, 1e-4f);
}

TEST(Frustum, BoxIsExactBoundsOfCorners) {
    Frustum f;
    Mat4 M;
    setRotationZXY(M, 37, -21, 113);
    M.setTranslation(Vec3(-4, 8, 15));
    f.setPerspective(1.2f, 1.6f, 0.5f, 80.0f, M);
    Vec3 mn = f.corners[0], mx = f.corners[0];
    for (const Vec3& c : f.corners) {
        for (int a = 0; a < 3; ++a) {
            if (c[a] < mn[a]) mn[a] = c[a];
            if (c[a] > mx[a]) mx[a] = c[a];
        }
    }
    EXPECT_EQ(f.box.min, mn);
    EXPECT_EQ(f.box.max, mx);
    // Every corner lies on its three planes.
    for (int c = 0; c < 8; ++c) {
        EXPECT_NEAR(f.planes[(c >> 1) & 1].distance(f.corners[c]), 0.0f, 1e-3f);
        EXPECT_NEAR(f.planes[2 + (c & 1)].distance(f.corners[c]), 0.0f, 1e-3f);
        EXPECT_NEAR(f.planes[4 + (c >> 2)].distance(f.corners[c]), 0.0f, 1e-3f);
    }
}

TEST(Frustum, OrthoCopyAndRebuild) {
    Frustum o;
    EXPECT_EQ(o.kind, Frustum::NotSetUp);
    o.reSetup(); // not set up: nothing happens
    EXPECT_EQ(o.planes[0].normal, Vec3(0, 0, 0));

    Mat4 M;
    M.setTranslation(Vec3(0, 0, -5));
    o.setOrtho(4.0f, 2.0f, 1.0f, 9.0f, M);
    EXPECT_EQ(o.kind, Frustum::Orthographic);
    expectVecNear(o.corners[0], Vec3(-2, 1, -4), 0);
    expectVecNear(o.corners[7], Vec3(2, -1, 4), 0);
    EXPECT_EQ(o.sphereCentre, Vec3(0, 0, 0));
    EXPECT_EQ(o.localCorners[0], Vec3(0, 0, 0)); // not written by setOrtho
    const int masks[6] = {1, 0, 0, 2, 4, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(o.planeMasks[i], masks[i]) << i;

    Frustum copy;
    copy = o;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(copy.planes[i].normal, o.planes[i].normal);
        EXPECT_EQ(copy.planes[i].d, o.planes[i].d);
    }
    EXPECT_EQ(copy.kind, Frustum::Orthographic);

    // Setters rebuild from the stored parameters.
    Frustum p;
    p.setPerspective(HalfPi, 1.0f, 1.0f, 10.0f, Mat4::getIdentity());
    p.setFarDist(20.0f);
    expectVecNear(p.corners[7], Vec3(20, -20, 20), 1e-4f);
    p.setNearDist(2.0f);
    expectVecNear(p.corners[0], Vec3(-2, 2, 2), 1e-5f);
    Mat4 T;
    T.setTranslation(Vec3(0, 0, 100));
    p.transform(T);
    expectVecNear(p.corners[0], Vec3(-2, 2, 102), 1e-4f);
    p.transform(Mat4::getIdentity()); // replaces, does not compose
    expectVecNear(p.corners[0], Vec3(-2, 2, 2), 1e-5f);
    p.setFov(0.5f);
    EXPECT_NEAR(p.corners[0].y, 2 * std::tan(0.25f), 1e-5f);
}

TEST(Frustum, DegenerateParameters) {
    Frustum f;
    f.setPerspective(HalfPi, 0.0f, 1.0f, 10.0f, Mat4::getIdentity()); // infinite half-angle
    f.setOrtho(0.0f, 0.0f, 1.0f, 1.0f, Mat4::getIdentity());          // coinciding planes
    bool fully = false;
    f.inside(Vec3(0, 0, 1), 1.0f, fully); // no crash, whatever the answer
    SUCCEED();
}

TEST(Frustum, EncapsulateAndCornerLookup) {
    Frustum a, b;
    a.setPerspective(HalfPi, 1.0f, 1.0f, 10.0f, Mat4::getIdentity());
    Mat4 M;
    M.setTranslation(Vec3(5, 0, 0));
    b.setPerspective(HalfPi, 1.0f, 1.0f, 10.0f, M);
    a.expandToEncapsulate(b);
    for (const Vec3& c : b.corners)
        for (const Plane3& p : a.planes) EXPECT_LE(p.distance(c), 1e-4f);

    const Vec3 c = a.getCornerForPlane(2, FP_Bottom);
    EXPECT_EQ(c, a.corners[5]);
    EXPECT_EQ(a.getCornerForPlane(3, FP_Right), a.corners[7]);
    EXPECT_EQ(a.getCornerForPlane(0, FP_Far), a.corners[4]);
}

TEST(FrustumDeathTest, CornerLookupOutOfRange) {
    Frustum f;
    EXPECT_DEATH(f.getCornerForPlane(4, FP_Left), "Invalid corner or plane.");
    EXPECT_DEATH(f.getCornerForPlane(0, static_cast<FrustumPlane>(6)), "Invalid corner or plane.");
}
