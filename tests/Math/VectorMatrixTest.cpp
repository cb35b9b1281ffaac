#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Math/Matrix.h"
#include "MathTestUtil.h"

using namespace kelo::ruv;
using kelo::ruv::test::allFinite;
using kelo::ruv::test::expectMatNear;
using kelo::ruv::test::expectRowNear;
using kelo::ruv::test::expectVecNear;

static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Vec4) == 16);
static_assert(sizeof(Mat3) == 36 && sizeof(Mat4) == 64 && sizeof(Ray3) == 24);
static_assert(std::is_trivially_copyable_v<Vec3> && std::is_trivially_copyable_v<Mat4>);

TEST(Vec3, UnitVectorRule) {
    struct Case {
        Vec3 in;
        Vec3 out;
        bool ok;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, true},
        {{0, 0, -2}, {0, 0, -1}, true},
        {{0, 0, 0}, {0, 0, 0}, false},
        {{1e-4f, 0, 0}, {0, 0, 0}, false},           // squared length below epsilon
        {{1.0f, 0, 2e-4f}, {1.0f, 0, 2e-4f}, true},  // squared length within epsilon of 1: unchanged
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        EXPECT_EQ(v.normalize(), c.ok);
        expectVecNear(v, c.out, 1e-7f);
    }
    Vec3 nan(NAN, 0, 0);
    nan.normalize(); // no crash; the formula's value
    EXPECT_TRUE(std::isnan(nan.x));
}

TEST(Vec3, SharedConstantsAndBasics) {
    EXPECT_EQ(Vec3::getZero(), Vec3(0, 0, 0));
    EXPECT_EQ(Vec3::getIdentity(), Vec3(1, 1, 1));
    EXPECT_EQ(&Vec3::getZero(), &Vec3::getZero());
    EXPECT_EQ(cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
    EXPECT_EQ(dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
    EXPECT_EQ(Vec3(3, 4, 12).length(), 13.0f);
    Vec3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0f);
    Vec2 p(1e-6f, 0);
    EXPECT_TRUE(p.normalize()); // above the Vec2 zero threshold (epsilon squared)
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    Vec2 z(1e-7f * 1e-1f, 0); // squared length 1e-16
    EXPECT_FALSE(z.normalize());
    EXPECT_EQ(z, Vec2(0, 0));
}

TEST(Vec3, MakeOrthonormalBasis) {
    Vec3 a(1, 0, 0), b(2, 0, 0), w;
    EXPECT_EQ(w.makeOrthonormalBasis(a, b), -20003);
    EXPECT_EQ(w, Vec3(0, 0, 0));

    a = Vec3(0, 0, 2);
    b = Vec3(0, 1, 0);
    EXPECT_EQ(w.makeOrthonormalBasis(a, b), 0);
    EXPECT_EQ(a, Vec3(0, 0, 1));
    EXPECT_EQ(b, Vec3(0, 1, 0));
    EXPECT_EQ(w, Vec3(-1, 0, 0));

    // Zero a: a stays zero, b and w untouched.
    a = Vec3(0, 0, 0);
    b = Vec3(0, 5, 0);
    w = Vec3(7, 7, 7);
    EXPECT_EQ(w.makeOrthonormalBasis(a, b), MathErr_Degenerate);
    EXPECT_EQ(b, Vec3(0, 5, 0));
    EXPECT_EQ(w, Vec3(7, 7, 7));

    // General input: orthonormal, a keeps its direction, w = a x b.
    a = Vec3(1, 2, 3);
    b = Vec3(-2, 0.5f, 1);
    EXPECT_EQ(w.makeOrthonormalBasis(a, b), 0);
    const Vec3 dirA = Vec3(1, 2, 3) / Vec3(1, 2, 3).length();
    expectVecNear(a, dirA, 1e-6f);
    EXPECT_NEAR(a.dot(b), 0.0f, 1e-6f);
    EXPECT_NEAR(w.dot(a), 0.0f, 1e-6f);
    EXPECT_NEAR(b.length(), 1.0f, 1e-6f);
    expectVecNear(w, cross(a, b), 1e-6f);
}

TEST(Mat4, SharedConstants) {
    const Mat4& I = Mat4::getIdentity();
    EXPECT_EQ(&I, &Mat4::getIdentity());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(I.m[i][j], i == j ? 1.0f : 0.0f);
            EXPECT_EQ(Mat4::getZero().m[i][j], 0.0f);
        }
    const Mat4& T = Mat4::getTexScaleBias();
    // Projected (-1, 1) maps to texture (0, 0), (1, -1) to (1, 1).
    expectVecNear(transformPoint(Vec3(-1, 1, 0), T), Vec3(0, 0, 0), 0);
    expectVecNear(transformPoint(Vec3(1, -1, 0), T), Vec3(1, 1, 0), 0);
    Mat4 copy(T);
    EXPECT_EQ(copy.m[3][1], 0.5f);
}

