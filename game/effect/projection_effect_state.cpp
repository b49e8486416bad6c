// The ground decals' footprint list (see projection_effect_state.h).
#include "game/effect/projection_effect_state.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/allocator.h"

namespace vesk {

ProjectionEffectState& ProjectionEffectState::Get() {
    static ProjectionEffectState s_state;
    return s_state;
}

bool ProjectionEffectState::Init(uint32_t capacity) {
    Release();
    varo::IAllocator* allocator = varo::GetAllocator(kFootprintArea);
    if (allocator == nullptr || capacity == 0) return false;
    for (FOOTPRINT_ENTRY*& array : m_arrays) {
        varo::ALLOC_REQUEST request{uint64_t{sizeof(FOOTPRINT_ENTRY)} * capacity, 16, 0};
        array = static_cast<FOOTPRINT_ENTRY*>(allocator->Allocate(request));
        if (array == nullptr) {
            Release();
            return false;
        }
        std::memset(static_cast<void*>(array), 0, sizeof(FOOTPRINT_ENTRY) * capacity);
    }
    m_capacity = capacity;
    m_currentIndex = 0;
    m_current = m_arrays[0];
    m_count = 0;
    return true;
}

void ProjectionEffectState::Release() {
    varo::IAllocator* allocator = varo::GetAllocator(kFootprintArea);
    for (FOOTPRINT_ENTRY*& array : m_arrays) {
        if (array != nullptr && allocator != nullptr) allocator->Free(array);
        array = nullptr;
    }
    m_current = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_currentIndex = 0;
}

bool ProjectionEffectState::AddEntry(const FOOTPRINT_ENTRY& entry) {
    if (m_current == nullptr || m_count >= m_capacity) return false;
    m_current[m_count++] = entry;
    return true;
}

void ProjectionEffectState::AgeFootprints(float dt, float lifetime) {
    if (!(dt > 0.0f) || m_count == 0 || m_current == nullptr) return;
    if (!(lifetime > 0.0f)) {
        m_count = 0;
        return;
    }
    for (uint32_t i = 0; i < m_count; ++i) m_current[i].age += dt;
    uint32_t expired = 0;
    while (expired < m_count && m_current[expired].age >= lifetime) ++expired;
    if (expired == 0) return;
    // The survivors move to the front of the other array; the old one is cleared for its next turn.
    FOOTPRINT_ENTRY* old = m_current;
    m_currentIndex ^= 1;
    m_current = m_arrays[m_currentIndex];
    m_count -= expired;
    std::memcpy(static_cast<void*>(m_current), old + expired, sizeof(FOOTPRINT_ENTRY) * m_count);
    std::memset(static_cast<void*>(old), 0, sizeof(FOOTPRINT_ENTRY) * m_capacity);
}

float FootprintFade(float age, float lifetime, float fadePoint) {
    if (!(lifetime > 0.0f)) return 0.0f;
    // Both divisions need a point strictly inside (0, 1).
    const float f = std::clamp(fadePoint > 0.0f ? fadePoint : 1e-4f, 1e-4f, 1.0f - 1e-4f);
    const float t = age / lifetime;
    const float d = t - f;
    const float fade = t >= f ? 1.0f - d * d / ((1.0f - f) * (1.0f - f)) : 1.0f - d * d / (f * f);
    return std::max(fade, 0.0f);
}

}  // namespace vesk
