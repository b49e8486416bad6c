// Field state 3: free movement's entry, its frame and its end. The frame's order is the field's
// order of decisions: requests for other states, waits, then the free frame's duties; a request
// filed in a full queue still finishes the state, which then returns to the state it came from.
#include "game/menu/windows/rpg_info_window.h"
#include "game/scene/field/field_state_move_main.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_rewards.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/effect/game_effect_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/movement/move_points.h"
#include "game/map/map_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/scene/scene_triggers.h"
#include "game/world/party/player_control.h"
#include "game/save/access/area_path_queries.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/data/maps/map_config.h"
#include "game/world/map/map_queries.h"
#include "game/save/game_data_container.h"
#include "game/event/event_talk.h"
#include "game/field/battle_transition.h"
#include "game/world/map/check_areas.h"
#include "game/field/ship_boarding.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/party/field_party.h"
#include "game/field/field_targets.h"
#include "game/field/target_objects.h"
#include "game/world/game_world.h"
#include "game/field/hold_flags.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/world/objects/world_objects.h"
#include "game/scene/world_requests.h"
#include "game/map/world_services.h"
#include "game/world/world_tables.h"
#include "game/map/lights/light_anime_list.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/world/info_queue.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/scene/field/field_menu_commands.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/save/game_save_control.h"
#include "game/menu/menu_access.h"
#include "game/scene/event_environment.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/field/field_state_move_internal.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_move_main_detail {

constexpr uint8_t kVersionChangeTrigger = 120;
constexpr float kMessageWaitFade = 0.5f;
constexpr float kDistanceMax = 1000000000.0f;
constexpr uint16_t kEncounterCountMax = 9999;

constexpr uint32_t kTalkWindowMenu = "talk_window_wevent"_h;

// The field state request of `kind`; the state finishes either way (a full queue returns the
// machine to the previous state).
bool File(CScnGameWorld& world, int32_t kind) {
    PushFieldStateRequest(world, kind);
    return true;
}

bool IsPhaseChangeDue() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->phaseStatus.GetCurrentPhaseNumber() != data->phaseStatus.GetNextPhaseNumber();
}

bool IsCurrentVersion() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->playData.m_Permanent.release_app_version == 3 &&
           data->playData.m_Permanent.minor_app_version == 1;
}


void SetCommandHold(bool hold) {
    if (CBattleManager* battle = GetBattleManager()) battle->cmdHold[0] = battle->cmdHold[1] = hold ? 1 : 0;
}


// The surfaces the player's body touches are counted as already entered.
void MarkTouchedAreasEntered(CScnGameWorld& world) {
    CheckAreaTracker& areas = world.GetCheckAreas();
    areas.ClearContacts();
    CollectContactAreas(world);
    areas.MarkContactsEntered();
}

// The check-area pass of an entry: every area the player stands in is noted, and a link that
// takes a newly entered area runs its trigger scripts at once.
void RunEntryAreaPass(CScnGameWorld& world, const MapObject& player) {
    const CheckAreaResult stop = world.GetCheckAreas().WalkOnEntry(player.position, OnMapLinkTrigger);
    if (stop.kind != 0 && stop.code != 0) RunTriggerScriptsNow(world);
}

bool IsHeadTutorialPage(CScnGameWorld& world) {
    return world.GetTutorialQueue().IsHeadWindow();
}

// The current map's own caption after a map jump (its record's flag marks it seen).
void ShowMapCaption(CScnGameWorld& world) {
    ShowAreaCaption(world, 0);
}

// The walking counters stay within 0 and 1,000,000,000.
void AddDistance(float& counter, float distance) {
    const float sum = counter + distance;
    counter = sum < 0.0f ? 0.0f : (sum > kDistanceMax ? kDistanceMax : sum);
}

bool IsShipAboard(const CScnGameWorld& world) {
    return world.GetSceneState().shipRiding != 0;
}

