// Field state 4: the map the field leaves. Its Enter takes the map-jump request (running from
// here on), fades the screen out (or, towards a battle map, zooms the chase camera in behind the
// encounter's transition), releases what belongs to the map unless it is kept, and enters,
// restores or leaves a random dungeon; its Leave takes the party off its vehicles and out of its
// actions and clears the map's objects, NPCs, popups, minimap marks and battle state. It goes on to the
// dungeon's set-up when a floor exists, else to the map jump.
#include <cmath>

#include "engine/camera/camera_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/script/obj_lua.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/camera/field_cameras.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/party/player_control.h"
#include "game/world/map/map_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/effect/game_effect_manager.h"
#include "game/event/event_talk.h"
#include "game/field/battle_transition.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/party/ride_records.h"
#include "game/field/ship_boarding.h"
#include "game/field/hud/world_hud.h"
#include "game/map/world_services.h"
#include "game/funya/funya_manager.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object_manager.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/npc_state_lists.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/hud/field_menus.h"
#include "game/world/info_queue.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading_screen.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_pre_map_jump_detail {

constexpr uint32_t kLoadingMenu = "loading_menu"_h;
constexpr uint32_t kRideFlag = "ship_airship_ride_flg"_h;
constexpr uint32_t kBattleMapResources = "MapJumpToBattleMap"_h;
constexpr float kFadeTime = 0.5f;

uint32_t CurrentMapId() {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetWorldMapId() : 0;
}

varo::FADE_SLOT_SET* Fades() {
    return varo::GetFadeSlotSet();
}

// The fade out of a map jump: towards black, or (colour 1) towards white.
void StartJumpFade(int32_t colour) {
    if (colour != 1) {
        FadeScreenToBlack(kFadeTime);
        return;
    }
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float current[4];
    varo::GetFadeColor(Fades(), varo::kFadeSlotMain, current);
    varo::StartFade(Fades(), varo::kFadeSlotMain, current, kWhite, kFadeTime, true);
}

// The jump towards a battle map: the chase camera zooms in towards the world's camera blend while
// the encounter's transition runs (unless the encounter's screen effect already shows, the
// picture being covered), and the map keeps the resources the battle map reuses.
void StartBattleMapLeave(CScnGameWorld& world, uint8_t& phase, uint8_t& zoomPending, float& zoomDistance,
                         float& zoomFactor, float& zoomTarget) {
    const uint8_t kind = GetMapKind(CurrentMapId());
    const varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    const bool effectShown = effects != nullptr && effects->activeMode == 1;
    if (!effectShown && (kind == 2 || kind == kMapKindWorld || kind == kMapKindDungeon)) {
        WORLD_CAMERA_BLEND& blend = world.GetCameraValues().blend;
        const CCameraCtrlChase* chase = FindChaseCamera();
        phase = 0;
        zoomPending = 1;
        zoomDistance = chase != nullptr ? chase->GetCamLength() : 0.0f;
        zoomFactor = 1.0f;
        zoomTarget = blend.Value();
        blend.Set(0.0f, 2.0f);
    }
    StartBattleTransition(true);
    if (varo::IMapController* maps = varo::GetMapController()) {
        uint32_t resourceList = kBattleMapResources;
        void* args[1] = {&resourceList};
        const uint32_t hash = map_event::kOnSaveResource;
        maps->SendEventToCurrentMap(&hash, args, 1, 1);
    }
}

// The map's data released (the encounters kept when the map data is kept) and the destination's
// requested; a destination without a map record is replaced by "z05".
void LoadDestinationMapData(CScnGameWorld& world, MapJumpRequest& request, bool keepMapData, uint32_t mapToLoad) {
    ReleaseMapData(world, keepMapData);
    GetEnemyGenerateManagerInstance().generationEnabled = 0;
    if (RequestMapData(world, mapToLoad, keepMapData)) return;
    static constexpr uint32_t kFallbackMap = "z05"_h;
    varo::ReportBadData({"map jump", varo::kNoDataOffset, "MapConfig", mapToLoad},
                        "the destination map 0x%08x has no map record; \"z05\" is loaded instead", mapToLoad);
    request.destinationMap = kFallbackMap;
    if (GameDataTableSet* data = GetGameDataContainer()) data->playData.m_Permanent.m_map_id = varo::hash32(kFallbackMap);
    RequestMapData(world, kFallbackMap, keepMapData);
}

}  // namespace field_state_pre_map_jump_detail

using namespace field_state_pre_map_jump_detail;

