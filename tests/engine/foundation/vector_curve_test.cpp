#include "engine/foundation/vector_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace varo {
namespace {

struct CurveKeys {
    std::vector<float> times;
    std::vector<TVector4> values;
};

VectorCurve ExternalCurve(const CurveKeys& keys) {
    VectorCurve curve;
    curve.times = keys.times.data();
    curve.values = keys.values.data();
    curve.count = static_cast<uint32_t>(keys.times.size());
    return curve;
}

void ExpectVector(const TVector4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(VectorCurveTest, SamplesKeysAndInterpolatesBetweenThem) {
    const CurveKeys keys{{0.0f, 1.0f, 3.0f}, {{0, 0, 0, 1}, {2, 4, 6, 5}, {4, 0, 6, 9}}};
    const VectorCurve curve = ExternalCurve(keys);
    struct Case {
        float t;
        TVector4 want;
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0, 1}},  // before the first key
        {0.0f, {0, 0, 0, 1}},   // on the first key: f = 0
        {0.5f, {1, 2, 3, 1}},   // w is the earlier key's
        {1.0f, {2, 4, 6, 5}},   // a key at t counts as passed
        {2.0f, {3, 2, 6, 5}},
        {3.0f, {4, 0, 6, 9}},  // on the last key
        {7.0f, {4, 0, 6, 9}},  // past the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectVector(EvaluateVectorCurve(curve, c.t), c.want.x, c.want.y, c.want.z, c.want.w);
    }
    // A NaN time passes no key.
    ExpectVector(EvaluateVectorCurve(curve, std::numeric_limits<float>::quiet_NaN()), 0, 0, 0, 1);
}

TEST(VectorCurveTest, OneKeyAndRepeatedTimes) {
    const CurveKeys one{{2.0f}, {{7, 8, 9, 1}}};
    for (float t : {-5.0f, 2.0f, 9.0f}) ExpectVector(EvaluateVectorCurve(ExternalCurve(one), t), 7, 8, 9, 1);

    // Two keys at 1: at t = 1 the later one is passed, so the span runs from it to the next key.
    const CurveKeys twin{{0.0f, 1.0f, 1.0f, 2.0f}, {{0, 0, 0, 0}, {1, 1, 1, 1}, {5, 5, 5, 5}, {7, 7, 7, 7}}};
    ExpectVector(EvaluateVectorCurve(ExternalCurve(twin), 1.0f), 5, 5, 5, 5);
    ExpectVector(EvaluateVectorCurve(ExternalCurve(twin), 1.5f), 6, 6, 6, 5);
    // A repeated last key gives the last key.
    const CurveKeys lastTwin{{0.0f, 1.0f, 1.0f}, {{0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3, 3}}};
    ExpectVector(EvaluateVectorCurve(ExternalCurve(lastTwin), 1.0f), 3, 3, 3, 3);
}

TEST(VectorCurveTest, FourAtATimeScanAgreesWithAPlainScan) {
    // Ascending keys and a table of sample times around each of them, for counts that end the
    // four-key steps at every offset.
    for (uint32_t n = 1; n <= 13; ++n) {
        CurveKeys keys;
        for (uint32_t i = 0; i < n; ++i) {
            keys.times.push_back(static_cast<float>(i));
            keys.values.push_back(TVector4(static_cast<float>(i * 10), 0, 0, static_cast<float>(i)));
        }
        const VectorCurve curve = ExternalCurve(keys);
        for (float t = -0.5f; t <= static_cast<float>(n); t += 0.25f) {
            uint32_t passed = 0;
            while (passed < n && keys.times[passed] <= t) ++passed;
            float want = 0.0f;
            if (passed == 0) {
                want = 0.0f;
            } else if (passed == n) {
                want = static_cast<float>((n - 1) * 10);
            } else {
                want = 10.0f * (static_cast<float>(passed - 1) + (t - keys.times[passed - 1]));
            }
            SCOPED_TRACE(testing::Message() << "n=" << n << " t=" << t);
            EXPECT_FLOAT_EQ(EvaluateVectorCurve(curve, t).x, want);
        }
    }
}

TEST(VectorCurveTest, CurvesWithoutKeysAndOverfullInlineCurves) {
    VectorCurve empty;
    empty.constant = TVector4(1, 2, 3, 4);
    ExpectVector(EvaluateVectorCurve(empty, 0.5f), 1, 2, 3, 4);
    empty.isInline = 1;
    ExpectVector(EvaluateVectorCurve(empty, 0.5f), 1, 2, 3, 4);
    VectorCurve noArrays;  // a count without arrays
    noArrays.count = 3;
    noArrays.constant = TVector4(5, 6, 7, 8);
    ExpectVector(EvaluateVectorCurve(noArrays, 0.0f), 5, 6, 7, 8);

    // An inline curve on the heap at its exact size, so that a read past slot 11 is caught.
    auto curve = std::make_unique<VectorCurve>();
    curve->isInline = 1;
    curve->count = 200;
    for (uint32_t i = 0; i < VectorCurve::kInlineKeyCapacity; ++i) {
        curve->inlineTimes[i] = static_cast<float>(i);
        curve->inlineValues[i] = TVector4(static_cast<float>(i), 0, 0, 0);
    }
    ExpectVector(EvaluateVectorCurve(*curve, 100.0f), 10, 0, 0, 0);  // clamped to the 11th key
    ExpectVector(EvaluateVectorCurve(*curve, 4.5f), 4.5f, 0, 0, 0);
}

}  // namespace
}  // namespace varo
