// The geometric tests behind the collision list: for each pair of shape kinds a closed-form test
// of whether the tested entry's shape meets the tester's, filling the hit result. They read only
// the entries' world transforms and shape parameters; cheap gameplay tests, not physics. The
// segment helpers serve the map code too.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/collision/col_info.h"

namespace vesk {

// The five pair tests an entry of `kind` holds (indexed by ColTesterClass), or null for kinds
// outside 1..7.
const ColPairTestFn* GetColPairTestRow(uint8_t kind);
// The dispatcher of an entry of `kind` (its tester class), or null for kinds outside 1..7.
ColDispatchFn GetColDispatcher(uint8_t kind);

// The field objects' own test, installed as their override against boxes and capsules: the
// tester's owner position against the field object's translation; writes an unnormalised normal
// ([8..10]) and a depth ([16]).
bool ColFieldObjectTest(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);

// Closest-point helpers (x, y, z only; outputs may be null). Offsets run from the query to the
// answer. A zero-length line or segment answers its start point with t = 0.
//
// Distance to the infinite line through a and b.
float ClosestPointOnLine(const varo::TVector3& point, const varo::TVector3& a, const varo::TVector3& b,
                         varo::TVector3* outOffset, varo::TVector3* outPoint, float* outT);
// Distance to the segment; beyond an end the end is the answer, but t stays the line parameter.
float ClosestPointOnSegment(const varo::TVector3& point, const varo::TVector3& a, const varo::TVector3& b,
                            varo::TVector3* outOffset, varo::TVector3* outPoint, float* outT);
// Distance between two infinite lines; parallel lines answer a0 (s = 0) and its projection on b.
float ClosestPointsOfLines(const varo::TVector3& a0, const varo::TVector3& a1, const varo::TVector3& b0,
                           const varo::TVector3& b1, varo::TVector3* outPointA, varo::TVector3* outPointB,
                           float* outS, float* outT);
// Distance between two segments (either may be a point); offset = point on b - point on a.
float ClosestPointsOfSegments(const varo::TVector3& a0, const varo::TVector3& a1, const varo::TVector3& b0,
                              const varo::TVector3& b1, varo::TVector3* outOffset, varo::TVector3* outPointA,
                              varo::TVector3* outPointB);
// (a - b)·(c - b) >= 0.
bool IsNotBehind(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c);
inline float ClampToOne(float value) {
    return value > 1.0f ? 1.0f : value;
}

}  // namespace vesk