TEST(Mat4, ElementaryRotations) {
    Mat4 M;
    setRotateZDeg(M, 90);
    expectVecNear(transformVector(Vec3(1, 0, 0), M), Vec3(0, -1, 0), 1e-7f);
    setRotateXDeg(M, 90);
    expectVecNear(transformVector(Vec3(0, 1, 0), M), Vec3(0, 0, 1), 1e-7f);
    setRotateYDeg(M, 90);
    expectVecNear(transformVector(Vec3(0, 0, 1), M), Vec3(1, 0, 0), 1e-7f);
    // The whole matrix is written: no translation survives.
    M.setTranslation(Vec3(5, 5, 5));
    setRotateYDeg(M, 30);
    EXPECT_EQ(M.getTranslation(), Vec3(0, 0, 0));
    EXPECT_EQ(M.m[3][3], 1.0f);
    EXPECT_EQ(M.m[0][0], std::cos(30 * 0.017453292f));
    EXPECT_EQ(M.m[2][0], std::sin(30 * 0.017453292f));
}

TEST(Mat4, RotationZXYRoundTrip) {
    Mat4 M;
    M.setTranslation(Vec3(4, 5, 6));
    M.m[0][3] = 2; // column 3 is not touched either
    setRotationZXY(M, 0, 0, 0);
    EXPECT_EQ(M.getRow(0), Vec3(1, 0, 0));
    EXPECT_EQ(M.getRow(1), Vec3(0, 1, 0));
    EXPECT_EQ(M.getRow(2), Vec3(0, 0, 1));
    EXPECT_EQ(M.getTranslation(), Vec3(4, 5, 6));
    EXPECT_EQ(M.m[0][3], 2.0f);

    struct Case {
        float z, x, y;  // set
        float ez, ex, ey; // got back
    };
    const Case cases[] = {
        {45, 90, 30, 75, 90, 0},        {45, -90, 30, 15, -90, 0},  {200, 10, -200, -160, 10, 160},
        {10, 20, 30, 10, 20, 30},       {-120, -45, 170, -120, -45, 170}, {0, 0, 0, 0, 0, 0},
        {0, 0, 90, 0, 0, 90},
    };
    for (const Case& c : cases) {
        Mat4 R;
        setRotationZXY(R, c.z, c.x, c.y);
        float z, x, y;
        getRotationZXY(R, z, x, y);
        EXPECT_NEAR(z, c.ez, 2e-4f) << c.z << " " << c.x << " " << c.y;
        EXPECT_NEAR(x, c.ex, 2e-4f) << c.z << " " << c.x << " " << c.y;
        EXPECT_NEAR(y, c.ey, 2e-4f) << c.z << " " << c.x << " " << c.y;
    }
    // The X and Y factors are the transposes of setRotateXDeg / setRotateYDeg, Z equals setRotateZDeg's.
    Mat4 A, B;
    setRotationZXY(A, 0, 25, 0);
    setRotateXDeg(B, -25);
    expectMatNear(A, B, 1e-7f);
    setRotationZXY(A, 25, 0, 0);
    setRotateZDeg(B, 25);
    expectMatNear(A, B, 0);
}

