// The field menus around the scenes over the field (see field_menus.h).
#include "game/menu/hud/field_menus.h"

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/battle/battle_item_view.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/access/item_queries.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace {
uint32_t g_popupClears = 0;
float g_minimapScale = 1.0f;
GENERAL_WINDOW_SINGLE g_single;

bool IsBattleMapKind() {
    const CScnGameWorld* world = GetScnGameWorld();
    const uint32_t mapId = world != nullptr ? world->GetWorldMapId() : 0;
    const uint8_t kind = GetMapKind(mapId);
    return kind == 2 || kind == 4 || kind == 8;
}

void SetBattleHud(bool on) {
    if (const IBattleHudLink* battle = Seam<IBattleHudLink>::Get()) battle->SetHudBytes(on);
}

}  // namespace

namespace {
// The battle heads-up bridge takes its requests at once when the field menus change.
void StepBattleHudBridgeNow() {
    if (const IBattleHudLink* battle = Seam<IBattleHudLink>::Get()) battle->StepHudBridge();
}
}  // namespace

void SuspendFieldMenus(bool immediate) {
    SuspendMenuCategory(1, immediate);
    StepBattleHudBridgeNow();
    if (IsBattleMapKind()) SuspendBattleHud(immediate);
    else HidePlayerStatusHud(immediate);
}

void SuspendBattleHud(bool immediate) {
    if (!IsBattleMapKind()) return;
    ShowBattleHud(false, immediate);
    SuspendMenuCategory(2, false);
}

void ResumeBattleHud() {
    if (!IsBattleMapKind()) return;
    ShowBattleHud(true, false);
    ResumeMenuCategory(2, false);
}

void SetFieldMenusActive(bool active) {
    if (active) ResumeMenuCategory(1, false);
    else SuspendMenuCategory(1, true);
}

void ResumeFieldMenuCategory(bool instant) {
    ResumeMenuCategory(1, instant);
}

void SuspendFieldMenuCategory() {
    SuspendMenuCategory(1, true);
}

void ShowBattleHud(bool show, bool immediate) {
    SetBattleHud(show);
    if (!show && immediate) StepBattleHudBridgeNow();
}

void RefreshBattleStatusHud() {
    // The panels built anew from the party's slots, and drawn again; then the battle screen's
    // member data.
    if (CMenuPlayerStatus* status = GetPlayerStatusMenu()) {
        status->AssignBattleStatusSlots(3);
        status->RefreshAll();
    }
    if (CMenuBattle* battle = GetBattleMenu()) battle->RefreshMemberData();
}

FIELD_MENU_MODE_STATE& GetFieldMenuModeState() {
    static FIELD_MENU_MODE_STATE state;
    return state;
}

void SetMenuPipelineMode(uint32_t kind) {
    varo::GetRenderPipeline().m_menuMode = kind == 1 ? 2 : 1;
}

bool IsMenuRequestIdle() {
    return GetScnStateTrg().m_menu.state == kRequestNone;
}

bool IsMenuRequested() {
    return GetScnStateTrg().m_menu.state == kRequestWaiting;
}

bool IsMenuSceneActive() {
    return GetScnStateTrg().m_menu.state == kRequestRunning;
}

bool IsSceneChangeRequested() {
    return GetScnStateTrg().IsSceneChangePending();
}

bool RequestReceptionMenuScene(uint32_t menuId, uint32_t page, uint32_t layer) {
    MENU_SCENE_REQUEST request;
    request.words[0] = menuId;
    request.words[1] = page;
    request.words[2] = layer;
    request.words[4] = 1;
    request.words[5] = 3;
    return GetScnStateTrg().RequestMenuScene(request);
}

bool RequestEquipMenu(uint32_t keepHud) {
    CScnStateTrg& trigger = GetScnStateTrg();
    if (trigger.IsSceneChangePending()) return false;
    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    request.words[1] = "member_equip_top"_h;
    request.words[2] = "main_bg"_h;
    request.words[4] = keepHud == 0 ? 1 : 0;
    // Refused by the trigger while no menu scene runs or another sub-request waits; the caller
    // only learns that the change was not pending.
    (void)trigger.RequestInnerMenu(request);
    return true;
}

void ResumeFieldMenus() {
    ResumeMenuCategory(1, false);
    StepBattleHudBridgeNow();
    // The status panels a suspension hid on other maps come back with the field menus.
    if (IsBattleMapKind()) ResumeBattleHud();
    else HidePlayerStatusHud(false);
}

void HidePlayerStatusHud(bool hide) {
    const IBattleHudLink* battle = Seam<IBattleHudLink>::Get();
    if (battle == nullptr || !battle->HasBattle()) return;
    if (varo::CMenuObject* panels = varo::GetMenuObject("player_status_menu"_h))
        panels->SetAllLayersHidden(kPlayerStatusHideBattle, hide);
}

