// Field states 13 and 14: the ship switching scene while the party changes ships, and free
// movement while the party flies the airship beside the airship scene. The airship state files
// the field's requests like free movement, forwards the airship keys to the scenes as the
// message "AIR_SHIP_INPUT" and, once the airship scene has landed (its state 5), removes it,
// fires trigger 114 and goes to free movement.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/object/property/param_value.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/field/map_data.h"
#include "game/scene/scene_triggers.h"
#include "game/world/party/player_control.h"
#include "game/save/game_data_container.h"
#include "game/event/event_talk.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/hold_flags.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/timer/timer_list.h"
#include "game/map/lights/light_anime_list.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_menu_commands.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_ship_switching.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_airship_detail {
constexpr uint8_t kShipSwitchTrigger = 116;
constexpr uint8_t kLandedTrigger = 114;
constexpr uint8_t kFlightTrigger = 115;
constexpr uint8_t kVersionTrigger = 120;
// Ceiling handed to AddCapped for the stored flight distance.
constexpr float kDistanceMax = 1000000000.0f;

// Update returns this answer as its own: false keeps the state running, so a request that could
// not be filed and is still waiting is met again on the next frame.
bool FileRequest(CScnGameWorld& world, int32_t kind) {
    return PushFieldStateRequest(world, kind) != nullptr;
}

// An update is due while the current and next phase numbers differ, for example 4 and 5. Without a
// data container none is due.
bool IsPhaseUpdateDue() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->phaseStatus.GetCurrentPhaseNumber() != data->phaseStatus.GetNextPhaseNumber();
}

}  // namespace field_state_airship_detail

using namespace field_state_airship_detail;

// ---- 13: ship switching

void ShipSwitchingState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateShipSwitching);
    m_shipScene = CreateScene<CSceneShipSwitching>("CSceneShipSwitching");
}

// Waits while the scene lives and its phase is not finished. A scene that has already gone also
// leads on to free movement, so the field can't wait forever; only one that is still live has to
// be removed here.
bool ShipSwitchingState::Update(FieldStateContext& context) {
    const auto* scene = static_cast<const CSceneShipSwitching*>(GetLiveScene(m_shipScene));
    if (scene != nullptr && scene->m_phase != kShipSwitchFinished) {
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetEncounterGauge().Step(context.deltaTime, true);
        return false;
    }
    context.nextState = kFieldStateMoveMain;
    if (scene != nullptr) RequestRemoveScene(m_shipScene);
    return true;
}

void ShipSwitchingState::Leave(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    // Nothing is queued while shipRiding is set, so the trigger goes out only when the party
    // leaves this state without riding a ship.
    if (world == nullptr || world->GetSceneState().shipRiding != 0) return;
    const WORLD_SCENE_STATE& bytes = world->GetSceneState();
    QueueTriggerCommand(*world, kShipSwitchTrigger, bytes.shipSwitchWords[0], bytes.shipSwitchWords[1]);
}

// ---- 14: airship flight

void AirShipState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateAirShip);
    m_setupDone = 0;
    m_hud = FREE_MOVE_HUD_FLAGS{};
    // Without a last position the first full frame only stores where the player is. Otherwise the
    // distance from the zeroed position would be counted as flown.
    m_hasLastPosition = 0;
    for (float& v : m_lastPosition) v = 0.0f;
    m_hudReady = m_startTriggerSent = 0;
    // The scene may have outlived an earlier stay in this state, since only a landing or a map
    // jump removes it. It is picked up again by name so that no second one is created beside it.
    if (const CScene* scene = FindScene("CSceneAirShip"_h)) {
        m_airshipScene = scene->GetRef();
    } else {
        m_airshipScene = CreateScene<CSceneAirShip>("CSceneAirShip");
    }
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetAirshipMark(true);
    const GameDataTableSet* data = GetGameDataContainer();
    // Only saved version 3.1 counts as current: 3.0 or 2.1 leaves the trigger pending, and so does
    // a missing data container.
    const bool current = data != nullptr && data->playData.m_Permanent.release_app_version == 3 &&
                         data->playData.m_Permanent.minor_app_version == 1;
    m_versionTriggerPending = current ? 0 : 1;
}

