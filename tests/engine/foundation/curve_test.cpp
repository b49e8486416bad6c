#include "engine/foundation/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/foundation/math.h"

namespace varo {
namespace {

// Exact-size heap arrays so that AddressSanitizer catches any write past a count or a budget.
template <typename T>
std::unique_ptr<T[]> HeapArray(size_t n, T fill) {
    auto a = std::make_unique<T[]>(n);
    for (size_t i = 0; i < n; ++i) a[i] = fill;
    return a;
}

std::unique_ptr<TVector3[]> HeapPoints(const std::vector<TVector3>& pts) {
    auto a = std::make_unique<TVector3[]>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) a[i] = pts[i];
    return a;
}

void ExpectVecNear(const TVector3& got, const TVector3& want, double tol, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(CurveSegmentCounts, LengthRuleMaximumAndBudget) {
    const auto two = HeapPoints({{0, 0, 0}, {0, 0, 10}});
    uint16_t count = 0;
    CalcSegmentCounts(&count, two.get(), 2, 1.0f, 2, 64, 1000);
    EXPECT_EQ(count, 21);
    CalcSegmentCounts(&count, two.get(), 2, 1.0f, 2, 64, 12);
    EXPECT_EQ(count, 2);  // lowered to the steps per unit
    CalcSegmentCounts(&count, two.get(), 2, 1.0f, 20, 64, 1000);
    EXPECT_EQ(count, 64);  // 201 capped at the maximum

    // Two passes, each from the last segment and stopping as soon as the sum fits.
    const auto three = HeapPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    auto counts = HeapArray<uint16_t>(2, 0);
    CalcSegmentCounts(counts.get(), three.get(), 3, 1.0f, 20, 64, 30);
    EXPECT_EQ(counts[0], 20);
    EXPECT_EQ(counts[1], 10);
    CalcSegmentCounts(counts.get(), three.get(), 3, 1.0f, 20, 64, 41);
    EXPECT_EQ(counts[0], 21);
    EXPECT_EQ(counts[1], 20);
    // Steps of 10 or fewer skip the second pass even when the budget is still exceeded.
    CalcSegmentCounts(counts.get(), three.get(), 3, 0.1f, 8, 200, 5);
    EXPECT_EQ(counts[0], 8);
    EXPECT_EQ(counts[1], 8);

    uint16_t untouched = 77;
    CalcSegmentCounts(&untouched, two.get(), 1, 1.0f, 2, 64, 100);
    EXPECT_EQ(untouched, 77);  // one point: no segments
}

TEST(CurveSegmentCounts, ZeroUnitLengthAndBadPointsSubdivideNothing) {
    const auto pts = HeapPoints({{0, 0, 0}, {0, 5, 0}, {0, 5, 0}, {std::nanf(""), 0, 0}});
    auto counts = HeapArray<uint16_t>(3, 0);
    for (float unit : {0.0f, -1.0f, std::nanf("")}) {
        CalcSegmentCounts(counts.get(), pts.get(), 4, unit, 4, 64, 1000);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(counts[i], 1) << unit << " " << i;
    }
    CalcSegmentCounts(counts.get(), pts.get(), 4, 1.0f, 4, 64, 1000);
    EXPECT_EQ(counts[0], 21);
    EXPECT_EQ(counts[1], 1);  // zero-length segment
    EXPECT_EQ(counts[2], 1);  // NaN length
    const auto far = HeapPoints({{0, 0, 0}, {3e38f, 0, 0}});
    CalcSegmentCounts(counts.get(), far.get(), 2, 1e-30f, 4, 100000, 1 << 30);
    EXPECT_EQ(counts[0], 65535);  // too long to count: the largest count, never a wrapped one
}

TEST(CurveTables, EndpointsAndPartitionOfUnity) {
    const TVector3 a(1, 2, 3), b(-4, 5, 0.5f), c(7, -1, 2), d(0, 9, -3);
    ExpectVecNear(CalcCurveFirstSegmentPoint(a, b, c, 0), a, 0);
    ExpectVecNear(CalcCurveFirstSegmentPoint(a, b, c, 1), b, 0);
    ExpectVecNear(CalcCatmullRomPoint(a, b, c, d, 0), b, 0);
    ExpectVecNear(CalcCatmullRomPoint(a, b, c, d, 1), c, 0);
    ExpectVecNear(CalcCurveLastSegmentPoint(a, b, c, 0), b, 0);
    ExpectVecNear(CalcCurveLastSegmentPoint(a, b, c, 1), c, 0);
    for (float t : {0.1f, 0.37f, 0.8f}) {
        float first = 0, middle = 0, last = 0;
        for (int r = 0; r < 4; ++r) {
            const float* f = kCurveFirstSegmentCoeffs[r];
            const float* m = kCurveMiddleSegmentCoeffs[r];
            first += f[0] * t * t * t + f[1] * t * t + f[2] * t + f[3];
            middle += m[0] * t * t * t + m[1] * t * t + m[2] * t + m[3];
            if (r < 3) {
                const float* l = kCurveLastSegmentCoeffs[r];
                last += l[0] * t * t * t + l[1] * t * t + l[2] * t + l[3];
            }
        }
        EXPECT_NEAR(first, 1, 1e-6);
        EXPECT_NEAR(middle, 1, 1e-6);
        EXPECT_NEAR(last, 1, 1e-6);
    }
    for (float v : kCurveFirstSegmentCoeffs[0]) EXPECT_EQ(v, 0.0f);
}

TEST(CurveSubdivide, EmitsSumOfCountsAlongEvenlySpacedPoints) {
    // Evenly spaced collinear points: every table reproduces the line, so point k of segment j
    // lies at x = j + k / count. The last segment stops at count - 2 and then emits the end point.
    const auto pts = HeapPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    auto counts = HeapArray<uint16_t>(4, 0);
    CalcSegmentCounts(counts.get(), pts.get(), 5, 1.0f, 4, 64, 100);
    ASSERT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 20);
    std::vector<double> want;
    for (int j = 0; j < 4; ++j) {
        const int lastK = (j == 3) ? counts[j] - 2 : counts[j] - 1;
        for (int k = 0; k <= lastK; ++k) want.push_back(j + double(k) / counts[j]);
    }
    want.push_back(4);
    ASSERT_EQ(want.size(), 20u);

    auto out = HeapArray<TVector3>(20, TVector3(-1, -1, -1));
    int32_t index = 0;
    SubdivideCatmullRom(out.get(), &index, 20, pts.get(), 5, counts.get());
    ASSERT_EQ(index, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(out[i].x, want[i], 1e-6) << i;
        EXPECT_EQ(out[i].y, 0.0f) << i;
    }
}

TEST(CurveSubdivide, StopsAtBudgetAndNeedsThreePoints) {
    const auto pts = HeapPoints({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    const uint16_t counts[] = {3, 2, 4};
    auto big = HeapArray<TVector3>(9, TVector3(-1, -1, -1));
    int32_t index = 0;
    SubdivideCatmullRom(big.get(), &index, 9, pts.get(), 4, counts);
    ASSERT_EQ(index, 9);
    ExpectVecNear(big[0], pts[0], 0);
    ExpectVecNear(big[1], CalcCurveFirstSegmentPoint(pts[0], pts[1], pts[2], 1.0f / 3), 0);
    ExpectVecNear(big[3], pts[1], 0);
    ExpectVecNear(big[4], CalcCatmullRomPoint(pts[0], pts[1], pts[2], pts[3], 0.5f), 0);
    ExpectVecNear(big[5], pts[2], 0);
    ExpectVecNear(big[7], CalcCurveLastSegmentPoint(pts[1], pts[2], pts[3], 0.5f), 0);
    ExpectVecNear(big[8], pts[3], 0);

    for (int32_t budget : {0, 1, 4, 8}) {
        auto out = HeapArray<TVector3>(budget > 0 ? budget : 1, TVector3(-1, -1, -1));
        int32_t i = 0;
        SubdivideCatmullRom(out.get(), &i, budget, pts.get(), 4, counts);
        EXPECT_EQ(i, budget);
        for (int32_t k = 0; k < budget; ++k) ExpectVecNear(out[k], big[k], 0);
    }
    // A running index that starts part-way fills from there.
    auto tail = HeapArray<TVector3>(6, TVector3(-1, -1, -1));
    int32_t start = 4;
    SubdivideCatmullRom(tail.get(), &start, 6, pts.get(), 4, counts);
    EXPECT_EQ(start, 6);
    ExpectVecNear(tail[4], pts[0], 0);
    ExpectVecNear(tail[3], TVector3(-1, -1, -1), 0);

    int32_t none = 0;
    SubdivideCatmullRom(big.get(), &none, 9, pts.get(), 2, counts);
    EXPECT_EQ(none, 0);
}

TEST(CurveHermite, EndpointsAndReference) {
    const TVector3 p0(1, 2, 3), p1(4, -2, 0), t0(1, 0, 0), t1(0, 3, -1);
    ExpectVecNear(CalcHermite(p0, p1, t0, t1, 0), p0, 0);
    ExpectVecNear(CalcHermite(p0, p1, t0, t1, 1), p1, 1e-6);
    const double t = 0.3, h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t,
                 h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    const TVector3 want(float(h00 * 1 + h10 * 1 + h01 * 4 + h11 * 0),
                        float(h00 * 2 + h10 * 0 + h01 * -2 + h11 * 3),
                        float(h00 * 3 + h10 * 0 + h01 * 0 + h11 * -1));
    ExpectVecNear(CalcHermite(p0, p1, t0, t1, 0.3f), want, 1e-6);
}

TEST(CurveTangents, InteriorCases) {
    // Neighbours on opposite sides of a line: the tangent runs along it, towards the next point.
    ExpectVecNear(CalcInteriorTangent({-1, 0, 0}, {0, 0, 0}, {3, 0, 0}), {1, 0, 0}, 0, "line");
    // Both neighbours the same way: no tangent.
    ExpectVecNear(CalcInteriorTangent({1, 0, 0}, {0, 0, 0}, {2, 0, 0}), {0, 0, 0}, 0, "same way");
    // A bend: perpendicular to the bisector, from previous towards next.
    ExpectVecNear(CalcInteriorTangent({-1, -1, 0}, {0, 0, 0}, {1, -1, 0}), {1, 0, 0}, 1e-6, "bend");
    // A neighbour that coincides with the point has no direction: the bend normal is zero, and so
    // is the tangent.
    ExpectVecNear(CalcInteriorTangent({0, 0, 0}, {0, 0, 0}, {0, 2, 0}), {0, 0, 0}, 0, "prev equal");
    ExpectVecNear(CalcInteriorTangent({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), {0, 0, 0}, 0, "all equal");

    std::mt19937 rng(43);
    std::uniform_real_distribution<float> d(-5, 5);
    for (int i = 0; i < 100; ++i) {
        const TVector3 a(d(rng), d(rng), d(rng)), b(d(rng), d(rng), d(rng)), c(d(rng), d(rng), d(rng));
        const TVector3 t = CalcInteriorTangent(a, b, c);
        ASSERT_NEAR(LengthVec3(t), 1.0, 1e-5);
        // It points from the previous neighbour's side towards the next one's.
        ASSERT_GT(DotVec3(t, SubVec3(c, a)), 0.0f);
    }
}

TEST(CurveTangents, EndsAreExtrapolated) {
    const auto pts = HeapPoints({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    auto tangents = HeapArray<TVector3>(3, TVector3());
    CalcCurveTangents(tangents.get(), pts.get(), 3);
    const double s = std::sqrt(0.5);
    ExpectVecNear(tangents[1], {1, 0, 0}, 1e-6);
    ExpectVecNear(tangents[0], {float((3 * s - 1) / 2), float(3 * s / 2), 0}, 1e-6);
    ExpectVecNear(tangents[2], {float((3 * s - 1) / 2), float(-3 * s / 2), 0}, 1e-6);

    const auto two = HeapPoints({{0, 0, 0}, {0, 0, 4}});
    auto t2 = HeapArray<TVector3>(2, TVector3());
    CalcCurveTangents(t2.get(), two.get(), 2);
    ExpectVecNear(t2[0], {0, 0, 1}, 0);
    ExpectVecNear(t2[1], {0, 0, 1}, 0);

    auto one = HeapArray<TVector3>(1, TVector3(5, 5, 5));
    CalcCurveTangents(one.get(), two.get(), 1);
    ExpectVecNear(one[0], {5, 5, 5}, 0);
}

TEST(CurveResample, EvenArcStepsZeroLengthAndPastTheEnd) {
    // A straight path with unit tangents along it: the Hermite segments are linear in arc length.
    const auto pts = HeapPoints({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    const auto tangents = HeapPoints({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    const float lengths[] = {1, 2};
    auto out = HeapArray<TVector3>(6, TVector3());
    ASSERT_EQ(ResampleHermite(out.get(), 6, pts.get(), 3, tangents.get(), lengths, 3.0f), 6);
    for (int j = 0; j < 6; ++j) ExpectVecNear(out[j], {0.5f * j, 0, 0}, 1e-6);

    // A zero-length first segment answers its start point instead of dividing by zero.
    const auto dup = HeapPoints({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    const float dupLengths[] = {0, 2};
    ASSERT_EQ(ResampleHermite(out.get(), 4, dup.get(), 3, tangents.get(), dupLengths, 2.0f), 4);
    ExpectVecNear(out[0], {0, 0, 0}, 0);
    for (int j = 1; j < 4; ++j) ASSERT_FALSE(std::isnan(out[j].x));
    ExpectVecNear(out[2], {1, 0, 0}, 1e-6);

    // A total longer than the segments: positions 4 and 5 lie past the end and write nothing.
    EXPECT_EQ(ResampleHermite(out.get(), 6, pts.get(), 3, tangents.get(), lengths, 6.0f), 4);
    ExpectVecNear(out[3], {3, 0, 0}, 1e-6);
    EXPECT_EQ(ResampleHermite(out.get(), 0, pts.get(), 3, tangents.get(), lengths, 3.0f), 0);
}

TEST(CurveBSpline, WeightsAndLinearPrecision) {
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float w[4];
        CalcBSplineWeights(t, w);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0, 1e-6);
        EXPECT_NEAR(w[0], std::pow(1.0 - t, 3) / 6, 1e-7);
        EXPECT_NEAR(w[3], std::pow(double(t), 3) / 6, 1e-7);
    }
    float w0[4];
    CalcBSplineWeights(0, w0);
    EXPECT_NEAR(w0[1], 4.0 / 6, 1e-7);
    // Evenly spaced points: the B-spline point is linear in t = (s + 1) / 3.
    const TVector3 p0(0, 0, 0), p1(1, 0, 0), p2(2, 0, 0), p3(3, 0, 0);
    for (float s : {-1.0f, 0.0f, 0.5f, 2.0f}) {
        EXPECT_NEAR(CalcBSplinePoint(p0, p1, p2, p3, s).x, 1.0 + (s + 1.0) / 3.0, 1e-6) << s;
    }
}

}  // namespace
}  // namespace varo
