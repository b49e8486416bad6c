// Curve interpolation in 32-bit float. Every loop is bounded by the counts the caller gives and by
// the point budget; divisions by a zero unit or segment length are answered before they happen.
#include "engine/foundation/curve.h"

#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"

namespace varo {

namespace curve_detail {

inline float RowWeight(const float (&row)[4], float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return row[0] * t3 + row[1] * t2 + row[2] * t + row[3];
}

inline void Accumulate(TVector3& sum, const TVector3& p, float w) {
    sum.x += p.x * w;
    sum.y += p.y * w;
    sum.z += p.z * w;
}

inline float DistanceVec3(const TVector3& a, const TVector3& b) {
    return LengthVec3(SubVec3(b, a));
}

}  // namespace curve_detail

TVector3 CalcCurveFirstSegmentPoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, float t) {
    TVector3 r;
    curve_detail::Accumulate(r, p0, curve_detail::RowWeight(kCurveFirstSegmentCoeffs[1], t));
    curve_detail::Accumulate(r, p1, curve_detail::RowWeight(kCurveFirstSegmentCoeffs[2], t));
    curve_detail::Accumulate(r, p2, curve_detail::RowWeight(kCurveFirstSegmentCoeffs[3], t));
    return r;
}

TVector3 CalcCatmullRomPoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, const TVector3& p3,
                             float t) {
    TVector3 r;
    curve_detail::Accumulate(r, p0, curve_detail::RowWeight(kCurveMiddleSegmentCoeffs[0], t));
    curve_detail::Accumulate(r, p1, curve_detail::RowWeight(kCurveMiddleSegmentCoeffs[1], t));
    curve_detail::Accumulate(r, p2, curve_detail::RowWeight(kCurveMiddleSegmentCoeffs[2], t));
    curve_detail::Accumulate(r, p3, curve_detail::RowWeight(kCurveMiddleSegmentCoeffs[3], t));
    return r;
}

TVector3 CalcCurveLastSegmentPoint(const TVector3& pa, const TVector3& pb, const TVector3& pc, float t) {
    TVector3 r;
    curve_detail::Accumulate(r, pa, curve_detail::RowWeight(kCurveLastSegmentCoeffs[0], t));
    curve_detail::Accumulate(r, pb, curve_detail::RowWeight(kCurveLastSegmentCoeffs[1], t));
    curve_detail::Accumulate(r, pc, curve_detail::RowWeight(kCurveLastSegmentCoeffs[2], t));
    return r;
}

void CalcSegmentCounts(uint16_t* counts, const TVector3* points, int32_t pointCount, float unitLength,
                       int32_t stepsPerUnit, int32_t maxPerSegment, int32_t budget) {
    if (counts == nullptr || points == nullptr || pointCount < 2) return;
    const int32_t segments = pointCount - 1;
    const int64_t maxCount = maxPerSegment < 0 ? 0 : (maxPerSegment > 0xFFFF ? 0xFFFF : maxPerSegment);
    const bool usableUnit = unitLength > 0.0f;
    const float invUnit = usableUnit ? 1.0f / unitLength : 0.0f;
    int64_t sum = 0;
    for (int32_t i = 0; i < segments; ++i) {
        int64_t count = 1;
        if (usableUnit) {
            const float scaled = curve_detail::DistanceVec3(points[i], points[i + 1]) * invUnit *
                                 static_cast<float>(stepsPerUnit);
            const int32_t whole = TruncToI32(scaled);
            if (whole == INT32_MIN) {
                count = (scaled > 0.0f) ? 0x10000 : 1;  // too long to count: the maximum; NaN: 1
            } else if (whole > 0) {
                count = 1 + static_cast<int64_t>(whole);
            }
        }
        if (count > maxCount) count = maxCount;
        counts[i] = static_cast<uint16_t>(count);
        sum += count;
    }
    // Over budget: first bring long segments down to the steps per unit, last segment first...
    for (int32_t i = segments - 1; i >= 0 && sum > budget; --i) {
        if (counts[i] > stepsPerUnit && stepsPerUnit >= 0) {
            sum -= counts[i] - stepsPerUnit;
            counts[i] = static_cast<uint16_t>(stepsPerUnit);
        }
    }
    // ...then, for fine steps, down to 10 points per segment.
    if (sum > budget && stepsPerUnit > 10) {
        for (int32_t i = segments - 1; i >= 0 && sum > budget; --i) {
            if (counts[i] > 10) {
                sum -= counts[i] - 10;
                counts[i] = 10;
            }
        }
    }
}

