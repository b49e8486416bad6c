// The field scene: its start (in the order the field's shared resources depend on each other),
// its ready test, its per-phase work, the hide and show of its steps, and its end (the start's
// work undone in reverse dependency order).
#include "game/input/pad_vibration.h"
#include "game/scene/scenes/scene_rpg.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/camera/field_cameras.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/chara/action/action_configs.h"
#include "game/chara/movement/move_points.h"
#include "game/effect/chr_always_eff.h"
#include "game/field/party/field_party_dress.h"
#include "game/scene/main_pipeline.h"
#include "game/world/navi/party_navi_list.h"
#include "game/save/control_input_state.h"
#include "game/world/party/player_control.h"
#include "game/save/access/key_assign_queries.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/data_groups.h"
#include "game/data/effects/effect_define_config.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_caption_config.h"
#include "game/event/event_controller.h"
#include "game/event/event_light_override.h"
#include "game/event/event_player.h"
#include "game/field/behavior/behavior_world.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/party/field_party.h"
#include "game/field/fix_data.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/world/objects/map_object.h"
#include "game/event/world_events.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/light/light_globals.h"
#include "game/map/camera_inputs.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/world/map/map_events.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/world/objects/map_object_lists.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/model/model_controller.h"
#include "game/save/game_save_control.h"
#include "game/system/game_system_registry.h"
#include "game/scene/field/field_camera.h"
#include "game/scene/field/field_model_preloads.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/world_requests.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace scene_rpg_detail {

CSceneRpg* g_pCurrentFieldScene = nullptr;

constexpr const char* kActionPaths[CSceneRpg::kActionConfigCount] = {
    "common/action/base_act.cfg.bin",
    "common/action/npc_act.cfg.bin",
    "common/action/enemy_act_base.cfg.bin",
};

// The field's own input controls, inserted at its start and removed at its end.
constexpr uint32_t kFieldControls[] = {"RPG_CTRL"_h, "PLAYER_CTRL"_h};

// The hidden field's sound level and the time both field sounds take to reach it (and back).
constexpr float kSoundFadeTime = 0.5f;
// The object flag the field clears on the map's effect objects while it is hidden: their draw bit.
constexpr uint32_t kFieldEffectDrawMask = 4;

varo::CInputCtrl* FindRpgControl() {
    return varo::GetInputCtrlList().Find("RPG_CTRL"_h);
}

bool IsSequenceLoading(varo::vrqCSequence_Res* const* slot) {
    return slot != nullptr && *slot != nullptr && (*slot)->IsLoadPending();
}

// The field's share of the world at its start: the timer list, both trigger runners enabled, the
// common trigger sequence and the quest trigger sequences requested, the info queues bound.
void StartWorldForField(CScnGameWorld& world) {
    if (!world.GetTimers().IsCreated()) world.GetTimers().Create(CScnGameWorld::kTimerAreaId, CScnGameWorld::kTimerCapacity);
    world.GetGeneralTriggerRunner().Init(CScnGameWorld::kGeneralRunnerCapacity);
    world.GetQuestTriggerRunner().Init(CScnGameWorld::kQuestRunnerCapacity);
    varo::vrqCSequence_Res** commonTrigger = world.GetSequenceSlot(kWorldSeqCommonTrigger);
    if (*commonTrigger == nullptr) {
        TextTagArgs tags;
        LoadNamedScript(commonTrigger, "SeqResCommonTrigger"_h, &InitTextTagArgs(tags));
    }
    LoadQuestTriggerSequences(world);
}

// The field's input controls from the input-control resources, each inserted (once) and enabled;
// a control the resources do not have is skipped.
void InsertFieldControls() {
    varo::CInputCtrlList& controls = varo::GetInputCtrlList();
    for (uint32_t key : kFieldControls) {
        varo::CInputCtrl* control = controls.Find(key);
        if (control == nullptr) {
            varo::CResInputCtrl* resource = varo::TResListRegistry<varo::CResInputCtrl>::GetGlobalList().FindByHash(key);
            if (resource == nullptr) continue;
            control = controls.Insert(varo::CInputCtrlList::kTimerAllocatorId, key, resource);
        }
        if (control != nullptr) control->SetEnabled(true);
    }
}

