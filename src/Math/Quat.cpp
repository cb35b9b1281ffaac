#include "Math/Quat.h"

#include <cmath>

namespace kelo::ruv {

void Quat::fromMat(const Mat4& M) {
    const auto& m = M.m;
    float q[4]; // x, y, z, w
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        q[3] = r * 0.5f;
        const float k = 0.5f / r;
        q[0] = k * (m[2][1] - m[1][2]);
        q[1] = k * (m[0][2] - m[2][0]);
        q[2] = k * (m[1][0] - m[0][1]);
    } else {
        int i = m[1][1] > m[0][0] ? 1 : 0;
        if (m[2][2] > m[i][i]) i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        float r = std::sqrt(m[i][i] - (m[k][k] + m[j][j]) + 1.0f);
        q[i] = r * 0.5f;
        if (std::fabs(r) > 2.3841858e-7f) r = 0.5f / r;
        q[3] = r * (m[k][j] - m[j][k]);
        q[j] = r * (m[i][j] + m[j][i]);
        q[k] = r * (m[i][k] + m[k][i]);
    }
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(n >= MathEpsilon)) { // below the tolerance, or not a number
        *this = Quat();
        return;
    }
    x = q[0] / n;
    y = q[1] / n;
    z = q[2] / n;
    w = q[3] / n;
}

void Quat::toMat(Mat4& M) const {
    const float s = 2.0f / (x * x + y * y + z * z + w * w);
    auto& m = M.m;
    m[0][0] = 1.0f - s * (y * y + z * z);
    m[0][1] = s * (x * y - w * z);
    m[0][2] = s * (x * z + w * y);
    m[0][3] = 0.0f;
    m[1][0] = s * (x * y + w * z);
    m[1][1] = 1.0f - s * (x * x + z * z);
    m[1][2] = s * (y * z - w * x);
    m[1][3] = 0.0f;
    m[2][0] = s * (x * z - w * y);
    m[2][1] = s * (y * z + w * x);
    m[2][2] = 1.0f - s * (x * x + y * y);
    m[2][3] = 0.0f;
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Quat::slerp(const Quat& a, const Quat& b, float t) {
    float cosom = a.dot(b);
    float sign = 1.0f;
    if (cosom < 0.0f) { // take the shorter arc
        cosom = -cosom;
        sign = -1.0f;
    }
    float s0, s1;
    if (1.0 - static_cast<double>(cosom) > 1e-6) {
        const float c = cosom > 1.0f ? 1.0f : (cosom < -1.0f ? -1.0f : cosom);
        const float omega = std::acos(c);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else { // nearly equal rotations
        s0 = 1.0f - t;
        s1 = t;
    }
    s1 *= sign;
    const Quat ca = a, cb = b; // this may be a or b
    x = s0 * ca.x + s1 * cb.x;
    y = s0 * ca.y + s1 * cb.y;
    z = s0 * ca.z + s1 * cb.z;
    w = s0 * ca.w + s1 * cb.w;
}

void Quat::lerp(const Quat& a, const Quat& b, float t) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z;
    const float s0 = 1.0f - t;
    const float s1 = d < 0.0f ? -t : t;
    const Quat ca = a, cb = b;
    x = s0 * ca.x + s1 * cb.x;
    y = s0 * ca.y + s1 * cb.y;
    z = s0 * ca.z + s1 * cb.z;
    w = s0 * ca.w + s1 * cb.w;
}

} // namespace kelo::ruv