TEST(Mat4, RotationZXYDegenerateInput) {
    Mat4 M = Mat4::getZero();
    float z = 1, x = 1, y = 1;
    getRotationZXY(M, z, x, y); // all-zero: the tiny-operand atan2 gives 0
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    M.m[2][1] = NAN; // not a number takes the +90 branch
    getRotationZXY(M, z, x, y);
    EXPECT_EQ(x, 90.0f);
    EXPECT_EQ(y, 0.0f);
    M.m[2][1] = -2;
    getRotationZXY(M, z, x, y);
    EXPECT_EQ(x, -90.0f);
}

TEST(Mat4, RotateAboutLine) {
    Mat4 M;
    setRotateAboutLine(M, 30, Vec3(0, 0, 1));
    expectRowNear(M, 0, 0.8660254f, 0.5f, 0, 1e-6f);
    expectRowNear(M, 1, -0.5f, 0.8660254f, 0, 1e-6f);
    expectRowNear(M, 2, 0, 0, 1, 1e-6f);
    EXPECT_EQ(M.getTranslation(), Vec3(0, 0, 0));
    EXPECT_EQ(M.m[0][3], 0.0f);
    EXPECT_EQ(M.m[3][3], 1.0f);

    // General axis (not unit length) against the closed form.
    const Vec3 axis(1, 2, 3);
    const Vec3 n = axis / axis.length();
    const float r = 40 * 0.017453292f, c = std::cos(r), s = std::sin(r), C = 1 - c;
    setRotateAboutLine(M, 40, axis);
    expectRowNear(M, 0, c + n.x * n.x * C, n.x * n.y * C + n.z * s, n.x * n.z * C - n.y * s, 2e-6f);
    expectRowNear(M, 1, n.x * n.y * C - n.z * s, c + n.y * n.y * C, n.y * n.z * C + n.x * s, 2e-6f);
    expectRowNear(M, 2, n.x * n.z * C + n.y * s, n.y * n.z * C - n.x * s, c + n.z * n.z * C, 2e-6f);
    // The axis itself is fixed.
    expectVecNear(transformVector(n, M), n, 2e-6f);

    // A zero axis gives no rotation: all zero but m[1][1] = cos.
    setRotateAboutLine(M, 60, Vec3(0, 0, 0));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i != 1 || j != 1) {
                EXPECT_EQ(M.m[i][j], 0.0f) << i << "," << j;
            }
        }
    EXPECT_NEAR(M.m[1][1], 0.5f, 1e-6f);
}

// The rotation about a line is the composition B^T * Zr * B of the basis, the turn about z,
// the rigid inverse and the two products: the written-out form, and the in-place turn of a
// placement, must give those floats exactly (signs of zero included, so memcmp), for unit
// and other axes, axes near z (the other helper vector), a zero axis, tiny and large angles.
TEST(Mat4, RotateAboutLineIsTheBasisCompositionBitForBit) {
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (int i = 0; i < 4000; ++i) {
        Vec3 axis(next(), next(), next());
        if (i % 4 == 1) axis = Vec3(next() * 0.09f, next() * 0.09f, next()); // near z: helper (0, 1, 0)
        if (i % 4 == 2) axis.normalize();
        if (i == 3) axis = Vec3(0, 0, 0);
        if (i == 7) axis = Vec3(0, -0.0f, 1);
        const float angle = i % 3 == 0 ? next() * 1e-3f : next() * 720.0f;

        Vec3 a = axis;
        Vec3 h(0.0f, 0.0f, 1.0f);
        if (std::fabs(axis.x) < 0.1f && std::fabs(axis.y) < 0.1f) h = Vec3(0.0f, 1.0f, 0.0f);
        Vec3 w;
        w.makeOrthonormalBasis(a, h);
        Mat4 B;
        B.setRow(0, w);
        B.setRow(1, h);
        B.setRow(2, a);
        Mat4 Zr, Bt, T, expected;
        setRotateZDeg(Zr, angle);
        Bt.setInverse(B);
        T.rotMult(Bt, Zr);
        expected.mult(T, B);

        Mat4 M(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); // everything is written
        setRotateAboutLine(M, angle, axis);
        ASSERT_EQ(std::memcmp(&M, &expected, sizeof M), 0) << "case " << i;

        // Turning a placement in place is its rotMult with that rotation; row 3 and column 3 stay.
        Mat4 placed(next(), next(), next(), 0.5f, next(), next(), next(), 0.25f, next(), next(), next(), 2, 7, 8, 9, 1);
        Mat4 turned;
        turned = placed;
        turned.rotMult(placed, expected);
        turnAboutLine(placed, angle, axis);
        ASSERT_EQ(std::memcmp(&placed, &turned, sizeof placed), 0) << "turn, case " << i;
    }
}