// The sequences the runners play, bound once they have loaded.
bool BindWorldSequences(CScnGameWorld& world) {
    if (IsSequenceLoading(world.GetSequenceSlot(kWorldSeqCommon)) ||
        IsSequenceLoading(world.GetSequenceSlot(kWorldSeqCommonTrigger)) || IsQuestTriggerSequenceLoading(world))
        return false;
    CTriggerScriptRunner& general = world.GetGeneralTriggerRunner();
    for (uint32_t slot : {kWorldSeqCommon, kWorldSeqCommonTrigger}) {
        varo::vrqCSequence_Res* resource = *world.GetSequenceSlot(slot);
        if (resource != nullptr) general.BindSequence(resource->GetNameHash());
    }
    BindQuestTriggerSequences(world);
    return true;
}

// The end of the start, once everything is loaded: the player's body joins the behaviour world
// (the walkers keep their distance to it and notice it).
void AddPlayerBody(CScnGameWorld& world) {
    CBehaviorWorld* behavior = GetBehaviorWorld();
    if (behavior == nullptr || behavior->FindEntity(world.GetPlayerBehavior()) != nullptr) return;
    const uint32_t handle = behavior->AddWorldObject(0);
    BEHAVIOR_BODY* body = behavior->GetOrAdd<BEHAVIOR_BODY>(handle, kBehaviorBody);
    if (body == nullptr) {
        if (handle != 0) behavior->DestroyEntity(handle);
        return;
    }
    body->player = 1;
    world.SetPlayerBehavior(handle);
}

// The field's share of the world at its end: the timers and the field's sequences released, both
// runners cleared and disabled.
void EndWorldForField(CScnGameWorld& world) {
    world.GetTimers().Release();
    varo::vrqCSequence_Res** commonTrigger = world.GetSequenceSlot(kWorldSeqCommonTrigger);
    if (*commonTrigger != nullptr) varo::ReleaseSequenceResource(commonTrigger);
    ReleaseQuestTriggerSequences(world);
    ResetTriggerScriptRunner(world.GetGeneralTriggerRunner());
    ResetTriggerScriptRunner(world.GetQuestTriggerRunner());
    ClearAllInfoQueues(world);
}

// The map script's exit call with the current map id, then the script set stopped.
void ExitMapScript(CScnGameWorld& world) {
    varo::LuaScriptSet& script = world.GetScriptSet();
    if (!script.IsSetUp()) return;
    if (script.IsReady()) {
        varo::ScriptValue args[varo::LuaCallRequest::kArgCapacity];
        for (varo::ScriptValue& arg : args) arg = varo::ScriptValue::None();
        args[0].value.u = world.GetWorldMapId();
        args[0].type = varo::kScriptUnsigned;
        script.CallNow("MapExit", args);
    }
    script.Term();
}

void FadeFieldSounds(float volume) {
    const CGameSoundManager* sound = GetGameSoundManager();
    if (sound == nullptr) return;
    for (uint32_t handle : sound->m_fieldSounds) {
        if (handle != 0) SetGameSoundVolume(handle, volume, kSoundFadeTime);
    }
}

template <class T>
const T* FieldGameTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<T>(slot) : nullptr;
}

// Effects placed in the current map's pieces are drawn only while the field is shown: the event
// sets or clears their draw flag (the mask, then the on byte) and leaves them playing; no object,
// bone or effect id follows, so every effect object takes it.
void SetMapEffectObjectsShown(bool shown) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    uint32_t mask = kFieldEffectDrawMask;
    uint8_t show = shown ? 1 : 0;
    void* args[2] = {&mask, &show};
    maps->SendEventToCurrentMap(&map_event::kOnSetDrawEffectObject, args, 2, 0);
}

