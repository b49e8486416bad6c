// Field state 2: the map just built is made ready to walk. Enter sets the party up (the line-up's
// field objects, the four field slots), re-evaluates the quests, sets the map's NPCs and objects
// up, places the party at the jump's start and the listener behind the player and starts the wind
// list again from the map's winds; Update waits for the party, the NPCs, the enemies and the
// effects, settles a frame, then gives the camera the map's values and resumes the field (or goes
// on to the army battle of an army-battle map).
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_manager.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_kingdom.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/camera/field_cameras.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/quest_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/trigger_scripts.h"
#include "game/field/world_camera.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/funya/funya_manager.h"
#include "game/map/map_wind_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/scene/event_environment.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/save/npc_state_lists.h"

namespace vesk {

namespace field_state_map_init_detail {

constexpr int32_t kJumpToArmyMap = 2;
constexpr uint32_t kPickUpCameraNumber = 3;

// A pick-up shot still running from the old map ends, whoever started it.
void EndMapPickUpCamera() {
    if (auto* pickUp = dynamic_cast<CCameraCtrlPickUp*>(FindCameraCtrl(kPickUpCameraNumber))) pickUp->End(0);
}

// A turned jump: the chase camera goes round behind the player as the player now faces (its yaw
// plus pi), at the chase camera's base pitch, at once.
void TurnChaseCameraBehindPlayer(CScnGameWorld& world, varo::CCamera& camera) {
    CCameraCtrlChase* chase = FindChaseCamera();
    const MapObject* player = FindControlledMember(world);
    if (chase == nullptr || player == nullptr) return;
    chase->OnRotateCamera(camera, chase->GetRotBaseX(), player->GetYaw(), true);
}

}  // namespace field_state_map_init_detail

using namespace field_state_map_init_detail;

bool IsEffectManagerBusy() {
    varo::IEffectController* effects = varo::GetEffectController();
    if (effects != nullptr && effects->QueryLoadState(0, 0)) return true;
    // Effects made but not ready yet; one whose resource never loads ends at its load limit.
    return varo::CEffectObjComponent::IsAnyWaitingToSetUp();
}

void RunTriggerScriptsNow(CScnGameWorld& world) {
    UpdateTriggerScriptRunner(world.GetGeneralTriggerRunner());
    UpdateTriggerScriptRunner(world.GetQuestTriggerRunner());
}

void PlaceListenerBehindPlayer(CScnGameWorld& world) {
    const MapObject* player = FindControlledMember(world);
    if (player == nullptr) return;
    const float yaw = player->GetYaw();
    const float from[3] = {player->position.x, player->position.y, player->position.z};
    const float to[3] = {from[0] - 2.0f * std::sin(yaw), from[1], from[2] - 2.0f * std::cos(yaw)};
    float rate = GetFieldListenerRate(world);
    rate = rate >= 1.0f ? 1.0f : (rate > 0.0f ? rate : 0.0f);
    const float front[3] = {from[0] - to[0], from[1] - to[1], from[2] - to[2]};
    SetSoundListener(from, to, front, rate);
}

void SetUpMapParty(CScnGameWorld& world) {
    SetupFieldParty(world, false);
    SelectFieldPartyMembers(world);
    // The status panels show the map's party.
    if (CMenuPlayerStatus* status = GetPlayerStatusMenu()) {
        status->AssignBattleStatusSlots(3);
        status->RefreshAll();
    }
    ResetPartyActions(world);
    if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
}

// The funya squads on the new map: on field maps (kinds 2, 4, 8) they act and their leaders are
// reset to follow, unless a scene change takes the field away at once; elsewhere they rest.
void SetUpMapFunya(uint32_t mapId) {
    CFunyaManager* funya = GetFunyaManager();
    if (funya == nullptr) return;
    const uint8_t kind = GetMapKind(mapId);
    if (kind == 2 || kind == kMapKindArmy || kind == kMapKindDungeon) {
        funya->SetTasksSuspended(false);
        if (!GetScnStateTrg().IsSceneChangePending()) funya->ResetFunyaSquadActions(1);
    } else {
        funya->SetTasksSuspended(true);
        funya->ClearFunyaUnitTasks();
    }
}

bool IsFunyaBusy() {
    const CFunyaManager* funya = GetFunyaManager();
    return funya != nullptr && funya->IsAnyFunyaUnitBusy();
}

void SetUpMapPeopleAndObjects(CScnGameWorld& world, bool npcs, bool lockRecords) {
    UpdateQuestStates();
    GameDataTableSet* data = GetGameDataContainer();
    ObjectStatusTable* records = lockRecords && data != nullptr ? &data->objectStatus : nullptr;
    if (records != nullptr) records->LockRecords();
    // The walkers' area counts and route storage belong to the map being set up.
    InitAreaPathWalkers();
    InitAreaPathRoutes();
    // What the villagers say follows the story as it stands when the map is set up.
    if (data != nullptr) UpdateCurrentNpcTalks(data->npcLists);
    if (npcs) SetupMapNpcs(world, false, false);
    SetupMapObjects(world, 0, 0);
    if (records != nullptr) records->UnlockRecords();
}

void MapInitState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateMapInit);
    m_phase = 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    UpdateCtrlFlag();
    SetUpMapParty(*world);
    SetUpMapFunya(request.destinationMap);
    OnKingdomMapEnter(*world, world->GetWorldMapId());
    SetKingdomChaseCameraLimit(GetMapKind(world->GetWorldMapId()) == kMapKindKingdom);
    SetUpMapPeopleAndObjects(*world, request.parameters.jumpKind != kJumpToArmyMap, true);
    PlacePartyAtJumpStart(*world, request);
    PlaceListenerBehindPlayer(*world);
    CMapWindManager::SetupMapWinds();
    // Character lights are not shown on maps of kinds 3, 6 and 7.
    varo::GetCharaPointLightSwitch()->allowed = IsMapKindOf367(world->GetWorldMapId()) ? 0 : 1;
}

