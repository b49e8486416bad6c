// The kingdom mode's menus (see kingdom_menus.h).
#include "game/menu/kingdom/kingdom_menus.h"

#include <cmath>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_bounds.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "game/world/objects/map_object_position.h"
#include "engine/input/input_ctrl.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/play_counters.h"
#include "game/sound/game_sound_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "engine/menu/menu_object.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/save/kingdom/kingdom_menu_lists.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_save_control.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/play_data.h"
#include "game/world/map/map_queries.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace {
// Serves the kingdom scene and its scripts: looks menus up by name hash on each call, opens,
// closes, suspends or locks them, and passes kingdom requests on to the field world and the
// kingdom status. Functions fetch the screen, world and status afresh and do without those that
// are missing. What is kept between calls is small: the last player fade, the one worker-candidate
// list with its current handle, and the building the jump window offers. The jump runs in two
// steps: ShowKingdomBuildingJumpWindow remembers the building, and
// OnKingdomBuildingJumpWindowClosed uses it once the window answers.
KINGDOM_PLAYER_FADE g_playerFade;

// The candidate list's handle: a tag in the top byte, a generation below that skips 0.
constexpr uint32_t kCandidateHandleTag = 0x4B000000u;
KingdomCharaAggregate g_workerCandidates;
uint32_t g_workerCandidatesGeneration = 0;
uint32_t g_workerCandidatesHandle = 0;  // 0 while no list is handed out
}  // namespace

// The same storage is emptied and handed out each time, so a reference kept from an earlier call
// now shows the new list. Only the handle tells the lists apart. A null `handle` is allowed; the
// list is renewed all the same.
KingdomCharaAggregate& RenewKingdomWorkerCandidates(uint32_t* handle) {
    g_workerCandidates.Clear();
    g_workerCandidates.suitedElsewhere = 0;
    // The mask keeps the count out of the tag byte. The first list gets generation 1 and handle
    // 0x4B000001; after 0x00FFFFFF the count wraps to 0, which the next line turns into 1.
    g_workerCandidatesGeneration = (g_workerCandidatesGeneration + 1) & 0x00FFFFFFu;
    if (g_workerCandidatesGeneration == 0) g_workerCandidatesGeneration = 1;
    g_workerCandidatesHandle = kCandidateHandleTag | g_workerCandidatesGeneration;
    if (handle != nullptr) *handle = g_workerCandidatesHandle;
    return g_workerCandidates;
}

KingdomCharaAggregate* ResolveKingdomWorkerCandidates(uint32_t handle) {
    // The test against 0 is needed because the current handle is itself 0 while no list is handed
    // out; without it a 0 from a script would match then.
    return handle != 0 && handle == g_workerCandidatesHandle ? &g_workerCandidates : nullptr;
}

// The generation is left alone on purpose of the handles: the next list counts on from it, so a
// handle given out before the release does not match that next list.
void ReleaseKingdomWorkerCandidates() {
    g_workerCandidates.Clear();
    g_workerCandidates.suitedElsewhere = 0;
    g_workerCandidatesHandle = 0;
}

CMenuKingdom* FindKingdomScreen() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The cast gives null both when no menu of that name is found and when the menu found is of
    // another class, so callers need a single null test.
    return controller != nullptr ? dynamic_cast<CMenuKingdom*>(controller->GetMenuObject(CMenuKingdom::kName)) : nullptr;
}

void SetKingdomMenusInputEnabled(bool enabled) {
    // The kingdom screen keeps its own input rule (its presentations and busy frames also hold
    // it), so only its script lock is set here; the screen works out its input flag each step.
    if (CMenuKingdom* screen = FindKingdomScreen()) screen->SetScriptLock(!enabled);
    SetMenuInputEnable("kingdom_menu_building"_h, enabled);
    SetMenuInputEnable("kingdom_menu_list"_h, enabled);
}