// The draw groups of the field's characters and map pieces, hidden while the field is covered.
constexpr uint32_t kHiddenDrawGroups[] = {1, 4};
// Bits 0 and 1 of the world's character-display flags: party and NPC characters drawn.
constexpr uint8_t kCharaDisplayBits = 0x03;

void SetFieldModelsShown(CScnGameWorld& world, bool shown) {
    for (uint32_t group : kHiddenDrawGroups) world.GetModelController().SetDrawGroupShown(group, shown);
    uint8_t& flags = world.CharaDisplayFlags();
    flags = static_cast<uint8_t>(shown ? flags | kCharaDisplayBits : flags & ~kCharaDisplayBits);
    SetFieldPartyDisplay(world, shown);
    SetFieldNpcDisplay(world, shown);
}

// The collision overrides' completion: the controlled member's collision is ready.
void OnFieldCollisionOverridesApplied() {
    if (CScnGameWorld* world = GetScnGameWorld()) MarkLeaderCollisionReady(*world);
}

varo::CRenderPipeline* FieldPipeline() {
    return GetMainPipeline();
}

}  // namespace scene_rpg_detail

using namespace scene_rpg_detail;

CSceneRpg* CurrentFieldScene() { return g_pCurrentFieldScene; }

bool WrapWorldMapPoint(float& x, float& z) {
    if (x >= -1110.0f && x <= 1710.0f && z >= -1510.0f && z <= 910.0f) return false;
    x = x - std::floor((x + 1100.0f) / 2800.0f) * 2800.0f;
    z = z - std::floor((z + 1500.0f) / 2400.0f) * 2400.0f;
    return true;
}

CSceneRpg::~CSceneRpg() {
    // A scene destroyed without its end (a failed start) must not leave the steps running.
    if (g_pCurrentFieldScene == this) {
        SetFieldStepsActive(false, false);
        g_pCurrentFieldScene = nullptr;
    }
    ReleaseActionConfigs();
    if (CBattleManager* battle = GetBattleManager()) battle->ReleaseEffectTextures();
}

void CSceneRpg::ReleaseActionConfigs() {
    for (CActCfg*& config : m_actions) ReleaseActionConfig(config);
}

void CSceneRpg::OnStart() {
    m_stepsStarted = 0;
    m_hidden = m_paused = 0;
    CScnGameWorld* world = GetScnGameWorld();
    // A restart takes the game up again from the play data the save flow holds for it.
    if (GetFieldRestartFlag()) {
        if (RestorePlayDataSnapshot(GetGameSaveControl()) && world != nullptr) world->SetRestarted(true);
    }
    ClearFieldRestartFlag();
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
    m_sequencesBound = 0;
    for (uint32_t i = 0; i < kActionConfigCount; ++i) {
        if (m_actions[i] == nullptr) m_actions[i] = BindActionConfig(kActionPaths[i], kActionAreaId);
    }
    if (CFunyaManager* funya = GetFunyaManager()) funya->LoadFunyaActData();
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        sound->ReloadObjectSoundBank();
        sound->LoadBattleSoundBank();
    }
    if (CBattleManager* battle = GetBattleManager()) {
        battle->PreloadEffectTextures(FieldGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig));
    }
    if (world != nullptr) StartWorldForField(*world);
    InsertFieldControls();
    EnableMenuControl();
    ApplySavedKeyAssign(0);
    ApplySavedKeyAssign(1);
    FieldCamerasStart();
    PreloadFieldModels();
    if (world != nullptr) InitInfoQueues(*world);
    m_pSteps = GetFieldStepTypes();
    g_pCurrentFieldScene = this;
    SetFieldStepsActive(true, false);
    if (world != nullptr) world->SetFieldActive(true);
    RegisterFieldColShapes(FieldGameTable<GDSMapColShapeTypeConfig>(GameDataSlot::MapColShapeTypeConfig));
    OpenFieldMenus();
    SetSceneLogoFlag(0);
}

