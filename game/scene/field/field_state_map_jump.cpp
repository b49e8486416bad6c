// Field state 5: the destination becomes the active map. Its Enter releases the map the field
// showed and asks the map controller for the destination under the name "ActiveScnMap", sets the
// map's script up, places the player at the jump's layout group and, on a world map, asks for the
// ship again when the party left on it; its Update waits while the map
// and its data load, marks the request done, starts the map's script and names what follows: the
// battle state for a battle map, free movement for a return without set-up, the dungeon's init
// on a floor, else the map's set-up (with the map-enter trigger, and the dungeon-left trigger
// after a dungeon). Every wait returns false; there is no time-out.
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/res_data_registry.h"
#include "engine/object/map_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "engine/camera/camera.h"
#include "game/camera/camera_ctrl_offset.h"
#include "game/camera/field_cameras.h"
#include "game/camera/rail_camera.h"
#include "game/field/party/field_party_dress.h"
#include "game/save/access/area_path_queries.h"
#include "game/scene/main_pipeline.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/phase_advance.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/effect/game_effect_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/map/map_zones.h"
#include "game/world/party/ride_records.h"
#include "game/field/hud/world_minimap.h"
#include "game/world/trigger_scripts.h"
#include "game/field/world_camera.h"
#include "game/map/world_services.h"
#include "game/world/map/map_events.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/menu_access.h"
#include "game/scene/event_environment.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/effect/projection_effect_state.h"

namespace vesk {
using varo::operator""_h;

namespace field_state_map_jump_detail {

constexpr const char* kActiveMapName = "ActiveScnMap";
constexpr uint8_t kActiveMapArea = 19;
constexpr uint8_t kScriptArea = 36;
constexpr uint8_t kTriggerMapEntered = 61;
constexpr uint8_t kTriggerDungeonLeft = 248;
constexpr uint32_t kOffsetCameraNumber = 4;
constexpr uint32_t kKeptBattleMapResources = "MapJumpToBattleMap"_h;
constexpr uint32_t kCmdSlotMarkSides = 31;

CScnStateTrg& Trigger() {
    return GetScnStateTrg();
}

void SendMapEvent(uint32_t index, uint32_t hash, void** args, uint32_t count) {
    if (varo::IMapController* maps = varo::GetMapController()) maps->SendMapEvent(index, &hash, args, count, 1);
}

void HoldBattleBank(uint8_t destinationKind) {
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound == nullptr) return;
    const bool fights = destinationKind == 2 || destinationKind == 4 || destinationKind == 8;
    if (fights) {
        sound->LoadBattleSoundBank();
    } else {
        sound->UnloadBattleSoundBank();
    }
}

// The zone the player stood in is left: the sky and the block point lights go out of every zone.
void LeaveCurrentZone(CScnGameWorld& world) {
    FieldMapState& map = world.GetFieldMap();
    map.previousZoneKey = map.zoneKey;
    if (map.zoneKey == 0) return;
    map.zoneKey = 0;
    FadeBlockPointLights(world, false);
}

void SetUpMapScript(CScnGameWorld& world, const MAP_DATA_INFO* record) {
    const char* pathTemplate = varo::GetClassPropertyString("DataNamedPath"_h, "MapScript"_h);
    varo::LuaScriptSet& script = world.GetScriptSet();
    if (pathTemplate == nullptr || record == nullptr || script.IsSetUp()) return;
    char path[kMapScriptPathCapacity];
    if (!BuildMapScriptPath(pathTemplate, record->code != nullptr ? record->code : "", path)) {
        varo::ReportBadData({"DataNamedPath", varo::kNoDataOffset, "MapScript", 0},
                            "the script path of map \"%s\" does not fit %u characters; the map runs without it",
                            record->code != nullptr ? record->code : "", kMapScriptPathCapacity - 1);
        return;
    }
    varo::LuaScriptSetDesc desc;
    desc.m_pPath = path;
    desc.m_scriptAreaId = kScriptArea;
    desc.m_resourceAreaId = kScriptArea;
    script.Setup(desc);
}

void StartMapScript(CScnGameWorld& world, uint32_t mapId) {
    varo::LuaScriptSet& script = world.GetScriptSet();
    if (!script.IsSetUp()) return;
    if (!script.IsStarted()) script.Start();
    varo::ScriptValue args[4] = {varo::ScriptValue::Unsigned(mapId), varo::ScriptValue::None(), varo::ScriptValue::None(),
                                 varo::ScriptValue::None()};
    script.CallNow("MapEnter", args);
    script.QueueCoroutine("MapStep", nullptr, true);
}

varo::CRenderPipeline* MapJumpPipeline() {
    return GetMainPipeline();
}

}  // namespace field_state_map_jump_detail

