// Four-by-four column-vector product, direction blending and closest points of two lines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"

namespace varo {
namespace {

// Checks three free functions against small inputs whose results can be worked out by hand. The
// matrix tests compare exactly, because their inputs are either representable at each step or
// round in one known way; the rotation and line tests mostly go through ExpectVec and its
// tolerance. Output arguments are often filled with marker values first, so a test can tell a
// result that was written from one that was left alone.
TEST(MulMatrix44Vec4, IdentityKeepsVectorIncludingW) {
    TVector4 out;
    const TVector4 v(1.5f, -2.0f, 3.25f, 0.5f);
    TVector4& r = MulMatrix44Vec4(out, GetIdentityMatrix44(), v);
    EXPECT_EQ(&r, &out);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 3.25f);
    EXPECT_EQ(out.w, 0.5f);
}

// Row 3 is (0, 0, 1, 0), so w takes the input z, 4. x is 2 + 10 · 1 = 12; a division by w would
// have turned it into 3.
TEST(MulMatrix44Vec4, PerspectiveRowGivesWEqualZWithoutDivision) {
    TMatrix44 m = GetIdentityMatrix44();
    m.m[0][3] = 10.0f;  // column vector: translation sits in column 3
    m.m[3][0] = 0.0f;
    m.m[3][1] = 0.0f;
    m.m[3][2] = 1.0f;
    m.m[3][3] = 0.0f;
    TVector4 out;
    MulMatrix44Vec4(out, m, TVector4(2.0f, 3.0f, 4.0f, 1.0f));
    EXPECT_EQ(out.x, 12.0f);
    EXPECT_EQ(out.y, 3.0f);
    EXPECT_EQ(out.z, 4.0f);
    EXPECT_EQ(out.w, 4.0f);
}

TEST(MulMatrix44Vec4, AdditionOrderIsYXThenZThenW) {
    // y·1 + x·1 is done first: 1e8 + (-1e8) = 0, then + 1 = 1. Any other order loses the 1.
    TMatrix44 m;
    // With a row of ones, x is the plain sum of the four inputs, so only the order of the
    // additions can change it. Floats near 1e8 lie 8 apart, which is why a lone 1 disappears
    // there.
    m.m[0][0] = 1.0f;
    m.m[0][1] = 1.0f;
    m.m[0][2] = 1.0f;
    m.m[0][3] = 1.0f;
    TVector4 out;
    MulMatrix44Vec4(out, m, TVector4(-1e8f, 1e8f, 1.0f, 0.0f));
    EXPECT_EQ(out.x, 1.0f);
    MulMatrix44Vec4(out, m, TVector4(1.0f, 0.0f, 1e8f, -1e8f));
    EXPECT_EQ(out.x, 0.0f);  // (0 + 1) + 1e8 rounds the 1 away before -1e8 is added
}

// The tolerance is absolute, and pad is not compared; a test that cares about the fourth component
// has to check it separately.
void ExpectVec(const TVector3& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(RotateTowardByFraction, FractionZeroKeepsFromAndFourthComponentIsUntouched) {
    TVector3 result(9.0f, 9.0f, 9.0f, 42.0f);
    TVector3 axis(0.0f, 0.0f, 0.0f, 7.0f);
    EXPECT_TRUE(RotateTowardByFraction(result, &axis, nullptr, TVector3(2.0f, 0.0f, 0.0f),
                                       TVector3(0.0f, 3.0f, 0.0f), 0.0f));
    ExpectVec(result, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(result.pad, 42.0f);
    EXPECT_EQ(axis.pad, 7.0f);
}

TEST(RotateTowardByFraction, FullTurnOfUnitVectorsReachesTo) {
    TVector3 result, axis;
    EXPECT_TRUE(RotateTowardByFraction(result, &axis, nullptr, TVector3(0.0f, 1.0f, 0.0f),
                                       TVector3(0.0f, 0.0f, 1.0f), 1.0f));
    // A quarter turn from y to z runs about y × z = x, which is the axis expected next.
    ExpectVec(result, 0.0f, 0.0f, 1.0f);
    ExpectVec(axis, 1.0f, 0.0f, 0.0f);
}

TEST(RotateTowardByFraction, HalfWayBlendsLength) {
    TVector3 result, axis;
    EXPECT_TRUE(RotateTowardByFraction(result, &axis, nullptr, TVector3(1.0f, 0.0f, 0.0f),
                                       TVector3(0.0f, 2.0f, 0.0f), 0.5f));
    ExpectVec(axis, 0.0f, 0.0f, 1.0f);
    // Half of the 90-degree turn is 45 degrees, and the length half way between 1 and 2 is 1.5, so
    // x and y are both 1.5 · √0.5, about 1.06.
    const float c = 1.5f * std::sqrt(0.5f);
    ExpectVec(result, c, c, 0.0f);
}

TEST(RotateTowardByFraction, AxisInAlongOrAgainstTheTurn) {
    const TVector3 from(1.0f, 0.0f, 0.0f);
    const TVector3 to(0.0f, 2.0f, 0.0f);
    TVector3 result, axisOut(5.0f, 5.0f, 5.0f);
    const TVector3 up(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(RotateTowardByFraction(result, &axisOut, &up, from, to, 1.0f));
    ExpectVec(result, 0.0f, 2.0f, 0.0f);  // turned and length blended
    ExpectVec(axisOut, 5.0f, 5.0f, 5.0f);  // not written with an axis in
    // Against the turn: 270 degrees about -z, length kept, false.
    const TVector3 down(0.0f, 0.0f, -1.0f);
    EXPECT_FALSE(RotateTowardByFraction(result, &axisOut, &down, from, to, 1.0f));
    ExpectVec(result, 0.0f, 1.0f, 0.0f);
    ExpectVec(axisOut, 5.0f, 5.0f, 5.0f);
}

TEST(ClosestPointsOfLines, CrossingSkewParallelAndDegenerate) {
    TVector3 a, b;
    float s = 9.0f, u = 9.0f;
    // Crossing unit lines: the crossing point twice.
    EXPECT_TRUE(ClosestPointsOfLines(a, b, s, u, TVector3(1, 0, 0), TVector3(-2, 0, 0), TVector3(0, 1, 0),
                                     TVector3(1, 3, 0)));
    // Each direction is passed before its point: -2 + 3 · 1 = 1 on the first line and 3 - 3 · 1 =
    // 0 on the second meet at (1, 0, 0).
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(u, -3.0f);
    ExpectVec(a, 1.0f, 0.0f, 0.0f);
    ExpectVec(b, 1.0f, 0.0f, 0.0f);
    // Skew: x through the origin and y through (0, 0, 1).
    EXPECT_TRUE(ClosestPointsOfLines(a, b, s, u, TVector3(1, 0, 0), TVector3(0, 0, 0), TVector3(0, 1, 0),
                                     TVector3(0, 0, 1)));
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(u, 0.0f);
    ExpectVec(a, 0.0f, 0.0f, 0.0f);
    ExpectVec(b, 0.0f, 0.0f, 1.0f);

    struct Case {
        TVector3 d1, d2;
    };
    const Case bad[] = {
        {TVector3(1, 0, 0), TVector3(2, 0, 0)},  // parallel
        {TVector3(0, 0, 0), TVector3(0, 1, 0)},  // zero direction
        {TVector3(1, 0, 0), TVector3(1, 1, 0)},  // crossing, but 1 - b² = 0 (unnormalised)
    };
    for (const Case& c : bad) {
        // On refusal both parameters are set to 0 while the points keep their old values, so the
        // points start from markers that differ from each other.
        TVector3 pa(7, 7, 7), pb(8, 8, 8);
        s = u = 9.0f;
        EXPECT_FALSE(ClosestPointsOfLines(pa, pb, s, u, c.d1, TVector3(0, 0, 0), c.d2, TVector3(0, 0, 1)));
        EXPECT_EQ(s, 0.0f);
        EXPECT_EQ(u, 0.0f);
        ExpectVec(pa, 7, 7, 7);
        ExpectVec(pb, 8, 8, 8);
    }
}

}  // namespace
}  // namespace varo
