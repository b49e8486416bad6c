// A bone's local transform as every pose array holds it, and the 4-byte aligned views of the
// transforms stored in asset files (files place tables on 4-byte boundaries only, so a stored
// matrix or pose is copied out, never read through a 16-byte aligned type).
#pragma once

#include <cstring>

#include "engine/foundation/math_types.h"

namespace varo {

// Scale (x, y, z, unused), rotation quaternion (x, y, z, w), translation (x, y, z, unused).
struct BONE_POSE {
    TVector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    TVector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    TVector4 translation{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(BONE_POSE) == 48);

// A 3x4 matrix and a bone pose as stored: twelve floats, 4-byte aligned.
struct ASSET_MATRIX34 {
    float m[3][4];
};
struct ASSET_BONE_POSE {
    float scale[4];
    float rotation[4];
    float translation[4];
};
static_assert(sizeof(ASSET_MATRIX34) == 48 && alignof(ASSET_MATRIX34) == 4);
static_assert(sizeof(ASSET_BONE_POSE) == 48 && alignof(ASSET_BONE_POSE) == 4);

inline TMatrix34 ToMatrix34(const ASSET_MATRIX34& stored) {
    TMatrix34 m;
    std::memcpy(m.m, stored.m, sizeof m.m);
    return m;
}
inline BONE_POSE ToBonePose(const ASSET_BONE_POSE& stored) {
    BONE_POSE p;
    std::memcpy(static_cast<void*>(&p), &stored, sizeof p);
    return p;
}

}  // namespace varo
