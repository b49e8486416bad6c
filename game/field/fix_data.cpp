// The field's resident data (see fix_data.h).
#include "game/field/fix_data.h"

#include "game/data/game_data_root.h"
#include "game/data/menu_tables.h"
#include "game/field/game_world.h"
#include "game/field/npc_controller.h"

namespace vesk {

namespace fix_data_detail {
bool g_held = false;

const GDSMenuCreateConfig* MenuCreateConfig() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = static_cast<const GDSMenuCreateConfig*>(root->GetSlot(GameDataSlot::MenuCreateConfig));
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}
}  // namespace fix_data_detail

bool AreResidentMenusReady() {
    // Resident menus are made at once by the menu controller: ready as soon as their table is.
    return fix_data_detail::MenuCreateConfig() != nullptr;
}

bool OpenResidentMenus() {
    return fix_data_detail::MenuCreateConfig() != nullptr;
}

bool LoadFixData() {
    fix_data_detail::g_held = true;
    OpenResidentMenus();
    // The common NPC record, read once for the whole run.
    if (CCharaNpcController* npcs = GetNpcController(); npcs != nullptr && !npcs->IsCommonLoaded())
        npcs->LoadCommonNpcFile();
    return true;
}

bool IsFixDataLoading() {
    if (IsNpcControllerLoading()) return true;
    return GetScnGameWorld() != nullptr && !AreResidentMenusReady();
}

void ReleaseFixData() {
    fix_data_detail::g_held = false;
    if (CCharaNpcController* npcs = GetNpcController()) npcs->ReleaseCommonNpcData();
}

bool IsFixDataHeld() {
    return fix_data_detail::g_held;
}

}  // namespace vesk
