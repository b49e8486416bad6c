// The named menu access operations the shell reaches: opening the end window (the window-close
// hook's answer to a title-bar close) and asking whether a screen is open. They go to the
// published menu controller (menu_controller.h), which owns the open screens; without one nothing
// opens and nothing is open. A screen already open is left as it is (its value is not changed).
// At most kMenuOpenCapacity screens are open at once; a full table opens nothing. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
class CMenuObject;
class CMenuListView;
}

namespace vesk {

class CLuaMenuObject;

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
// Opens a screen (value 1) to start in the group (0: its menu data's start group); a screen open
// already only has its start group set. False without a controller or name, or when it cannot
// be opened.
bool OpenMenuScreenInGroup(uint32_t nameHash, uint32_t startGroup);
bool IsMenuScreenOpen(uint32_t nameHash);
// A screen of that name that can never work as made (CMenuController::FindBrokenScreenFile): true,
// with the file it lacks in `out`.
bool FindBrokenMenuScreenFile(uint32_t nameHash, char* out, uint32_t capacity);
// The screen is left to its owner when broken (CMenuController::SetBrokenScreenWatched).
bool WatchBrokenMenuScreen(uint32_t nameHash, bool watched);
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

// The common menu ("common_menu", common_menu.h): its background stack and new-marks. Nothing
// (false) while the screen is not registered.
// A background request owned by a layer of a screen: it goes once that layer does.
void RequestCommonMenu(uint32_t menuId, uint32_t layerHash, int32_t drawPriority);
// An ownerless request (it stays until popped).
void PushCommonBackground(int32_t drawPriority);
void PopCommonBackground();
void SetCommonBackgroundVisible(bool show);
bool IsCommonMenuBackgroundOpen();
// Every layer of the common menu drawn with the priority, or back to their own.
void SetCommonMenuDrawPriority(uint8_t priority);
void ResetCommonMenuDrawPriority();
// The list view's marks come from the common menu ("cmn_new_icon", mesh "mc02", unless the view
// names its own) and follow its list layer: one above its item layer's draw priority, with that
// layer's screen alignment (priority 0 and no alignment without an item layer). `material` 0
// syncs no material.
void SetupNewIconLayer(varo::CMenuListView& view, uint32_t material);
// The list view on the first copy of a screen's list layer, found afresh: null when the screen,
// the layer or its view is gone. Answers that come frames later (windows, banners) find their
// view this way instead of keeping a pointer.
varo::CMenuListView* FindMenuLayerListView(uint32_t menuId, uint32_t listLayer);

// A list layer of a menu made (or no longer) the control layer that takes input: its list view
// takes input with it, and once active the view's selection is refreshed and its focus range
// covers `rowCount` rows of the layer's own focus table. Nothing without the menu or the layer.
void SetListLayerActive(bool active, uint32_t menuId, uint32_t layerHash, uint8_t rowCount);
// SetListLayerActive drawn in front with the common menu's background behind it. Active: the
// title layer opens at once, the common menu draws in front with a background owned by the title
// layer one priority below the list layer's; the list layer, the rows (at most five, a row
// selectable only below `focusCount`), the scroll and the title layers draw in front. Inactive:
// the title layer asked to close, the common menu's priority reset, every layer named back to
// its own priority with its rows selectable. Layer hash 0 names no layer.
void SetListLayerFocusWithCommonMenu(bool active, uint32_t menuId, uint32_t listLayer, const uint32_t* rowLayers,
                                     uint32_t rowCount, uint32_t titleLayer, uint32_t scrollLayer, uint32_t focusCount);

// The general window's single message of a text id, with a background, replacing a window open
// now; whether it opened.
bool OpenGeneralMessage(uint32_t textId);
// A window is open on "general_window_ctrl" or "general_window".
bool IsGeneralWindowOpen();
// The result byte of "general_window_ctrl" (0 without it).
uint8_t GetGeneralWindowResult();
// The event screen's skip guide ("skip_cmd" of "event_menu") is on screen: its layer visible,
// not hidden, and its model shown and drawn.
bool IsEventSkipShown();
// The option screen's value ("option_menu"; nothing without it).
void SetOptionMenuValue(uint32_t value);
// The main menu's two state bytes cleared (nothing without "main_menu").
void ClearMainMenuFlagA();
void ClearMainMenuFlagB();
// Entry `textId` (variant 0) of the menu's own text table; null for id 0, without the screen or
// the entry.
const char* FindMenuText(uint32_t menuId, uint32_t textId);
// Every menu's layers drawn or hidden by the display switch, and every control text rebuilt at
// its next update (nothing without the controller).
void SetAllMenusVisible(bool visible);
void RefreshAllCtrlTexts();
// The sound played with default parameters through the game's sound manager (nothing without it
// or for id 0).
void PlayUiSound(uint32_t soundId);
// The screens' command callback: the sound the layer's model names for the command and its two
// values (CMenuSoundCmdProperty, made on the model when missing), played through PlayUiSound.
// Nothing for a layer without a model or one whose model is inactive.
void PlayMenuEventSound(varo::CMenuObject* screen, varo::CMenuLayerObject* layer, uint32_t eventHash, uint32_t a,
                        int32_t b);

// The field info window ("rpg_info_window"): its quest button layer ("main_cmd_quest") shown or
// hidden (the window's quest button show, SetRpgInfoQuestButtonVisible by its other name: the
// layer's switch hide bit 0x40 cleared or set), and its telop flag (0 while the window is not
// open; a write to a closed window is lost; kept with the window's state, rpg_info_window.cpp).
void SetQuestCommandVisible(bool show);
// The window's contents, its minimap ("main_cmd_minimap") and quest button layers, hidden
// (nothing without the window or a layer).
void HideRpgInfoParts();
void SetRpgInfoTelopFlag(uint8_t value);
uint8_t GetRpgInfoTelopFlag();
// Whether the letter box is asked for.
void SetLetterBox(bool on);

// ---- Layer texts ----
// The width of the text part's current string in its font (0 without the part or its font).
uint16_t CalcLayerTextSize(const varo::CMenuLayerObject& layer, uint32_t partHash);
// "text_title" of the layer (named through its naming table's group "text_title" when it has
// one) shows the text. False without the menu, the layer, the text or that text part.
bool SetLayerTitleText(uint32_t menuId, uint32_t layerHash, const char* text);
// The play data's money written into "_text_num_coin" of the screen's layer (a copy the layer
// keeps); false without the layer or the text.
bool SetCoinText(uint32_t menuId, uint32_t layerHash);
bool SetCoinLayerText(const varo::CMenuLayerObject& layer);
// How much of its box the part's string fills: string width / box width (horizontal) or string
// height / box height; 0 without the part or a box.
float GetTextFillRatio(const varo::CMenuLayerObject& layer, bool horizontal, uint32_t partHash);
// The layer's rate entry on the track driven to 1 - min(size / box, 1), the size of the part's
// string measured inside the box (useBox) or with the font's own layout (useOutline); the
// measured width kept on the part as its placed width (storeSize, horizontal). A part without
// a box counts as filled. False without the part.
bool SetTextOverflowGauge(varo::CMenuLayerObject& layer, bool horizontal, uint32_t rateEntry, uint32_t partHash,
                          int32_t track, bool storeSize, bool useBox, bool useOutline);

// Update and draw of every layer of an open menu (nothing without it).
void SetMenuActive(uint32_t menuId, bool active);
void SetMenuVisible(uint32_t menuId, bool visible);
// Opens a menu showing `screenId` first; true when it is open afterwards.
bool CreateMenu(uint32_t menuId, uint32_t screenId);
// Suspends or resumes every open menu of a category through the controller: instant at once,
// else through each screen's event queue (only screens whose menu data is loaded).
void SuspendMenuCategory(uint16_t category, bool instant);
void ResumeMenuCategory(uint16_t category, bool instant);
// Closes every open menu of a category: instant closes their layers at once, else each screen
// (its menu data loaded) is sent "MEV_SYS_CLOSE_MENU".
void CloseMenuCategory(uint16_t category, bool instant);
// Every screen's layers closed at once; each screen then ends unless it is kept when empty.
void CloseAllMenus();
// The controller's destroy of the screen registered under the id (nothing without it).
void DestroyMenuObject(uint32_t menuId);
// Every menu destroyed (CMenuController::DestroyAllMenus); nothing without the controller.
void DestroyAllMenus();
// The screen exists and is set up, not running yet.
bool IsMenuActive(uint32_t menuId);
// The screen is running and copy 0 of the layer exists with its open asked for or under way.
bool IsMenuLayerActive(uint32_t menuId, uint32_t layerHash);
// Copy 0 of the layer exists and is neither deactivated, deactivating nor asked to be.
bool IsMenuLayerFullyActive(uint32_t menuId, uint32_t layerHash);
// Copy 0's focus position set, wrapped over its focus table (at or past the end 0, below 0 the
// last); a change sends the layer's focus preload at its next step. Nothing without a focus table.
void SetMenuLayerFocus(uint32_t menuId, uint32_t layerHash, int32_t position);
// "MEV_SYS_UPDATE_LAYER" for copy 0 of the layer, through the screen's event callback.
void SendMenuLayerUpdate(uint32_t menuId, uint32_t layerHash);
// Stops (or starts again) the update and the drawing of every open menu that is not exempt
// from hiding: the field hidden behind a scene, the cut to a battle map.
void HideAllMenus(bool hide);
// HideAllMenus with the battle popups' hiding bit following it.
void SetMenusHidden(bool hidden);
// Every layer of the menu at the draw priority `value` (on), or back to its own priority (off);
// nothing without the menu.
void SetMenuDrawPriority(uint32_t menuId, bool on, uint8_t value);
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
void BeginMenuOverlay(int32_t mode);
void EndMenuOverlay(int32_t mode);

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