bool CSceneRpg::IsReady() {
    for (const CActCfg* config : m_actions) {
        if (IsActionConfigLoading(config)) return false;
    }
    if (const CFunyaManager* funya = GetFunyaManager(); funya != nullptr && funya->IsFunyaActDataLoading()) return false;
    if (const CGameSoundManager* sound = GetGameSoundManager();
        sound != nullptr && (sound->IsObjectSoundBankLoading() || sound->IsBattleSoundBankLoading()))
        return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && m_sequencesBound == 0) {
        if (!BindWorldSequences(*world)) return false;
        m_sequencesBound = 1;
    }
    if (GetEventController().IsRunning()) return false;
    // The event script set (when the game names one) is started before the field runs events.
    if (CEventPlayer* player = GetEventPlayer(); player != nullptr && !player->PrepareScript()) return false;
    // A game the title loaded waits in the save flow: it becomes the live game here.
    GameSaveControl& saves = GetGameSaveControl();
    if (IsSaveRequestRunning(saves)) return false;
    if (HasLoadedGame(saves)) ApplyLoadedSave(saves);
    if (world != nullptr) {
        FlushAnnounceLog(*world);  // the field starts without announcements left from before
        RefreshAnnounceLog(*world);
        AddPlayerBody(*world);
    }
    GetMapInstanceOverrides().SetAppliedCallback(&OnFieldCollisionOverridesApplied);
    return true;
}

void CSceneRpg::OnEnd() {
    SetFieldStepsActive(false, false);
    m_pSteps = nullptr;
    if (g_pCurrentFieldScene == this) g_pCurrentFieldScene = nullptr;
    CloseMenuScreen("end_window"_h);
    CloseMenuScreen("cursor_menu"_h);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) world->ClearMessageSlots();
    varo::GetBoneOffsetManager().Clear();
    if (world != nullptr) {
        ExitMapScript(*world);
        ClearMapGimmicks();
        RunMapLeaveScript();
        // The map's data groups and objects are given back once, here (with its encounters).
        ReleaseMapData(*world, false);
        if (CBehaviorWorld* behavior = GetBehaviorWorld()) behavior->DestroyEntity(world->GetPlayerBehavior());
        world->SetPlayerBehavior(0);
    }
    ReleaseColShapes(GetColShapeList());
    // The party's routes and the scripted moves belong to this field's maps.
    GetPartyNaviList().Destroy();
    if (CharaMoveRequestList* moves = GetMovePointList()) moves->CancelAll();
    // The map's doors go with it; the next field starts without a current door map.
    ResetMapDoorController();
    GetMapDoorManager().currentMapId = 0;
    ClearPLBlocks();
    ReleaseActionConfigs();
    if (CBattleManager* battle = GetBattleManager()) battle->ReleaseEffectTextures();
    // The funya manager's easy-action id goes with its act data in the managers' reset below:
    // clearing the id alone would leave the registration behind for the next field to repeat.
    if (CBattleManager* battle = GetBattleManager()) battle->EndFieldBattleState();
    if (world != nullptr) {
        world->SetFieldActive(false);
        EndWorldForField(*world);
    }
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->ReleaseObjectAndBattleSoundBanks();
    ReleaseGameDataPhase();
    ResetPlayDataParts();
    for (uint32_t key : kFieldControls) varo::GetInputCtrlList().Remove(key);
    DropCurrentMenuInput();
    SetPlayerInputControl(nullptr);
    SetPlayerCameraInput(nullptr);
    EndPlayerControlActions();
    FieldCamerasEnd();
    // The next field opens its info window's minimap again; the heads-up menus wait suspended.
    SetMenuLayerOpen("rpg_info_window"_h, "main_cmd_minimap"_h, 0, false);
    SuspendFieldMenus(true);
    if (varo::IMenuController* menus = varo::GetCurrentMenuController()) menus->ResetMenuCaches();
    if (varo::CRenderPipeline* pipeline = FieldPipeline()) {
        pipeline->ResetFieldValues();
        pipeline->m_restart[0] = pipeline->m_restart[1] = 1;
    }
    // The field's effects (category 1, as a map change clears them) end with it.
    if (varo::IEffectController* effects = varo::GetEffectController()) effects->DeleteByTag(1);
    // Command effects still running from the field's battles end with it, and the field is no
    // longer in a battle.
    ClearCmdEffectInstances();
    ClearInFieldBattleByte();
    ReleaseFieldLightGlobals();
    ResetFieldManagers();
    // Lights whose owners went with the field leave the light manager at its next update.
    varo::ReleaseOrphanLights();
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->ClearFieldByte();
    SetSceneChangedBytes();
}

