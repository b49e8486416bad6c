// The culling list's creation and the property that enters effect objects into it.
#include "game/effect/effect_culling.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CEffectCullingProperty, varo::CProperty::PropertyTable()){
    VARO_PROP(CULLING_MODE),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CEffectCullingProperty::Register() {
    const varo::CObject* owner = GetObject();
    if (owner == nullptr || CULLING_MODE == 0 || (owner->GetTag() & kPreBuiltTag) != 0) return;
    GetEffectManager().GetCullingManager().Add(owner->GetSearchHandle(), CULLING_MODE);
}

namespace effect_culling_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CEffectCullingProperty>("CEffectCullingProperty"_h);
}
VARO_STARTUP_RECORD(kEffectCullingRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace effect_culling_detail

bool CEffectCullingManager::Create(uint32_t capacity, uint8_t areaId) {
    if (m_list.IsCreated()) m_list.Release();
    m_list.SetEqualKeyFirst(false);
    return m_list.Create(areaId, capacity, true);
}

}  // namespace vesk
