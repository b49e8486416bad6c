// The field's frame steps: the table of the 24 step types (name, phase, whether the step needs a
// field scene, its answer to the phase walk and its work) and the work of each step.
#include "game/scene/field/field_steps.h"

#include <new>

#include "engine/camera/camera_list.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/res_texture.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/field_cameras.h"
#include "game/camera/scene_display.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/follower_movement.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/chara/movement/move_points.h"
#include "game/field/party/player_control.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/scene/main_pipeline.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "game/field/airship_probe.h"
#include "game/field/behavior/behavior_world.h"
#include "game/battle/enemies/drop_items.h"
#include "game/funya/funya_manager.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/ship_boarding.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_zones.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/world_camera.h"
#include "game/field/hud/world_minimap.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/map_block_param.h"
#include "game/map/map_controller.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/map/map_wind_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_path_queue.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/windows/notice_manager.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/scene/scenes/scene_rpg.h"

namespace vesk {

namespace field_steps_detail {

FieldFrameJournal* g_journal = nullptr;

// ---- 1: the map's doors: their scripts, the player's passage, then each door's frame.
void UpdateDoors(float dt) {
    UpdateMapDoors(dt);
}

// ---- 2: the map's gimmicks: their scripts step and each moves on by its state.
void UpdateGimmicks(float dt) {
    UpdateMapGimmicks(dt);
}

// ---- 3: the point-light fades of the map's pieces.
void UpdatePointLightFades(float dt) {
    UpdatePLBlockFades(dt);
}

// ---- 4: the move-point list: the objects' walks and jumps to their points.
void UpdateMovePointStep(float dt) { UpdateMovePoints(dt); }

// ---- 5: the NPC controller's frame: range tests, behaviour steps, perception and NPC events.
void UpdateNpcs(float dt) {
    UpdateNpcControllerStep(dt);
}

// ---- 6: the behaviour world's tick: the walkers' reactions, tasks, sight, separation, steering.
void UpdateBehaviorWorld(float dt) {
    if (CBehaviorWorld* world = GetBehaviorWorld()) world->Update(dt);
}

// ---- 7: the funya creatures' field frame.
void UpdateFunya(float dt) {
    CFunyaManager* funya = GetFunyaManager();
    const CScnGameWorld* world = GetScnGameWorld();
    if (funya == nullptr || world == nullptr) return;
    funya->UpdateFunyaManager({world->GetSceneState().freeControl, dt});
}

// ---- 8: the party's followers keep to the leader while party control is on.
void UpdatePartyStep(float dt) {
    UpdatePartyFollowers(dt);
    if (CScnGameWorld* world = GetScnGameWorld()) UpdateRideRecords(*world, dt);
}

// ---- 9: the player's control of the controlled member (look-at, move, jump, camera), then the
// player's body in the behaviour world.
void UpdatePlayer(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    RunFieldPlayerCtrl(*world, dt);
    const MapObject* leader = FindControlledMember(*world);
    CBehaviorWorld* behavior = GetBehaviorWorld();
    const BEHAVIOR_ENTITY* entity = behavior != nullptr ? behavior->FindEntity(world->GetPlayerBehavior()) : nullptr;
    // An inactive entity keeps its body where it was.
    BEHAVIOR_BODY* body = entity != nullptr && (entity->flags & kBehaviorEntityActive) != 0
                              ? behavior->FindBody(world->GetPlayerBehavior())
                              : nullptr;
    if (leader == nullptr || body == nullptr) return;
    body->previousPosition = body->position;
    body->position = leader->position;
    body->facing = leader->GetYaw();
    body->yieldWeight = 0.0f;
    if (leader->charaSize.valid != 0) {
        body->spacing = 2.0f * leader->charaSize.radius;
        body->radius = leader->charaSize.radius;
        body->eyeHeight = leader->charaSize.height;
    }
    if (const CCharaCollision* controller = FindMapObjectBody(*leader)) body->footOffset = controller->GetFootOffset();
    body->special = leader->drive.movementState == 7 ? 1 : 0;
    body->layerBits = world->GetSceneState().layerSelect != 0 ? 2 : 1;
}

// ---- 10: the enemy generator's frame: the slots' life states, the groups' ranges and the
// territory's edge.
void UpdateGenerator(float dt) {
    UpdateEnemyGenerator(dt);
}

// ---- 11: the field battle frame, which an army battle replaces with its own.
void UpdateFieldBattle(float dt) {
    if (GetArmyBattleManager().IsBattleRunning()) return;
    if (CBattleManager* battle = GetBattleManager()) battle->UpdateOncePerFrame(dt);
}

// ---- 12: the drop items: pick-up tests, the particle sync, then their update.
void UpdateDropItems(float dt) {
    if (CDropItemManager* drops = GetDropItemManager()) {
        drops->CheckPickup();
        drops->SyncParticles(dt);
        drops->Update(dt);
    }
}

// ---- 13: the battle popups over characters and places take their frame.
void UpdateFieldPopups(float dt) { UpdatePopups(dt); }

// ---- 14: the character builds of the object table.
void BuildCharas(float) { BuildMapObjects(); }

// ---- 15: the map entries being created take their next step.
void BuildFieldMapEntries(float) {
    GetMapControllerInstance().Build();
}

// ---- 16: the characters of the object table follow their records; pending attachments.
void UpdateCharas(float dt) { UpdateFieldCharacters(dt); }

// ---- 17: the map's frame: the frame message to the current map around the leader and the
// camera (not in the field's first state, while it changes map or once it is over), the map
// actors, the zone of the leader's block (not while a menu shows the field), the sky's place
// under the camera, the sky's step and the block point lights' frame.
void UpdateFieldMap(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    CSceneRpg* field = CurrentFieldScene();
    if (world == nullptr || field == nullptr) return;
    const uint8_t state = field->GetMachine().GetCurrentNumber();
    const MapObject* leader = FindControlledMember(*world);
    const bool sends = leader != nullptr && state > kFieldStateInit && state != kFieldStateGameOver &&
                       (state < kFieldStatePreMapJump || state > kFieldStatePhaseUpdate);
    const varo::CCamera* camera = varo::GetCamera(0);
    const varo::TVector3 eye = camera != nullptr ? camera->GetEye() : varo::TVector3();
    if (sends) {
        // The effect objects follow the camera, and the leader while a menu shows the field.
        varo::TVector3 effectPoint = state == kFieldStateMenu ? leader->position : eye;
        // The message is followed by the map actors' calculation.
        SendFieldFrameMapMessage(state == kFieldStateEvent ? nullptr : &leader->position, eye, &effectPoint);
    } else if (varo::IMapActorController* actors = varo::GetMapActorController()) {
        actors->CalcAllActors();
    }
    if (leader != nullptr && state != kFieldStateMenu) {
        // A zone change under a following light also resets the pipeline's light.
        const bool follow = world->GetFieldMap().lightFollow != 0;
        if (FollowLeaderBlockZone(*world, FindMapBlockAt(leader->position)) && follow) {
            if (varo::CRenderPipeline* pipeline = GetMainPipeline()) pipeline->m_lightReset = 1;
        }
    }
    CSkySphere& sky = world->GetFieldMap().sky;
    sky.SetCentre(eye.x, eye.z);
    sky.Update(dt);
    world->GetFieldMap().blockLights.Update(dt);
}

// ---- 18: path searches are dispatched, repaired and re-planned once per field frame.
void UpdatePathSearches(float) {
    GetNaviMeshManager().UpdateNaviRequests();
}

// ---- 19: the one-place step: entered check areas linger, the placed objects around the leader
// are kept (their effects held, shown near and let go far), the map script's calls run, the
// area's field effects play.
void UpdateOnePlace(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    world->GetCheckAreas().Linger(dt);
    UpdateOnePlaceObjects(*world, dt);
    varo::LuaScriptSet& script = world->GetScriptSet();
    if (script.IsSetUp() && script.IsReady()) script.Update();
    for (uint32_t i = 0; i < CScnGameWorld::kEnvEffectPlayers; ++i) world->GetEnvEffects(i).UpdateFieldEnvEffects(dt);
    UpdateObjectFlagPulses(world->GetObjectFlagPulses(), dt);
}

// ---- 20: the minimap's markers of the field's characters.
void UpdateFieldMinimap(float dt) { UpdateWorldMinimap(dt); }

// ---- 21: the map's wind sources gust.
void UpdateWind(float dt) {
    CMapWindManager::UpdateGusts(dt);
}

// ---- 22: the notices follow the player's option that switches them off.
void SyncFieldNoticeEnable(float) { SyncNoticeEnableWithOptions(); }

// ---- 23: after the camera: the rail camera on the leader's block, then with a frame time the
// airship landing probe (unless locked).
void UpdatePostCamera(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    UpdateFieldRailCamera(*world, GetFieldRailCamera(), dt);
    if (dt != 0.0f && !world->IsAirshipProbeLocked()) UpdateAirshipLandingProbe(*world);
}

// The texture named `nameHash` in the texture packs of the map place an area result names: the
// pack chain of the place's own model, else those of the models of its block's children in
// their order. Null (index 0) when none has it.
varo::CResTexture* FindAreaTexture(const varo::MapActorResult& area, uint32_t nameHash, uint32_t* index) {
    *index = 0;
    varo::IMapController* maps = varo::GetMapController();
    varo::CObject* owner = area.activeMap != nullptr ? area.activeMap->owner : nullptr;
    if (maps == nullptr || owner == nullptr || nameHash == 0) return nullptr;
    auto inModelOf = [nameHash, index](varo::CObject* object) -> varo::CResTexture* {
        const CMapAnnotateParam* annotate = object != nullptr ? FindAnnotateParam(object) : nullptr;
        varo::gmdCObjModel* model =
            annotate != nullptr ? varo::GetObjectModel(annotate->GetModelObject()) : nullptr;
        return model != nullptr ? varo::CResTexture::FindInChain(model->GetTexture(), nameHash, index)
                                : nullptr;
    };
    if (varo::CResTexture* found = inModelOf(owner)) return found;
    const CMapBlockParam* block = FindOrAddComponent<CMapBlockParam>(owner, false);
    for (uint32_t i = 0; block != nullptr && i < block->GetChildCount(); ++i) {
        const BlockChild* child = block->GetChild(i);
        if (child->slot == varo::kInvalidMapIndex) continue;
        if (varo::CResTexture* found = inModelOf(maps->GetMapObject(child->slot))) return found;
    }
    *index = 0;
    return nullptr;
}

// A new area light: the pipeline's vignette becomes the texture the light names in the packs of
// the place it lights (none when it names none or no pack has it), and the pipeline learns that
// the light changed.
struct FieldLightChange {
    varo::CRenderPipeline* pipeline;
    const varo::MapActorResult* area;
};

void OnFieldAreaLightChanged(varo::CLightData* light, void* user) {
    const FieldLightChange& change = *static_cast<const FieldLightChange*>(user);
    const uint32_t name =
        light != nullptr ? static_cast<uint32_t>(light->m_params.mapVignetteTexNameCRC) : 0u;
    uint32_t index = 0;
    varo::CResTexture* pack = FindAreaTexture(*change.area, name, &index);
    change.pipeline->SetPack(varo::CRenderPipeline::kPackVignetteRequest, pack);
    change.pipeline->SetTextureIndex(varo::CRenderPipeline::kTexVignette, index,
                                     pack != nullptr ? pack->GetTextureCount() : 0u);
    change.pipeline->m_lightChanged = 1;
}

// ---- 24: the area light: the light of the map area the player (else the camera) stands in is
// blended into the pipeline's light data, or the world's override light when one is set.
void UpdateFieldLight(float dt) {
    varo::CCamera* camera = varo::GetCamera(0);
    CScnGameWorld* world = GetScnGameWorld();
    varo::CRenderPipeline* pipeline = GetMainPipeline();
    if (camera == nullptr || world == nullptr || pipeline == nullptr) return;
    const MapObject* player = world->GetMapObjects().FindMapObjectByHandle(world->GetPlayerHandle());
    if (player != nullptr) pipeline->m_lightProbePosition = player->position;
    WORLD_CAMERA_VALUES& values = world->GetCameraValues();
    const CGameSystemGlobalParam& params = GetGameSystemGlobalParam();
    varo::FIELD_LIGHT_STEP step;
    step.active = pipeline->m_lightData;
    step.base = pipeline->m_baseLightData;
    varo::MapActorResult area;
    step.areaLightIndex = GetCurrentLightIndex(*world, &area);
    step.overrideLightIndex = values.lightIndex;
    step.mapLightIndex = step.areaLightIndex;
    step.immediate = params.isLightUpdateForce || params.isReserveLightUpdateForce || IsCameraCutMarked();
    step.dt = dt;
    FieldLightChange change{pipeline, &area};
    step.onLightChanged = &OnFieldAreaLightChanged;
    step.user = &change;
    varo::FIELD_LIGHT_STATE state{values.lastLight};
    varo::StepFieldLight(&state, step);
    values.lastLight = state.rememberedIndex;
    SetCameraCutMarker(false);  // the cut has been applied
}

struct FieldStepDesc {
    const char* name;
    uint32_t phase;
    bool needsFieldScene;  // does nothing (and answers false) without a current field scene
    bool result;  // the answer to the phase walk once the step ran
    void (*work)(float dt);  // null: the step's manager has no frame work of its own yet
};

constexpr FieldStepDesc kSteps[kFieldStepCount] = {
    {"CSceneRpg010::Door", 0x2, false, true, UpdateDoors},
    {"CSceneRpg020::MapGimic", 0x2, false, true, UpdateGimmicks},
    {"CSceneRpg025::FadeMapPl", 0x2, false, true, UpdatePointLightFades},
    {"CSceneRpg030::MovePoint", 0x2, false, true, UpdateMovePointStep},
    {"CSceneRpg040::NpcCtrl", 0x2, false, true, UpdateNpcs},
    {"CSceneRpg050::Behavior", 0x2, false, true, UpdateBehaviorWorld},
    {"CSceneRpg060::Funya", 0x2, false, true, UpdateFunya},
    {"CSceneRpg070::Party", 0x2, false, true, UpdatePartyStep},
    {"CSceneRpg080::Player", 0x2, false, true, UpdatePlayer},
    {"CSceneRpg090::Generator", 0x2, false, true, UpdateGenerator},
    {"CSceneRpg100::Battle", 0x2, false, true, UpdateFieldBattle},
    {"CSceneRpg110::DropItem", 0x2, false, true, UpdateDropItems},
    {"CSceneRpg120::Popup", 0x2, false, true, UpdateFieldPopups},
    {"CSceneRpg130::BuildChara", 0x2, true, true, BuildCharas},
    {"CSceneRpg140::BuildMap", 0x2, true, true, BuildFieldMapEntries},
    {"CSceneRpg150::UpdateChara", 0x2, true, true, UpdateCharas},
    {"CSceneRpg160::UpdateMap", 0x2, true, true, UpdateFieldMap},
    {"CSceneRpg170::Aster", 0x2, false, true, UpdatePathSearches},
    {"CSceneRpg180::OnePlace", 0x2, false, true, UpdateOnePlace},
    {"CSceneRpg190::Minimap", 0x2, false, true, UpdateFieldMinimap},
    {"CSceneRpg200::Wind", 0x2, true, true, UpdateWind},
    {"CSceneRpg210::pEnd", 0x2, false, false, SyncFieldNoticeEnable},
    {"CSceneRpg310::PostCamera", 0x4, false, false, UpdatePostCamera},
    {"CSceneRpg900::PostStepLightUpdate", 0x4, false, false, UpdateFieldLight},
};

varo::CComponentType* g_types = nullptr;

// The one type callback of the steps: the type's place in the block names its step.
bool RunFieldStep(varo::CComponentType* type, uint32_t) {
    const auto index = static_cast<uint32_t>(type - g_types);
    if (g_types == nullptr || index >= kFieldStepCount) return false;
    const FieldStepDesc& desc = kSteps[index];
    if (desc.needsFieldScene && CurrentFieldScene() == nullptr) return false;
    NoteFieldFrameWork(static_cast<uint8_t>(index + 1));
    if (desc.work != nullptr) desc.work(type->GetDeltaTime());
    return desc.result;
}

struct FieldStepTypes {
    alignas(varo::CComponentType) unsigned char storage[kFieldStepCount * sizeof(varo::CComponentType)];
    varo::CComponentType* types;
    FieldStepTypes() {
        types = reinterpret_cast<varo::CComponentType*>(storage);
        g_types = types;
        for (uint32_t i = 0; i < kFieldStepCount; ++i) {
            varo::CComponentType* type = ::new (static_cast<void*>(&types[i]))
                varo::CComponentType(kSteps[i].name, kSteps[i].phase, true, &RunFieldStep);
            type->SetActivePhaseMask(0);
        }
    }
};

}  // namespace field_steps_detail

using namespace field_steps_detail;

varo::CComponentType* GetFieldStepTypes() {
    // Made at the first field start and kept for the process (types live until exit).
    static FieldStepTypes* steps = new FieldStepTypes();
    return steps->types;
}

bool IsFieldStepHideable(uint32_t number) {
    return (number >= 1 && number <= 13) || (number >= 18 && number <= 21);
}

void SetFieldStepsActive(bool active, bool hideableOnly) {
    varo::CComponentType* types = GetFieldStepTypes();
    for (uint32_t i = 0; i < kFieldStepCount; ++i) {
        if (hideableOnly && !IsFieldStepHideable(i + 1)) continue;
        types[i].SetActivePhaseMask(active ? types[i].GetRegisteredPhaseMask() : 0u);
    }
}

void SetFieldStepsPaused(bool paused) {
    varo::CComponentType* types = GetFieldStepTypes();
    for (uint32_t i = 0; i < kFieldStepCount; ++i) {
        const uint32_t number = i + 1;
        const bool keep = number >= 14 && number <= 17;
        types[i].SetActivePhaseMask(!paused || keep ? types[i].GetRegisteredPhaseMask() : 0u);
    }
}

FieldFrameJournal* SetFieldFrameJournal(FieldFrameJournal* journal) {
    FieldFrameJournal* const previous = g_journal;
    g_journal = journal;
    return previous;
}

void NoteFieldFrameWork(uint8_t mark) {
    if (g_journal == nullptr) return;
    if (g_journal->count < FieldFrameJournal::kCapacity) {
        g_journal->marks[g_journal->count++] = mark;
    } else {
        ++g_journal->dropped;
    }
}

}  // namespace vesk