bool AddLayerModelLight(varo::CMenuLayerObject* layer) {
    varo::CObject* model = layer != nullptr ? layer->GetModelObject() : nullptr;
    auto* light = model != nullptr ? dynamic_cast<varo::CLightData*>(model->FindProperty("CLightData"_h, false)) : nullptr;
    if (light == nullptr) return false;
    varo::LIGHT_ADD_DESC desc;
    desc.owner = light;
    desc.typeHash = varo::CLightData::GetLightDataTypeHash();
    desc.id = model->GetNameCrc();
    // The slot is taken before the world is checked, so the failure branch below meets two cases:
    // no slot, with nothing to give back, or a slot without a world to hold it, which has to be
    // released there.
    const varo::LightIndex slot = varo::AddOwnedLight(desc, 1);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || slot == varo::kLightIndexNone) {
        // Nobody would hold the slot: it goes again.
        if (slot != varo::kLightIndexNone) varo::ReleaseLight(slot);
        return false;
    }
    SetFieldMenuLight(*world, slot);
    // The field picks the new light up on its next light refresh.
    world->m_sceneCutFlags[1] = 1;
    world->m_sceneCutFlags[2] = 1;
    return true;
}

bool OpenKingdomHelp() {
    // A menu request already waiting or running is left alone; the help entry simply does not
    // open then, and the kingdom screen goes back once its group changes.
    MENU_SCENE_REQUEST request;
    request.words[0] = "main_menu"_h;
    request.words[1] = "help_top"_h;
    request.words[2] = "main_bg"_h;
    request.words[3] = 0;
    request.words[4] = 1;
    request.words[5] = 0;
    request.words[6] = 1;
    request.option = 0;
    (void)GetScnStateTrg().RequestMenuScene(request);
    return true;
}

void ReturnToKingdom(bool stay) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    // The jump byte is also the return-to-room flag the scripts and the end menu read.
    world->SetKingdomExit(1, stay ? 0 : 1);
    if (stay) return;
    // Counts the request to leave, not the finished jump: it comes before the gate map is looked
    // up and before the map change is asked for.
    if (CGDDPlayData* play = GetPlayData()) CGDDPlayData::AddCappedCount(play->m_Permanent.m_teleportNum, 1);
    constexpr uint32_t kGateMap = "k03"_h;
    if (FindMapConfigData(kGateMap) == nullptr) return;
    MapJumpRequest request;
    // Clearing has to come before the destination is written, or it would wipe it.
    ClearMapJumpRequest(&request);
    request.destinationMap = kGateMap;
    // A change already waiting or running is left alone.
    (void)GetScnStateTrg().RequestMapJump(request, false);
}

namespace {
// The building the jump window offers, kept until the window answers.
uint32_t g_jumpWindowBuilding = 0;
}  // namespace

bool ShowKingdomBuildingJumpWindow(uint32_t messageId, uint32_t buildingHandle) {
    // A handle of 0, missing game data and an unknown slot all end in a null building, which the
    // configuration test below turns away before anything is remembered.
    const CGDDKingdomStatus* kingdom = buildingHandle != 0 ? GetKingdomStatus() : nullptr;
    const KINGDOM_BUILDING_DATA_P* building =
        kingdom != nullptr ? kingdom->GetBuilding(varo::CHandle{buildingHandle}) : nullptr;
    const KingdomBuildingRecord* config = CGDDKingdomStatus::FindBuildingConfigOf(building);
    if (config == nullptr) return false;
    // The close callback makes no use of its user pointer, so the building reaches it through this
    // variable. It has to be set before the window opens, and a later offer overwrites it.
    g_jumpWindowBuilding = buildingHandle;
    GENERAL_WINDOW_MSG message;
    message.head.textId = 107;  // the window form of the jump question
    message.head.scriptName = messageId;
    message.head.values[0] = config->id;
    message.head.scriptNumber = 2.0f;
    message.head.raisePriority = true;
    message.head.closeCallback = &OnKingdomBuildingJumpWindowClosed;
    message.scriptByteA = 1;
    // The close callback acts on 0 alone, so a result of 1 leaves the screen and its menus as they
    // are.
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
        // The handle travels as a signed number with its bits unchanged, so the receiver has to
        // cast it back to unsigned before using it as a handle.
        screen->SetReqFocus(static_cast<int32_t>(g_jumpWindowBuilding));
    }
    // Runs even when the screen is gone. Passing false spares "kingdom_menu", which has just been
    // given the request and must stay to carry it out.
    CloseKingdomMenus(false);
}