void ResetFieldManagers() {
    // The field managers (the world among them) and the scene change requests back to their
    // state before the field.
    ResetGameSystems();
    // The field's requests end with it: a battle hit's rumble does not carry over into the title.
    GetPadVibrationRequests().ClearAll();
    GetScnStateTrg().ResetSceneRequests();
}

void CSceneRpg::WrapWorldMapPosition() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || GetModelController() == nullptr || world->GetWorldMapId() != "w01"_h) return;
    MapObject* leader = FindControlledMember(*world);
    if (leader == nullptr) return;
    WORLD_CAMERA_FLAGS& flags = world->GetCameraFlags();
    flags.warped = false;
    float x = leader->position.x;
    float z = leader->position.z;
    if (!WrapWorldMapPoint(x, z)) return;
    const varo::TVector3 offset(x - leader->position.x, 0.0f, z - leader->position.z);
    leader->position.x = x;
    leader->position.z = z;
    leader->placed = 1;
    leader->placedPosition = leader->position;
    leader->placedYaw = leader->GetYaw();
    if (varo::CObject* model = GetModelObject(leader->model)) {
        varo::TVector3 slide = offset;
        model->SendEvent("SlideWarp"_h, &slide, 1);
    }
    if (varo::CCamera* camera = varo::GetCamera(0)) {
        const varo::TVector3 eye = varo::AddVec3(camera->GetEye(), offset);
        const varo::TVector3 ref = varo::AddVec3(camera->GetRef(), offset);
        camera->SendWarpCamera(eye, ref, false);
        flags.warpEye = eye;
        flags.warpRef = ref;
        flags.warped = true;
    }
    // Running effects move with the world.
    if (varo::IParticleController* effects = varo::GetParticleController()) {
        float moved[3] = {offset.x, offset.y, offset.z};
        effects->SendEventToAll("MSG_EFFECT_WARP"_h, moved, 3);
    }
    if (varo::CRenderPipeline* pipeline = FieldPipeline()) pipeline->m_resetRequest = 1;
}

void CSceneRpg::UpdatePlayerControl() {
    varo::CInputCtrl* control = varo::GetInputCtrlList().Find("PLAYER_CTRL"_h);
    SetPlayerInputControl(control);
    // The player's input is sampled once, before the field's steps read it.
    const PlayerInputState& input = GetPlayerInputState();
    GetPlayerInputState().Sample(control, GetPlayerInputSettings());
    // The cameras that let the player turn them read this frame's turn (already scaled and
    // inverted by the options) with the device that gave it, as the player control publishes it.
    PLAYER_CAMERA_INPUT camera;
    camera.x = input.cameraTurnX;
    camera.y = input.cameraTurnY;
    camera.mode = input.cameraDevice;
    SetPlayerCameraInput(&camera);
}

void CSceneRpg::UpdatePhase1(float) {
    NoteFieldFrameWork(kFieldMarkPhase1);
    WrapWorldMapPosition();
    UpdatePlayerControl();
}