// The field object of the current target while it names a live one with a model (a character,
// or a one-place target shown by an object); 0 otherwise.
uint32_t CurrentTargetModelObject(CScnGameWorld& world) {
    const CTargetProxy* proxy = world.GetTargetManager().GetCurrentTarget();
    const ITargetObject* target = proxy != nullptr ? proxy->GetTarget() : nullptr;
    uint32_t handle = 0;
    if (const auto* mover = dynamic_cast<const CTargetObjectMoveTarget*>(target)) handle = mover->objectHandle;
    if (const auto* place = dynamic_cast<const CTargetObjectOnePlace*>(target)) handle = place->objectHandle;
    const MapObject* object = handle != 0 ? world.GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
    return object != nullptr && object->HasModel() ? handle : 0;
}

}  // namespace field_state_move_main_detail

using namespace field_state_move_main_detail;
using namespace move_main_detail;

// ---- Entry ----------------------------------------------------------------------------------

void MoveMainState::Enter(FieldStateContext& context) {
    TraceFieldState(kFieldStateMoveMain);
    m_setupDone = 1;
    m_waitFadeStarted = 0;
    m_hud.fadeInTime = -1.0f;
    m_hasLastPosition = 0;
    for (float& v : m_lastPosition) v = 0.0f;
    m_afterMapJump = m_afterEvent = m_afterMenu = 0;
    m_hud.hasFadePosition = 0;
    m_areaActionSeen = 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    MapObject* player = FindControlledMember(*world);
    CScnStateTrg& trigger = GetScnStateTrg();
    m_afterMapJump = trigger.m_mapJump.state == kRequestDone ? 1 : 0;
    if (m_afterMapJump != 0) ClearMapJumpRequest(&trigger.m_mapJump);
    m_afterEvent = trigger.m_event.state == kRequestDone ? 1 : 0;
    if (m_afterEvent != 0) {
        const EventEnvironment env = FindEventEnvironment(trigger.m_event.eventId);
        if (env.fadeKind != 0) m_hud.fadeInTime = GetFadeTypeTime(env.fadeKind);
        trigger.m_event = EventRequest{};
    }
    m_afterMenu = trigger.m_menu.state == kRequestDone ? 1 : 0;
    if (m_afterMenu != 0) trigger.m_menu = MENU_SCENE_REQUEST{};

    for (float& v : world->GetCameraValues().lookAt) v = 0.0f;
    MarkTouchedAreasEntered(*world);
    if (!trigger.IsSceneChangePending() && !IsHeadTutorialPage(*world) && player != nullptr) {
        RunEntryAreaPass(*world, *player);
    }
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    bytes.navigationActive = 1;

    const bool shipSwitch = world->GetShipRequest() != 0 && IsShipAboard(*world);
    const bool scriptBusy = world->GetGeneralTriggerRunner().IsBusy() || world->GetQuestTriggerRunner().IsBusy();
    if (shipSwitch || trigger.IsSceneChangePending() || IsPhaseChangeDue() || scriptBusy || IsGeneralWindowBusy(*world) ||
        world->GetAirshipRequest() == 1) {
        m_setupDone = 0;
    }
    if (m_setupDone != 0) {
        RunMapEntrySetup(*this, context);
        if (m_afterMapJump != 0) ShowMapCaption(*world);
    } else {
        // The set-up waits for the first free frame; a map link's autosave is not made then.
        bytes.autosaveMap = 0;
    }
    bytes.actionStarted[0] = bytes.actionStarted[1] = 0;
    m_versionTriggerPending = IsCurrentVersion() ? 0 : 1;
    GetMapGimmickManager().freeMovement = 1;
}

// ---- Frame ----------------------------------------------------------------------------------

bool MoveMainState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    SetFreeControl(*world, false);
    SetCommandHold(true);
    if (m_saveErrorPending != 0) ReportSaveError(*world);

    const Step requests = UpdateRequests(context, *world);
    if (requests != Step::kContinue) return requests == Step::kFinish;
    const Step waits = UpdateWaits(context, *world);
    if (waits != Step::kContinue) return waits == Step::kFinish;
    return UpdateFreeFrame(context, *world, FindControlledMember(*world));
}

