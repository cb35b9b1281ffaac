#pragma once
// 3x3 and 4x4 float matrices, row-major, acting on row vectors from the right:
// p' = p * M, that is p'j = sum_i pi * m[i][j] + m[3][j] for points. Rows 0, 1 and 2 of a
// Mat4 hold the images of the x, y and z axes with 0 in the fourth column; row 3 holds the
// translation (tx, ty, tz, 1). A product A * B applies A first, then B.
//
// Destination rule: the product and inverse members write into this object. When this is
// also one of the operands the operand is copied first, so the result is always the
// mathematical one.
#include "Math/Vector.h"

namespace kelo::ruv {

struct Mat3 {
    float m[3][3];

    // The identity.
    constexpr Mat3() : m{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}} {}
    constexpr Mat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                   float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

    // The full 3x3 product this * b.
    Mat3 operator*(const Mat3& b) const;

    // 2D-affine family: the 2x2 linear part in rows 0 and 1, the translation in row 2
    // (tx, ty, 1) and (0, 0, 1) as third column.
    void mult(const Mat3& a, const Mat3& b);     // 2x2 product, translation a.t * b2 + b.t, column 2 = (0, 0, 1)
    void fullMult(const Mat3& a, const Mat3& b); // full 3x3 product
    void rotMult(const Mat3& a, const Mat3& b);  // 2x2 product only
    void setInverse(const Mat3& src);            // rigid 2D inverse; m[2][2] is not written
};

struct Mat4 {
    float m[4][4];

    // The identity.
    constexpr Mat4()
        : m{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}} {}
    constexpr Mat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                   float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

    // First three elements of row i (an axis for i = 0..2, the translation for i = 3).
    Vec3 getRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void setRow(int i, const Vec3& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }
    Vec3 getTranslation() const { return getRow(3); }
    void setTranslation(const Vec3& t) { setRow(3, t); }

    void setTranspose(const Mat4& src);
    // Inverse of a rigid transform: transposed 3x3, translation -(t . row j) and fourth
    // column (0, 0, 0, 1). Exact only for an orthonormal 3x3; see fullInvert otherwise.
    void setInverse(const Mat4& src);
    void fullMult(const Mat4& a, const Mat4& b); // full 4x4 product a * b
    // Affine product: both operands taken with fourth column (0, 0, 0, 1); writes all of this.
    void mult(const Mat4& a, const Mat4& b);
    void rotMult(const Mat4& a, const Mat4& b);  // upper 3x3 only; nothing else is written
    void scale(const Vec3& v);                   // this = this * diag(v.x, v.y, v.z, 1)
    void rotScale(const Vec3& v);                // as scale, rows 0 to 2 only

    Mat4 operator*(const Mat4& b) const;         // full product by value

    static const Mat4& getIdentity();
    static const Mat4& getZero();
    static const Mat4& getTexScaleBias(); // maps projected x, y in [-1, 1] to [0, 1], v flipped
};

// p * M for a point (upper 3x3 and translation) and for a direction (upper 3x3 only).
inline Vec3 transformPoint(const Vec3& p, const Mat4& M) {
    return {p.x * M.m[0][0] + p.y * M.m[1][0] + p.z * M.m[2][0] + M.m[3][0],
            p.x * M.m[0][1] + p.y * M.m[1][1] + p.z * M.m[2][1] + M.m[3][1],
            p.x * M.m[0][2] + p.y * M.m[1][2] + p.z * M.m[2][2] + M.m[3][2]};
}
inline Vec3 transformVector(const Vec3& v, const Mat4& M) {
    return {v.x * M.m[0][0] + v.y * M.m[1][0] + v.z * M.m[2][0],
            v.x * M.m[0][1] + v.y * M.m[1][1] + v.z * M.m[2][1],
            v.x * M.m[0][2] + v.y * M.m[1][2] + v.z * M.m[2][2]};
}

// dst = general inverse of the full 4x4 src (adjugate over determinant); dst may be src.
// A singular src gives non-finite elements; there is no determinant test.
void fullInvert(const Mat4& src, Mat4& dst);

// Elementary rotations in degrees; the whole matrix is written. With row vectors X and Y
// turn counter-clockwise (right-hand rule) for positive angles, Z clockwise.
Mat4& setRotateXDeg(Mat4& M, float angle);
Mat4& setRotateYDeg(Mat4& M, float angle);
Mat4& setRotateZDeg(Mat4& M, float angle);

// Upper 3x3 of M = Z * X * Y from three angles in degrees (a zero angle contributes
// nothing); column 3 and row 3 are not touched.
Mat4& setRotationZXY(Mat4& M, float z, float x, float y);
// The three angles (degrees) of M's upper 3x3, the inverse of setRotationZXY.
void getRotationZXY(const Mat4& M, float& z, float& x, float& y);

// M = rotation by the angle (degrees) about the axis direction through the origin,
// counter-clockwise seen from the tip of the axis. A zero axis gives no rotation.
Mat4& setRotateAboutLine(Mat4& M, float angle, const Vec3& axis);
// M's upper 3x3 becomes itself times that rotation (setRotateAboutLine, then rotMult with M
// first), the same floats; row 3 and column 3 are not touched.
void turnAboutLine(Mat4& M, float angle, const Vec3& axis);

// M = placement (object to world) of an object at eye facing target.
void calcLookAtMatrix(Mat4& M, const Vec3& eye, const Vec3& target, const Vec3& up);
// Perspective projection, fov in radians: 0, or MathErr_InvalidProjection (M untouched)
// when far - near < epsilon.
int calcProjectionMatrix(Mat4& M, float fov, float aspect, float nearDist, float farDist);
// View matrix of the frame whose axes are c, b, a (columns 0, 1, 2), placed at position.
void calcRotationMatrixFromAllVectors(Mat4& M, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& position);

} // namespace kelo::ruv
