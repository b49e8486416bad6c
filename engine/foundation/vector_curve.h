// Key-framed curves of 4-component vectors, sampled by time. Used by effect and render
// parameters and by event moves. The keys live either behind two pointers or, for short curves,
// in the curve itself. Set copies keys in (inline up to 11, else one block from an allocator that
// Release gives back).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct VectorCurve {
    static constexpr uint32_t kInlineKeyCapacity = 11;

    const TVector4* values = nullptr;  // key values (x, y, z, w)
    const float* times = nullptr;      // key times, ascending
    uint32_t count = 0;                // number of keys; 0 = no keys
    TVector4 constant;                 // the value of a curve without keys
    TVector4 inlineValues[kInlineKeyCapacity];
    float inlineTimes[kInlineKeyCapacity] = {};
    uint8_t isInline = 0;  // set: the inline arrays hold the keys (at most 11)
    uint8_t allocatorId = 0;  // area of allocated keys

    // Replaces the keys with copies of n values and times: inline when n is at most 11, else in
    // one 16-byte aligned block of area `allocator` (values, then times). A failed allocation
    // leaves the curve without keys.
    void Set(const TVector4* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator);
    // Frees allocated keys; the curve has no keys afterwards.
    void Release();
};

// The curve's value at t. Before the first key (or at a NaN t) the first key; at or past the
// last key the last key; between two keys x, y and z are interpolated linearly and w is the
// earlier key's. A key whose time equals t counts as passed. A curve without keys (or an
// external curve without arrays) gives its constant; an inline curve never reads past its 11
// slots, whatever its count says.
TVector4 EvaluateVectorCurve(const VectorCurve& curve, float t);

}  // namespace varo