void MoveMainState::ReportSaveError(CScnGameWorld& world) {
    const GameSaveControl& save = GetGameSaveControl();
    if (IsAnySaveSlotBusy(save)) return;
    m_saveErrorPending = 0;
    if (save.lastFailure == 0 && m_saveStartFailed == 0) return;
    m_saveStartFailed = 0;
    GENERAL_WIN_MESSAGE message;
    message.values[0] = "systems_error_save_msg2"_h;
    message.values[1] = "systems_error_save_title_02"_h;
    message.time = 0.0f;
    PushInfoMessage(world.GetInfoQueue(kInfoQueueGeneralWindow), 14, &message, 0);
}

MoveMainState::Step MoveMainState::UpdateRequests(FieldStateContext& context, CScnGameWorld& world) {
    CScnStateTrg& trigger = GetScnStateTrg();
    if (trigger.m_gameOver.state == kRequestWaiting) return File(world, kFieldRequestGameOver) ? Step::kFinish : Step::kKeep;
    if (CheckPartyDefeat()) return Step::kKeep;
    if (IsPartyLoading(world)) {
        RefreshAnnounceLog(world);
        return Step::kKeep;
    }
    if (IsPhaseChangeDue()) return File(world, kFieldRequestPhaseUpdate) ? Step::kFinish : Step::kKeep;
    if (trigger.m_mapJump.state == kRequestWaiting) return File(world, kFieldRequestMapJump) ? Step::kFinish : Step::kKeep;
    if (trigger.m_event.state == kRequestWaiting) return File(world, kFieldRequestEvent) ? Step::kFinish : Step::kKeep;
    if (trigger.m_menu.state == kRequestWaiting) {
        File(world, kFieldRequestMenu);
        RaiseGlobalHoldFlags(kHoldEncounter);
        return Step::kFinish;
    }
    const uint8_t airship = world.GetAirshipRequest();
    if (airship != 0) {
        if (!IsShipAboard(world)) world.SetAirshipRequest(0);
        if (airship == 1) {
            context.nextState = kFieldStateAirShip;
            return Step::kFinish;
        }
    }
    if (IsShipPresent()) {
        const uint8_t ship = world.GetShipRequest();
        if (ship != 0) {
            if (m_setupDone != 0) {
                context.nextState = kFieldStateShipSwitching;
            } else {
                // Before the first free frame the ships change at once, without the scene.
                SetShipRiding(world, ship == 1);
                FinishShipSwitch(world, ship == 1);
            }
            world.SetShipRequest(0);
            GetPlayerControl().rideHold = 0;
            return m_setupDone != 0 ? Step::kFinish : Step::kKeep;
        }
        // The ride controller would tell whether the ship's ride blocks the menus; the ship
        // record has none, so the ride never blocks them.
        m_rideBlocksMenu = 0;
    }
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    if (GetMapKind(world.GetWorldMapId()) == kMapKindKingdom && bytes.enterKingdom != 0) {
        bytes.enterKingdom = 0;
        context.nextState = kFieldStateKingdom;
        return Step::kFinish;
    }
    return Step::kContinue;
}

MoveMainState::Step MoveMainState::UpdateWaits(FieldStateContext& context, CScnGameWorld& world) {
    world.GetTutorialQueue().PushPending();
    // A window tutorial stops play: it opens through the menu scene and takes the frame.
    if (world.GetTutorialQueue().StartHeadWindow()) return Step::kKeep;
    if (IsGeneralWindowBusy(world)) {
        if (m_waitFadeStarted == 0) {
            FadeScreenToClear(kMessageWaitFade);
            m_waitFadeStarted = 1;
        }
        return Step::kKeep;
    }
    if (world.IsTriggerScriptRunning()) return Step::kKeep;
    if (m_setupDone == 0) {
        // The deferred set-up waits until the effects still loading (a scene's or an event's)
        // are there.
        if (IsEffectManagerBusy()) return Step::kKeep;
        m_setupDone = 1;
        RunMapEntrySetup(*this, context);
    }
    if (m_versionTriggerPending != 0) {
        QueueTriggerCommand(world, kVersionChangeTrigger, 0, 0);
        m_versionTriggerPending = 0;
        return Step::kKeep;
    }
    return Step::kContinue;
}

