// The footprint list of the ground decals: entries held in insertion order with an age, the
// leading expired ones dropped each frame by switching to the second array, and the fade a
// footprint draws with over its life. Main thread only; the draw reads a frame copy.
#pragma once

#include <cstdint>

namespace vesk {

// One footprint: rotation-and-scale rows with the position in their fourth column, the ground
// mask, the age in seconds and the texture of its foot.
struct FOOTPRINT_ENTRY {
    float rows[3][4] = {};
    uint32_t mask = 0;
    float age = 0.0f;
    uint32_t textureIndex = 0;
};

class ProjectionEffectState {
public:
    static constexpr uint8_t kFootprintArea = 7;

    static ProjectionEffectState& Get();

    // Both footprint arrays of `capacity` entries, zeroed, from memory area 7; the list empty.
    // False (and no list) when either cannot be had.
    bool Init(uint32_t capacity);
    // Frees both arrays; the list fields go to zero.
    void Release();
    // Appends below the capacity; false when full (the footprint is dropped).
    bool AddEntry(const FOOTPRINT_ENTRY& entry);
    void ClearFootprints() { m_count = 0; }
    // Ages every entry by dt and drops the leading ones whose age reached the lifetime. A lifetime
    // of 0 or less keeps no footprints.
    void AgeFootprints(float dt, float lifetime);

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    const FOOTPRINT_ENTRY* GetEntries() const { return m_current; }

private:
    FOOTPRINT_ENTRY* m_current = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    FOOTPRINT_ENTRY* m_arrays[2] = {};
    uint8_t m_currentIndex = 0;
};

// A footprint's opacity at `age`: rising to 1 at the fade point's share of the lifetime, falling
// to 0 at both ends of its life. The fade point is taken as 1e-4 when not above 0 and kept below
// 1, and a lifetime of 0 or less shows nothing.
float FootprintFade(float age, float lifetime, float fadePoint);

}  // namespace vesk