void CloseKingdomMenus(bool all) {
    CloseMenuScreen("kingdom_menu_building"_h);
    CloseMenuScreen("kingdom_menu_list"_h);
    if (all) CloseMenuScreen("kingdom_menu"_h);
}

void SuspendKingdomScreens(bool suspend) {
    const uint32_t openAll = "flg_kg_function_open_all"_h;
    // The flag is read on each call. While it is unset, suspending closes the building and list
    // menus, and a later resume touches "kingdom_menu" only: the two closed menus are not opened
    // again here.
    const bool all = GetGlobalBitFlag(&openAll);
    SuspendMenu("kingdom_menu"_h, suspend);
    if (all) {
        SuspendMenu("kingdom_menu_building"_h, suspend);
        SuspendMenu("kingdom_menu_list"_h, suspend);
    } else if (suspend) {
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
    constexpr uint32_t kInfoWindow = "rpg_info_window"_h;
    constexpr uint32_t kGuideLayer = "kingdom_guide"_h;
    if (varo::CMenuObject* window = varo::GetMenuObject(kInfoWindow)) {
        // The state is cleared before the layer is asked to open or close, so that request starts
        // from 0. If the window or layer is not found, only the clearing is skipped.
        if (varo::CMenuLayerObject* layer = window->FindLayerObject(kGuideLayer, 0)) layer->m_ownerState = 0;
    }
    SetMenuLayerOpen(kInfoWindow, kGuideLayer, 0, shown);
}

// Not a pure query: each call that returns true also plays the sound, so asking twice while the
// action is on plays it twice.
bool CheckKingdomModeInput(const varo::CInputCtrl* input) {
    if (input == nullptr || !input->IsActionOn("CMD_KINGDOM_MODE"_h)) return false;
    PlayGameSoundCue(GetGameSoundManager(), nullptr, "sy0001"_h, nullptr);
    return true;
}

void TickKingdomStatus() {
    // The running seconds are the clock span of the play data's stamp, converted once and held
    // to the play time's maximum (a clock that went back reads as that maximum).
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->AdvanceKingdomTime(GetKingdomClock());
}

void AdvanceKingdomStatusTime() {
    TickKingdomStatus();
}

uint32_t GetSelectingBuilding() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->GetSelectedBuilding().value : 0u;
}

// Reading leaves the flag set. The caller clears it with ClearKingdomMapRefresh once the refresh
// is done; without a kingdom status it reads as false.
bool GetKingdomMapRefresh() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr && kingdom->m_placementChanged != 0;
}

void ClearKingdomMapRefresh() {
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->m_placementChanged = 0;
}

void AnnounceTechComplete(CScnGameWorld& world) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    bool completed = false;
    // Goes through the whole building array and gathers one yes or no, so three completed
    // developments still give one message. Nothing is marked as seen here, so how often the
    // message appears is up to the caller.
    for (const KINGDOM_BUILDING_DATA_P& b : kingdom->m_Parmanent.m_buildingData) completed |= kingdom->IsDevCompleted(b.hdl);
    if (!completed) return;
    constexpr uint32_t kTextKind = 0;
    const uint32_t args[4] = {"sysmes_announce_log_ktech_complete"_h, 0, 0, 0};
    PushWorldInfoMessage(world, kTextKind, args, 0);
}

bool WarpPartyToBuilding(uint32_t buildingHandle) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* building =
        kingdom != nullptr && buildingHandle != 0 ? kingdom->GetBuilding(varo::CHandle{buildingHandle}) : nullptr;
    float position[4] = {};  // x, y, z and the yaw, already in radians
    // The configuration test has to stay on the left: it turns away a null building before
    // buildingID is read on the right. Failing here leaves the party and the menus untouched.
    if (CGDDKingdomStatus::FindBuildingConfigOf(building) == nullptr || !GetBuildingJumpPos(building->buildingID, position))
        return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    PlacePartyAroundLeader(*world, varo::TVector3(position[0], position[1], position[2]), position[3], nullptr, false);
    CloseKingdomMenus(true);
    return true;
}

