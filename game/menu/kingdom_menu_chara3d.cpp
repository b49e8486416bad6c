/*
 * Registers the menu character component at startup and lets callers choose its action row, by row
 * id or by text id and variant. Both ways look the row up in the loaded action table and hand the
 * result to TakeAction.
 */
#include "game/menu/kingdom_menu_chara3d.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "game/data/kingdom_chara_action_config.h"
#include "game/data/loaded_table.h"

namespace vesk {
namespace kingdom_menu_chara3d_detail {

using varo::operator""_h;

void CompleteKingdomMenuChara3DClass() {
    varo::CompleteAndBindClass<CKingdomMenuChara3D>("CKingdomMenuChara3D"_h);
}
VARO_STARTUP_RECORD(kKingdomMenuChara3DClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteKingdomMenuChara3DClass, nullptr, nullptr);

}  // namespace kingdom_menu_chara3d_detail

varo::CComponentType* CKingdomMenuChara3D::StaticComponentType() {
    static varo::CComponentType s_type("CKingdomMenuChara3D", varo::kPhase02);
    return &s_type;
}

bool CKingdomMenuChara3D::SetChara(uint32_t actionId) {
    const auto* actions = LoadedGameTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    return TakeAction(actions != nullptr ? actions->FindCharaActionById(actionId) : nullptr);
}

bool CKingdomMenuChara3D::SetCharaFromText(uint32_t textId, int32_t variant) {
    const auto* actions = LoadedGameTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    return TakeAction(actions != nullptr ? actions->FindCharaAction(textId, static_cast<uint32_t>(variant)) : nullptr);
}

// A missing table and a missing row both arrive here as null, which leaves the current action and
// its pending mark untouched. The component keeps the pointer itself, not a copy, so the row has
// to outlive its use here.
bool CKingdomMenuChara3D::TakeAction(const KingdomCharaActionRecord* row) {
    if (row == nullptr) return false;
    m_action = row;
    m_actionPending = 1;
    return true;
}

}  // namespace vesk
