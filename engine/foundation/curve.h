// Smooth paths through control points: Catmull-Rom subdivision with a fixed point budget shared
// among segments in proportion to their lengths, cubic Hermite points with estimated tangents,
// even resampling along the arc, and uniform cubic B-spline weights. Allocation-free; callers own
// every array, and no routine reads or writes past the counts it is given.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

// Coefficient rows (a, b, c, d): a curve point at t is the sum over the points P of
// (a·t³ + b·t² + c·t + d)·P. The first-segment table keeps a leading all-zero row (rows 1-3 belong
// to P0, P1, P2).
inline constexpr float kCurveFirstSegmentCoeffs[4][4] = {{0.0f, 0.0f, 0.0f, 0.0f},
                                                         {0.0f, 0.5f, -1.5f, 1.0f},
                                                         {0.0f, -1.0f, 2.0f, 0.0f},
                                                         {0.0f, 0.5f, -0.5f, 0.0f}};
inline constexpr float kCurveMiddleSegmentCoeffs[4][4] = {{-0.5f, 1.0f, -0.5f, 0.0f},
                                                          {1.5f, -2.5f, 0.0f, 1.0f},
                                                          {-1.5f, 2.0f, 0.5f, 0.0f},
                                                          {0.5f, -0.5f, 0.0f, 0.0f}};
inline constexpr float kCurveLastSegmentCoeffs[3][4] = {
    {0.0f, 0.5f, -0.5f, 0.0f}, {0.0f, -1.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.5f, 0.0f}};

// Between p0 and p1, through p2 (t = 0 gives p0, t = 1 gives p1).
TVector3 CalcCurveFirstSegmentPoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, float t);
// Uniform Catmull-Rom between p1 and p2.
TVector3 CalcCatmullRomPoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, const TVector3& p3,
                             float t);
// Between pb and pc, through pa (t = 0 gives pb, t = 1 gives pc).
TVector3 CalcCurveLastSegmentPoint(const TVector3& pa, const TVector3& pb, const TVector3& pc, float t);

// One count per segment (pointCount - 1 of them): 1 + trunc(length / unitLength · stepsPerUnit),
// at most maxPerSegment, then lowered (last segment first) to stepsPerUnit and then to 10 while the
// sum exceeds the budget. A unit length that is not positive (or a NaN length) subdivides nothing:
// the count is 1. Counts never exceed 65535.
void CalcSegmentCounts(uint16_t* counts, const TVector3* points, int32_t pointCount, float unitLength,
                       int32_t stepsPerUnit, int32_t maxPerSegment, int32_t budget);

// Writes curve points at out[*index], advancing *index, until the sum of the segment counts is
// emitted or *index reaches the budget. Needs at least three control points (else nothing).
void SubdivideCatmullRom(TVector3* out, int32_t* index, int32_t budget, const TVector3* points,
                         int32_t pointCount, const uint16_t* segmentCounts);

// P0 + T0·t + (3P1 - 3P0 - 2T0 - T1)·t² + (2P0 - 2P1 + T0 + T1)·t³.
TVector3 CalcHermite(const TVector3& p0, const TVector3& p1, const TVector3& t0, const TVector3& t1, float t);

// Unit tangent at `point` from its neighbours: perpendicular to the bisector of the two directions,
// in their plane; the direction to `next` when the neighbours lie on opposite sides of a line; zero
// when both lie the same way or a neighbour coincides with the point.
TVector3 CalcInteriorTangent(const TVector3& previous, const TVector3& point, const TVector3& next);
// One tangent per point (nothing for fewer than two); the end tangents are extrapolated as
// (3·T0 - T1) / 2 and (3·Tn-1 - Tn-2) / 2.
void CalcCurveTangents(TVector3* tangents, const TVector3* points, int32_t pointCount);

// Up to m points at arc positions j / m · totalLength along the Hermite segments (segment i from
// P(i) to P(i+1), tangents scaled by its length). Returns how many were written; positions past the
// last segment write nothing. A zero-length segment yields its start point.
int32_t ResampleHermite(TVector3* out, int32_t m, const TVector3* points, int32_t pointCount,
                        const TVector3* tangents, const float* segmentLengths, float totalLength);

// Uniform cubic B-spline weights at t: (1-t)³/6, (3t³ - 6t² + 4)/6, (-3t³ + 3t² + 3t + 1)/6, t³/6.
void CalcBSplineWeights(float t, float (&weights)[4]);
// The B-spline point of four points at t = (s + 1) / 3.
TVector3 CalcBSplinePoint(const TVector3& p0, const TVector3& p1, const TVector3& p2, const TVector3& p3,
                          float s);

}  // namespace varo
