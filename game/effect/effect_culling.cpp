// The culling list's creation.
#include "game/effect/effect_culling.h"

namespace vesk {

bool CEffectCullingManager::Create(uint32_t capacity, uint8_t areaId) {
    if (m_list.IsCreated()) m_list.Release();
    m_list.SetEqualKeyFirst(false);
    return m_list.Create(areaId, capacity, true);
}

}  // namespace vesk