using namespace field_state_map_jump_detail;

bool BuildMapScriptPath(const char* pathTemplate, const char* mapName, char (&out)[kMapScriptPathCapacity]) {
    out[0] = '\0';
    if (pathTemplate == nullptr || mapName == nullptr) return false;
    static constexpr char kTag[] = "<MAP>";
    static constexpr size_t kTagLength = sizeof kTag - 1;
    const size_t nameLength = std::strlen(mapName);
    size_t length = 0;
    for (const char* at = pathTemplate; *at != '\0';) {
        const bool tag = std::strncmp(at, kTag, kTagLength) == 0;
        const char* piece = tag ? mapName : at;
        const size_t pieceLength = tag ? nameLength : 1;
        if (length + pieceLength >= kMapScriptPathCapacity) {
            out[0] = '\0';
            return false;
        }
        std::memcpy(out + length, piece, pieceLength);
        length += pieceLength;
        at += tag ? kTagLength : 1;
    }
    out[length] = '\0';
    return true;
}

void MapJumpState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateMapJump);
    m_buildPhase = 0;
    m_sameMap = 0;
    m_aiRequested = 0;
    const MapJumpRequest& request = Trigger().m_mapJump;
    const MAP_CHANGE_PARAM& parameters = request.parameters;
    if (parameters.startSoundCue != 0)
        PlayGameSoundCue(GetGameSoundManager(), nullptr, parameters.startSoundCue, nullptr);
    CScnGameWorld* world = GetScnGameWorld();
    m_resumeDirectly = parameters.jumpKind == 3 ? 1 : 0;
    m_toBattleMap = parameters.jumpKind == 0 ? 1 : 0;
    if (parameters.jumpKind == 1 || world == nullptr) {
        m_sameMap = 1;
        return;
    }
    m_previousMap = world->GetWorldMapId();
    varo::IMapController* maps = varo::GetMapController();
    if (m_previousMap != 0) {
        // The camera is placed afresh behind the leader on the new map, and the rail blend of
        // the map left does not carry over.
        world->GetCameraValues().cameraReset = 1;
        GetFieldRailCamera().ResetBlend();
        world->GetMapChange().mapChanging = 1;
        world->GetFieldMap().sky.HideAll();
        LeaveMapGimmicks();
        ReleaseActiveFieldMap(*world);
        ResetFieldEnvironment(*world);
    }
    // The destination: made under its fixed name and made current.
    varo::MapCreateInfo info;
    info.name = kActiveMapName;
    info.dataId = request.destinationMap;
    uint32_t index = varo::kInvalidMapIndex;
    if (maps != nullptr && request.destinationMap != 0 && maps->CreateMap(kActiveMapArea, &index, info)) {
        world->RequestWorldMap(index);
    }
    LeaveCurrentZone(*world);
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->ResetMapState();
    SetMinimapMap(request.destinationMap);
    const MAP_DATA_INFO* record = FindMapConfigData(request.destinationMap);
    SetUpMapScript(*world, record);
    const uint8_t destinationKind = GetMapKind(request.destinationMap);
    HoldBattleBank(destinationKind);
    if (request.warp != 0) SetPartyBattleMode(*world, false, false, 0, 0);
    ApplyMapTypeParams(*world, request.destinationMap);
    const bool wideMap = destinationKind == kMapKindWorld || destinationKind == kMapKindKingdom;
    GetNaviMeshManager().SetCostFactor(wideMap ? 2.0f : 0.5f);
    if (request.layoutGroup != 0) {
        if (const LayoutPoint* group = FindLayoutGroup(request.layoutGroup)) {
            const varo::TVector3 position(group->x, group->y, group->z);
            SetShipPosition(world->GetMapObjects(), position, &group->yaw);
        }
    }
    // A party that left a world map on the ship (its ship mode still on) boards it again on a
    // world map: the ship-switch request, which free movement carries out at once before its
    // first free frame, as after a battle, once the map's set-up has made the ship present.
    if (destinationKind == kMapKindWorld && world->GetSceneState().shipRiding != 0) world->SetShipRequest(1);
}

