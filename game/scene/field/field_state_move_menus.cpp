// Free movement's menu keys: the first command of a fixed order whose condition holds fills the
// menu request, which the next frame turns into the menu state. The main menu's pages come in
// the order of kMainMenuRows; the map command opens the map once it has been held past the main
// menu screen's threshold, or on its release after a shorter press.
#include "engine/foundation/hash.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/map/map_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/field/hud/world_hud.h"
#include "game/map/compass_guides.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/scene/field/field_menu_commands.h"
#include "game/scene/field/field_state_move_internal.h"
#include "game/scene/field/field_state_move_main.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_move_menus_detail {

using namespace move_main_detail;

constexpr uint32_t kMainMenu = "main_menu"_h;
constexpr uint32_t kMainBackdrop = "main_bg"_h;
constexpr uint32_t kMapLayer = "map_title"_h;
constexpr uint32_t kMapCommand = "CMD_MENU_MAP"_h;
constexpr float kReleaseGrace = 0.05f;

// A main-menu page opened by a command: {command, start page}; every one over "main_bg" and
// leaving the heads-up shown (w6 1).
struct MainMenuRow {
    uint32_t command;
    uint32_t page;
};
// Before the map rows; "CMD_MENU" and "CMD_MENU_INVENTORY" are the battle item menu inside
// battle areas.
constexpr MainMenuRow kMainMenuRows[] = {
    {"CMD_MENU"_h, "main_top"_h},
    {"CMD_MENU_LEAFBOOK"_h, "leaf_book_top"_h},
    {"CMD_MENU_STRATEGY"_h, "strategy_top"_h},
    {"CMD_MENU_INVENTORY"_h, "inventory_item"_h},
    {"CMD_MENU_IQUALIZER"_h, "btl_elz_top"_h},
    {"CMD_MENU_EQUIP"_h, "member_equip_top"_h},
    {"CMD_MENU_QUEST"_h, "quest_top"_h},
    {"CMD_MENU_ARMY"_h, "army_edit_top"_h},
    {"CMD_MENU_QUORVEL"_h, "database_top"_h},
};

MENU_SCENE_REQUEST MakeRequest(uint32_t menu, uint32_t page, uint32_t layer, uint32_t command, uint32_t w5, uint32_t w6) {
    MENU_SCENE_REQUEST request;
    request.words[0] = menu;
    request.words[1] = page;
    request.words[2] = layer;
    // The command's name tells the menu which key opened it, which only matters for keyboard
    // and mouse; with a pad the menu gets 0.
    request.words[3] = GetInputMode() == kInputModeKeyboardMouse ? command : 0;
    request.words[4] = 1;
    request.words[5] = w5;
    request.words[6] = w6;
    return request;
}

bool IsPageAllowed(uint32_t page) {
    const GameDataTableSet* data = GetGameDataContainer();
    return data == nullptr || !data->CommonLimitConfig.IsLoaded() || data->CommonLimitConfig.CheckLimit(page);
}

bool IsTeleportMapReleased() {
    constexpr uint32_t kFlag = "teleport_map_release"_h;
    return GetGlobalBitFlag(&kFlag);
}

// The map request of the held command or its release; false (nothing filed) otherwise. The hold
// time is the main menu screen's, so there is none without the menu controller.
bool TestMapRows(const varo::CInputCtrl* control, float dt, MENU_SCENE_REQUEST& out) {
    if (GetMenuController() == nullptr || FieldWindowLock() != 0) return false;
    MAIN_MENU_SCREEN& screen = GetMainMenuScreen();
    const float holdTime = GetMainMenuParam().m_fMapMenuBtnPushTime;
    // A map request starts the next hold from 0, also when the page's limit then keeps it shut.
    if (IsOn(control, kMapCommand)) {
        screen.mapHoldTime += dt;
        if (screen.mapHoldTime > holdTime) {
            const uint32_t page = IsTeleportMapReleased() ? "map_telespot"_h : "map_main"_h;
            out = MakeRequest(kMainMenu, page, kMapLayer, kMapCommand, 0, 0);
            screen.mapHoldTime = 0.0f;
            return true;
        }
    }
    if (IsOn(control, "CMD_MENU_MAP_RELEASE"_h) && screen.mapHoldTime > 0.0f) {
        const bool telespot = screen.mapHoldTime >= holdTime - kReleaseGrace && IsTeleportMapReleased();
        out = MakeRequest(kMainMenu, telespot ? "map_telespot"_h : "map_main"_h, kMapLayer, kMapCommand, 0, 0);
        screen.mapHoldTime = 0.0f;
        return true;
    }
    return false;
}