void MoveMainState::UpdateWalkingDistance(const MapObject* player) {
    if (player == nullptr) return;
    GameDataTableSet* data = GetGameDataContainer();
    if (m_hasLastPosition != 0 && data != nullptr) {
        const float dx = player->position.x - m_lastPosition[0];
        const float dz = player->position.z - m_lastPosition[2];
        const float distance = std::sqrt(dx * dx + dz * dz);
        const CScnGameWorld* world = GetScnGameWorld();
        CPlayData::PERMANENT& p = data->playData.m_Permanent;
        AddDistance(world != nullptr && IsShipAboard(*world) ? p.m_SeaLen : p.m_WalkLen, distance);
    }
    m_lastPosition[0] = player->position.x;
    m_lastPosition[1] = player->position.y;
    m_lastPosition[2] = player->position.z;
    m_hasLastPosition = 1;
}

bool MoveMainState::UpdateAirshipCall(FieldStateContext& context, CScnGameWorld& world, const MapObject* player) {
    if (world.GetSceneState().airshipCallMap == 0 || player == nullptr) return false;
    // The object table's answer: the airship stands ready on this map and the spot the player
    // stands on lets it come down (not aboard the ship, the map allows it, the player's map
    // actor is in none of the states that keep it away); never while a gimmick's action is in
    // progress.
    const bool callable = IsAirshipPresent() && TestMapObjectActorFlags(player->handle, world.GetWorldMapId()) &&
                          GetMapGimmickManager().activated == 0;
    if (!callable || !IsOn(context.control, "CMD_AIR_SHIP_MODE"_h) || IsFieldCommandLocked()) return false;
    context.nextState = kFieldStateAirShip;
    if (!IsShipAboard(world)) world.SetAirshipRequest(0);
    return true;
}