bool MapJumpState::Update(FieldStateContext& context) {
    CScnGameWorld* world = GetScnGameWorld();
    MapJumpRequest& request = Trigger().m_mapJump;
    varo::IMapController* maps = varo::GetMapController();
    if (world == nullptr) return false;
    const uint32_t index = world->GetWorldMapIndex();
    const uint32_t mapId = request.destinationMap;
    if (m_sameMap == 0) {
        if (maps != nullptr && index != varo::kInvalidMapIndex && maps->IsMapLoading(index)) return false;
        if (world->GetScriptSet().IsAnyLoading()) return false;
        if (m_buildPhase == 0) {
            const varo::TVector4 start = GetMapStartPosition(request);
            varo::TVector3 point(start.x, start.y, start.z);
            void* args[1] = {&point};
            SendMapEvent(index, map_event::kOnUpdateActiveRange, args, 1);
            m_buildPhase = 1;
        }
        if (maps != nullptr && maps->IsAnyMapLoading()) return false;
        // A field scene whose rail camera lost its key frame list (or never had it) starts it
        // again; the field's end gives the list back.
        CRailCamera& rail = GetFieldRailCamera();
        if (CurrentFieldScene() != nullptr && !rail.IsStarted()) rail.Init(varo::CCamera::kAllocatorId);
        if (m_buildPhase == 1) {
            const varo::TVector4 start = GetMapStartPosition(request);
            varo::TVector3 point(start.x, start.y, start.z);
            void* args[1] = {&point};
            SendMapEvent(index, map_event::kOnUpdateLodAndClip, args, 1);
            m_buildPhase = 2;
            const uint8_t kind = GetMapKind(mapId);
            world->GetMapChange().fieldMap = kind != 3 && kind != 6 && kind != 7 ? 1 : 0;
        }
    }
    if (IsMapDataLoading(*world)) return false;
    // The battle AI settings of the party and of every enemy the map's placements can bring are
    // asked for once a jump and held for the map's stay, and the map waits for them; the names
    // the last map held and this one does not are given back.
    if (m_aiRequested == 0) {
        LoadMapBtlAiConfigs();
        m_aiRequested = 1;
    }
    if (const BtlAiConfigList* ai = GetBtlAiConfigList(); ai != nullptr && !ai->IsAllLoaded()) return false;
    // The map's own init script runs to its end, and every gimmick script started for the map has
    // its source, before the map is entered.
    if (!RunMapInitScript() || IsMapGimmickLoading()) return false;
    if (varo::IEffectController* effects = varo::GetEffectController()) {
        if (effects->QueryLoadState(0, 0)) return false;
    }
    if (IsMinimapBusy()) return false;
    // The new map is set up: its layout data becomes the world's, read by the check areas, the
    // zones, the targets and the minimap from here on.
    world->SetWorldMapData(GetCurrentMapLayoutData());
    WORLD_MAP_CHANGE& change = world->GetMapChange();
    change.jumpWords[0] = change.jumpWords[1] = 0;
    // A turned camera, or the way into an army map, starts without an offset left running, and
    // the resources the old map kept for a battle map are let go.
    const bool intoArmyMap = GetMapKind(mapId) == kMapKindArmy && GetMapKind(m_previousMap) != kMapKindArmy;
    if (request.parameters.cameraTurn != 0 || (m_sameMap == 0 && intoArmyMap)) {
        if (auto* offset = dynamic_cast<CCameraCtrlOffset*>(FindCameraCtrl(kOffsetCameraNumber))) offset->Reset();
        varo::CSaveRes::RemoveGroup(kKeptBattleMapResources);
    }
    // The runners start the map empty; the map's own trigger sequence joins the general runner
    // (the common and quest sequences stay bound).
    world->GetGeneralTriggerRunner().ClearQueues();
    world->GetQuestTriggerRunner().ClearQueues();
    if (const varo::vrqCSequence_Res* triggers = *world->GetSequenceSlot(kWorldSeqMapTrigger)) {
        CTriggerScriptRunner& general = world->GetGeneralTriggerRunner();
        general.UnbindSequence(triggers->GetNameHash());  // a jump within the map binds it once
        general.BindSequence(triggers->GetNameHash());
    }
    // The map's flags choose the pipeline's shadows: bit 0x20 the first two, bit 0x100 clear the
    // third.
    if (varo::CRenderPipeline* pipeline = MapJumpPipeline()) {
        const MAP_DATA_INFO* record = FindMapConfigData(mapId);
        const uint32_t flags = record != nullptr ? static_cast<uint32_t>(record->flags) : 0u;
        pipeline->m_mapShadowSwitch[0] = pipeline->m_mapShadowSwitch[1] = (flags & 0x20u) != 0 ? 1 : 0;
        pipeline->m_mapShadowSwitch[2] = (flags & 0x100u) == 0 ? 1 : 0;
    }
    request.state = kRequestDone;
    // The party's battle characters (side flags of the mask 31) have their command slots marked.
    if (CBattleManager* battle = GetBattleManager()) battle->MarkCharaCmdSlots(kCmdSlotMarkSides);
    // The trigger runner learns the new map's NPC safe-area group (a jump within the map keeps
    // the one it has).
    if (request.parameters.jumpKind != 1) {
        if (CCharaNpcController* npcs = GetNpcController()) {
            npcs->FindNpcSafeAreaGroup();
            world->GetGeneralTriggerRunner().SetNpcGroup(npcs->GetSafeAreaGroup());
        }
    }
    StartMapScript(*world, mapId);

    if (m_toBattleMap != 0) {
        context.nextState = kFieldStateBattle;
    } else if (m_resumeDirectly != 0) {
        context.nextState = GetFieldResumeState();
    } else if (GetRandomDungeonFloor() != nullptr) {
        context.nextState = kFieldStateRandomDungeonInit;
    } else {
        context.nextState = kFieldStateMapInit;
        // The map's entry trigger runs before the map's set-up places the party.
        SetPartyArrivalPending(mapId);
        if (QueueTriggerCommand(*world, kTriggerMapEntered, mapId, 0)) {
            RunTriggerScriptsNow(*world);
            if (!world->IsTriggerScriptRunning()) AdvancePendingPhase();
        }
        RandomDungeonManager& dungeon = GetRandomDungeonState();
        if (dungeon.leftLabyrinth != 0) {
            dungeon.leftLabyrinth = 0;
            if (QueueTriggerCommand(*world, kTriggerDungeonLeft, dungeon.dungeonId, mapId)) RunTriggerScriptsNow(*world);
        }
    }
    return true;
}