TEST(Mat4, LookAt) {
    Mat4 M;
    M.setTranslation(Vec3(9, 9, 9));
    calcLookAtMatrix(M, Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 1, 0));
    expectMatNear(M, Mat4::getIdentity(), 0);

    calcLookAtMatrix(M, Vec3(1, 2, 3), Vec3(1, 7, 3), Vec3(0, 1, 0)); // straight above
    EXPECT_EQ(M.getRow(0), Vec3(1, 0, 0));
    EXPECT_EQ(M.getRow(1), Vec3(0, 1, 0));
    EXPECT_EQ(M.getRow(2), Vec3(0, 1, 0));
    EXPECT_EQ(M.getTranslation(), Vec3(0, 0, 0));

    calcLookAtMatrix(M, Vec3(1, 2, 3), Vec3(1, 2, 10), Vec3(0, 1, 0)); // x right, y up, z forward
    expectRowNear(M, 0, 1, 0, 0, 0);
    expectRowNear(M, 1, 0, 1, 0, 0);
    expectRowNear(M, 2, 0, 0, 1, 0);
    EXPECT_EQ(M.getTranslation(), Vec3(1, 2, 3));

    calcLookAtMatrix(M, Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 1, 0)); // looking along +x
    expectRowNear(M, 0, 0, 0, -1, 1e-7f);
    expectRowNear(M, 1, 0, 1, 0, 1e-7f);
    expectRowNear(M, 2, 1, 0, 0, 1e-7f);
}

TEST(Mat4, Products) {
    // Fourth columns that are not (0, 0, 0, 1): mult ignores them, fullMult uses them.
    Mat4 a(1, 2, 3, 0.5f, 4, 5, 6, 0.25f, 7, 8, 9, 2, 10, 11, 12, 3);
    Mat4 b(2, 0, 1, 1, 0, 3, 0, 2, 1, 1, 1, 3, 5, 6, 7, 4);
    Mat4 m, f;
    m.mult(a, b);
    f.fullMult(a, b);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][0], 1 * 2 + 2 * 0 + 3 * 1.0f);
    EXPECT_EQ(m.m[3][0], 10 * 2 + 11 * 0 + 12 * 1 + 5.0f); // a's translation through b3 plus b's
    EXPECT_EQ(f.m[0][0], 1 * 2 + 2 * 0 + 3 * 1 + 0.5f * 5);
    EXPECT_EQ(f.m[0][3], 1 * 1 + 2 * 2 + 3 * 3 + 0.5f * 4);
    EXPECT_NE(m.m[0][0], f.m[0][0]);
    Mat4 byValue = a * b;
    expectMatNear(byValue, f, 0);

    // rotMult writes the upper 3x3 only.
    Mat4 r = Mat4::getZero();
    r.m[3][0] = 42;
    r.rotMult(a, b);
    EXPECT_EQ(r.m[0][0], m.m[0][0]);
    EXPECT_EQ(r.m[2][2], m.m[2][2]);
    EXPECT_EQ(r.m[3][0], 42.0f);
    EXPECT_EQ(r.m[0][3], 0.0f);
    EXPECT_EQ(r.m[3][3], 0.0f);

    // A destination that is also an operand still gets the product.
    Mat4 alias = a;
    alias.fullMult(alias, b);
    expectMatNear(alias, f, 0);
    alias = a;
    alias.mult(alias, b);
    expectMatNear(alias, m, 0);

    Mat4 t;
    t.setTranspose(a);
    EXPECT_EQ(t.m[0][3], 10.0f);
    EXPECT_EQ(t.m[3][0], 0.5f);

    Mat4 s = a;
    s.scale(Vec3(2, 3, 4));
    EXPECT_EQ(s.m[3][0], 20.0f);
    EXPECT_EQ(s.m[3][2], 48.0f);
    EXPECT_EQ(s.m[3][3], 3.0f);
    s = a;
    s.rotScale(Vec3(2, 3, 4));
    EXPECT_EQ(s.m[2][1], 24.0f);
    EXPECT_EQ(s.m[3][0], 10.0f);
}

