// Bounds helpers of model instances: the matrix that maps the unit cube [-1, 1] onto a box (in the
// 3x4 column form and in the row form the occluder passes take) and in-place matrix addition. The
// model-instance operations on bounds, predicates, per-frame copies, visibility, materials and UV
// transforms are gmdCObjModel members (engine/model/model.h) defined beside these.
#pragma once

#include "engine/foundation/math_types.h"

namespace varo {

// Identity scaled by the box's half-extents, translated to its centre (translation in column 3).
TMatrix34 MakeBoundsMatrix(const TVector3& boxMin, const TVector3& boxMax);
// The same for the row-vector convention: scale on the diagonal, translation in row 3.
TMatrix44 MakeBoundsMatrix44(const TVector3& boxMin, const TVector3& boxMax);
// a += b element by element; returns a.
TMatrix34& AddMatrix34(TMatrix34& a, const TMatrix34& b);

// The occluder pass index models queue their boxes into, and the screen size below which the
// boxes are enlarged.
inline constexpr uint8_t kModelOccluderPass = 1;

}  // namespace varo
