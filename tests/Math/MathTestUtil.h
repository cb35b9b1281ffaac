#pragma once
// Comparison helpers of the math tests.
#include <gtest/gtest.h>

#include <cmath>

#include "Math/Matrix.h"
#include "Math/Quat.h"

namespace kelo::ruv::test {

inline void expectVecNear(const Vec3& v, const Vec3& e, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, e.x, tol) << "x";
    EXPECT_NEAR(v.y, e.y, tol) << "y";
    EXPECT_NEAR(v.z, e.z, tol) << "z";
}

inline void expectRowNear(const Mat4& m, int row, float a, float b, float c, float tol = 1e-5f) {
    EXPECT_NEAR(m.m[row][0], a, tol) << "row " << row;
    EXPECT_NEAR(m.m[row][1], b, tol) << "row " << row;
    EXPECT_NEAR(m.m[row][2], c, tol) << "row " << row;
}

inline void expectMatNear(const Mat4& a, const Mat4& b, float tol = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "element " << i << "," << j;
}

inline bool allFinite(const Mat4& a) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(a.m[i][j])) return false;
    return true;
}

} // namespace kelo::ruv::test
