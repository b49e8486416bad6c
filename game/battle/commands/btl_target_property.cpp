// The battle target property and its list of live instances (see btl_target_property.h).
#include "game/battle/commands/btl_target_property.h"

#include <cstddef>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace vesk {
using varo::operator""_h;

namespace btl_target_property_detail {
// Head of an intrusive list with the newest property first; null while none is registered. The
// links live inside the properties, so the list owns nothing.
CBattleTargetProperty* g_firstLive = nullptr;
}  // namespace btl_target_property_detail

// clang-format off
VARO_PROPERTY_TABLE(TARGET_PROPETY_INFO, nullptr){
    VARO_PROP(groupNameCrc),
    VARO_PROP(cursorOffsetPos),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CBattleTargetProperty, varo::CProperty::PropertyTable()){
    VARO_PROP(m_TargetPropertyInfo),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CBattleTargetProperty::~CBattleTargetProperty() {
    // Leaving the list here keeps the head and the neighbours from pointing at destroyed memory.
    Unlink();
}

void CBattleTargetProperty::Register() {
    using btl_target_property_detail::g_firstLive;
    // Linking the head a second time would make it its own next, and a walk over the list would
    // not end.
    if (m_linked != 0) return;
    m_pPrevLive = nullptr;
    m_pNextLive = g_firstLive;
    if (g_firstLive != nullptr) g_firstLive->m_pPrevLive = this;
    g_firstLive = this;
    m_linked = 1;
}

void CBattleTargetProperty::Unlink() {
    using btl_target_property_detail::g_firstLive;
    if (m_linked == 0) return;
    // With A, B, C listed and B leaving, A's next becomes C and C's previous becomes A. A leaving
    // property without a previous one is the head, so the head moves on instead.
    if (m_pPrevLive != nullptr) m_pPrevLive->m_pNextLive = m_pNextLive;
    else g_firstLive = m_pNextLive;
    if (m_pNextLive != nullptr) m_pNextLive->m_pPrevLive = m_pPrevLive;
    m_pPrevLive = nullptr;
    m_pNextLive = nullptr;
    m_linked = 0;
}

CBattleTargetProperty* CBattleTargetProperty::First() {
    return btl_target_property_detail::g_firstLive;
}

const TARGET_PROPETY_INFO* FindTargetPropertyInfo(const CBattleTargetProperty* property, uint32_t groupNameCrc) {
    // Unused records hold a hash of 0, so a search for 0 would return one of them as a match.
    if (property == nullptr || groupNameCrc == 0) return nullptr;
    for (const TARGET_PROPETY_INFO& info : property->m_TargetPropertyInfo) {
        if (info.groupNameCrc == groupNameCrc) return &info;
    }
    return nullptr;
}

bool CompleteBattleTargetPropertyClass() {
    return varo::CompleteAndBindClass<CBattleTargetProperty>("CBattleTargetProperty"_h);
}

namespace btl_target_property_detail {
void CompleteAtStartup() {
    CompleteBattleTargetPropertyClass();
}
// Binds the class at startup, in the class registration step.
VARO_STARTUP_RECORD(kBattleTargetPropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace btl_target_property_detail

}  // namespace vesk
