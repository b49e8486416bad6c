// The named menu access operations the shell reaches: opening the end window (the window-close
// hook's answer to a title-bar close) and asking whether a screen is open. They go to the
// published menu controller (menu_controller.h), which owns the open screens; without one nothing
// opens and nothing is open. A screen already open is left as it is (its value is not changed).
// At most kMenuOpenCapacity screens are open at once; a full table opens nothing. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

inline constexpr uint32_t kMenuOpenCapacity = 16;
inline constexpr const char* kEndWindowName = "end_window";

// One open screen: the name's hash and the value it was opened with.
struct MENU_OPEN_REQUEST {
    uint32_t nameHash;
    uint8_t value;
};

// Opens "end_window" with the no-save flag as its value unless it is open already. True when the
// screen is open afterwards.
bool OpenEndWindow(uint8_t noSave);
// Opens a screen by name hash (0 opens nothing); true when it is open afterwards.
bool OpenMenuScreen(uint32_t nameHash, uint8_t value);
bool IsMenuScreenOpen(uint32_t nameHash);
// A screen of that name that can never work as made (CMenuController::FindBrokenScreenFile): true,
// with the file it lacks in `out`.
bool FindBrokenMenuScreenFile(uint32_t nameHash, char* out, uint32_t capacity);
// False when the screen was not open.
bool CloseMenuScreen(uint32_t nameHash);

// Opens a layer of an open menu (made when missing) or asks for its closing; false without the
// menu, or for a layer that cannot be made or is not there to close.
bool SetMenuLayerOpen(uint32_t menuId, uint32_t layerHash, uint32_t offset, bool open);
// True while a layer of the menu is being set up or closed; false without the menu.
bool IsMenuBusy(uint32_t menuId);
// Suspends or resumes an open menu (nothing without it).
void SuspendMenu(uint32_t menuId, bool suspend);
// The menu's input flag (1: it takes input); nothing without the menu.
void SetMenuInputEnable(uint32_t menuId, bool enable);
// The title menu's script's answer to "IsInputEnable": true without "title_menu_win"; false when
// its current group's script does not answer non-zero.
bool IsTitleInputEnabled();
// The menus' input control: "MENU_CTRL" of the input configuration handed to the menu controller
// (false without the controller or the mapping), and taken back again.
bool EnableMenuControl();
// The held input record removed from the input list and cleared.
void DropCurrentMenuInput();
// While locked, the menus take no input at all (nothing without the controller).
void SetMenuInputLock(bool locked);

// The field info window ("rpg_info_window"): its quest button layer ("main_cmd_quest") shown or
// hidden, and its telop flag (0 while the window is not open; a write to a closed window is lost;
// kept with the window's state, rpg_info_window.cpp).
void SetRpgInfoQuestButtonVisible(bool show);
// The window's contents, its minimap ("main_cmd_minimap") and quest button layers, hidden
// (nothing without the window or a layer).
void HideRpgInfoParts();
void SetRpgInfoTelopFlag(uint8_t value);
uint8_t GetRpgInfoTelopFlag();
// Whether the letter box is asked for.
void SetLetterBox(bool on);

// Update and draw of every layer of an open menu (nothing without it).
void SetMenuActive(uint32_t menuId, bool active);
void SetMenuVisible(uint32_t menuId, bool visible);
// Opens a menu showing `screenId` first; true when it is open afterwards.
bool CreateMenu(uint32_t menuId, uint32_t screenId);
// Suspends or resumes every open menu of a category through the controller: instant at once,
// else through each screen's event queue (only screens whose menu data is loaded).
void SuspendMenuCategory(uint16_t category, bool instant);
void ResumeMenuCategory(uint16_t category, bool instant);
// Stops (or starts again) the update and the drawing of every open menu that is not exempt
// from hiding: the field hidden behind a scene, the cut to a battle map.
void HideAllMenus(bool hide);
// HideAllMenus with the battle popups' hiding bit following it.
void SetMenusHidden(bool hidden);
// Whether the layer exists and is shown (opened and not asked to close).
bool IsMenuLayerShown(uint32_t menuId, uint32_t layerHash);
// The screen's layer object `n` places after the first of the name (CMenuObject::FindLayerObject),
// or null without the screen or the layer.
varo::CMenuLayerObject* FindMenuLayerObject(uint32_t menuId, uint32_t layerHash, uint32_t n);
// Queues "CMD_BACK" for the menu (with no target) unless the same record waits already; false
// without the menu or when nothing was queued.
bool PostMenuBack(uint32_t menuId);

// A scene's treatment of the heads-up menus while it shows a menu: mode 1 draws "player_status_
// menu", "rpg_info_window" and "battle_menu" behind it (draw priority 3); 2 and 3 suspend the
// menus of category 1. Leaving undoes it; leaving mode 2 also takes the kingdom camera off the
// camera object and switches the chase camera back on.
void EnterSceneHudMode(int32_t mode, uint32_t menuId);
void LeaveSceneHudMode(int32_t mode, uint32_t menuId);
// The kingdom mode's camera: "CCameraCtrlKingdom" added to the camera object (made when
// missing) and the chase camera stopped; false without camera 0.
bool SetKingdomCamera();

// The menu screen's layer script function `function`, called with no arguments, and its one
// integer result (a float result truncated, an array's first element). False (nothing in `out`)
// without the screen, its script, the function or a result.
bool CallMenuScriptInt(uint32_t menuId, const char* function, int32_t* out);

// The open screens in the order they were opened (never null; empty without a controller).
uint32_t GetMenuOpenRequestCount();
const MENU_OPEN_REQUEST* GetMenuOpenRequests();
// Closes every screen (teardown and tests).
void ResetMenuOpenRequests();

}  // namespace vesk
