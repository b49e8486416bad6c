// The field's menus as the scenes over the field treat them: the field menus suspended and
// resumed around an event, a menu or a game over (category 1, and on battle maps the battle
// heads-up and category 2), the event variant, the battle popups' flag word, the field info
// window's minimap scale, the battle's menu keys and the single-message general window. Each
// operation works on the open menus of the published menu controller and does nothing without
// it. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/battle/battle_popups.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

// Category 1 suspended; on maps of kind 2, 4 or 8 the battle heads-up hidden and category 2
// suspended too (SuspendBattleHud), on other maps the flag passed to HidePlayerStatusHud.
// Resume undoes both.
void SuspendFieldMenus(bool flag);
void ResumeFieldMenus();
// The layers of "player_status_menu" hidden (hide reason 8 set on every layer) or shown again;
// nothing without a battle. Suspending the field menus on a map without battles hides them when
// it is immediate, and resuming shows them again.
inline constexpr uint8_t kPlayerStatusHideBattle = 0x8;
void HidePlayerStatusHud(bool hide);
// The battle heads-up alone (an event or a battle's own scene keeps the field menus): on maps
// of kind 2, 4 or 8 the display asked to hide (stepped at once when `immediate`) and category 2
// suspended, or asked to show and category 2 resumed; nothing on other maps.
void SuspendBattleHud(bool immediate);
void ResumeBattleHud();
// Category 1 resumed, or suspended at once.
void SetFieldMenusActive(bool active);
void ResumeFieldMenuCategory(bool instant);
void SuspendFieldMenuCategory();
// The battle status display asked to show, or to hide (stepped at once when `immediate`).
void ShowBattleHud(bool show, bool immediate);
// The party's heads-up panels after the party changed: "player_status_menu" puts the battle's
// party members on its three panels again and redraws them, then "battle_menu" refreshes its
// member data (each skipped without its screen).
void RefreshBattleStatusHud();

// The menu framework's record of the field under a menu: whether the field runs (cleared while a
// menu holds it), the framework's three state words and whether a menu was entered since the
// field last paused. The field scene's pause and resume (game/scene/field/field_menu_mode.h) write it.
struct FIELD_MENU_MODE_STATE {
    uint8_t fieldRunning = 1;
    uint32_t stateWords[3] = {};
    uint8_t menuEntered = 0;
};
FIELD_MENU_MODE_STATE& GetFieldMenuModeState();
// The render pipeline's menu mode: 2 for kind 1 (a menu over the field), 1 for any other kind.
void SetMenuPipelineMode(uint32_t kind);

// The menu-scene request record as the field files it.
bool IsMenuRequestIdle();
bool IsMenuRequested();
bool IsMenuSceneActive();
bool IsSceneChangeRequested();
// A reception screen's page as a menu-scene request {menu, page, layer, 0, 1, 3, 0}; false while
// another menu request waits or runs.
bool RequestReceptionMenuScene(uint32_t menuId, uint32_t page, uint32_t layer);
// The equipment page of the running main menu as its sub-request ("member_equip_top" over
// "main_bg", w4 1 when `keepHud` is 0); false while a scene change is pending or the menu scene
// does not take it.
bool RequestEquipMenu(uint32_t keepHud);

// When the inventory holds more than it may, the main menu's item selection ("main_menu",
// "inventory_itemsel" over "main_bg") is asked of the menu scene, for the player to choose what to
// give up. True when it was asked.
bool RequestInventoryOverflowMenu();

// The battle popups of the game's table: releasing them all (counted), and its hidden bits
// (kPopupsHidden, kPopupsEvent).
void ClearBattlePopups();
uint32_t GetBattlePopupFlags();
void SetBattlePopupFlags(uint32_t flags);
uint32_t GetBattlePopupClearCount();

// The minimap scale the field asks for (boarding and leaving a ship or the airship): kept as the
// last one asked (1.0 until set) and given to the window's minimap (SetRpgInfoMinimapScale).
void SetFieldMinimapScale(float scale);
float GetFieldMinimapScale();

// The field's menus at the field's start: every menu of the menu create table whose two enable
// bytes (its ninth and tenth flags) are set is opened, then "cursor_menu" when it is not open. A
// menu open already stays as it is; nothing without the table or the controller.
void OpenFieldMenus();

// Files a menu request for the menu (its other words 0); false when the request is not free.
bool RequestMenuById(uint32_t menuId);
// The battle's menu keys on a control: "CMD_MENU" files the main menu, "CMD_MENU_INVENTORY" the
// battle's inventory (the battle item menu on its list group), "CMD_MENU_OPTION" the system menu;
// true when a request was filed.
bool PollBattleMenuRequest(const varo::CInputCtrl* control);
bool PollSystemMenuRequest(const varo::CInputCtrl* control);

// The general window "general_window_ctrl" with one message (kind, text id and title id hashes);
// true when it is open afterwards.
struct GENERAL_WINDOW_SINGLE {
    uint32_t kind = 0;
    uint32_t textHash = 0;
    uint32_t titleHash = 0;
};
// Opens "general_window_ctrl" and shows the message on it once the screen can take it (asking
// for it waits for the screen's data and script, at most 300 frames); false when the screen
// cannot open. A message that nothing can show counts as read: its screen closes.
bool OpenGeneralWindowSingle(const GENERAL_WINDOW_SINGLE& message);
// The message's screen is open (the message shown or still waiting to be); each call also moves
// a waiting message on, so whoever waits for the screen to close calls it every frame.
bool IsGeneralWindowSingleOpen();
// The last message opened that way.
const GENERAL_WINDOW_SINGLE& GetGeneralWindowSingle();

}  // namespace vesk
