/*
 * Stores keyed vectors and samples them at a time. Set first releases the old keys, then fills
 * either the curve's own arrays or one allocated block, and isInline tells EvaluateVectorCurve and
 * Release which of the two is in use. Inline keys leave both pointers null, so copying such a
 * curve leaves no pointer into the source.
 */
#include "engine/foundation/vector_curve.h"

#include "engine/foundation/memory/allocator.h"

namespace varo {

void VectorCurve::Set(const TVector4* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator) {
    Release();
    allocatorId = allocator;
    if (n == 0 || keyValues == nullptr || keyTimes == nullptr) return;
    TVector4* v = inlineValues;
    float* t = inlineTimes;
    if (n > kInlineKeyCapacity) {
        // The 64-bit product keeps a large n from wrapping into a block that is too small.
        void* block = AllocateFromAllocator(uint64_t{n} * (sizeof(TVector4) + sizeof(float)), allocator, {16, 0});
        if (block == nullptr) return;
        v = static_cast<TVector4*>(block);
        t = reinterpret_cast<float*>(v + n);
        values = v;
        times = t;
    } else {
        isInline = 1;
    }
    for (uint32_t i = 0; i < n; ++i) {
        v[i] = keyValues[i];
        t[i] = keyTimes[i];
    }
    count = n;
}

void VectorCurve::Release() {
    // Keys with allocatorId 0 are not freed here, so outside arrays can be attached that way.
    if (isInline == 0 && values != nullptr && allocatorId != 0)
        FreeToAllocator(const_cast<TVector4*>(values), allocatorId);
    values = nullptr;
    times = nullptr;
    count = 0;
    isInline = 0;
}

TVector4 EvaluateVectorCurve(const VectorCurve& curve, float t) {
    const TVector4* values = curve.values;
    const float* times = curve.times;
    uint32_t n = curve.count;
    if (curve.isInline != 0) {
        values = curve.inlineValues;
        times = curve.inlineTimes;
        if (n > VectorCurve::kInlineKeyCapacity) n = VectorCurve::kInlineKeyCapacity;
    }
    if (n == 0 || values == nullptr || times == nullptr) return curve.constant;

    // Count the leading keys at or before t, four at a time while four remain. `!(t < time)`
    // would pass a NaN t; `time <= t` stops at once as it should.
    uint32_t i = 0;
    while (i + 4 <= n) {
        if (!(times[i] <= t)) break;
        if (!(times[i + 1] <= t)) {
            i += 1;
            break;
        }
        if (!(times[i + 2] <= t)) {
            i += 2;
            break;
        }
        if (!(times[i + 3] <= t)) {
            i += 3;
            break;
        }
        i += 4;
    }
    while (i < n && times[i] <= t) ++i;
    // These two returns also keep i - 1 and i inside the arrays below.
    if (i == 0) return values[0];
    if (i == n) return values[n - 1];

    const TVector4& a = values[i - 1];
    const TVector4& b = values[i];
    const float span = times[i] - times[i - 1];
    // With times 0, 1, 2 and t = 1.5 the count i is 2, so a is key 1, b is key 2 and f is 0.5. A
    // NaN time at key i makes span NaN, and f becomes 0.
    const float f = span > 0.0f ? (t - times[i - 1]) / span : 0.0f;
    return TVector4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w);
}

}  // namespace varo
