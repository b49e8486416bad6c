// Closest points of points, lines and segments, shared by the collision pair tests and the map
// code. Only x, y, z are read; every output pointer may be null, and degenerate input (a segment
// that is a point, parallel lines) takes a defined path instead of dividing by zero.
#include <cmath>

#include "engine/foundation/math_types.h"
#include "game/collision/col_pair_tests.h"

namespace vesk {
namespace col_pair_segments_detail {

using varo::TVector3;

// Dot product; the length, projection and side tests below are built on it.
float SegDot(const TVector3& a, const TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
TVector3 SegSub(const TVector3& a, const TVector3& b) {
    return TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
TVector3 SegMulAdd(const TVector3& a, const TVector3& d, float s) {
    return TVector3(a.x + d.x * s, a.y + d.y * s, a.z + d.z * s);
}
float SegLength(const TVector3& v) {
    return std::sqrt(SegDot(v, v));
}
float SegClamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// Both ends are included, so a closest point lying exactly on an end point counts as inside the
// segment.
bool SegInUnit(float v) {
    return v >= 0.0f && v <= 1.0f;
}

// Writes the outputs of ClosestPointsOfSegments and returns the distance.
float SegAnswer(const TVector3& pa, const TVector3& pb, TVector3* outOffset, TVector3* outPointA,
                TVector3* outPointB) {
    const TVector3 offset = SegSub(pb, pa);
    if (outOffset != nullptr) *outOffset = offset;
    if (outPointA != nullptr) *outPointA = pa;
    if (outPointB != nullptr) *outPointB = pb;
    return SegLength(offset);
}

}  // namespace col_pair_segments_detail

// Projects the point onto the infinite line. The parameter t is 0 at a and 1 at b and is not
// clamped; the offset runs from the point to the line.
float ClosestPointOnLine(const varo::TVector3& point, const varo::TVector3& a, const varo::TVector3& b,
                         varo::TVector3* outOffset, varo::TVector3* outPoint, float* outT) {
    using namespace col_pair_segments_detail;
    const varo::TVector3 ab = SegSub(b, a);
    const float len2 = SegDot(ab, ab);
    // When a and b coincide there is no direction to project on; t = 0 makes a itself the answer.
    const float t = len2 > 0.0f ? SegDot(SegSub(point, a), ab) / len2 : 0.0f;
    const varo::TVector3 onLine = SegMulAdd(a, ab, t);
    const varo::TVector3 offset = SegSub(onLine, point);
    if (outOffset != nullptr) *outOffset = offset;
    if (outPoint != nullptr) *outPoint = onLine;
    if (outT != nullptr) *outT = t;
    return SegLength(offset);
}

// Solves for the line first, then replaces the result with an end point if the projection falls
// outside. With a = (0,0,0), b = (2,0,0) and point (5,1,0), the point returned is b and the offset
// (-3,-1,0), but t is 2.5. ClosestPointsOfSegments relies on that unclamped t to see that an end
// was passed.
float ClosestPointOnSegment(const varo::TVector3& point, const varo::TVector3& a, const varo::TVector3& b,
                            varo::TVector3* outOffset, varo::TVector3* outPoint, float* outT) {
    using namespace col_pair_segments_detail;
    varo::TVector3 offset;
    varo::TVector3 onLine;
    float t = 0.0f;
    float distance = ClosestPointOnLine(point, a, b, &offset, &onLine, &t);
    // Beyond either end the end itself is the answer; t stays the line parameter.
    if (SegDot(SegSub(b, a), SegSub(point, a)) < 0.0f) {
        onLine = a;
        offset = SegSub(a, point);
        distance = SegLength(offset);
    } else if (SegDot(SegSub(a, b), SegSub(point, b)) < 0.0f) {
        onLine = b;
        offset = SegSub(b, point);
        distance = SegLength(offset);
    }
    if (outOffset != nullptr) *outOffset = offset;
    if (outPoint != nullptr) *outPoint = onLine;
    if (outT != nullptr) *outT = t;
    return distance;
}

// Closest points of two infinite lines, with s and t unclamped. For a through (0,0,0) and (1,0,0),
// b through (3,-1,2) and (3,1,2): den = 4, s = 3, t = 0.5, and the distance is 2.
float ClosestPointsOfLines(const varo::TVector3& a0, const varo::TVector3& a1, const varo::TVector3& b0,
                           const varo::TVector3& b1, varo::TVector3* outPointA, varo::TVector3* outPointB,
                           float* outS, float* outT) {
    using namespace col_pair_segments_detail;
    const varo::TVector3 d1 = SegSub(a1, a0);
    const varo::TVector3 d2 = SegSub(b1, b0);
    const float d11 = SegDot(d1, d1);
    const float d22 = SegDot(d2, d2);
    const float d12 = SegDot(d1, d2);
    // Zero when the lines are parallel or either one is a point, so no unique s can be solved.
    const float den = d11 * d22 - d12 * d12;
    varo::TVector3 pa = a0;
    varo::TVector3 pb;
    float s = 0.0f;
    float t = 0.0f;
    if (den != 0.0f) {
        const varo::TVector3 w = SegSub(a0, b0);
        s = (SegDot(w, d2) * d12 - SegDot(w, d1) * d22) / den;
        pa = SegMulAdd(a0, d1, s);
        // den != 0 implies |d2|² > 0.
        t = SegDot(SegSub(pa, b0), d2) / d22;
        pb = SegMulAdd(b0, d2, t);
    } else {
        // Every s is equally good here, so s stays 0 and a0 is projected onto line b.
        ClosestPointOnLine(a0, b0, b1, nullptr, &pb, &t);
    }
    if (outPointA != nullptr) *outPointA = pa;
    if (outPointB != nullptr) *outPointB = pb;
    if (outS != nullptr) *outS = s;
    if (outT != nullptr) *outT = t;
    return SegLength(SegSub(pb, pa));
}

// Handles point-like segments first, then tries the unclamped line solution, and finally clamps
// one parameter at a time, projecting again after each clamp.
float ClosestPointsOfSegments(const varo::TVector3& a0, const varo::TVector3& a1, const varo::TVector3& b0,
                              const varo::TVector3& b1, varo::TVector3* outOffset, varo::TVector3* outPointA,
                              varo::TVector3* outPointB) {
    using namespace col_pair_segments_detail;
    const varo::TVector3 d1 = SegSub(a1, a0);
    const varo::TVector3 d2 = SegSub(b1, b0);
    const bool aIsPoint = SegDot(d1, d1) == 0.0f;
    const bool bIsPoint = SegDot(d2, d2) == 0.0f;
    if (aIsPoint && bIsPoint) return SegAnswer(a0, b0, outOffset, outPointA, outPointB);
    varo::TVector3 pa;
    varo::TVector3 pb;
    if (aIsPoint) {
        ClosestPointOnSegment(a0, b0, b1, nullptr, &pb, nullptr);
        return SegAnswer(a0, pb, outOffset, outPointA, outPointB);
    }
    if (bIsPoint) {
        ClosestPointOnSegment(b0, a0, a1, nullptr, &pa, nullptr);
        return SegAnswer(pa, b0, outOffset, outPointA, outPointB);
    }

    float s = 0.0f;
    float t = 0.0f;
    const float cx = d1.y * d2.z - d1.z * d2.y;
    const float cy = d1.z * d2.x - d1.x * d2.z;
    const float cz = d1.x * d2.y - d1.y * d2.x;
    // The cross product of the directions is zero when they are parallel.
    if (cx * cx + cy * cy + cz * cz != 0.0f) {
        vesk::ClosestPointsOfLines(a0, a1, b0, b1, &pa, &pb, &s, &t);
        if (SegInUnit(s) && SegInUnit(t)) return SegAnswer(pa, pb, outOffset, outPointA, outPointB);
    } else {
        // Parallel: a0 against segment b first.
        ClosestPointOnSegment(a0, b0, b1, nullptr, &pb, &t);
        if (SegInUnit(t)) return SegAnswer(a0, pb, outOffset, outPointA, outPointB);
        s = 0.0f;
    }

    // Clamping s moves the point on a, so the earlier t no longer fits and must be found again.
    s = SegClamp01(s);
    pa = SegMulAdd(a0, d1, s);
    ClosestPointOnSegment(pa, b0, b1, nullptr, &pb, &t);
    if (SegInUnit(t)) return SegAnswer(pa, pb, outOffset, outPointA, outPointB);
    t = SegClamp01(t);
    pb = SegMulAdd(b0, d2, t);
    // With b held at its end, the best point on a may have moved, so s is solved once more and
    // clamped last.
    ClosestPointOnSegment(pb, a0, a1, nullptr, &pa, &s);
    if (SegInUnit(s)) return SegAnswer(pa, pb, outOffset, outPointA, outPointB);
    s = SegClamp01(s);
    pa = SegMulAdd(a0, d1, s);
    return SegAnswer(pa, pb, outOffset, outPointA, outPointB);
}

// True when the angle at b between a and c is at most 90 degrees, and also when a or c coincides
// with b.
bool IsNotBehind(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c) {
    using namespace col_pair_segments_detail;
    return SegDot(SegSub(a, b), SegSub(c, b)) >= 0.0f;
}

}  // namespace vesk