void PreMapJumpState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStatePreMapJump);
    m_zoomPending = 0;
    m_phase = 1;
    m_zoomFactor = 1.0f;
    m_elapsed = 0.0f;
    CScnStateTrg& trigger = GetScnStateTrg();
    MapJumpRequest& request = trigger.m_mapJump;
    trigger.m_menu = MENU_SCENE_REQUEST{};
    // Banners of the map left behind end with it.
    ClearRpgInfoWeaponBanner();
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->SetMapChangeMark(true);
    CScnGameWorld* world = GetScnGameWorld();
    GameDataTableSet* data = GetGameDataContainer();
    if (world != nullptr) {
        // What the world still held for the map left goes: the talk to come, the realtime hint
        // (record and window) and the leaf book's pending notice.
        if (world->HasPendingTalk()) world->ReleasePendingTalk();
        CloseShownRealtimeHint(*world);
        if (HasLeafbookNotice(*world)) world->SetPendingLeafbookNotice(0);
    }
    const uint32_t currentMap = CurrentMapId();
    if (data != nullptr) {
        // The time of day a script set for the next map, and the map the player leaves.
        data->phaseStatus.ApplyPendingGameTime();
        if (GetMapKind(currentMap) != kMapKindBase) data->phaseStatus.SetCurrentMap(currentMap, 0);
    }
    request.state = kRequestRunning;
    if (request.noLoadingScreen == 0) {
        if (CMenuLoading* loading = GetLoadingMenu()) loading->SetMapJumpPicture(request.destinationMap, currentMap);
    }
    if (data != nullptr) data->playData.m_Permanent.m_map_id = varo::hash32(request.destinationMap);
    if (world != nullptr) ReleaseBattleMapPreload(*world);

    const int32_t jumpKind = request.parameters.jumpKind;
    m_keepMapData = (jumpKind == 0 || (request.destinationMap != 0 && request.destinationMap == currentMap)) ? 1 : 0;
    m_sameMap = jumpKind == 1 ? 1 : 0;
    if (jumpKind == 0) {
        if (world != nullptr)
            StartBattleMapLeave(*world, m_phase, m_zoomPending, m_zoomDistance, m_zoomFactor, m_zoomTarget);
    } else if (request.warp == 0 && !varo::IsFadeOutComplete(Fades())) {
        StartJumpFade(request.fadeColour);
    }
    if (m_sameMap != 0 || world == nullptr) return;

    const uint8_t destinationKind = GetMapKind(request.destinationMap);
    if (destinationKind != kMapKindWorld && destinationKind != kMapKindArmy && destinationKind != kMapKindBase) {
        // The generator lets the map's groups go: no preloads, no generation, no areas.
        EnemyGenerateManager& generator = GetEnemyGenerateManagerInstance();
        generator.ReleasePreloads();
        generator.generationEnabled = 0;
        generator.ClearGroupAreas();
    }
    // The random dungeon decides whether the map is loaded: a next floor keeps it.
    float entry[4];
    if (const MapObject* player = FindControlledMember(*world)) {
        entry[0] = player->position.x;
        entry[1] = player->position.y;
        entry[2] = player->position.z;
        entry[3] = player->GetYaw();
    } else {
        entry[0] = entry[1] = entry[2] = entry[3] = 0.0f;
    }
    const DungeonJumpAction action = ApplyRandomDungeonMapJump(request.destinationMap, currentMap, entry);
    if (action == DungeonJumpAction::kNextFloor) {
        // The next floor computes its villagers and talks afresh.
        if (GameDataTableSet* data = GetGameDataContainer()) ReleaseNpcStateLists(data->npcLists);
        return;
    }
    LoadDestinationMapData(*world, request, m_keepMapData != 0, request.destinationMap);
}

bool PreMapJumpState::Update(FieldStateContext& context) {
    const MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    if (request.parameters.jumpKind == 0) {
        HideAllMenus(true);
        SetBattlePopupFlags(GetBattlePopupFlags() | 1u);
    }
    if (m_zoomPending != 0) {
        m_zoomFactor = m_zoomFactor * 0.82f + 0.108f;
        if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetCamLength(m_zoomDistance * m_zoomFactor);
    }
    if (m_phase == 0) {
        m_elapsed += context.deltaTime;
        if (m_elapsed < GetGameSystemGlobalParam().outFadeTime) return false;
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().blend.Set(m_zoomTarget, 2.0f);
        m_phase = 1;
        return false;
    }
    if (!IsScreenFadeDone()) return false;
    context.nextState = GetRandomDungeonFloor() != nullptr ? kFieldStateRandomDungeonSetup : kFieldStateMapJump;
    return true;
}

