// The kingdom mode's menus (see kingdom_menus.h).
#include "game/menu/kingdom_menus.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/save/game_data_container.h"
#include "game/world/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "engine/menu/menu_object.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/save/kingdom_menu_lists.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_general_window.h"
#include "game/save/kingdom_status.h"
#include "game/data/kingdom_mode_config.h"
#include "game/save/flag_queries.h"
#include "game/save/game_save_control.h"
#include "game/save/kingdom_global_param.h"
#include "game/save/play_data.h"

namespace vesk {
using varo::operator""_h;

namespace {
// Drives the kingdom mode's menus by name hash through the menu controller and keeps the little
// state they share: the last fade asked for, the guide's step count, the worker-candidate list
// with its current handle, and the building a jump window offers. Screens are looked up again at
// each use and not held, so a call made while one is closed does nothing or returns false. The
// jump window and the telops finish through callbacks, which act on what was stored when they were
// opened.
KINGDOM_PLAYER_FADE g_playerFade;
uint32_t g_kingdomGuideSteps = 0;

// The candidate list's handle: a tag in the top byte, a generation below that skips 0.
constexpr uint32_t kCandidateHandleTag = 0x4B000000u;
KingdomCharaAggregate g_workerCandidates;
// Left alone when the list is released, so a handle from before the release does not match the
// next list.
uint32_t g_workerCandidatesGeneration = 0;
uint32_t g_workerCandidatesHandle = 0;  // 0 while no list is handed out
}  // namespace

KingdomCharaAggregate& RenewKingdomWorkerCandidates(uint32_t* handle) {
    g_workerCandidates.Clear();
    g_workerCandidates.suitedElsewhere = 0;
    // The count stays in the low 24 bits, clear of the tag. The first list gets 0x4B000001; after
    // 0x4BFFFFFF the mask gives 0, the next line makes it 1, and handle values start to repeat.
    g_workerCandidatesGeneration = (g_workerCandidatesGeneration + 1) & 0x00FFFFFFu;
    if (g_workerCandidatesGeneration == 0) g_workerCandidatesGeneration = 1;
    g_workerCandidatesHandle = kCandidateHandleTag | g_workerCandidatesGeneration;
    if (handle != nullptr) *handle = g_workerCandidatesHandle;
    return g_workerCandidates;
}

KingdomCharaAggregate* ResolveKingdomWorkerCandidates(uint32_t handle) {
    // The test for 0 is needed because a released list leaves the stored handle at 0, which a
    // caller's 0 would otherwise match.
    return handle != 0 && handle == g_workerCandidatesHandle ? &g_workerCandidates : nullptr;
}

void ReleaseKingdomWorkerCandidates() {
    g_workerCandidates.Clear();
    g_workerCandidates.suitedElsewhere = 0;
    g_workerCandidatesHandle = 0;
}

CMenuKingdom* FindKingdomScreen() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The cast gives null both when no such menu is up and when the object under that name is of
    // another class.
    return controller != nullptr ? dynamic_cast<CMenuKingdom*>(controller->GetMenuObject(CMenuKingdom::kName)) : nullptr;
}

void SetKingdomMenusActive(bool active) {
    SetMenuInputEnable("kingdom_menu"_h, !active);
    SetMenuInputEnable("kingdom_menu_building"_h, active);
    SetMenuInputEnable("kingdom_menu_list"_h, active);
}

namespace {
// The building the jump window offers, kept until the window answers.
uint32_t g_jumpWindowBuilding = 0;
}  // namespace

bool ShowKingdomBuildingJumpWindow(uint32_t messageId, uint32_t buildingHandle) {
    const CGDDKingdomStatus* kingdom = buildingHandle != 0 ? GetKingdomStatus() : nullptr;
    // A miss at one step is carried on as null to the next, so the single test of the
    // configuration record below covers a zero handle, a missing kingdom status and an unknown
    // building.
    const KINGDOM_BUILDING_DATA_P* building =
        kingdom != nullptr ? kingdom->GetBuilding(varo::CHandle{buildingHandle}) : nullptr;
    const KingdomBuildingRecord* config = CGDDKingdomStatus::FindBuildingConfigOf(building);
    if (config == nullptr) return false;
    // The close callback is given only a result, so the building has to be remembered here before
    // the window opens.
    g_jumpWindowBuilding = buildingHandle;
    GENERAL_WINDOW_MSG message;
    message.head.textId = 107;  // the window form of the jump question
    message.head.scriptName = messageId;
    message.head.values[0] = config->id;
    message.head.scriptNumber = 2.0f;
    message.head.raisePriority = true;
    message.head.closeCallback = &OnKingdomBuildingJumpWindowClosed;
    message.scriptByteA = 1;
    message.backResult = 1;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = true;
    request.replace = true;
    return OpenGeneralWindow(request);
}

void OnKingdomBuildingJumpWindowClosed(int32_t result, void*) {
    if (result != 0) return;
    if (CMenuKingdom* screen = FindKingdomScreen()) {
        screen->RequestReturnToFree();
        // The callback carries no handle of its own, so the focus request takes the one stored at
        // opening. The cast only changes the type; the handle's bits stay the same.
        screen->SetReqFocus(static_cast<int32_t>(g_jumpWindowBuilding));
    }
    // Runs even when the kingdom screen is gone; false leaves "kingdom_menu" itself open to carry
    // out the jump.
    CloseKingdomMenus(false);
}

void CloseKingdomMenus(bool all) {
    CloseMenuScreen("kingdom_menu_building"_h);
    CloseMenuScreen("kingdom_menu_list"_h);
    if (all) CloseMenuScreen("kingdom_menu"_h);
}