void SubdivideCatmullRom(TVector3* out, int32_t* index, int32_t budget, const TVector3* points,
                         int32_t pointCount, const uint16_t* segmentCounts) {
    if (out == nullptr || index == nullptr || points == nullptr || segmentCounts == nullptr || pointCount < 3)
        return;
    // Writes one point; false once the budget is reached, which ends the routine.
    auto emit = [&](const TVector3& p) {
        if (*index < 0 || *index >= budget) return false;
        out[(*index)++] = p;
        return *index < budget;
    };
    if (!emit(points[0])) return;
    const int32_t c0 = segmentCounts[0];
    for (int32_t k = 1; k < c0; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(c0);
        if (!emit(CalcCurveFirstSegmentPoint(points[0], points[1], points[2], t))) return;
    }
    for (int32_t j = 1; j <= pointCount - 3; ++j) {
        if (!emit(points[j])) return;
        const int32_t cj = segmentCounts[j];
        for (int32_t k = 1; k < cj; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(cj);
            if (!emit(CalcCatmullRomPoint(points[j - 1], points[j], points[j + 1], points[j + 2], t))) return;
        }
    }
    const int32_t last = pointCount - 2;
    if (!emit(points[last])) return;
    const int32_t cl = segmentCounts[last];
    for (int32_t k = 1; k <= cl - 2; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(cl);
        if (!emit(CalcCurveLastSegmentPoint(points[last - 1], points[last], points[last + 1], t))) return;
    }
    emit(points[pointCount - 1]);
}

TVector3 CalcHermite(const TVector3& p0, const TVector3& p1, const TVector3& t0, const TVector3& t1,
                     float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    TVector3 r;
    const float* a0 = &p0.x;
    const float* a1 = &p1.x;
    const float* d0 = &t0.x;
    const float* d1 = &t1.x;
    float* o = &r.x;
    for (int i = 0; i < 3; ++i) {
        const float b = 3.0f * a1[i] - 3.0f * a0[i] - 2.0f * d0[i] - d1[i];
        const float c = 2.0f * a0[i] - 2.0f * a1[i] + d0[i] + d1[i];
        o[i] = a0[i] + d0[i] * t + b * t2 + c * t3;
    }
    return r;
}

TVector3 CalcInteriorTangent(const TVector3& previous, const TVector3& point, const TVector3& next) {
    const TVector3 u = NormalizeVec3(SubVec3(previous, point));
    const TVector3 v = NormalizeVec3(SubVec3(next, point));
    const TVector3 s = NormalizeVec3(AddVec3(u, v));
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f) return TVector3(v.x, v.y, v.z);
    const TVector3 n = NormalizeVec3(CrossVec3(u, v));
    return CrossVec3(n, s);
}

void CalcCurveTangents(TVector3* tangents, const TVector3* points, int32_t pointCount) {
    if (tangents == nullptr || points == nullptr || pointCount < 2) return;
    const int32_t last = pointCount - 1;
    tangents[0] = NormalizeVec3(SubVec3(points[1], points[0]));
    tangents[last] = NormalizeVec3(SubVec3(points[last], points[last - 1]));
    for (int32_t i = 1; i < last; ++i)
        tangents[i] = CalcInteriorTangent(points[i - 1], points[i], points[i + 1]);
    // Both ends from the tangents as they stood (with two points each end is the other's neighbour).
    const TVector3 first = tangents[0], second = tangents[1];
    const TVector3 end = tangents[last], beforeEnd = tangents[last - 1];
    tangents[0] = ScaleVec3(SubVec3(ScaleVec3(first, 3.0f), second), 0.5f);
    tangents[last] = ScaleVec3(SubVec3(ScaleVec3(end, 3.0f), beforeEnd), 0.5f);
}

int32_t ResampleHermite(TVector3* out, int32_t m, const TVector3* points, int32_t pointCount,
                        const TVector3* tangents, const float* segmentLengths, float totalLength) {
    if (out == nullptr || points == nullptr || tangents == nullptr || segmentLengths == nullptr || m <= 0 ||
        pointCount < 2) {
        return 0;
    }
    int32_t written = 0;
    for (int32_t j = 0; j < m; ++j) {
        const float s = static_cast<float>(j) / static_cast<float>(m) * totalLength;
        float begin = 0.0f;
        for (int32_t i = 0; i + 1 < pointCount; ++i) {
            const float len = segmentLengths[i];
            if (s <= begin + len) {
                const float u = (len > 0.0f) ? (s - begin) / len : 0.0f;
                out[written++] = CalcHermite(points[i], points[i + 1], ScaleVec3(tangents[i], len),
                                             ScaleVec3(tangents[i + 1], len), u);
                break;
            }
            begin += len;
        }
    }
    return written;
}

void CalcBSplineWeights(float t, float (&weights)[4]) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float omt = 1.0f - t;
    weights[0] = omt * omt * omt / 6.0f;
    weights[1] = (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f;
    weights[2] = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
    weights[3] = t3 / 6.0f;
}

TVector3 CalcBSplinePoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, const TVector3& p3,
                          float s) {
    float w[4];
    CalcBSplineWeights((s + 1.0f) / 3.0f, w);
    TVector3 r;
    curve_detail::Accumulate(r, p0, w[0]);
    curve_detail::Accumulate(r, p1, w[1]);
    curve_detail::Accumulate(r, p2, w[2]);
    curve_detail::Accumulate(r, p3, w[3]);
    return r;
}

}  // namespace varo
