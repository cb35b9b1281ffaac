#include <gtest/gtest.h>

#include <cmath>

#include "Math/Quat.h"
#include "MathTestUtil.h"

using namespace kelo::ruv;
using kelo::ruv::test::allFinite;
using kelo::ruv::test::expectMatNear;

static void expectQuatNear(const Quat& q, const Quat& e, float tol = 1e-6f) {
    EXPECT_NEAR(q.x, e.x, tol);
    EXPECT_NEAR(q.y, e.y, tol);
    EXPECT_NEAR(q.z, e.z, tol);
    EXPECT_NEAR(q.w, e.w, tol);
}

TEST(Quat, FromMatSpecialMatrices) {
    Quat q(5, 5, 5, 5);
    q.fromMat(Mat4::getZero());
    EXPECT_EQ(q, Quat(1, 0, 0, 0));
    q.fromMat(Mat4::getIdentity());
    EXPECT_EQ(q, Quat(0, 0, 0, 1));
    // A matrix that is not a rotation at all: normalised or the identity, never a crash.
    Mat4 junk(NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, 1);
    q.fromMat(junk);
    EXPECT_EQ(q, Quat(0, 0, 0, 1));
}

TEST(Quat, MatrixRoundTrip) {
    // Rotations with positive and non-positive traces (180 degrees about each axis).
    const float angles[][3] = {{0, 0, 0},   {30, 0, 0},  {0, 45, 0},   {0, 0, 60},    {10, -70, 135},
                               {180, 0, 0}, {0, 0, 180}, {90, 180, 0}, {170, 5, -100}};
    for (const auto& a : angles) {
        Mat4 M;
        setRotationZXY(M, a[0], a[1], a[2]);
        M.setTranslation(Vec3(1, 2, 3));
        Quat q;
        q.fromMat(M);
        EXPECT_NEAR(q.dot(q), 1.0f, 1e-6f);
        Mat4 back;
        back.setTranslation(Vec3(9, 9, 9));
        q.toMat(back);
        Mat4 expected = M;
        expected.setTranslation(Vec3(0, 0, 0));
        expectMatNear(back, expected, 2e-6f);
        // fromMat of toMat(q) is q again, or -q.
        Quat r;
        r.fromMat(back);
        const float sign = r.dot(q) < 0 ? -1.0f : 1.0f;
        expectQuatNear(Quat(r.x * sign, r.y * sign, r.z * sign, r.w * sign), q, 2e-6f);
    }
}

TEST(Quat, ToMatUnnormalised) {
    // A quaternion of length 2 gives the same rotation as its unit form.
    const float h = std::sqrt(0.5f);
    Mat4 a, b;
    Quat(0, 0, h, h).toMat(a);
    Quat(0, 0, 2 * h, 2 * h).toMat(b);
    expectMatNear(a, b, 1e-6f);
    // The same turn as setRotateZDeg(90): x goes to -y with row vectors.
    Mat4 r;
    setRotateZDeg(r, 90);
    expectMatNear(a, r, 1e-6f);
    // A zero quaternion gives non-finite elements.
    Mat4 z;
    Quat(0, 0, 0, 0).toMat(z);
    EXPECT_FALSE(allFinite(z));
}

TEST(Quat, Slerp) {
    const float s45 = std::sin(45 * 0.017453292f), c45 = std::cos(45 * 0.017453292f);
    const Quat a(0, 0, 0, 1), b(0, 0, s45, c45);
    const Quat half(0, 0, std::sin(22.5f * 0.017453292f), std::cos(22.5f * 0.017453292f));
    Quat q;
    q.slerp(a, b, 0.5f);
    expectQuatNear(q, half);
    q.slerp(a, Quat(-b.x, -b.y, -b.z, -b.w), 0.5f); // the shorter arc
    expectQuatNear(q, half);
    q.slerp(a, b, 0.0f);
    expectQuatNear(q, a);
    q.slerp(a, b, 1.0f);
    expectQuatNear(q, b);
    // Nearly equal rotations blend linearly; no division by a tiny sine.
    q.slerp(a, a, 0.3f);
    expectQuatNear(q, a);
    // The destination may be an operand.
    q = a;
    q.slerp(q, b, 0.5f);
    expectQuatNear(q, half);
}

TEST(Quat, Lerp) {
    Quat q;
    q.lerp(Quat(1, 0, 0, 0), Quat(0, 1, 0, 0), 0.25f);
    expectQuatNear(q, Quat(0.75f, 0.25f, 0, 0));
    // The sign follows the dot product of the vector parts only.
    q.lerp(Quat(1, 0, 0, 1), Quat(-1, 0, 0, 1), 0.5f);
    expectQuatNear(q, Quat(1, 0, 0, 0));
}
