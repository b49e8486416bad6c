// Small matrix reads shared by the collision code and the body collision: the translation of a
// transform and the length of one column of its rotation-and-scale part (the scale along that
// axis). Pure functions of the matrix.
#pragma once

#include <cmath>

#include "engine/foundation/math_types.h"

namespace vesk {

inline varo::TVector3 ColTranslation(const varo::TMatrix34& m) {
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// Length of column `col` (0..2).
inline float ColColumnLength(const varo::TMatrix34& m, int col) {
    return std::sqrt(m.m[0][col] * m.m[0][col] + m.m[1][col] * m.m[1][col] + m.m[2][col] * m.m[2][col]);
}

}  // namespace vesk
