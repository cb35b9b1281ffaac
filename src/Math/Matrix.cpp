#include "Math/Matrix.h"

#include <cmath>

namespace kelo::ruv {

namespace {

constinit const Mat4 s_identity{};
constinit const Mat4 s_zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
constinit const Mat4 s_texScaleBias{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f,
                                    0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f};

// atan2 that gives 0 when both operands are below the tolerance in magnitude.
float atan2Safe(float p, float q) {
    if (std::fabs(p) < MathEpsilon && std::fabs(q) < MathEpsilon) return 0.0f;
    return std::atan2(p, q);
}

} // namespace

// ---- Mat3 -----------------------------------------------------------------------------

Mat3 Mat3::operator*(const Mat3& b) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    return r;
}

void Mat3::mult(const Mat3& a, const Mat3& b) {
    if (this == &a || this == &b) {
        const Mat3 ca = a, cb = b;
        mult(ca, cb);
        return;
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
    for (int j = 0; j < 2; ++j) m[2][j] = a.m[2][0] * b.m[0][j] + a.m[2][1] * b.m[1][j] + b.m[2][j];
    m[0][2] = 0.0f;
    m[1][2] = 0.0f;
    m[2][2] = 1.0f;
}

void Mat3::fullMult(const Mat3& a, const Mat3& b) { *this = a * b; }

void Mat3::rotMult(const Mat3& a, const Mat3& b) {
    if (this == &a || this == &b) {
        const Mat3 ca = a, cb = b;
        rotMult(ca, cb);
        return;
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
}

void Mat3::setInverse(const Mat3& src) {
    if (this == &src) {
        const Mat3 c = src;
        setInverse(c);
        return;
    }
    m[0][0] = src.m[0][0];
    m[0][1] = src.m[1][0];
    m[1][0] = src.m[0][1];
    m[1][1] = src.m[1][1];
    const float tx = src.m[2][0], ty = src.m[2][1];
    m[2][0] = -(tx * src.m[0][0] + ty * src.m[0][1]);
    m[2][1] = -(tx * src.m[1][0] + ty * src.m[1][1]);
    m[0][2] = 0.0f;
    m[1][2] = 0.0f;
}

// ---- Mat4 -----------------------------------------------------------------------------

const Mat4& Mat4::getIdentity() { return s_identity; }
const Mat4& Mat4::getZero() { return s_zero; }
const Mat4& Mat4::getTexScaleBias() { return s_texScaleBias; }

void Mat4::setTranspose(const Mat4& src) {
    if (this == &src) {
        const Mat4 c = src;
        setTranspose(c);
        return;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = src.m[j][i];
}

void Mat4::setInverse(const Mat4& src) {
    if (this == &src) {
        const Mat4 c = src;
        setInverse(c);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = src.m[j][i];
        m[i][3] = 0.0f;
    }
    const float tx = src.m[3][0], ty = src.m[3][1], tz = src.m[3][2];
    for (int j = 0; j < 3; ++j) m[3][j] = -(tx * src.m[j][0] + ty * src.m[j][1] + tz * src.m[j][2]);
    m[3][3] = 1.0f;
}

void Mat4::fullMult(const Mat4& a, const Mat4& b) {
    if (this == &a || this == &b) {
        const Mat4 ca = a, cb = b;
        fullMult(ca, cb);
        return;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
}

void Mat4::mult(const Mat4& a, const Mat4& b) {
    if (this == &a || this == &b) {
        const Mat4 ca = a, cb = b;
        mult(ca, cb);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        m[i][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j)
        m[3][j] = a.m[3][0] * b.m[0][j] + a.m[3][1] * b.m[1][j] + a.m[3][2] * b.m[2][j] + b.m[3][j];
    m[3][3] = 1.0f;
}

void Mat4::rotMult(const Mat4& a, const Mat4& b) {
    if (this == &a || this == &b) {
        const Mat4 ca = a, cb = b;
        rotMult(ca, cb);
        return;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
}

void Mat4::scale(const Vec3& v) {
    for (int i = 0; i < 4; ++i) {
        m[i][0] *= v.x;
        m[i][1] *= v.y;
        m[i][2] *= v.z;
    }
}

void Mat4::rotScale(const Vec3& v) {
    for (int i = 0; i < 3; ++i) {
        m[i][0] *= v.x;
        m[i][1] *= v.y;
        m[i][2] *= v.z;
    }
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    r.fullMult(*this, b);
    return r;
}

// ---- Free functions -----------------------------------------------------------------

void fullInvert(const Mat4& in, Mat4& dst) {
    // Cramer's rule on the transposed copy, so dst may be in.
    float src[16];
    for (int i = 0; i < 4; ++i) {
        src[i] = in.m[i][0];
        src[i + 4] = in.m[i][1];
        src[i + 8] = in.m[i][2];
        src[i + 12] = in.m[i][3];
    }
    float tmp[12];
    float d[16];
    // Pairs for the first eight cofactors.
    tmp[0] = src[10] * src[15];
    tmp[1] = src[11] * src[14];
    tmp[2] = src[9] * src[15];
    tmp[3] = src[11] * src[13];
    tmp[4] = src[9] * src[14];
    tmp[5] = src[10] * src[13];
    tmp[6] = src[8] * src[15];
    tmp[7] = src[11] * src[12];
    tmp[8] = src[8] * src[14];
    tmp[9] = src[10] * src[12];
    tmp[10] = src[8] * src[13];
    tmp[11] = src[9] * src[12];
    d[0] = tmp[0] * src[5] + tmp[3] * src[6] + tmp[4] * src[7];
    d[0] -= tmp[1] * src[5] + tmp[2] * src[6] + tmp[5] * src[7];
    d[1] = tmp[1] * src[4] + tmp[6] * src[6] + tmp[9] * src[7];
    d[1] -= tmp[0] * src[4] + tmp[7] * src[6] + tmp[8] * src[7];
    d[2] = tmp[2] * src[4] + tmp[7] * src[5] + tmp[10] * src[7];
    d[2] -= tmp[3] * src[4] + tmp[6] * src[5] + tmp[11] * src[7];
    d[3] = tmp[5] * src[4] + tmp[8] * src[5] + tmp[11] * src[6];
    d[3] -= tmp[4] * src[4] + tmp[9] * src[5] + tmp[10] * src[6];
    d[4] = tmp[1] * src[1] + tmp[2] * src[2] + tmp[5] * src[3];
    d[4] -= tmp[0] * src[1] + tmp[3] * src[2] + tmp[4] * src[3];
    d[5] = tmp[0] * src[0] + tmp[7] * src[2] + tmp[8] * src[3];
    d[5] -= tmp[1] * src[0] + tmp[6] * src[2] + tmp[9] * src[3];
    d[6] = tmp[3] * src[0] + tmp[6] * src[1] + tmp[11] * src[3];
    d[6] -= tmp[2] * src[0] + tmp[7] * src[1] + tmp[10] * src[3];
    d[7] = tmp[4] * src[0] + tmp[9] * src[1] + tmp[10] * src[2];
    d[7] -= tmp[5] * src[0] + tmp[8] * src[1] + tmp[11] * src[2];
    // Pairs for the second eight cofactors.
    tmp[0] = src[2] * src[7];
    tmp[1] = src[3] * src[6];
    tmp[2] = src[1] * src[7];
    tmp[3] = src[3] * src[5];
    tmp[4] = src[1] * src[6];
    tmp[5] = src[2] * src[5];
    tmp[6] = src[0] * src[7];
    tmp[7] = src[3] * src[4];
    tmp[8] = src[0] * src[6];
    tmp[9] = src[2] * src[4];
    tmp[10] = src[0] * src[5];
    tmp[11] = src[1] * src[4];
    d[8] = tmp[0] * src[13] + tmp[3] * src[14] + tmp[4] * src[15];
    d[8] -= tmp[1] * src[13] + tmp[2] * src[14] + tmp[5] * src[15];
    d[9] = tmp[1] * src[12] + tmp[6] * src[14] + tmp[9] * src[15];
    d[9] -= tmp[0] * src[12] + tmp[7] * src[14] + tmp[8] * src[15];
    d[10] = tmp[2] * src[12] + tmp[7] * src[13] + tmp[10] * src[15];
    d[10] -= tmp[3] * src[12] + tmp[6] * src[13] + tmp[11] * src[15];
    d[11] = tmp[5] * src[12] + tmp[8] * src[13] + tmp[11] * src[14];
    d[11] -= tmp[4] * src[12] + tmp[9] * src[13] + tmp[10] * src[14];
    d[12] = tmp[2] * src[10] + tmp[5] * src[11] + tmp[1] * src[9];
    d[12] -= tmp[4] * src[11] + tmp[0] * src[9] + tmp[3] * src[10];
    d[13] = tmp[8] * src[11] + tmp[0] * src[8] + tmp[7] * src[10];
    d[13] -= tmp[6] * src[10] + tmp[9] * src[11] + tmp[1] * src[8];
    d[14] = tmp[6] * src[9] + tmp[11] * src[11] + tmp[3] * src[8];
    d[14] -= tmp[10] * src[11] + tmp[2] * src[8] + tmp[7] * src[9];
    d[15] = tmp[10] * src[10] + tmp[4] * src[8] + tmp[9] * src[9];
    d[15] -= tmp[8] * src[9] + tmp[11] * src[10] + tmp[5] * src[8];
    const float det = src[0] * d[0] + src[1] * d[1] + src[2] * d[2] + src[3] * d[3];
    const float invDet = 1.0f / det;
    for (int k = 0; k < 16; ++k) dst.m[k / 4][k % 4] = d[k] * invDet;
}

Mat4& setRotateXDeg(Mat4& M, float angle) {
    const float r = angle * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    M = Mat4::getIdentity();
    M.m[1][1] = c;
    M.m[1][2] = s;
    M.m[2][1] = -s;
    M.m[2][2] = c;
    return M;
}

Mat4& setRotateYDeg(Mat4& M, float angle) {
    const float r = angle * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    M = Mat4::getIdentity();
    M.m[0][0] = c;
    M.m[0][2] = -s;
    M.m[2][0] = s;
    M.m[2][2] = c;
    return M;
}

Mat4& setRotateZDeg(Mat4& M, float angle) {
    const float r = angle * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    M = Mat4::getIdentity();
    M.m[0][0] = c;
    M.m[0][1] = -s;
    M.m[1][0] = s;
    M.m[1][1] = c;
    return M;
}

Mat4& setRotationZXY(Mat4& M, float z, float x, float y) {
    Mat3 R;
    bool any = false;
    if (z != 0.0f) {
        const float r = z * DegToRad;
        const float c = std::cos(r), s = std::sin(r);
        R = Mat3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
        any = true;
    }
    if (x != 0.0f) {
        const float r = x * DegToRad;
        const float c = std::cos(r), s = std::sin(r);
        const Mat3 X(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
        R = any ? R * X : X;
        any = true;
    }
    if (y != 0.0f) {
        const float r = y * DegToRad;
        const float c = std::cos(r), s = std::sin(r);
        const Mat3 Y(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
        R = any ? R * Y : Y;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M.m[i][j] = R.m[i][j];
    return M;
}

void getRotationZXY(const Mat4& M, float& z, float& x, float& y) {
    const float s = M.m[2][1];
    if (s < 1.0f && s > -1.0f) {
        z = atan2Safe(-M.m[0][1], M.m[1][1]) * RadToDeg;
        x = std::asin(s) * RadToDeg;
        y = atan2Safe(-M.m[2][0], M.m[2][2]) * RadToDeg;
    } else if (s <= -1.0f) {
        z = -atan2Safe(M.m[0][2], M.m[0][0]) * RadToDeg;
        x = -90.0f;
        y = 0.0f;
    } else { // >= 1 or not a number
        z = atan2Safe(M.m[0][2], M.m[0][0]) * RadToDeg;
        x = 90.0f;
        y = 0.0f;
    }
}

namespace {

// Four float lanes; each lane is computed as its own scalar expression would be (IEEE
// per lane, no contraction), so a row of products and sums gives the scalar floats.
typedef float Lanes __attribute__((vector_size(16)));

Lanes lanesOf(const Vec3& v) { return Lanes{v.x, v.y, v.z, 0.0f}; }

// Rows 0 to 2 of the rotation about the line: B has the rows (third axis w, re-orthogonalised
// helper h, unit axis a), the rotation is B^T * Zr * B with Zr the turn about z. Written out
// term by term in the order of the general routines (transpose as rigid inverse, rotMult,
// mult), zero and unit entries of Zr included, so the floats (signs of zero too) are theirs.
void rotationAboutLineRows(float angle, const Vec3& axis, Lanes rows[3]) {
    Vec3 a = axis;
    Vec3 h(0.0f, 0.0f, 1.0f);
    if (std::fabs(axis.x) < 0.1f && std::fabs(axis.y) < 0.1f) h = Vec3(0.0f, 1.0f, 0.0f);
    Vec3 w;
    w.makeOrthonormalBasis(a, h); // a zero axis leaves a zero basis row: no rotation
    const float r = angle * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    const float ns = -s;
    const Lanes W = lanesOf(w), H = lanesOf(h), A = lanesOf(a);
    // Columns of B^T * Zr: lane i is row i, (w_i, h_i, a_i) times the columns of
    // Zr = rows (c, -s, 0), (s, c, 0), (0, 0, 1).
    const Lanes t0 = W * c + H * s + A * 0.0f;
    const Lanes t1 = W * ns + H * c + A * 0.0f;
    const Lanes t2 = W * 0.0f + H * 0.0f + A;
    for (int i = 0; i < 3; ++i) rows[i] = t0[i] * W + t1[i] * H + t2[i] * A;
}

} // namespace

Mat4& setRotateAboutLine(Mat4& M, float angle, const Vec3& axis) {
    Lanes rows[3];
    rotationAboutLineRows(angle, axis, rows);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) M.m[i][j] = rows[i][j];
        M.m[i][3] = 0.0f;
    }
    M.m[3][0] = 0.0f;
    M.m[3][1] = 0.0f;
    M.m[3][2] = 0.0f;
    M.m[3][3] = 1.0f;
    return M;
}

void turnAboutLine(Mat4& M, float angle, const Vec3& axis) {
    Lanes R[3];
    rotationAboutLineRows(angle, axis, R);
    // rotMult(M, R): row i of the product is the sum over k of M[i][k] times row k of R.
    for (int i = 0; i < 3; ++i) {
        const Lanes row = M.m[i][0] * R[0] + M.m[i][1] * R[1] + M.m[i][2] * R[2];
        for (int j = 0; j < 3; ++j) M.m[i][j] = row[j];
    }
}

void calcLookAtMatrix(Mat4& M, const Vec3& eye, const Vec3& target, const Vec3& up) {
    M = Mat4::getIdentity();
    Vec3 f = target - eye;
    const float len = f.length();
    if (len < MathEpsilon) return;
    f = Vec3(f.x / len, f.y / len, f.z / len);
    M.setRow(2, f);
    const float fu = f.dot(up);
    if (std::fabs(fu - 1.0f) < MathEpsilon || std::fabs(fu + 1.0f) < MathEpsilon) return;
    Vec3 right = cross(up, f);
    right.normalize();
    M.setRow(0, right);
    Vec3 up2 = cross(f, right);
    up2.normalize();
    M.setRow(1, up2);
    M.setRow(3, eye);
}

int calcProjectionMatrix(Mat4& M, float fov, float aspect, float nearDist, float farDist) {
    if (farDist - nearDist < MathEpsilon) return MathErr_InvalidProjection;
    const float h = std::cos(fov * 0.5f) / std::sin(fov * 0.5f);
    const float q = farDist / (farDist - nearDist);
    M = Mat4(h * aspect, 0.0f, 0.0f, 0.0f, 0.0f, h, 0.0f, 0.0f, 0.0f, 0.0f, q, 1.0f, 0.0f, 0.0f, -nearDist * q, 0.0f);
    return 0;
}

void calcRotationMatrixFromAllVectors(Mat4& M, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& position) {
    M = Mat4(c.x, b.x, a.x, 0.0f, c.y, b.y, a.y, 0.0f, c.z, b.z, a.z, 0.0f, -position.dot(c), -position.dot(b),
             -position.dot(a), 1.0f);
}

} // namespace kelo::ruv