uint32_t GetKingdomTelopMenuName(uint32_t kind) {
    // Ordered by kind, with kind 1 at index 0: kind 3 reads kTelops[2],
    // "kingdom_telop_levelup_cook". A new kind also needs the array size, the range test below and
    // the loop in IsAnyKingdomTelopOpen raised.
    static constexpr uint32_t kTelops[18] = {
        "kingdom_telop_levelup_bld"_h,     "kingdom_telop_levelup_kdm"_h,   "kingdom_telop_levelup_cook"_h,
        "kingdom_telop_ability"_h,         "kingdom_telop_comp_cook"_h,     "kingdom_telop_comp_cook_tent"_h,
        "kingdom_telop_funya_dev"_h,       "kingdom_telop_equip_complete"_h, "kingdom_telop_equip_levelup"_h,
        "kingdom_telop_equip_skillup"_h,   "kingdom_telop_disenchant"_h,    "kingdom_telop_levelup_funya"_h,
        "kingdom_telop_comp_bld"_h,        "kingdom_telop_levelup_chara"_h, "kingdom_telop_magic_learn"_h,
        "kingdom_telop_magic_levelup"_h,   "kingdom_telop_dodiv_learn"_h,   "kingdom_telop_dodiv_point_get"_h,
    };
    return kind >= 1 && kind <= 18 ? kTelops[kind - 1] : 0u;
}

bool IsAnyKingdomTelopOpen() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    if (controller == nullptr) return false;
    for (uint32_t kind = 1; kind <= 18; ++kind) {
        if (controller->GetMenuObject(GetKingdomTelopMenuName(kind)) != nullptr) return true;
    }
    return false;
}

bool OpenKingdomTelop(const KINGDOM_TELOP_REQUEST& request) {
    const uint32_t name = GetKingdomTelopMenuName(request.kind);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The name is tested first so that an unknown kind opens nothing, and the menu is opened
    // before the lookup below, which needs its object to exist.
    if (name == 0 || controller == nullptr || !OpenMenuScreen(name, 0)) return false;
    auto* telop = dynamic_cast<CMenuKingdomTelop*>(controller->GetMenuObject(name));
    if (telop == nullptr) return false;
    CMenuKingdomTelop::CloseCallback onClose = request.onClose != nullptr ? request.onClose : &OnCloseKingdomTelop;
    // Without a callback screen the telop gets no callback at all, even when the request names its
    // own onClose.
    telop->SetRequest(request.kind, request.values, request.callbackMenuId != 0 ? onClose : nullptr,
                      request.callbackMenuId);
    return true;
}

void OnCloseKingdomTelop(uint32_t menuId) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    auto* screen = controller != nullptr && menuId != 0 ? dynamic_cast<CLuaMenuObject*>(controller->GetMenuObject(menuId))
                                                        : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    // This default stands unless the script's global holds a string; a longer name is cut to 63
    // characters to fit.
    char name[64] = "onCloseKingdomTelop";
    const varo::ScriptValue named = screen->GetLayerScript().GetGlobal("g_close_kingdom_telop_callback");
    if (named.type == varo::kScriptString && named.value.s != nullptr) std::snprintf(name, sizeof name, "%s", named.value.s);
    screen->CallLayerFunction(name, nullptr, 0);
}

void SuspendKingdomScreens(bool suspend) {
    const uint32_t openAll = "flg_kg_function_open_all"_h;
    // Read once, so both submenus are treated alike within a call.
    const bool all = GetGlobalBitFlag(&openAll);
    SuspendMenu("kingdom_menu"_h, suspend);
    if (all) {
        SuspendMenu("kingdom_menu_building"_h, suspend);
        SuspendMenu("kingdom_menu_list"_h, suspend);
    } else if (suspend) {
        // Before the flag is set, suspending closes these two menus, and resuming does not open
        // them again.
        CloseMenuScreen("kingdom_menu_building"_h);
        CloseMenuScreen("kingdom_menu_list"_h);
    }
}

bool RefreshKingdomMoneyInfo() {
    CMenuKingdom* screen = FindKingdomScreen();
    if (screen == nullptr) return false;
    screen->UpdateMoneyInfo();
    return true;
}

void ShowKingdomGuide(bool shown) {
    SetMenuLayerOpen("rpg_info_window"_h, "kingdom_guide"_h, 0, shown);
}

void StepKingdomGuide() {
    ++g_kingdomGuideSteps;
}

void RefreshKingdomGuide(bool shown) {
    // The count restarts even when the layer is being hidden.
    g_kingdomGuideSteps = 0;
    ShowKingdomGuide(shown);
}

uint32_t GetKingdomGuideSteps() {
    return g_kingdomGuideSteps;
}

void SetPlayerFade(bool visible, bool instant) {
    g_playerFade.targetAlpha = visible ? 1.0f : 0.0f;
    g_playerFade.time = instant ? 0.0f : GetKingdomGlobalParam().playerFadeTime;
    // Counts each call, also one that repeats the last target, so a reader can notice a new
    // request whose values are unchanged. The request is recorded even when there is no world or
    // controlled member to fade.
    ++g_playerFade.requests;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (MapObject* player = FindControlledMember(*world)) FadeMapObject(*player, g_playerFade.targetAlpha, g_playerFade.time);
    }
}

const KINGDOM_PLAYER_FADE& GetKingdomPlayerFade() {
    return g_playerFade;
}

void UpdateKingdomClock() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const uint32_t seconds = data->playData.GetRunningSeconds();
    // Passes the whole running time, not the seconds since the last call, held at kPlayTimeMax:
    // 4,000,000 seconds go on as 3,599,999.
    AdvanceKingdomTimeForSave(seconds < kPlayTimeMax ? seconds : kPlayTimeMax);
}

}  // namespace vesk
