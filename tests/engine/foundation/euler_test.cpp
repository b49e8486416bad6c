#include "engine/foundation/euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/foundation/math.h"
#include "tests/engine/foundation/math_reference.h"

namespace varo {
namespace {

using test::DMul;
using test::DRotX;
using test::DRotY;
using test::DRotZ;
using test::Near33;

constexpr double kPiD = 3.14159265358979323846;

TMatrix34 QuatMatrix(const TVector4& q) {
    TMatrix34 m;
    return QuatToMatrix34(m, q);
}

// The four composers differ only in order; each is checked against its own reference product.
TEST(EulerComposers, EachHasItsOwnOrder) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        const float x = d(rng), y = d(rng), z = d(rng);
        const test::D33 zyx = DMul(DMul(DRotZ(z), DRotY(y)), DRotX(x));
        ASSERT_TRUE(Near33(EulerToMatrix34(TVector3(x, y, z)), zyx, 4e-6));
        ASSERT_TRUE(Near33(QuatMatrix(MakeQuatFromEulerZYX(x, y, z)), zyx, 4e-6));
        ASSERT_TRUE(Near33(QuatMatrix(MakeQuatFromEulerXYZ(x, y, z)),
                           DMul(DMul(DRotX(x), DRotY(y)), DRotZ(z)), 4e-6));
        ASSERT_TRUE(
            Near33(QuatMatrix(QuatFromEulerYXZ(x, y, z)), DMul(DMul(DRotY(y), DRotX(x)), DRotZ(z)), 4e-6));
    }
    // Single-axis turns agree across all four (the order only matters with two or more axes).
    const TVector4 a = MakeQuatFromEulerXYZ(0, 0.5f, 0), b = MakeQuatFromEulerZYX(0, 0.5f, 0);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.w, b.w);
    EXPECT_FLOAT_EQ(a.y, std::sin(0.25f));
}

TEST(EulerMatrixToAngles, RoundTripsAndPole) {
    const TVector3 e = MatrixToEulerAngles(EulerToMatrix34(TVector3(0.3f, -0.2f, 0.1f)));
    EXPECT_NEAR(e.x, 0.3, 1e-6);
    EXPECT_NEAR(e.y, -0.2, 1e-6);
    EXPECT_NEAR(e.z, 0.1, 1e-6);

    std::mt19937 rng(37);
    std::uniform_real_distribution<float> dxz(-3.1f, 3.1f), dy(-1.5f, 1.5f);
    for (int i = 0; i < 300; ++i) {
        const float x = dxz(rng), y = dy(rng), z = dxz(rng);
        const TVector3 r = MatrixToEulerAngles(EulerToMatrix34(TVector3(x, y, z)));
        ASSERT_NEAR(r.x, x, 1e-4);
        ASSERT_NEAR(r.y, y, 1e-4);
        ASSERT_NEAR(r.z, z, 1e-4);
    }

    // A quarter turn about Y: m20 is exactly -1, so x comes from m12 and m11 and z is 0.
    TMatrix34 quarterY = MakeRotationYMatrix34(1.5707964f);
    ASSERT_EQ(quarterY.m[2][0], -1.0f);
    TVector3 p = MatrixToEulerAngles(quarterY);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 1.5707964f);
    EXPECT_EQ(p.z, 0.0f);
    // At the pole a turn about X shows up in x (read from m12, m11).
    TMatrix34 tilted;
    MulMatrix33(tilted, quarterY, MakeRotationXMatrix34(0.4f));
    tilted.m[2][0] = -1.0f;  // keep it exactly on the pole
    p = MatrixToEulerAngles(tilted);
    EXPECT_NEAR(p.x, 0.4, 1e-6);

    TMatrix34 nanM = GetIdentityMatrix34();
    nanM.m[2][0] = std::nanf("");  // NaN takes the pole branch
    EXPECT_EQ(MatrixToEulerAngles(nanM).z, 0.0f);
}

TEST(EulerAngles, WrapHalfOpenAndLerp) {
    struct Case {
        float in;
        double want;
    } cases[] = {{1.5f * kPi, -kPiD / 2}, {-kPi, kPiD},  {kPi, kPiD},
                 {0.25f, 0.25},           {-3.0f, -3.0}, {7.0f, 7.0 - 2 * kPiD}};
    for (const Case& c : cases) {
        EXPECT_NEAR(WrapAngleHalfOpen(c.in), c.want, 2e-6) << c.in;
        EXPECT_NEAR(SetSphericalCoord(2.0f, c.in, c.in).yaw, c.want, 2e-6) << c.in;
        EXPECT_NEAR(SetSphericalCoord(2.0f, c.in, c.in).pitch, c.want, 2e-6) << c.in;  // wrapped, not clamped
    }
    EXPECT_EQ(WrapAngleHalfOpen(kPi), kPi);

    // Across pi the short way: a quarter of the 0.283 gap, not a quarter of -6.
    EXPECT_NEAR(LerpAngle(3.0f, -3.0f, 0.25f), 3.0 + 0.25 * (2 * kPiD - 6.0), 1e-5);
    EXPECT_NEAR(LerpAngle(3.0f, -3.0f, 0.75f), -3.0 - 0.25 * (2 * kPiD - 6.0), 1e-5);
    EXPECT_NEAR(LerpAngle(-0.5f, 1.5f, 0.5f), 0.5, 1e-6);
    EXPECT_NEAR(LerpAngle(1.0f, 2.0f, 0.0f), 1.0, 0);
}

TEST(EulerSpherical, ConversionExamples) {
    struct Case {
        TVector3 v;
        double d, yaw, pitch;
    } cases[] = {
        {{0, 0, 5}, 5, 0, 0},
        {{5, 0, 0}, 5, kPiD / 2, 0},
        {{0, -5, 5}, std::sqrt(50.0), 0, kPiD / 4},  // below the target: positive pitch
        {{0, 0, 0}, 0.0001, 0, 0},
        {{0, 3, 0}, 3, 0, -kPiD / 2},  // straight above: x and z both 0, yaw 0
        {{0, 0, -2}, 2, kPiD, 0},
    };
    for (const Case& c : cases) {
        const SphericalCoord s = ToSphericalCoord(c.v);
        EXPECT_NEAR(s.distance, c.d, 1e-6) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(s.yaw, c.yaw, 1e-6) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(s.pitch, c.pitch, 1e-6) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
}

TEST(EulerSpherical, RoundTripAndLerp) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (int i = 0; i < 500; ++i) {
        const TVector3 v(d(rng), d(rng), d(rng));
        const TVector3 back = FromSphericalCoord(ToSphericalCoord(v));
        ASSERT_NEAR(back.x, v.x, 1e-5 * 20);
        ASSERT_NEAR(back.y, v.y, 1e-5 * 20);
        ASSERT_NEAR(back.z, v.z, 1e-5 * 20);
    }
    const SphericalCoord a = SetSphericalCoord(2.0f, 3.0f, 0.1f);
    const SphericalCoord b = SetSphericalCoord(4.0f, -3.0f, 0.3f);
    const SphericalCoord m = LerpSphericalCoord(a, b, 0.5f);
    EXPECT_FLOAT_EQ(m.distance, 3.0f);
    EXPECT_NEAR(std::fabs(m.yaw), kPiD, 1e-5);  // halfway across pi, not through 0
    EXPECT_NEAR(m.pitch, 0.2, 1e-6);
}

}  // namespace
}  // namespace varo
