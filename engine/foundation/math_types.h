// The engine's single-precision math records: 3- and 4-vectors in 16-byte aligned four-float slots,
// row-major matrices that act on column vectors (M·v, translation in column 3 of a 3x4), quaternions
// as (x, y, z, w) vectors and 128-bit bit sets. Plain data only: every layout here is shared with the
// data files that store transforms, so sizes and alignments are fixed by static_assert.
#pragma once

#include <cstdint>

namespace varo {

// Storage of a 3-vector: four floats in one SIMD slot. The fourth float carries no meaning for
// 3-vector operations; some of them overwrite it and say so.
struct alignas(16) FVectorBase3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float pad = 0.0f;
};

struct TVector3 : FVectorBase3 {
    constexpr TVector3() = default;
    constexpr TVector3(float ax, float ay, float az) : FVectorBase3{ax, ay, az, 0.0f} {}
    constexpr TVector3(float ax, float ay, float az, float apad) : FVectorBase3{ax, ay, az, apad} {}
};

// Storage of a 4-vector (and of a quaternion, w being the scalar part).
struct alignas(16) FVectorBase4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct TVector4 : FVectorBase4 {
    constexpr TVector4() = default;
    constexpr TVector4(float ax, float ay, float az, float aw) : FVectorBase4{ax, ay, az, aw} {}
};

struct CVector2 {
    float x = 0.0f;
    float y = 0.0f;
};

// Affine 3x4: rows 0-2, element (r, c) is m[r][c]; the implicit fourth row is (0, 0, 0, 1). The
// left 3x3 block is the linear part, column 3 the translation. Each row is one aligned SIMD slot.
struct alignas(16) FMatrixBase34 {
    float m[3][4] = {};
};

struct TMatrix34 : FMatrixBase34 {};

struct alignas(16) TMatrix44 {
    float m[4][4] = {};
};

// Two rows of four floats, same conventions (its identity: GetIdentityMatrix24).
struct alignas(16) TMatrix24 {
    float m[2][4] = {};
};

// The same transform as a 3x4, in the physics library's column-major 4x4 layout: col[c][r] is
// element (r, c).
struct alignas(16) TPxMat44 {
    float col[4][4] = {};
};

// Bits 0-63 in word[0], 64-127 in word[1].
struct Bits128 {
    uint64_t word[2] = {0, 0};
};

static_assert(sizeof(TVector3) == 16 && alignof(TVector3) == 16);
static_assert(sizeof(TVector4) == 16 && alignof(TVector4) == 16);
static_assert(sizeof(CVector2) == 8);
static_assert(sizeof(TMatrix34) == 48 && alignof(TMatrix34) == 16);
static_assert(sizeof(TMatrix44) == 64);
static_assert(sizeof(TMatrix24) == 32);
static_assert(sizeof(TPxMat44) == 64);
static_assert(sizeof(Bits128) == 16);

// Program-wide constant vectors.
inline constexpr TVector3 kVec3Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr TVector3 kVec3AxisX{1.0f, 0.0f, 0.0f};
inline constexpr TVector3 kVec3AxisY{0.0f, 1.0f, 0.0f};
inline constexpr TVector3 kVec3AxisZ{0.0f, 0.0f, 1.0f};
inline constexpr TVector3 kVec3One{1.0f, 1.0f, 1.0f};

// The marker in the fourth float of a rotation record that says "x, y, z are Euler angles for
// EulerToMatrix34" rather than a quaternion; no unit quaternion has w = 10.
inline constexpr float kEulerRotationMarker = 10.0f;

}  // namespace varo
