// Lip-sync files: the checks, release and the two-shape sample.
#include "engine/model/anime/res_lip_sync.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// Checks a lip-sync image once and then reads it in place, so Sample can index keys without range
// checks. SetData refuses while an image is loaded, so Release has to come first. Sample finds the
// two keys around a time and returns their shapes with weights that add up to 1.
bool CResLipSync::SetData(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr || size < kFieldBytes || (reinterpret_cast<uintptr_t>(data) & 3u) != 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (LoadU32(bytes) != kTag || LoadU16(bytes + 4) > size || LoadU32(bytes + 8) > size) return false;
    if (!std::isfinite(LoadF32(bytes + 0x14))) return false;  // the duration a voice plays for
    const uint32_t keys = LoadU32(bytes + 0x20);
    const uint32_t count = LoadU16(bytes + 0x24);
    if (keys == 0 && count != 0) return false;
    // Summed in 64 bits: offset 0xFFFFFFF8 with one key would wrap to 0 in 32 bits and pass.
    if (count != 0 && (uint64_t{keys} + 8ull * count > size || keys < kFieldBytes)) return false;
    float previous = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const float t = LoadF32(bytes + keys + 8u * i);
        if (!std::isfinite(t)) return false;
        if (t < previous && i != 0) return false;  // keys in time order
        previous = t;
    }
    m_pData = static_cast<uint8_t*>(data);
    m_allocatorId = allocatorId;
    return true;
}

void CResLipSync::Release() {
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0)
        FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
    m_pData = s_template.bytes;
    m_allocatorId = 0;
}

float CResLipSync::GetDuration() const {
    return LoadF32(m_pData + 0x14);
}

LIP_SYNC_KEY CResLipSync::Key(uint32_t i) const {
    LIP_SYNC_KEY key;
    std::memcpy(&key, m_pData + LoadU32(m_pData + 0x20) + 8u * i, sizeof key);
    return key;
}

void CResLipSync::Sample(float time, LIP_SYNC_SHAPE* next, LIP_SYNC_SHAPE* previous) const {
    LIP_SYNC_SHAPE n{0, 1.0f, 0.0f};
    LIP_SYNC_SHAPE p{0, 0.0f, 0.0f};
    const uint32_t count = GetKeyCount();
    // NaN, a single key and times at or beyond either end keep the defaults, shape 0 at full
    // weight. Inside, the search ends between 1 and count - 1, so both neighbours exist and their
    // gap is above zero.
    if (count != 0 && time == time && time > Key(0).time + 0.0001f && time < Key(count - 1).time - 0.0001f) {
        // The first key later than the time.
        uint32_t lo = 0, hi = count;
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            if (Key(mid).time > time) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        const LIP_SYNC_KEY after = Key(lo);
        const LIP_SYNC_KEY before = Key(lo - 1);
        // A shape above 9 leaves shape 0 with zero intensity.
        if (after.shape <= 9) n = {after.shape, 0.0f, static_cast<float>(after.intensity) / 32767.0f};
        if (before.shape <= 9) p = {before.shape, 0.0f, static_cast<float>(before.intensity) / 32767.0f};
        const float gap = after.time - before.time;
        float h = (time - before.time) / gap;
        // Shape 0 holds until the last 0.1 before the next key: with keys at 1.0 and 2.0, time 1.5
        // gives h = 0 and time 1.95 gives 0.5.
        if (p.shape == 0 && gap > 0.1f) {
            const float left = after.time - time;
            h = left > 0.1f ? 0.0f : 1.0f - left * 10.0f;
        }
        n.weight = h;
        p.weight = 1.0f - h;
    }
    if (next != nullptr) *next = n;
    if (previous != nullptr) *previous = p;
}

}  // namespace varo