void ClearBattlePopups() {
    ++g_popupClears;
    ClearBattlePopups(GetBattlePopupTable());
}

uint32_t GetBattlePopupFlags() {
    return GetBattlePopupTable().hiddenBits;
}

void SetBattlePopupFlags(uint32_t flags) {
    GetBattlePopupTable().hiddenBits = flags;
}

uint32_t GetBattlePopupClearCount() {
    return g_popupClears;
}

void SetFieldMinimapScale(float scale) {
    g_minimapScale = scale;
    SetRpgInfoMinimapScale(scale);
}

float GetFieldMinimapScale() {
    return g_minimapScale;
}

void OpenFieldMenus() {
    static constexpr uint32_t kCursorMenu = "cursor_menu"_h;
    if (const auto* table = LoadedGameTable<GDSMenuCreateConfig>(GameDataSlot::MenuCreateConfig)) {
        for (uint32_t i = 0; i < table->m_menus.GetCount(); ++i) {
            const MenuCreateRecord& record = table->m_menus.Data()[i];
            if (record.ninthFlag != 0 && record.tenthFlag != 0 && record.nameHash != 0)
                OpenMenuScreen(record.nameHash, 1);
        }
    }
    if (!IsMenuScreenOpen(kCursorMenu)) OpenMenuScreen(kCursorMenu, 1);
}

bool RequestMenuById(uint32_t menuId) {
    MENU_SCENE_REQUEST request;
    request.words[0] = menuId;
    return GetScnStateTrg().RequestMenuScene(request);
}

bool PollBattleMenuRequest(const varo::CInputCtrl* control) {
    if (control == nullptr) return false;
    if (control->IsActionOn("CMD_MENU"_h)) return RequestMenuById("main_menu"_h);
    if (control->IsActionOn("CMD_MENU_INVENTORY"_h)) {
        // The battle's inventory is the battle item menu on its list: no screen is named
        // "inventory_itembtl" (that is the main menu's battle item page, which the field's battle
        // areas open), so a request naming it as the menu opened nothing at all.
        MENU_SCENE_REQUEST request;
        request.words[0] = kBattleItemMenuName;
        request.words[1] = kBattleItemTopGroup;
        return GetScnStateTrg().RequestMenuScene(request);
    }
    return false;
}

bool PollSystemMenuRequest(const varo::CInputCtrl* control) {
    return control != nullptr && control->IsActionOn("CMD_MENU_OPTION"_h) && RequestMenuById("system_menu"_h);
}

namespace {

constexpr uint32_t kSingleWindowScreen = "general_window_ctrl"_h;
// Frames the message waits for its screen's data and script before it counts as one nothing shows.
constexpr uint32_t kSingleWindowWaitFrames = 300;
bool g_singlePending = false;
uint32_t g_singleWaited = 0;

// Shows the kept message once its screen can take it (a screen opened this frame has no layer
// for it yet). A message nothing can show counts as read: the screen is closed, so whoever waits
// for it goes on.
void OpenPendingSingle() {
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen == nullptr) {
        g_singlePending = false;
        return;
    }
    if (!screen->IsReadyForWindow() && g_singleWaited < kSingleWindowWaitFrames) {
        ++g_singleWaited;
        return;
    }
    g_singlePending = false;
    // The window screen shows the message: its text, the title and the kind for its script.
    GENERAL_WINDOW_MSG single;
    single.head.textId = g_single.textHash;
    single.head.values[0] = g_single.titleHash;
    single.scriptByteA = static_cast<int8_t>(g_single.kind);
    GENERAL_WINDOW_REQUEST request;
    request.message = &single;
    request.replace = true;
    if (OpenGeneralWindow(request) && screen->IsWindowOpen()) return;
    if (!screen->IsWindowOpen()) CloseMenuScreen(kSingleWindowScreen);
}

}  // namespace

bool OpenGeneralWindowSingle(const GENERAL_WINDOW_SINGLE& message) {
    g_single = message;
    if (!OpenMenuScreen(kSingleWindowScreen, 1)) return false;
    g_singlePending = true;
    g_singleWaited = 0;
    OpenPendingSingle();
    return true;
}

bool IsGeneralWindowSingleOpen() {
    if (g_singlePending) OpenPendingSingle();
    return IsMenuScreenOpen(kSingleWindowScreen);
}

const GENERAL_WINDOW_SINGLE& GetGeneralWindowSingle() {
    return g_single;
}

bool RequestInventoryOverflowMenu() {
    INVENTORY_OVERFLOW overflow;
    if (!GetInventoryOverflow(overflow)) return false;
    MENU_SCENE_REQUEST request;
    request.words[0] = varo::ConstCrc32("main_menu");
    request.words[1] = varo::ConstCrc32("inventory_itemsel");
    request.words[2] = varo::ConstCrc32("main_bg");
    return GetScnStateTrg().RequestMenuScene(request);
}

}  // namespace vesk