void MovePartyToBuildingSafePos(uint32_t buildingHandle) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* building =
        kingdom != nullptr && buildingHandle != 0 ? kingdom->GetBuilding(varo::CHandle{buildingHandle}) : nullptr;
    float position[4] = {};  // x, y, z and the yaw, already in radians
    if (building == nullptr || !GetBuildingSafePos(building->buildingID, position)) {
        // Also wipes whatever a failed lookup may have written, so the party lands exactly on the
        // origin and not on a half-filled position. Unlike WarpPartyToBuilding, an unknown handle
        // still moves the party, and no menu is closed.
        for (float& v : position) v = 0.0f;
    }
    if (CScnGameWorld* world = GetScnGameWorld())
        PlacePartyAroundLeader(*world, varo::TVector3(position[0], position[1], position[2]), position[3], nullptr, false);
}

bool IsPointInsideKingdomBox(float x, float z, float halfX, float halfZ) {
    constexpr float kMargin = 0.5f;
    const float wx = halfX + kMargin;
    const float wz = halfZ + kMargin;
    // The edges count as outside. With halfX 2.0 the limit is 2.5: x = 2.4 is inside, while 2.5
    // and -2.5 are not. A NaN coordinate fails the comparisons and is outside too.
    return -wx < x && x < wx && -wz < z && z < wz;
}

bool IsLeaderInsideObject(varo::CObject* object) {
    const varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
    CScnGameWorld* world = model != nullptr ? GetScnGameWorld() : nullptr;
    MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    // Each lookup above passes null on when it fails, so this one pointer stands for the object,
    // its model, the world and the leader, and the single test below covers them all.
    const varo::TVector3* at = leader != nullptr ? GetMapObjectPosition(*leader) : nullptr;
    if (at == nullptr) return false;
    const varo::TMatrix34 bounds = varo::MakeBoundsMatrix(model->m_boxMin, model->m_boxMax);
    // The inverse world matrix brings the leader into the object's own space, so the box test can
    // compare plain x and z however the object is turned.
    const varo::TVector3 local = varo::TransformPointByMatrix34(varo::InverseMatrix34(object->GetWorldMatrix()), *at);
    // The length of a bounds column is the half extent along that box axis: a column of (3, 0, 4)
    // gives 5. Columns 0 and 2 are used for x and z; height is left out, so a leader above or
    // below the box counts as inside.
    const auto axisLength = [&](int column) {
        return std::sqrt(bounds.m[0][column] * bounds.m[0][column] + bounds.m[1][column] * bounds.m[1][column] +
                         bounds.m[2][column] * bounds.m[2][column]);
    };
    return IsPointInsideKingdomBox(local.x, local.z, axisLength(0), axisLength(2));
}

void SetPlayerFade(bool visible, bool instant) {
    // The record is written before the member is looked up, so it holds the latest request even
    // when there is no world or member to fade. Such a request is not repeated here later. Hiding
    // at once, for example, stores alpha 0 and time 0.
    g_playerFade.targetAlpha = visible ? 1.0f : 0.0f;
    g_playerFade.time = instant ? 0.0f : GetKingdomGlobalParam().playerFadeTime;
    // Goes up on each call, so two requests with the same alpha and time can still be told apart.
    ++g_playerFade.requests;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (MapObject* player = FindControlledMember(*world)) FadeMapObject(*player, g_playerFade.targetAlpha, g_playerFade.time);
    }
}

// Returns the live record, not a snapshot: the next SetPlayerFade changes what the reference
// shows. Copy `requests` to notice a newer request.
const KINGDOM_PLAYER_FADE& GetKingdomPlayerFade() {
    return g_playerFade;
}

}  // namespace vesk
