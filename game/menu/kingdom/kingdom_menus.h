// The kingdom mode's menus as the kingdom scene drives them: which of "kingdom_menu",
// "kingdom_menu_building" and "kingdom_menu_list" take input, closing them, the kingdom guide
// layer of the field info window, the controlled member faded out while the kingdom screen is
// up, and the kingdom clock brought up to the play time. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CInputCtrl;
class CMenuLayerObject;
class CMenuObject;
class CObject;
}  // namespace varo

namespace vesk {

class CScnGameWorld;

class KingdomCharaAggregate;
class CMenuKingdom;

// Input of the kingdom menus, set every frame by the kingdom scene: without `enabled` (a script
// or an event runs) "kingdom_menu" is script-locked and its building and list menus take no
// input; with it the lock is lifted and the two menus take input again.
void SetKingdomMenusInputEnabled(bool enabled);
// The light data of the layer's model made the field's menu light (the one before it released)
// and the field's light refresh asked. False without the layer's model, its light data, a free
// light slot or the field world.
bool AddLayerModelLight(varo::CMenuLayerObject* layer);
// The help pages of the main menu ("main_menu" at "help_top" over "main_bg") asked of the
// field's menu request when it is free (no request waits or runs). Always true.
bool OpenKingdomHelp();
// The world's kingdom return request; unless the party stays, it leaves for the kingdom's gate
// map "k03" (one more return counted) and the kingdom room's return is enabled.
void ReturnToKingdom(bool stay);
// Closes the building and list menus, and "kingdom_menu" too with `all`.
void CloseKingdomMenus(bool all);
// The "kingdom_guide" layer of "rpg_info_window" shown or hidden; either way the layer's state
// word is cleared, so the guide starts over.
void ShowKingdomGuide(bool shown);

// True, with the sound "sy0001", when `input` reports "CMD_KINGDOM_MODE" on; false otherwise and
// for a null input.
bool CheckKingdomModeInput(const varo::CInputCtrl* input);
// The kingdom's timers brought up to the kingdom time: the running-time clock minus the play
// data's clock stamp in whole seconds, at most 3,599,999 (a clock that went back counts 0).
// The first runs every frame of free movement on the kingdom's map, the second every idle frame
// of the kingdom scene and on entering a map.
void TickKingdomStatus();
void AdvanceKingdomStatusTime();
// The kingdom status's selected building (0 without one or without game data).
uint32_t GetSelectingBuilding();
// The kingdom status's map-refresh flag: a worker moved, so the kingdom map's people stand anew
// when the kingdom scene ends.
bool GetKingdomMapRefresh();
void ClearKingdomMapRefresh();
// The world info message "sysmes_announce_log_ktech_complete" when a kingdom development has
// completed and waits to be seen.
void AnnounceTechComplete(CScnGameWorld& world);

// The party placed around the leader at the building's jump position, then every kingdom menu
// closed. False for a handle that names no used building slot with a configuration record, or
// a building without a jump position.
bool WarpPartyToBuilding(uint32_t buildingHandle);
// The party placed around the leader at the building's safe position (the origin facing yaw 0
// for a building without one).
void MovePartyToBuildingSafePos(uint32_t buildingHandle);
// The party's leader stands inside the object's model box, widened by 0.5 on x and z, seen from
// above in the object's own space. False for a null object, one without a model or without a
// leader.
bool IsLeaderInsideObject(varo::CObject* object);
// The same test with the leader already in the object's space and the box's half extents.
bool IsPointInsideKingdomBox(float x, float z, float halfX, float halfZ);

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

// The kingdom banners, kinds 1 to 18 (each its own menu): the name hash of each kind's menu (0
// for another kind), whether one or any of them is up, and opening one.
uint32_t GetKingdomTelopMenuName(uint32_t kind);
bool IsKingdomTelopOpen(uint32_t kind);
bool IsAnyKingdomTelopOpen();
// A banner callback's user value names its screen by menu name hash (and a layer of it by layer
// hash), never by address: the callback looks the screen up when it runs, so a screen that has
// gone first is simply not found.
using KingdomTelopCallback = void (*)(uint64_t user);
constexpr uint64_t MakeKingdomTelopUser(uint32_t menuHash, uint32_t layerHash = 0) {
    return uint64_t{menuHash} << 32 | layerHash;
}
constexpr uint32_t KingdomTelopUserMenu(uint64_t user) {
    return static_cast<uint32_t>(user >> 32);
}
constexpr uint32_t KingdomTelopUserLayer(uint64_t user) {
    return static_cast<uint32_t>(user);
}
struct KingdomTelopRequest {
    uint8_t kind = 0;
    uint32_t values[6] = {};  // the six arguments, meaning by kind
    // When a base layer of the banner has finished closing, and when one starts closing (null:
    // not called). A banner that ends without any base layer finishing its close still calls
    // the close-end callback once, so its opener never waits for ever.
    KingdomTelopCallback closeEnd = nullptr;
    uint64_t closeEndUser = 0;
    KingdomTelopCallback closeStart = nullptr;
    uint64_t closeStartUser = 0;
};
// The banner's menu made and the request handed to it. False when the kind has no menu or the
// menu cannot be made.
bool ShowKingdomTelop(const KingdomTelopRequest& request);
// The menu made by the menu controller (no start group) and returned, or null.
varo::CMenuObject* OpenMenuByName(uint32_t nameHash);
// The kingdom text with its "<...>" tags expanded into out[capacity]: the noun tag by the
// kingdom noun text (left out when missing), the number tag by the number as "%d". False, the
// output empty, without the kingdom text.
bool FormatKingdomTelopText(char* out, uint32_t capacity, uint32_t textId, uint32_t nounTextId, uint32_t nounTag,
                            int32_t number, uint32_t numberTag);
// The end of a banner told to the screen its user value names, when it is still there: its
// current layer script's "onCloseKingdomTelop", or the function its global
// "g_close_kingdom_telop_callback" names.
void OnCloseKingdomTelop(uint64_t user);

// With `suspend`: "kingdom_menu" suspended and, once "flg_kg_function_open_all" is set, its
// building and list menus too (closed before that); without: resumed the same way.
void SuspendKingdomScreens(bool suspend);

// The kingdom screen's money display redrawn: its scripts' "UpdateMoneyInfo" with the hash of
// "kingdom_menu_info_money". False while "kingdom_menu" is not open.
bool RefreshKingdomMoneyInfo();

}  // namespace vesk