void PreMapJumpState::Leave(FieldStateContext&) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const MapJumpRequest& request = GetScnStateTrg().m_mapJump;
    const int32_t jumpKind = request.parameters.jumpKind;
    WORLD_SCENE_STATE& scene = world->GetSceneState();
    WORLD_MAP_CHANGE& change = world->GetMapChange();
    // 1-2: off the vehicles; a battle map boards them again afterwards.
    if (GetMapKind(CurrentMapId()) == kMapKindWorld) {
        if (scene.shipRiding != 0) {
            LeaveShipOnMapJump(*world, false);
            if (jumpKind == 0) world->SetShipRequest(1);
        }
        if (world->IsAirshipRiding()) {
            LeaveAirship(*world);
            if (jumpKind == 0 && scene.shipRiding == 0) world->SetAirshipRequest(1);
        }
    }
    change.airshipLock = 0;
    const uint8_t ride = GetGlobalByteFlag(&kRideFlag);
    if (ride == 1) {
        const varo::TVector3 position(request.position[0], request.position[1], request.position[2]);
        PlacePlayerAndSaveShipPosition(*world, position, &request.yaw);
        world->SetShipRequest(1);
    } else if (ride == 2 && scene.shipRiding == 0) {
        world->SetAirshipRequest(1);
    }
    // 3: the members leave the map standing still, unseen and off any ride (the map's set-up
    // places and shows them again).
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(world->GetFieldPartySlot(slot).objectHandle);
        if (object == nullptr) continue;
        MAP_OBJECT_DRIVE& drive = object->drive;
        drive.moving = 0;
        drive.turning = 0;
        drive.moveVector = varo::TVector3();
        object->modelHidden = 1;
    }
    ResetPartyActions(*world);
    // 4-6
    GetPlayerControl().secondMode = 0;
    for (uint32_t& word : change.tutorialWords) word = 0;
    change.battleAreaClock = 0.0f;
    // The loading screen is shown (and may show its caption) while the next map loads; the map
    // jump's Leave hides it again.
    SetMenuVisible(kLoadingMenu, true);
    SetLoadingMenuFlag(true);
    if (m_sameMap == 0) {
        varo::LuaScriptSet& script = world->GetScriptSet();
        if (script.IsStarted()) {
            varo::ScriptValue args[4] = {varo::ScriptValue::None(), varo::ScriptValue::None(), varo::ScriptValue::None(),
                                         varo::ScriptValue::None()};
            args[0].value.u = CurrentMapId();
            args[0].type = varo::kScriptUnsigned;
            script.CallNow("MapExit", args);
        }
        script.Term();
    }
    if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.RestoreSavedClocks();
    // 7: the map's objects, drops, popups and script memory.
    world->GetMapObjects().ReleaseAllMapObjects();
    if (CDropItemManager* drops = GetDropItemManager()) drops->ClearAll(request.warp != 0);
    ClearBattlePopups();
    if (MinimapMarkTable* minimap = GetFieldMinimap()) minimap->Clear();  // the map's marks
    if (varo::CObjLuaManager::GetInstance() != nullptr) varo::CObjLuaManager::CollectAll();
    CFunyaManager* funya = GetFunyaManager();
    if (funya != nullptr) funya->DisbandFunyaSquadMembers();
    // The battle's temporary summons (kind 8) do not follow the party to the next map.
    if (CBattleManager* battle = GetBattleManager()) battle->DeleteTempCharas();
    // 8: the NPCs (and the enemy groups unless the map is kept).
    if (CCharaNpcController* npcs = GetNpcController()) npcs->ClearNpcData();
    if (m_keepMapData == 0) {
        GetEnemyGenerateManagerInstance().Reset();
        // Another map's doors (and their map-local flags) go; the same map keeps them.
        SetMapDoorMap(request.destinationMap);
    }
    // 9
    GetMapGimmickManager().activated = 0;
    GetNaviMeshManager().ResetNaviManager();
    ClearMapInstanceOverrideLists();  // the overrides belong to the map being left
    ClearPLBlocks();  // the map's lights and their fades go with the map
    if (funya != nullptr) funya->SetAppearanceLocked(true);  // its map-change mark
    if (CCharaNpcController* npcs = GetNpcController()) npcs->mapChangeMark = 1;
    // A talk whose window a menu hid does not wait on the map left.
    if (const EventTalk& talk = GetEventTalk(); talk.IsRunning() && talk.hidden != 0) CloseEventTalkWindow();
    ResetFieldEnvironment(*world);
    if (varo::IEffectController* effects = varo::GetEffectController()) effects->DeleteByTag(1);
    SetGlobalEffectLock(true);
    // 10: the return map of a battle map, else the battle state of the map is over.
    scene.returnMap = 0;
    if (jumpKind == 0) {
        scene.returnMap = CurrentMapId();
        return;
    }
    if (CBattleManager* battle = GetBattleManager()) battle->EndEncounter();
    if (GameDataTableSet* data = GetGameDataContainer()) {
        data->partyStatus.work.battle.encounterId = 0;
        data->partyStatus.work.battle.result = 0;
    }
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    enemies.SetAllGroupsActive(false);
    enemies.SyncActiveFlags(false);
    enemies.battleArea = 0;
    // A field battle's area does not outlive its map: its volume goes and the battle manager
    // forgets it.
    UnregisterBattleAreaEffect();
    if (CBattleManager* battle = GetBattleManager()) battle->areaRadius = 0.0f;
    if (funya != nullptr) funya->QueueFunyaSceneRequest(0, 0);
    SetPartyBattleMode(*world, false, false, 0, 0);
    PurgeDiscardableInfoMessages(world->GetInfoQueue(kInfoQueueGeneralWindow));
}

}  // namespace vesk
