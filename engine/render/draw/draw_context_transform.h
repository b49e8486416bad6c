// The transform part of a draw context: sixteen 4x4 matrices, one per kind. Kinds 0-6 are set by
// callers; 7-15 are products and inverses computed lazily. Invariant: a derived kind whose bit
// is set in the validity mask equals what its sources give now; setting a kind clears exactly
// the bits the derivation table lists for it.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

namespace transform_kind {
inline constexpr uint32_t kSetCount = 7;  // kinds 0-6 are set by callers
inline constexpr uint32_t kCount = 16;
inline constexpr uint16_t kValidAfterReset = 0x007F;
inline constexpr uint32_t kStackLevels = 4;
inline constexpr uint8_t kMarkerStale = 255;
// Block 1 holds kinds 1, 0, 7, 12, 11, 14, 4, 3, 5 (576 bytes); block 2 kinds 2, 8, 9, 6, 10.
inline constexpr uint8_t kBlock1Kinds[9] = {1, 0, 7, 12, 11, 14, 4, 3, 5};
inline constexpr uint8_t kBlock2Kinds[5] = {2, 8, 9, 6, 10};
inline constexpr uint32_t kBlock1Bytes = 576;
inline constexpr uint32_t kBlock2Bytes = 320;
inline constexpr uint32_t kBlock1Slot = 1;
inline constexpr uint32_t kBlock2Slot = 2;
// The derived kinds made stale when kind k (0-6) is set.
inline constexpr uint16_t kStaleWhenSet[kSetCount] = {
    (1u << 7) | (1u << 9) | (1u << 11) | (1u << 14),  // 0
    (1u << 8) | (1u << 9) | (1u << 12) | (1u << 14) | (1u << 15),  // 1 (not 7)
    (1u << 8) | (1u << 9) | (1u << 13),  // 2
    0,  // 3
    (1u << 10),  // 4
    (1u << 10),  // 5
    (1u << 10),  // 6
};
}  // namespace transform_kind

struct DrawTransforms {
    TMatrix44 matrices[transform_kind::kCount];
    uint16_t valid;  // bit k = kind k is current
    TMatrix44 stack[transform_kind::kStackLevels][transform_kind::kSetCount];
    uint8_t stackDepth;
    // The stack depth at which derived data was cached by other code, or 255 (stale).
    uint8_t derivedMarker;
};

// Row-vector product a x b (rows of a transformed by b).
TMatrix44 MultiplyTransform44(const TMatrix44& a, const TMatrix44& b);

}  // namespace varo