bool MapInitState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    CScnStateTrg& trigger = GetScnStateTrg();
    const MapJumpRequest& request = trigger.m_mapJump;
    switch (m_phase) {
        case 0: {
            if (IsPartyLoading(*world) || IsFunyaBusy() || GetEnemyGenerateManagerInstance().IsBusy() ||
                IsNpcControllerLoading() || IsEffectManagerBusy())
                return false;
            EndMapPickUpCamera();
            const bool eventWaits = trigger.m_event.state == kRequestWaiting;
            bool updateMusic = !eventWaits || request.warp != 0 || request.musicRefresh != 0;
            if (!updateMusic) {
                // The special events (kinds 5 and 6) start over the new map's own music.
                const uint8_t kind = FindEventEnvironment(trigger.m_event.eventId).kind;
                updateMusic = kind == kEventEnvSpecial5 || kind == kEventEnvSpecial6;
            }
            if (updateMusic) {
                if (CGameSoundManager* sound = GetGameSoundManager()) {
                    sound->UpdateBgm(true, false);
                    sound->UpdateAmbient(true, false);
                }
            }
            if (!eventWaits) ResumeFieldMenus();
            // The enemies standing where the party arrives are taken away and wait to come back
            // (the field battle groups too when the jump asks for it).
            if (const MapObject* player = FindControlledMember(*world)) {
                const float at[3] = {player->position.x, player->position.y, player->position.z};
                GetEnemyGenerateManagerInstance().ClearNearPoint(at, request.enemyOption != 0);
            }
            m_phase = 1;
            return false;
        }
        case 1:
            m_phase = 2;
            return false;
        default:
            break;
    }
    if (const MAP_DATA_INFO* record = FindMapConfigData(request.destinationMap)) {
        const float values[4] = {record->camera[0], record->camera[1], record->camera[2], record->camera[3]};
        SetFieldCameraParams(*world, values);
    }
    world->GetCameraValues().cameraReset = 1;
    if (varo::CCamera* camera = varo::GetCamera(0)) {
        if (request.warp != 0) {
            const varo::TVector3 eye(request.cameraEye[0], request.cameraEye[1], request.cameraEye[2]);
            const varo::TVector3 target(request.cameraTarget[0], request.cameraTarget[1], request.cameraTarget[2]);
            camera->SendWarpCamera(eye, target, true);
        } else {
            camera->SendRecalcCamera(true, false);
            if (request.parameters.cameraTurn != 0) TurnChaseCameraBehindPlayer(*world, *camera);
        }
    }
    PlaceFieldListener(*world);
    ShowKingdomGuide(GetMapKind(request.destinationMap) == kMapKindKingdom);
    ResetPartyActions(*world);
    RefreshPartyCharas(*world);
    world->GetMapChange().globalMapReady = 1;
    context.nextState = request.parameters.jumpKind == kJumpToArmyMap ? static_cast<uint8_t>(kFieldStateArmyBattle)
                                                                       : GetFieldResumeState();
    return true;
}

void MapInitState::Leave(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    world->GetTargetManager().Clear();
    CollectTriggerAreas(*world, false);
    world->GetMapChange().mapChanging = 0;
}

}  // namespace vesk
