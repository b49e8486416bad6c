// The kingdom mode's menus as the kingdom scene drives them: which of "kingdom_menu",
// "kingdom_menu_building" and "kingdom_menu_list" take input, closing them, the kingdom guide
// layer of the field info window, the controlled member faded out while the kingdom screen is
// up, and the kingdom clock brought up to the play time. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class KingdomCharaAggregate;
class CMenuKingdom;

// "kingdom_menu" takes input while `active` is false; its building and list menus while it is
// true.
void SetKingdomMenusActive(bool active);
// Closes the building and list menus, and "kingdom_menu" too with `all`.
void CloseKingdomMenus(bool all);
// The "kingdom_guide" layer of "rpg_info_window" shown or hidden.
void ShowKingdomGuide(bool shown);
// The kingdom heads-up's frame on the kingdom's map: its frame counter runs on by one.
void StepKingdomGuide();
// The guide's counters cleared and the layer shown again (`shown`) or hidden, which refreshes it.
void RefreshKingdomGuide(bool shown);
// The frames the guide has been stepped since its last refresh.
uint32_t GetKingdomGuideSteps();

// The fade the kingdom asked of the controlled member: its target alpha (1 shown, 0 hidden) and
// time (the kingdom's "playerFadeTime", 0 when instant), asked of the member's field object.
struct KINGDOM_PLAYER_FADE {
    float targetAlpha = 1.0f;
    float time = 0.0f;
    uint32_t requests = 0;
};
void SetPlayerFade(bool visible, bool instant);
const KINGDOM_PLAYER_FADE& GetKingdomPlayerFade();

// The kingdom screen's worker-candidate list: one for the screen, kept in place (nothing is
// allocated per request) and handed to scripts as a checked handle, never as its address. Each
// new list gets a new handle; the handles of earlier lists, and every handle once the kingdom
// screen has ended, resolve to null.
// The emptied list and its new handle (never 0).
KingdomCharaAggregate& RenewKingdomWorkerCandidates(uint32_t* handle);
KingdomCharaAggregate* ResolveKingdomWorkerCandidates(uint32_t handle);
void ReleaseKingdomWorkerCandidates();

// The open kingdom screen ("kingdom_menu"), or null.
CMenuKingdom* FindKingdomScreen();

// The yes/no window that offers the jump to a building (window form 107, the message, the
// building's configuration id). A yes records the jump to that building on the kingdom screen
// and closes the building and list menus. Nothing for a handle that names no used building
// slot with a configuration record; false then and when the window does not open.
bool ShowKingdomBuildingJumpWindow(uint32_t messageId, uint32_t buildingHandle);
// The window's answer: result 0 (yes) records the remembered building's jump; others nothing.
void OnKingdomBuildingJumpWindowClosed(int32_t result, void* user);

// The kingdom telops, kinds 1 to 18: the name hash of each kind's menu (0 for another kind),
// whether any of them is up, and opening one. The telop's values go with it; with a callback
// screen (its menu id, not 0) that screen's script hears of the telop's end.
uint32_t GetKingdomTelopMenuName(uint32_t kind);
bool IsAnyKingdomTelopOpen();
struct KINGDOM_TELOP_REQUEST {
    uint8_t kind = 0;
    uint32_t values[6] = {};
    uint32_t callbackMenuId = 0;
    // What the telop's end calls with the callback screen's id; null: OnCloseKingdomTelop.
    void (*onClose)(uint32_t callbackMenuId) = nullptr;
};
// False when the kind has no menu or the menu cannot be made.
bool OpenKingdomTelop(const KINGDOM_TELOP_REQUEST& request);
// The end of a telop told to the screen `menuId` when it is still there: its current layer
// script's "onCloseKingdomTelop", or the function its global "g_close_kingdom_telop_callback"
// names.
void OnCloseKingdomTelop(uint32_t menuId);

// With `suspend`: "kingdom_menu" suspended and, once "flg_kg_function_open_all" is set, its
// building and list menus too (closed before that); without: resumed the same way.
void SuspendKingdomScreens(bool suspend);

// The kingdom screen's money display redrawn: its scripts' "UpdateMoneyInfo" with the hash of
// "kingdom_menu_info_money". False while "kingdom_menu" is not open.
bool RefreshKingdomMoneyInfo();

// The kingdom's timers advanced by the play time the game clock has run, at most 3,599,999 s.
void UpdateKingdomClock();

}  // namespace vesk