bool MoveMainState::UpdateFreeFrame(FieldStateContext& context, CScnGameWorld& world, MapObject* player) {
    const float dt = context.deltaTime;
    GameDataTableSet* data = GetGameDataContainer();
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    SetFreeControl(world, true);
    SetCommandHold(false);

    UpdateWalkingDistance(player);
    if (player != nullptr) {
        PlaceBattleListener(world);
        // The minimap's unexplored cover opens around the player.
        const float at[3] = {player->position.x, player->position.y, player->position.z};
        RevealMapAroundPosition(at);
    }

    // The heads-up: the general window's queue, the announce log, then the tutorial notices
    // while no message shows.
    const bool message = UpdateGeneralInfoWindow(world);
    RefreshAnnounceLog(world);
    if (!message) {
        world.GetTutorialQueue().StartHead();
        if (HasLeafbookNotice(world)) ShowLeafbookNotice(world);
    }
    ReenableEventTalkWindow();
    EventTalk& talk = GetEventTalk();
    if (talk.hidden != 0) {
        talk.hidden = 0;
        if (IsMenuScreenOpen(kTalkWindowMenu)) SetMenuActive(kTalkWindowMenu, true);
    }
    if (GetMapKind(world.GetWorldMapId()) == kMapKindKingdom) TickKingdomStatus();
    // On maps whose record runs the party step: the battle map of the controlled member's area
    // kept preloaded, and the enemy generation step (the resources of the spawned enemies
    // nearest the leader stay preloaded).
    if (m_hud.mapFlagPartyStep != 0) {
        PreloadFieldBattleMap(world, dt);
        GetEnemyGenerateManagerInstance().PreloadSpawnedResources();
    }

    // A pending encounter jumps to its battle map.
    NpcPendingEncounter& encounter = world.GetPendingEncounter();
    if (encounter.groupId != 0) {
        const float here[3] = {0.0f, 0.0f, 0.0f};
        RequestFieldBattle(world, encounter.groupId, 0, encounter.fromBehind, GetRandomDungeonFloor() != nullptr, false,
                           here);
        encounter = NpcPendingEncounter{};
        if (data != nullptr) CPlayData::AddCapped(data->playData.m_Permanent.m_EncBtlCnt, 1, kEncounterCountMax);
        if (player != nullptr) player->status = static_cast<uint8_t>(player->status & ~kMapObjectStatusEncounter);
        return false;
    }

    TimerList& timers = world.GetTimers();
    if (!world.IsTriggerScriptRunning() && timers.IsCreated() && timers.IsUpdateEnabled()) {
        timers.UpdateTimers(dt);
        if (world.IsTriggerScriptRunning()) return false;
    }

    UpdateLightAnimations(dt);
    if (UpdateAirshipCall(context, world, player)) return true;

    // Without an active map the camera is reset behind the leader at its next placement.
    if (!world.IsWorldMapActive()) {
        world.GetCameraValues().cameraReset = 1;
        world.GetCameraValues().lookTarget = -1;
    }

    const bool battleArea = IsInBattleArea();
    UpdateFieldTargets(world, battleArea);

    if (player != nullptr) {
        CheckAreaTracker& areas = world.GetCheckAreas();
        areas.ClearContacts();
        CollectContactAreas(world);
        const uint32_t code = TestTriggerAreas(world, player->position, 0, true);
        if (code == kCheckAreaEnter || code == kCheckAreaLeave) {
            SetFreeControl(world, true);
            m_areaActionSeen = 1;
            return false;
        }
        if (code == kCheckAreaStay) return false;
    }

    CRpgTargetManager& targets = world.GetTargetManager();
    if (targets.ActOnCurrentTarget(1)) return false;
    if (IsOn(context.control, "CMD_ACT"_h) && !IsFieldCommandLocked() && targets.ActOnCurrentTarget(0)) {
        bytes.freeControl = 0;
        return false;
    }
    // The automatic pick-up: an item spot underfoot is picked up; its trigger's script takes the
    // frame.
    if (player != nullptr && PickUpItemSpots(world)) return false;

    bytes.postBattleCooldown -= dt;
    if (!(bytes.postBattleCooldown > 0.0f)) bytes.postBattleCooldown = 0.0f;

    if (MENU_SCENE_REQUEST kingdom; RequestKingdomMenu(context.control, world, kingdom)) {
        bytes.enterKingdom = 1;
        bytes.enterKingdomHold = 0;
        return false;
    }

    if (UpdateMenus(context, world)) return false;

    // The map's clock (the play status's second clock, counting while a script runs it); a
    // battle area's clock counts in the battle-area step.
    if (m_hud.mapFlagTimer != 0 && data != nullptr && !battleArea && data->playRun.secondClock != PlayRunState::kNoClock)
        data->playRun.secondClock += dt;

    if (IsOn(context.control, "CMD_CTRL_LOCK"_h)) {
        TogglePlayerControlLock();
    } else {
        ReleaseBrokenPlayerLock();  // the player's move input lets the lock go
    }

    // No encounter starts aboard a ship or while a gimmick's caption shows.
    world.GetEncounterGauge().Step(dt, IsShipAboard(world) || GetMapGimmickManager().activated != 0);

    UpdateBattleAreas(world, dt);
    UpdateStatusEffects(dt);
    if (CBattleManager* battle = GetBattleManager()) battle->UpdateNaturalRecovery(dt);
    // The play data's step: its story clock runs on with the frame time.
    AddStoryTime(dt);

    if (CDropItemManager* drops = GetDropItemManager()) {
        if (drops->IsStashChanged()) drops->FlushDropStash(GetControlledPartyHandle(world));
    }
    // An army mission that runs and has not ended steps its battle.
    if (CArmyBattleData* army = GetArmyBattleManager().m_pData; army != nullptr && army->currentState != kArmyStateNone)
        UpdateArmyBattleManager(dt);
    // A cleared army battle's items reach the inventory once the party is back in the field.
    if (ArmyItemPickupsWaiting()) GrantArmyItemPickups();
    if (player != nullptr && bytes.freeControl != 0) player->StepEffects();
    if (GetRandomDungeonFloor() != nullptr) UpdateRandomDungeonFloor(dt);
    return false;
}