void CSceneRpg::UpdatePhase2(float deltaTime) {
    NoteFieldFrameWork(kFieldMarkPhase2);
    FieldStateContext context = CRpgStateMachine::MakeStepContext(this, FindRpgControl(), deltaTime);
    if (m_machine.GetState() == nullptr) m_machine.StartCurrent(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        ClearSceneStateRequestHead(*world);
        // The trigger scripts of this frame run before the state's step, so a request one of
        // them files acts in this frame.
        UpdateTriggerScriptRunners(*world);
        if (world->GetSceneState().eventLightRequest != 0) UpdateEventLights(*world);
        ApplyFieldChangeRequests(*world);
    }
    // The scripts' holds raise their characters' always-on effect bits for this frame.
    UpdateHoldTable(deltaTime);
    bool finished = true;
    if (m_machine.GetState() != nullptr) finished = m_machine.UpdateCurrent(context);
    if (world != nullptr && world->GetStateRequests()[0].state != 0) {
        const uint8_t next = PopFieldStateRequest(*world);
        if (next != 0) {
            context.nextState = next;
            if (m_machine.GetState() != nullptr) m_machine.Change(context);
            return;
        }
    }
    if (finished && m_machine.GetState() != nullptr) m_machine.Change(context);
}

void CSceneRpg::UpdatePhase4(float deltaTime) {
    NoteFieldFrameWork(kFieldMarkPhase4);
    UpdateFieldCamera(*this, deltaTime);
}

void CSceneRpg::UpdatePhase8(float) {
    NoteFieldFrameWork(kFieldMarkPhase8);
    // A forced light refresh reserved during the frame is spent by the light step before this.
    GetGameSystemGlobalParam().isReserveLightUpdateForce = false;
    // Every registered light data is finalised against the camera the frame draws with, before
    // the light manager lets go of the slots marked for removal; the pipeline's active light data
    // is finalised by the pipeline itself just before it is uploaded.
    const varo::CRenderPipeline* pipeline = FieldPipeline();
    varo::FinalizeAllLightData(varo::GetCamera(0), pipeline != nullptr ? pipeline->m_lightData : nullptr);
    varo::UpdateLights();
    if (varo::IMapController* maps = varo::GetMapController()) {
        maps->SendEventToCurrentMap(&map_event::kOnPrepareDraw, nullptr, 0, 0);
    }
}

void CSceneRpg::SetPaused(bool paused) {
    m_paused = paused ? 1 : 0;
    if (g_pCurrentFieldScene != this) return;
    SetFieldStepsPaused(paused);
    if (!paused && m_hidden != 0) SetFieldStepsActive(false, true);
}

void CSceneRpg::SetHidden(bool hidden) {
    m_hidden = hidden ? 1 : 0;
    if (g_pCurrentFieldScene == this && m_paused == 0) SetFieldStepsActive(!hidden, true);
    // While the event state plays an event over the field (any but a battle event, kind 4), the
    // drop items keep their pause.
    const EVENT_ENTRY* entry = GetEventController().GetCurrentEntry();
    const bool eventHolds =
        m_machine.GetCurrentNumber() == kFieldStateEvent && entry != nullptr && entry->kind != 4;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) world->SetFieldActive(!hidden);
    GetBattlePopupTable().running = hidden ? 0 : 1;  // the popups pause with the field
    if (GetScnStateTrg().m_gameOver.state == 2) return;
    SetMenusHidden(hidden);
    if (world != nullptr) world->SetMapEnable(!hidden, 0);
    CDropItemManager* drops = GetDropItemManager();
    if (world != nullptr) SetFieldModelsShown(*world, !hidden);
    SetMapEffectObjectsShown(!hidden);
    if (drops != nullptr && !eventHolds) drops->SetPaused(hidden);
    FadeFieldSounds(hidden ? GetGameSystemGlobalParam().menuMinVolume : 1.0f);
    if (varo::CRenderPipeline* pipeline = FieldPipeline()) {
        pipeline->m_fieldDrawn = hidden ? 0 : 1;
        if (!hidden) pipeline->m_resetRequest = 1;
    }
}

}  // namespace vesk