TEST(Mat4, RigidInverse) {
    Mat4 M;
    setRotationZXY(M, 30, -20, 75);
    M.setTranslation(Vec3(10, -4, 2.5f));
    Mat4 inv, prod;
    inv.setInverse(M);
    prod.mult(M, inv);
    expectMatNear(prod, Mat4::getIdentity(), 2e-6f);
    EXPECT_EQ(inv.m[0][1], M.m[1][0]);
    EXPECT_EQ(inv.m[3][3], 1.0f);
    EXPECT_EQ(inv.m[2][3], 0.0f);
    expectVecNear(transformPoint(transformPoint(Vec3(1, 2, 3), M), inv), Vec3(1, 2, 3), 2e-6f);
}

TEST(Mat4, FullInvert) {
    Mat4 A(2, 0.5f, 0, 0.1f, -1, 3, 0.25f, 0, 0.5f, 0, 4, -0.2f, 7, -3, 1, 1);
    Mat4 inv;
    fullInvert(A, inv);
    Mat4 prod;
    prod.fullMult(A, inv);
    expectMatNear(prod, Mat4::getIdentity(), 2e-6f);
    // dst may be src, with the same result.
    Mat4 self = A;
    fullInvert(self, self);
    expectMatNear(self, inv, 0);
    // Two proportional rows: non-finite elements, no crash.
    Mat4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 2, 5, 1, 1, 1);
    Mat4 bad;
    fullInvert(singular, bad);
    EXPECT_FALSE(allFinite(bad));
}

TEST(Mat4, Projection) {
    Mat4 M = Mat4::getZero();
    EXPECT_EQ(calcProjectionMatrix(M, 1.0f, 1.0f, 5.0f, 5.0f), -20000);
    expectMatNear(M, Mat4::getZero(), 0);
    EXPECT_EQ(calcProjectionMatrix(M, 1.5707964f, 2.0f, 1.0f, 11.0f), 0);
    EXPECT_NEAR(M.m[0][0], 2.0f, 1e-6f);
    EXPECT_NEAR(M.m[1][1], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(M.m[2][2], 1.1f);
    EXPECT_EQ(M.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(M.m[3][2], -1.1f);
    EXPECT_EQ(M.m[3][3], 0.0f);

    Mat4 V;
    calcRotationMatrixFromAllVectors(V, Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(1, 2, 3));
    expectVecNear(transformPoint(Vec3(1, 2, 3), V), Vec3(0, 0, 0), 0);
    expectVecNear(transformPoint(Vec3(2, 2, 3), V), Vec3(1, 0, 0), 0);
}

TEST(Mat3, TwoDimensionalAffine) {
    // Rotation by 90 degrees plus translation (3, 4).
    Mat3 a(0, 1, 7, -1, 0, 7, 3, 4, 7);
    Mat3 inv;
    inv.m[2][2] = 9;
    inv.setInverse(a);
    EXPECT_EQ(inv.m[0][1], -1.0f);
    EXPECT_EQ(inv.m[2][2], 9.0f); // not written
    EXPECT_EQ(inv.m[0][2], 0.0f);
    Mat3 prod;
    prod.mult(a, inv);
    EXPECT_EQ(prod.m[0][0], 1.0f);
    EXPECT_EQ(prod.m[0][1], 0.0f);
    EXPECT_EQ(prod.m[2][0], 0.0f);
    EXPECT_EQ(prod.m[2][1], 0.0f);
    EXPECT_EQ(prod.m[2][2], 1.0f);
    Mat3 full = a * inv;
    Mat3 f2;
    f2.fullMult(a, inv);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(full.m[i][j], f2.m[i][j]);
    Mat3 r(5, 5, 5, 5, 5, 5, 5, 5, 5);
    r.rotMult(a, inv);
    EXPECT_EQ(r.m[0][0], 1.0f);
    EXPECT_EQ(r.m[2][0], 5.0f);
}