// The order of the checks is their priority: landing, phase update, map jump, event, defeat, menu,
// then running scripts and windows. Whichever applies first ends the frame, and what follows it
// waits for a later one.
bool AirShipState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    CScnStateTrg& trigger = GetScnStateTrg();
    // Control is taken away at the start of each frame and given back further down only in flight.
    // Each early return between the two therefore leaves the player without control for that
    // frame.
    bytes.freeControl = 0;
    bytes.cameraControl[0] = bytes.cameraControl[1] = 0;
    auto* airship = static_cast<CSceneAirShip*>(GetLiveScene(m_airshipScene));
    if (airship == nullptr || airship->m_machine.GetCurrentNumber() == kAirShipEnd) {
        context.nextState = kFieldStateMoveMain;
        if (airship != nullptr) RequestRemoveScene(m_airshipScene);
        // The cleared reference tells Leave that the flight is over, which makes it switch
        // keepSpawned on again.
        m_airshipScene = SceneRef{};
        // The symbols standing where the party set down are taken away and wait to come back
        // (field battle groups stay: a landing is no map jump).
        if (const MapObject* player = airship != nullptr ? FindControlledMember(*world) : nullptr) {
            const float at[3] = {player->position.x, player->position.y, player->position.z};
            GetEnemyGenerateManagerInstance().ClearNearPoint(at, false);
        }
        QueueTriggerCommand(*world, kLandedTrigger, bytes.landingWords[0], bytes.landingWords[1]);
        return true;
    }
    if (IsPhaseUpdateDue()) return FileRequest(*world, kFieldRequestPhaseUpdate);
    // A jump ends the flight, so the scene goes and its reference is cleared as on landing. Phase,
    // event and menu requests leave both alone, and a later Enter finds the scene again.
    if (trigger.m_mapJump.state == kRequestWaiting) {
        FileRequest(*world, kFieldRequestMapJump);
        RequestRemoveScene(m_airshipScene);
        m_airshipScene = SceneRef{};
        return true;
    }
    if (trigger.m_event.state == kRequestWaiting) return FileRequest(*world, kFieldRequestEvent);
    if (CheckPartyDefeat()) return false;
    if (trigger.m_menu.state == kRequestWaiting) return FileRequest(*world, kFieldRequestMenu);
    if (world->IsTriggerScriptRunning() || IsGeneralWindowBusy(*world)) return false;
    if (const MapObject* member = FindControlledMember(*world)) {
        const float at[3] = {member->position.x, member->position.y, member->position.z};
        RevealMapAroundPosition(at);
    }
    const uint8_t airshipState = airship->m_machine.GetCurrentNumber();
    // The landing state still counts as flying until a landing is requested. From then on control,
    // the main menu and the area tests are off, though the scene has not yet reached its end
    // state.
    const bool flying = (airshipState == kAirShipMain || airshipState == kAirShipLanding) && airship->m_landingRequested == 0;
    // This takes two passes. The first flying frame only queues the flight trigger and ends; a
    // later one sets up the heads-up, after any script running by then has finished, because the
    // script check above returns first.
    if (flying && m_hudReady == 0) {
        if (m_startTriggerSent == 0) {
            QueueTriggerCommand(*world, kFlightTrigger, 0, 0);
            m_startTriggerSent = 1;
            return false;
        }
        // The field's heads-up as free movement sets it up, the free-movement hold kept on and
        // no enemies around the party while it flies.
        MoveMainState::ResetFieldHud(m_hud);
        RaiseGlobalHoldFlags(kHoldFreeMoveEnded);
        GetEnemyGenerateManagerInstance().keepSpawned = 0;
        m_hudReady = 1;
    }
    // Sent at most once per Enter and in a frame of its own. It does not wait for flight, so it
    // can go out while the ship is not flying yet.
    if (m_versionTriggerPending != 0) {
        QueueTriggerCommand(*world, kVersionTrigger, 0, 0);
        m_versionTriggerPending = 0;
        return false;
    }
    bytes.freeControl = flying ? 1 : 0;
    bytes.cameraControl[0] = bytes.cameraControl[1] = flying ? 1 : 0;
    MapObject* player = FindControlledMember(*world);
    if (player != nullptr) {
        // Adds the straight line on the ground plane since the last frame that got this far: 3
        // along x and 4 along z add 5. Height is stored but does not count.
        if (m_hasLastPosition != 0) {
            const float dx = player->position.x - m_lastPosition[0];
            const float dz = player->position.z - m_lastPosition[2];
            // The flown distance keeps the walking counters' limit.
            if (GameDataTableSet* data = GetGameDataContainer())
                CPlayData::AddCapped(data->playData.m_Permanent.m_SkyLen, std::sqrt(dx * dx + dz * dz), kDistanceMax);
        }
        m_lastPosition[0] = player->position.x;
        m_lastPosition[1] = player->position.y;
        m_lastPosition[2] = player->position.z;
        m_hasLastPosition = 1;
    }
    PlaceBattleListener(*world);
    RefreshAnnounceLog(*world);
    ReenableEventTalkWindow();
    TimerList& timers = world->GetTimers();
    // A timer that runs out may start a script. The second test then ends the frame, so that area
    // tests, menus and keys do not run beside it.
    if (!world->IsTriggerScriptRunning() && timers.IsCreated() && timers.IsUpdateEnabled()) {
        timers.UpdateTimers(context.deltaTime);
        if (world->IsTriggerScriptRunning()) return false;
    }
    UpdateLightAnimations(context.deltaTime);
    if (flying && player != nullptr) {
        // As free movement walks them: the surfaces the body touches first, then the walk; any
        // answer ends the frame, and entering or leaving gives the player control.
        CheckAreaTracker& areas = world->GetCheckAreas();
        // The contacts are emptied before they are collected, and both come before the test, so
        // that it works with this frame's contacts.
        areas.ClearContacts();
        CollectContactAreas(*world);
        const uint32_t code = TestTriggerAreas(*world, player->position, 0, true);
        if (code == kCheckAreaEnter || code == kCheckAreaLeave) {
            bytes.freeControl = 1;
            bytes.cameraControl[0] = bytes.cameraControl[1] = 1;
        }
        if (code != kCheckAreaNone) return false;
    }
    const varo::CInputCtrl* control = context.control;
    // The main menu's commands as free movement files them outside battle areas, and the system
    // menu where the world allows it in flight.
    MENU_SCENE_REQUEST request;
    // The main menu is asked for only in flight and while it is not locked. The system menu comes
    // second, only if the first found nothing, and it does not depend on flying.
    bool menuFound = flying && m_hud.mainMenuLocked == 0 &&
                     RequestMainMenuFromField(control, *world, context.deltaTime, request);
    if (!menuFound && bytes.airshipOption == 1) menuFound = RequestSystemMenu(control, request);
    if (menuFound) {
        request.option = 1;
        trigger.RequestMenuScene(request);
        // The frame ends here, so a landing key pressed together with a menu key is not forwarded.
        return false;
    }
    world->GetEncounterGauge().Step(context.deltaTime, true);
    if (player != nullptr && bytes.freeControl != 0) player->StepEffects();
    if (control != nullptr) {
        // The keys are gathered as bits into one message. Landing alone sends the view and
        // land-now bits, both keys in one frame send all three, and with neither key nothing is
        // broadcast.
        int32_t value = 0;
        if (control->IsActionOn("CMD_AIR_SHIP_LANDING_MODE"_h)) value = kAirShipLandingView | kAirShipLandNow;
        if (control->IsActionOn("CMD_AIR_SHIP_NORMAL_MODE"_h)) value |= kAirShipNormalFlight;
        if (value != 0) {
            static constexpr uint32_t kMessage = "AIR_SHIP_INPUT"_h;
            const varo::ParamValue message = varo::ParamValue::Int(value);
            BroadcastSceneMessage(&kMessage, &message, true);
        }
        if (control->IsActionOn("CMD_CTRL_LOCK"_h)) TogglePlayerControlLock();
    }
    // Only frames that run to the end get here, so a frame cut short by a request, a script, a
    // menu or an area does not advance the status effects from this state.
    UpdateStatusEffects(context.deltaTime);
    return false;
}

void AirShipState::Leave(FieldStateContext&) {
    // The reference is none after a landing or a map jump. When the state is left for an event, a
    // menu or a phase update it is still set, and keepSpawned stays as the flight left it.
    if (m_airshipScene.IsNone()) GetEnemyGenerateManagerInstance().keepSpawned = 1;
    // The event talk window stays hidden under a main or map menu, else it closes.
    const MENU_SCENE_REQUEST& menu = GetScnStateTrg().m_menu;
    // Only a request that is still waiting counts, and only for these two menus; with any other
    // menu a visible talk window is closed.
    const bool menuPending =
        menu.state == kRequestWaiting && (menu.words[0] == "main_menu"_h || menu.words[0] == "map_menu"_h);
    EventTalk& talk = GetEventTalk();
    if (talk.IsRunning()) {
        if (menuPending) {
            talk.hidden = 1;
            SetMenuActive("talk_window_wevent"_h, false);
        }
        // Tested after the block above, which may just have hidden the window. A window that was
        // already hidden is not closed either, even with no menu pending.
        if (talk.hidden == 0) CloseEventTalkWindow();
    }
    // Takes back the mark set in Enter, whatever the reason for leaving.
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetAirshipMark(false);
}

}  // namespace vesk
