// Shared pieces of the collision pair tests: the named tests the table points at, and the shape
// helpers they share (world shapes from an entry, the local frame of circles and tori, the sector
// rule). Private to game/collision; only the pair-test files and their tests include it.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/collision/col_info.h"
#include "game/collision/col_math.h"

namespace vesk::col_pair_detail {

// The named tests: (other, tester, tester parameters, result).
bool SphereSphere(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool SphereBox(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool SphereCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool SphereCircle(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool BoxBox(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool BoxCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool BoxCircle(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool CircleCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool TorusSphere(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool TorusCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);
bool CapsuleCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result);

// The swept flag of a sphere's parameters: the byte right after the radius.
uint8_t ColSweptFlag(const float* params);

// Column `col` scaled to length 1 (zero stays zero). (ColTranslation and ColColumnLength: col_math.h.)
varo::TVector3 ColUnitColumn(const varo::TMatrix34& m, int col);

// A capsule as the tests see it: a capsule entry (translation to the end point in its
// parameters) or a sphere entry (a swept sphere runs from its centre to its previous owner
// position; an unswept one is a point). `radius` is scaled by the first column's length.
struct ColCapsuleShape {
    varo::TVector3 p0;
    varo::TVector3 p1;
    float radius = 0.0f;
    float unscaledRadius = 0.0f;
};
ColCapsuleShape ColCapsuleOf(const COL_INFO& entry, const float* params);

// `point` in the local frame of a circle or torus: relative to the translation, in the axes of
// the transform with each column brought to length 1.
varo::TVector3 ColToLocalFrame(const varo::TMatrix34& m, const varo::TVector3& point);
// Yaw of the transform's normalised rotation: asin(-m20) when -1 < m20 < 1, else atan2(-m12, m11).
float ColFrameYaw(const varo::TMatrix34& m);
// Facing yaw of a transform: atan2 of its third column's x over its z.
float ColFacingYaw(const varo::TMatrix34& m);

// The sector rule of circles and tori in horizontal local coordinates (x, z): the sector runs from
// +z by `angle` radians towards +x (0 = full circle) with combined radius `radius`; a point on
// the wrong side of an edge still counts while its distance to that edge's line is below `margin`.
bool ColSectorContains(float x, float z, float radius, float angle, float margin);

}  // namespace vesk::col_pair_detail