// The main menu's commands in their order ("CMD_MENU_OPTION", the last, is the option row's).
bool TestMainMenuRows(const varo::CInputCtrl* control, const CScnGameWorld& world, float dt, MENU_SCENE_REQUEST& out) {
    for (const MainMenuRow& row : kMainMenuRows) {
        if (!IsOn(control, row.command)) continue;
        out = MakeRequest(kMainMenu, row.page, kMainBackdrop, row.command, 0, 1);
        return true;
    }
    // The option key ends the search: the system menu's request takes it, and the map keys
    // after it wait.
    if (IsOn(control, "CMD_MENU_OPTION"_h)) return false;
    if (IsOn(control, "CMD_MENU_TELE_MAP"_h) && GetMapKind(world.GetWorldMapId()) != 8 && IsTeleportMapReleased()) {
        out = MakeRequest(kMainMenu, "map_telespot"_h, kMapLayer, "CMD_MENU_TELE_MAP"_h, 0, 0);
        return true;
    }
    return TestMapRows(control, dt, out);
}

}  // namespace field_state_move_menus_detail

using namespace field_state_move_menus_detail;

bool RequestMainMenuFromField(const varo::CInputCtrl* control, const CScnGameWorld& world, float dt,
                              MENU_SCENE_REQUEST& out) {
    // The info window learns of the menu keys even when nothing opens.
    SetRpgInfoMenuFlag();
    MENU_SCENE_REQUEST request;
    if (!TestMainMenuRows(control, world, dt, request) || !IsPageAllowed(request.words[1])) return false;
    out = request;
    return true;
}

bool RequestBattleInventory(const varo::CInputCtrl* control, MENU_SCENE_REQUEST& out) {
    const uint32_t command = IsOn(control, "CMD_MENU"_h) ? "CMD_MENU"_h : "CMD_MENU_INVENTORY"_h;
    if (!IsOn(control, command)) return false;
    // A main menu already there takes the battle selection now; one still to open arms it itself
    // when it opens at this page.
    OpenBattleItemSelect();
    out = MakeRequest(kMainMenu, "inventory_itembtl"_h, "main_text"_h, command, 1, 0);
    return true;
}

bool RequestSystemMenu(const varo::CInputCtrl* control, MENU_SCENE_REQUEST& out) {
    if (!IsOn(control, "CMD_MENU_OPTION"_h)) return false;
    out = MakeRequest("system_menu"_h, "system_top"_h, "system_menu"_h, 0, 0, 0);
    return true;
}

bool RequestKingdomMenu(const varo::CInputCtrl* control, const CScnGameWorld& world, MENU_SCENE_REQUEST& out) {
    if (GetMapKind(world.GetWorldMapId()) != kMapKindKingdom || !CheckKingdomModeInput(control)) return false;
    out = MENU_SCENE_REQUEST{};
    out.words[0] = "kingdom_menu"_h;
    out.words[2] = "kingdom_menu_text"_h;
    out.words[5] = 2;
    return true;
}


bool MoveMainState::UpdateMenus(FieldStateContext& context, CScnGameWorld& world) {
    const varo::CInputCtrl* control = context.control;
    const GameDataTableSet* data = GetGameDataContainer();
    bool blocked = m_hud.mainMenuLocked != 0 || m_rideBlocksMenu != 0;
    if (GetRandomDungeonFloor() != nullptr && !IsControlLocked()) {
        if (IsOn(control, kMapCommand)) blocked = true;
        if (!IsInBattleArea() && IsOn(control, "CMD_MENU_COMPASS_ON_OFF"_h)) ToggleCompassGuide(false);
    }
    if (GetMapGimmickManager().activated != 0) {  // a gimmick's action is in progress
        blocked = true;
        GetMainMenuScreen().mapHoldTime = 0.0f;
    }
    if (IsMenuScreenOpen("general_window"_h) && IsGeneralWindowBusy(world)) blocked = true;

    CScnStateTrg& trigger = GetScnStateTrg();
    trigger.m_menu.option = 0;
    for (uint32_t& word : trigger.m_menu.words) word = 0;
    const PartyBattleStatus* battle = data != nullptr ? &data->partyStatus.work.battle : nullptr;
    const bool outsideBattle = battle == nullptr || (battle->encounterId == 0 && battle->result == 0);
    MENU_SCENE_REQUEST request;
    bool found = RequestTutorialMenu(control, world.GetTutorialQueue(), request);
    if (!found && outsideBattle && !blocked) found = RequestMainMenuFromField(control, world, context.deltaTime, request);
    if (!found && IsInBattleArea() && m_hud.battleItemMenuLocked == 0) found = RequestBattleInventory(control, request);
    if (!found) found = RequestSystemMenu(control, request);
    if (!found) return false;
    request.option = 1;
    trigger.RequestMenuScene(request);
    return true;
}

}  // namespace vesk