void MapJumpState::Leave(FieldStateContext&) {
    SetMenuVisible("loading_menu"_h, false);
    CGameSoundManager* sound = GetGameSoundManager();
    const EventRequest& event = GetScnStateTrg().m_event;
    if (sound != nullptr && event.state == kRequestWaiting) {
        // An event waiting to start on the new map that plays without the map's music (or its
        // ambient sound) fades them out as the map is entered.
        constexpr float kEventStopFade = 0.5f;
        const EventEnvironment env = FindEventEnvironment(event.eventId);
        if (env.stopMusic != 0) sound->StopBgm(kEventStopFade);
        if (env.stopAmbient != 0) sound->StopAmbient(kEventStopFade);
    }
    GetEffectManager().ClearWaitPlay();
    if (sound != nullptr) sound->SetMapChangeMark(false);
    CScnGameWorld* world = GetScnGameWorld();
    if (varo::CRenderPipeline* pipeline = MapJumpPipeline()) {
        pipeline->m_mapReady = 1;
        pipeline->m_encounterValue = 0.0f;
    }
    if (world != nullptr) {
        world->GetMapChange().mapReady = 1;
        world->GetEncounterGauge().delay = 0.0f;
        if (m_resumeDirectly != 0) RefreshMapObjectConditions(*world);
        // The map's set-up shows the members the old map's leave hid; the ways that skip it
        // (straight back, into a battle) show them here.
        if (m_resumeDirectly != 0 || m_toBattleMap != 0) {
            for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
                const uint32_t handle = world->GetFieldPartySlot(slot).objectHandle;
                if (MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle)) object->modelHidden = 0;
            }
        }
    }
    // No battle command's effect, and no footprint of the old ground, carries over into the map
    // just entered.
    ClearCmdEffectInstances();
    ProjectionEffectState::Get().ClearFootprints();
    SetGlobalEffectLock(false);
}

}  // namespace vesk
