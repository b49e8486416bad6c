// The field's resident data (see fix_data.h).
#include "game/field/fix_data.h"

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/battle/bullets/cmd_eff_scripts.h"
#include "game/save/game_data_container.h"
#include "game/data/menus/menu_tables.h"
#include "game/world/game_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_manager.h"
#include "game/menu/windows/menu_loading.h"
#include "game/save/achievement_manager.h"

namespace vesk {
using varo::operator""_h;

namespace fix_data_detail {
bool g_held = false;
constexpr uint32_t kFixGroup = "Fix"_h;
// The effect manager's load query for its resident (pre-built) groups.
constexpr uint32_t kResidentLoads = 2;

const GDSMenuCreateConfig* MenuCreateConfig() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = static_cast<const GDSMenuCreateConfig*>(root->GetSlot(GameDataSlot::MenuCreateConfig));
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

bool IsResident(const MenuCreateRecord& record) {
    return record.ninthFlag != 0 && record.nameHash != 0;
}
}  // namespace fix_data_detail

bool AreResidentMenusReady() {
    using namespace fix_data_detail;
    const GDSMenuCreateConfig* table = MenuCreateConfig();
    if (table == nullptr) return false;
    for (uint32_t i = 0; i < table->m_menus.GetCount(); ++i) {
        const MenuCreateRecord& record = *table->m_menus.At(static_cast<int32_t>(i));
        if (IsResident(record) && IsMenuLoading(record.nameHash)) return false;
    }
    return true;
}

bool OpenResidentMenus() {
    using namespace fix_data_detail;
    const GDSMenuCreateConfig* table = MenuCreateConfig();
    if (table == nullptr) return false;
    for (uint32_t i = 0; i < table->m_menus.GetCount(); ++i) {
        const MenuCreateRecord& record = *table->m_menus.At(static_cast<int32_t>(i));
        if (IsResident(record)) OpenMenuScreen(record.nameHash, 1);
    }
    return true;
}

bool LoadFixData() {
    using namespace fix_data_detail;
    g_held = true;
    varo::PreBuildEffectGroup(kFixGroup);
    AcquireCmdEffScripts();
    // The common NPC record, read once for the whole run.
    if (CCharaNpcController* npcs = GetNpcController(); npcs != nullptr && !npcs->IsTemplateLoaded())
        npcs->LoadCommonNpcFile();
    OpenResidentMenus();
    AcquireAutoGroups();
    return GetAchievementManager().InitializeAchievements();
}

bool IsFixDataLoading() {
    if (IsNpcControllerLoading()) return true;
    if (varo::QueryEffectLoadState(fix_data_detail::kResidentLoads, 0)) return true;
    if (GetScnGameWorld() != nullptr && !AreResidentMenusReady()) return true;
    return AnyAutoGroupLoading();
}

void ReleaseFixData() {
    using namespace fix_data_detail;
    ReleaseAutoGroups();
    // The menus the controller made go with the resident data, and with them the requests and
    // records still queued for them, the menus their cache entries hold open and their input.
    if (CMenuController* menus = GetMenuController()) menus->DestroyAllMenus();
    if (CCharaNpcController* npcs = GetNpcController()) npcs->ReleaseNpcTemplate();
    varo::ReleaseEffectGroup(kFixGroup);
    g_held = false;
    ReleaseCmdEffScripts();
}

bool IsFixDataHeld() {
    return fix_data_detail::g_held;
}

}  // namespace vesk