// ---- Leave ----------------------------------------------------------------------------------

void MoveMainState::Leave(FieldStateContext&) {
    GetMainMenuScreen().mapHoldTime = 0.0f;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    CScnStateTrg& trigger = GetScnStateTrg();
    if (const uint32_t model = CurrentTargetModelObject(*world)) world->ReleaseLookAt(model, 1.0f);
    for (float& v : world->GetCameraValues().lookAt) v = 0.0f;
    SetFreeControl(*world, false);
    SetCommandHold(true);
    PlayerControl& control = GetPlayerControl();
    control.secondMode = 1;
    control.lock = 0;
    world->GetPendingEncounter() = NpcPendingEncounter{};

    const bool mainMenuPending = trigger.m_menu.state == kRequestWaiting && trigger.m_menu.words[0] == "main_menu"_h;
    const bool mapMenuPending = trigger.m_menu.state == kRequestWaiting && trigger.m_menu.words[0] == "map_menu"_h;
    uint32_t hold = (GetGlobalHoldFlags() | kHoldFreeMoveEnded | kHoldBattleCore08) & ~kHoldWorldMenu;
    if (!mainMenuPending) hold |= kHoldBattleCore10;
    SetGlobalHoldFlags(hold);

    // No effect registered for free movement to wait on is waited on after it.
    GetEffectManager().ClearWaitPlay();
    EventTalk& talk = GetEventTalk();
    if (talk.IsRunning()) {
        if (mainMenuPending || mapMenuPending) {
            talk.hidden = 1;
            SetMenuActive(kTalkWindowMenu, false);
        }
        if (talk.hidden == 0) CloseEventTalkWindow();
    }
    if (trigger.m_menu.state != kRequestWaiting) world->SetTargetHold(1, false);

    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    const bool mapJump = trigger.m_mapJump.state == kRequestWaiting;
    if (mapJump) {
        if (bytes.navigationActive != 0) {
            bytes.navigationActive = 0;
            GetNaviMeshManager().ResetNaviRequests();
            // No walk or jump of this map carries on into the next one.
            if (CharaMoveRequestList* moves = GetMovePointList()) moves->Clear();
            control.ResetRoute();
        }
        if (trigger.m_mapJump.facing != 0) {
            const LayoutPoint* group =
                trigger.m_mapJump.layoutGroup != 0 ? FindLayoutGroup(trigger.m_mapJump.layoutGroup) : nullptr;
            control.facing = group != nullptr ? group->yaw : PlayerControl::kDefaultFacing;
        }
        if (CBattleManager* battle = GetBattleManager()) {
            battle->mapChange[0] = 1;
            battle->mapChange[1] = battle->mapChange[2] = 0;
        }
    }
    const bool eventRequested = trigger.m_event.state == kRequestWaiting;
    if (eventRequested && m_areaActionSeen != 0 && !mapJump) SetFreeControl(*world, true);
    // The kingdom guide starts afresh (its layer's state cleared, opened again on the kingdom's
    // own map and closed elsewhere) for whatever comes after free movement.
    ShowKingdomGuide(GetMapKind(world->GetWorldMapId()) == kMapKindKingdom);
    GetMapGimmickManager().freeMovement = 0;
    if (RandomDungeonFloor* floor = GetRandomDungeonFloor()) floor->SetFieldContinues(!mapJump && !eventRequested);
}

}  // namespace vesk
