// Double-precision reference math for the float helpers' tests: the same conventions (row-major,
// column vectors, right-handed rotations, Hamilton products), computed independently of the code
// under test so that a sign or order slip shows up as a mismatch.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/foundation/math_types.h"

namespace varo::test {

struct D33 {
    double m[3][3] = {};
};

inline D33 DIdentity() {
    D33 r;
    for (int i = 0; i < 3; ++i) r.m[i][i] = 1.0;
    return r;
}

inline D33 DMul(const D33& a, const D33& b) {
    D33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

inline D33 DRotX(double a) {
    D33 r = DIdentity();
    r.m[1][1] = std::cos(a);
    r.m[1][2] = -std::sin(a);
    r.m[2][1] = std::sin(a);
    r.m[2][2] = std::cos(a);
    return r;
}

inline D33 DRotY(double a) {
    D33 r = DIdentity();
    r.m[0][0] = std::cos(a);
    r.m[0][2] = std::sin(a);
    r.m[2][0] = -std::sin(a);
    r.m[2][2] = std::cos(a);
    return r;
}

inline D33 DRotZ(double a) {
    D33 r = DIdentity();
    r.m[0][0] = std::cos(a);
    r.m[0][1] = -std::sin(a);
    r.m[1][0] = std::sin(a);
    r.m[1][1] = std::cos(a);
    return r;
}

// Rotation matrix of the unit quaternion (x, y, z, w) from the rotation of v by q·v·conj(q).
inline D33 DQuatMatrix(double x, double y, double z, double w) {
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    x /= n, y /= n, z /= n, w /= n;
    D33 r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

inline D33 DLinear(const TMatrix34& m) {
    D33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

inline ::testing::AssertionResult Near33(const TMatrix34& got, const D33& want, double tol) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!(std::fabs(got.m[i][j] - want.m[i][j]) <= tol)) {
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << "): " << got.m[i][j] << " vs " << want.m[i][j];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near33(const TMatrix34& got, const TMatrix34& want, double tol) {
    return Near33(got, DLinear(want), tol);
}

// A matrix with every element drawn from [-2, 2], translation included.
inline TMatrix34 RandomMatrix34(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    TMatrix34 m;
    for (auto& row : m.m)
        for (float& e : row) e = d(rng);
    return m;
}

inline TVector4 RandomUnitQuat(std::mt19937& rng) {
    std::normal_distribution<double> d(0.0, 1.0);
    double q[4];
    double n = 0;
    for (double& c : q) {
        c = d(rng);
        n += c * c;
    }
    n = std::sqrt(n);
    return TVector4(float(q[0] / n), float(q[1] / n), float(q[2] / n), float(q[3] / n));
}

}  // namespace varo::test
