// The main components, the model draw list and the game's start-up steps (see main_component.h
// and main_component_draw.h).
#include "game/input/pad_vibration.h"
#include "game/app/main_component.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/boot_files.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/app/platform_services.h"
#include "engine/app/resource_lists.h"
#include "engine/app/screen_settings.h"
#include "engine/app/store_dialog.h"
#include "engine/camera/camera.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/file/res_message_queue.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_list.h"
#include "engine/light/lens_flare.h"
#include "engine/light/light_data.h"
#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/line_effect_queue.h"
#include "engine/model/model_component.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/pipeline/trail_ribbon.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/render/texture_anime.h"
#include "engine/runtime/error_code.h"
#include "engine/runtime/system_config.h"
#include "engine/save/save_controller_steam.h"
#include "game/save/game_save_control.h"
#include "game/scene/main_pipeline.h"
#include "game/scene/world_requests.h"
#include "game/world/game_world.h"
#include "game/system/game_system_registry.h"
#include "game/save/save_request_manager.h"
#include "engine/save/save_manager.h"
#include "game/app/display_targets.h"
#include "game/system/hold_func.h"
#include "game/app/main_component_draw.h"
#include "game/app/manager_lists.h"
#include "game/app/startup_wiring.h"
#include "game/save/game_data_container.h"
#include "game/data/main_scene_data.h"
#include "game/army/army_condition_query.h"
#include "game/battle/battle_condition_query.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/data/events/event_condition.h"
#include "game/effect/effect_draw_setup.h"
#include "game/effect/projection_effect_state.h"
#include "game/effect/shared_effect_params.h"
#include "game/map/map_controller.h"
#include "game/memory/memory_setup.h"
#include "game/model/model_controller.h"
#include "game/menu/menu_access.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/save/game_systems.h"
#include "game/save/play_controller.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scene_manager.h"
#include "game/system/seam.h"
#include "platform/gfx/gfx_factory.h"
#include "platform/os/message_queue.h"

namespace vesk {
using varo::operator""_h;

namespace main_component_detail {
MODEL_DRAW_LIST g_drawList;

// Takes a counted reference into a pack field; a field already set counts as done. The common
// texture packs come from the boot-file holder, which keeps its own reference until the teardown.
// The fonts step loaded them already, so each request answers at once with the held texture (it
// loads only when that step did not). A pack that cannot be had is a missing boot file: fatal.
// Hashed outside the template: clang 14 leaves a literal's consteval call unevaluated inside a
// function template and the link then fails.
constexpr varo::hash32 kNotFoundBootFile = "ErrorCode_Init_NotFoundBootFile"_h;

template <bool (*Load)(uint8_t), varo::CResTexture* (*Get)()>
bool TakeBootTexture(varo::CResTexture** field) {
    if (*field != nullptr) return true;
    varo::CResTexture* texture = Load(varo::kAreaConstant) ? Get() : nullptr;
    if (texture == nullptr) {
        varo::ShowErrorCodeMessage(kNotFoundBootFile, true);
        return false;
    }
    texture->AddRef();
    *field = texture;
    return true;
}

void DropBootTexture(varo::CResTexture** field) {
    if (*field == nullptr) return;
    (*field)->DecRef();
    *field = nullptr;
}
}  // namespace main_component_detail

// ---- CMainComponent ----

varo::CComponentType* CMainComponent::StaticComponentType() {
    static varo::CComponentType type("CMainComponent", kPhaseMask);
    return &type;
}

CMainComponent::CMainComponent() {
    m_receivesMessages = 1;  // the named light events come through the object's messages
}

bool CMainComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "updateMapLightParams"_h && hash != "updateFogParams"_h && hash != "updateLensFlareParams"_h)
        return false;
    // The argument array: {source light data, pointer to the factor}.
    void* const* args = static_cast<void* const*>(argument);
    varo::CLightData* light = m_pPipeline != nullptr ? m_pPipeline->m_lightData : nullptr;
    if (args == nullptr || count < 2 || light == nullptr) return true;
    const auto* source = static_cast<const varo::CLightData*>(args[0]);
    const auto* factor = static_cast<const float*>(args[1]);
    if (source == nullptr) return true;
    if (hash == "updateLensFlareParams"_h) {
        varo::CLensFlare::CopyLightParams(&light->m_lensFlare, &source->m_lensFlare);
        return true;
    }
    const varo::CLightData* base = m_pPipeline->m_baseLightData;
    if (factor == nullptr || !(*factor > 0.0f) || base == nullptr) return true;
    if (hash == "updateMapLightParams"_h) {
        varo::CLightData::BlendLightParams(light, base, source, *factor);
    } else {
        varo::CLightData::BlendPostParams(light, base, source, *factor);
    }
    return true;
}

void CMainComponent::UpdateControllerPresence(bool foreground) {
    if (foreground && m_controllerCountdown > 0) --m_controllerCountdown;
    if (varo::IsAnyControllerConnected()) m_controllerCountdown = kControllerGraceFrames;
    const bool present = m_controllerCountdown > 0;
    // The frame loop takes the flag and shows the disconnect warning.
    if (m_controllerPresent && !present) varo::SetControllerDisconnected();
    m_controllerPresent = present;
}

namespace main_component_detail {
// Alt+Enter between windowed and exclusive full screen, unless the option menu holds the key.
void ToggleScreenModeOnAltEnter() {
    if (!varo::IsFullScreenAvailable()) return;
    varo::CKeyboard* keyboard = varo::GetKeyboard();
    if (keyboard == nullptr) return;
    const bool alt = keyboard->TestKey(varo::kKeyMapHeld, varo::kKeyLeftAlt) ||
                     keyboard->TestKey(varo::kKeyMapHeld, varo::kKeyRightAlt);
    if (!alt || !keyboard->TestKey(varo::kKeyMapPressed, varo::kKeyReturn)) return;
    // An open option menu takes its keys itself (the Enter press stays for it).
    if (IsMenuScreenOpen("option_menu"_h)) return;
    keyboard->ConsumeReturnPress();
    varo::ScreenState& screen = varo::GetScreenState();
    if (screen.currentMode != 2) {
        screen.requestedMode = 2;
        screen.requestedIndex = screen.fullScreenIndex;
    } else {
        screen.requestedMode = 0;
        screen.requestedIndex = screen.windowIndex;
    }
    screen.storeSettings = true;
}

void ReleaseFinishedLoadRequests() {
    if (varo::CResLoadManager* loads = varo::CResLoadManager::GetCurrent()) loads->Sweep();
}
}  // namespace main_component_detail

void CMainComponent::UpdatePhase01() {
    using namespace main_component_detail;
    // 1: the key that closed an error box must not reach the game.
    if (varo::IsErrorWarningShown()) {
        varo::ClearErrorWarningShown();
        varo::GetInputCtrlList().SetSkipNextUpdate();
    }
    // 2: the game stands still while its window is not in front: every later phase steps by 0.
    varo::IFrameServices& services = varo::GetFrameServices();
    const bool foreground = services.IsGameWindowForeground();
    if (!foreground || plat::os::GetWindowState().minimised) {
        varo::SetFrameTime(0.0f);
        SetTimes(0.0f, GetTimeFactor());
    }
    const float t = GetDeltaTime();
    varo::InputDevicesUpdate(t);  // 3
    UpdateControllerPresence(foreground);  // 4
    varo::SetDualShock4Active(varo::IsDualShock4InUse());  // 5
    UpdateInputGlyphMode();  // the menus' input mode and glyph set follow the device in use
    ToggleScreenModeOnAltEnter();  // 6
    varo::GetInputCtrlList().UpdateAll(varo::GetUnclampedFrameTime());  // 7
    // 8: the save requests (their file handles first).
    if (CSaveRequestManager::IsCreated()) {
        CSaveRequestManager::Update();
    } else if (varo::CSaveManager* saves = varo::GetSaveManager()) {
        saves->Update();
    }
    varo::PollInstallJob();
    varo::FileLoadManager& loader = varo::GetFileLoadManager();  // 9
    if (loader.IsInitialized()) loader.Update();
    ReleaseFinishedLoadRequests();  // 10
    varo::GetResMessageQueue().Process();  // 11: calls waiting for their resources, after the loads
    for (uint32_t i = 0; i < varo::kAppCameraCount; ++i) {  // 12
        if (varo::CCamera* camera = varo::GetAppCamera(i)) camera->m_drawnThisFrame = 0;
    }
    // 13: the game model controller's queued requests, while a game world holds one.
    if (CModelController* models = GetModelController()) models->ProcessRequests();
    // The play controller's requests finish here, also while the main scene still waits for them.
    StepPlayController();
    // 14: the map entries being created take their next step; while a field scene runs, its own
    // map build step does it (once a frame).
    if (CurrentFieldScene() == nullptr) {
        if (varo::IMapController* maps = varo::GetMapController()) maps->Update();
    }
}

namespace main_component_detail {
// The texture-filtering option's record, taken again every frame so a changed option applies.
varo::SAMPLER_OVERRIDE_RECORD g_filterRecord = varo::GetTextureFilterOverride(1);

// Frame set-up before the pipeline's scene stage: display and targets, sweeps, deletes, the
// memory areas' frame step and the per-frame draw state.
void FrameSetUp(const varo::CRenderPipeline* pipeline) {
    if (IDisplayTargetHost* host = GetDisplayTargetHost()) UpdateDisplayAndTargets(*host);
    ReleaseFinishedLoadRequests();  // the load records first: they hold references
    varo::SweepResourceLists();
    // Map entries whose object went with a released map (a parent's children) or whose model
    // went away are freed while those objects are still only marked: after the flush below the
    // entries would point at freed objects.
    if (varo::IMapController* maps = varo::GetMapController()) maps->CollectReleasedMaps();
    varo::FlushPendingDeletes();
    varo::UpdateAllocators();
    MODEL_DRAW_LIST& list = g_drawList;
    list.nodeCount = 0;
    list.objectHook = nullptr;
    list.objectHookSetting = nullptr;
    g_filterRecord = varo::GetTextureFilterOverride(varo::GetSystemGlobalParam().textureFiltering);
    if (pipeline != nullptr) varo::ResetMainDrawObjectList(*pipeline, &g_filterRecord);
    varo::ResetTrailRibbons();
    varo::GetLineEffectQueue().Clear();
    // Before any particle job of this phase: the draw nodes start over and the billboards' camera
    // is copied here, on the main thread. With the instancing switch on, particles draw instanced
    // wherever the shader offers it; off, every particle is a quad expanded on the processor.
    varo::GetParticleDrawObj().BeginFrame(varo::InstancingSwitch());
    varo::GetMovieLayer().ClearFrame();
}

void MainPhase8Before(varo::CRenderPipeline& block) {
    FrameSetUp(&block);
    // Common textures: each pack goes to the pipeline once, in the first frame it reports loaded
    // (the pipeline refuses packs that are null, still loading or already stored).
    if (const CMainComponent* main = FindMainComponent()) {
        block.StoreBootPack(varo::CRenderPipeline::kBootPackChara, main->m_pCharaTexturePack);
        block.StoreBootPack(varo::CRenderPipeline::kBootPackCubemap, main->m_pCubemapPack);
        block.StoreBootPack(varo::CRenderPipeline::kBootPackLensFlare, main->m_pPostEffectPack);
        block.StoreBootPack(varo::CRenderPipeline::kBootPackNoise, main->m_pNoisePack);
    }
}

float g_endStep = 0.0f;  // the end component's step time of this frame

void SendUniformBlockUpdate() {
    if (varo::CObject* root = varo::GetRootObject()) {
        float step = g_endStep;
        root->SendEvent("uniBlockPropUpdate"_h, &step, 1);
    }
}

void EndPhase8Before(varo::CRenderPipeline& block) {
    // Every registered light data takes the pipeline's active light data as its influence, then
    // the point lights are copied for this frame's drawing.
    if (block.m_lightData != nullptr) varo::UploadAllLightData(block.m_lightData);
    if (varo::PointLightPool* pool = varo::GetPointLightPool()) pool->Snapshot();
    SendUniformBlockUpdate();
}
}  // namespace main_component_detail

void CMainComponent::UpdatePhase08() {
    // The path searches are stepped once per field frame by the field's own step, not here.
    if (m_pPipeline != nullptr) {
        varo::RunPipelineMainPhase(*m_pPipeline, varo::kPhase08);  // the set-up runs in its hook
    } else {
        main_component_detail::FrameSetUp(nullptr);
    }
    // The render side's list starts each frame empty and current again, before the advanced
    // packs are handed to it.
    varo::TEX_ANIME_DRAW_LIST& pending = varo::GetPendingTextureAnimeList();
    varo::ClearTextureAnimeDrawList(&pending);
    varo::SetTextureAnimeDrawList(&pending);
    varo::ClearFrameList();
    varo::StepTextureAnimations(GetDeltaTime());
}

void CMainComponent::UpdatePhase10() {
    // The packs advanced this frame are composited into their targets before the scene draws.
    varo::AppendTextureAnimeDrawNode(varo::GetPendingTextureAnimeList());
    if (m_pPipeline != nullptr) varo::RunPipelineMainPhase(*m_pPipeline, varo::kPhase10);
}
void CMainComponent::UpdatePhase20() {
    if (m_pPipeline != nullptr) varo::RunPipelineMainPhase(*m_pPipeline, varo::kPhase20);
}
void CMainComponent::UpdatePhase80() {
    if (m_pPipeline != nullptr) varo::RunPipelineMainPhase(*m_pPipeline, varo::kPhase80);
}
void CMainComponent::UpdatePhase100() {
    if (m_pPipeline != nullptr) varo::RunPipelineMainPhase(*m_pPipeline, varo::kPhase100);
}

// Looked for on every frame (the end phase and the pipeline's way in), so the root's link is
// found once and kept until the component is detached (its removal, or the root's teardown).
namespace main_component_detail {
std::atomic<CMainComponent*> g_foundMain{nullptr};
}  // namespace main_component_detail

void CMainComponent::Detach() {
    CMainComponent* self = this;
    main_component_detail::g_foundMain.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    main_component_detail::g_drawList.nodeCount = 0;
    varo::TEX_ANIME_DRAW_LIST& pending = varo::GetPendingTextureAnimeList();
    varo::ClearTextureAnimeDrawList(&pending);
    if (varo::GetTextureAnimeDrawList() == &pending) varo::SetTextureAnimeDrawList(nullptr);
    varo::ClearFrameList();
    TComponent::Detach();
    main_component_detail::DropBootTexture(&m_pCharaTexturePack);
    main_component_detail::DropBootTexture(&m_pCubemapPack);
    main_component_detail::DropBootTexture(&m_pPostEffectPack);
    main_component_detail::DropBootTexture(&m_pNoisePack);
    TermEffectDrawHooks();
    m_pPipeline = nullptr;
}

bool CMainComponent::SetUp() {
    using main_component_detail::TakeBootTexture;
    if (!varo::RegisterPriorityStageTypes()) return false;
    if (!TakeBootTexture<&varo::LoadCharaShaderTexture, &varo::GetCharaShaderTexture>(&m_pCharaTexturePack) ||
        !TakeBootTexture<&varo::LoadCubemapTexture, &varo::GetCubemapTexture>(&m_pCubemapPack) ||
        !TakeBootTexture<&varo::LoadPostEffectTexture, &varo::GetPostEffectTexture>(&m_pPostEffectPack) ||
        !TakeBootTexture<&varo::LoadBattleMenuTexture, &varo::GetBattleMenuTexture>(&m_pNoisePack)) {
        return false;
    }
    SetUpModelDrawList(&main_component_detail::g_drawList);
    // The list that draws: its techniques and slots, then the effect hooks in their order.
    varo::ApplyStartupDrawListSettings(&varo::GetMainDrawObjectList());
    if (!SetUpEffectDrawHooks(varo::GetMainDrawObjectList(), 3)) return false;
    // The models of the default model list are drawn within the list's model ranges (once: a
    // set-up made again keeps the hook it has).
    {
        varo::DrawObjectList& list = varo::GetMainDrawObjectList();
        bool present = false;
        for (uint32_t h = 0; h < list.GetHookCount(); ++h)
            present = present || list.GetHook(h) == &varo::DrawDefaultModelListHook;
        if (!present && !list.AddHook(&varo::DrawDefaultModelListHook)) return false;
    }
    if (!varo::SetupMovieLayer(&varo::GetMovieLayer())) return false;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    // Drawing predication is not used on adapters of this vendor.
    constexpr uint32_t kVendorWithoutPredication = 0x1002;
    if (varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11(); unit != nullptr && unit->GetAdapter() != nullptr) {
        plat::gfx::AdapterDesc desc;
        if (plat::gfx::Succeeded(unit->GetAdapter()->GetDesc(&desc)) && desc.vendorId == kVendorWithoutPredication)
            pipeline.m_predicationSupported = 0;
    }
    // The pipeline's base light data is the main object's own.
    if (!varo::SetupRenderPipeline(pipeline, varo::GetOrAddLightData(GetObject()))) return false;
    m_pPipeline = &pipeline;
    varo::SetTexAnimeFrameListAllocator(3);
    varo::GetPendingTextureAnimeList().allocatorId = 3;
    if (varo::GetTextureAnimeDrawList() == nullptr) varo::SetTextureAnimeDrawList(&varo::GetPendingTextureAnimeList());
    return true;
}

// ---- CMainEndComponent ----

varo::CComponentType* CMainEndComponent::StaticComponentType() {
    // Last of every type: the pipeline's end of each phase (the phase-0x10 kick of the frame's
    // draws among it) must come after every other type's work of that phase, whatever its name.
    static varo::CComponentType type("CMainEndComponent", kPhaseMask);
    static const bool placed = (type.SetOrderRank(INT32_MAX), true);
    (void)placed;
    return &type;
}

// The end component runs after every other type of its phases; before the set-up stored the
// pipeline only the root object's uniform-block event is sent.
namespace main_component_detail {
bool RunEndPhase(uint32_t phase) {
    CMainComponent* main = FindMainComponent();
    if (main == nullptr || main->m_pPipeline == nullptr) return false;
    varo::RunPipelineEndPhase(*main->m_pPipeline, phase);
    return true;
}
}  // namespace main_component_detail

void CMainEndComponent::UpdatePhase08() {
    main_component_detail::g_endStep = GetDeltaTime();
    if (!main_component_detail::RunEndPhase(varo::kPhase08)) main_component_detail::SendUniformBlockUpdate();
}

void CMainEndComponent::UpdatePhase10() {
    main_component_detail::RunEndPhase(varo::kPhase10);
}
void CMainEndComponent::UpdatePhase20() {
    main_component_detail::RunEndPhase(varo::kPhase20);
}
void CMainEndComponent::UpdatePhase80() {
    main_component_detail::RunEndPhase(varo::kPhase80);
}
void CMainEndComponent::UpdatePhase100() {
    main_component_detail::RunEndPhase(varo::kPhase100);
}

bool CompleteMainComponentClasses() {
    const bool main = varo::CompleteAndBindClass<CMainComponent>("CMainComponent"_h);
    const bool end = varo::CompleteAndBindClass<CMainEndComponent>("CMainEndComponent"_h);
    return main && end;
}

CMainComponent* FindMainComponent() {
    if (CMainComponent* found = main_component_detail::g_foundMain.load(std::memory_order_acquire)) return found;
    varo::CObject* root = varo::GetAppRootObject();
    if (root == nullptr) return nullptr;
    auto* main = static_cast<CMainComponent*>(root->FindProperty("CMainComponent"_h, false));
    if (main != nullptr) main_component_detail::g_foundMain.store(main, std::memory_order_release);
    return main;
}

namespace main_component_detail {
void CompleteAtStartup() {
    CompleteMainComponentClasses();
}
VARO_STARTUP_RECORD(kMainComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace main_component_detail

// ---- Model draw list ----

MODEL_DRAW_LIST& GetModelDrawList() {
    return main_component_detail::g_drawList;
}

void SetUpModelDrawList(MODEL_DRAW_LIST* list) {
    list->allocatorId = 3;
    list->passHashes[0] = "main"_h;
    list->passHashes[1] = "Depth"_h;
    list->passHashes[2] = "PreDraw"_h;
    list->instancePassHashes[0][0] = "InstanceDraw"_h;
    list->instancePassHashes[0][1] = "InstanceDrawIndirect"_h;
    list->instancePassHashes[1][0] = "InstanceDepth"_h;
    list->instancePassHashes[1][1] = "InstanceDepthIndirect"_h;
    list->instancePassHashes[2][0] = "InstancePreDraw"_h;
    list->instancePassHashes[2][1] = "InstancePreDrawIndirect"_h;
    static constexpr uint16_t kValues[6] = {3, 4, 5, 7, 11, 16};
    std::memcpy(list->values, kValues, sizeof kValues);
    list->passFlags[0] = 1;
    list->passFlags[1] = 0;
    list->passFlags[2] = 0;
    list->words[0] = 0;
    list->words[1] = 0;
}

bool AddModelDrawSetupHook(MODEL_DRAW_LIST* list, DrawStageSetupFn hook) {
    if (list->hookCount >= MODEL_DRAW_LIST::kHookCapacity) return false;
    list->hooks[list->hookCount++] = hook;
    return true;
}

bool StageDrawsPriority(const DRAW_STAGE_REQUEST& request, uint32_t priority) {
    if (priority < request.firstPriority || priority >= request.endPriority || priority > 63) return false;
    return priority == 63 || (request.priorityMask >> priority & 1u) != 0;
}

bool QueueDrawStage(const DRAW_STAGE_REQUEST& request) {
    const MODEL_DRAW_LIST& list = main_component_detail::g_drawList;
    if (list.nodeCount == 0) return false;
    void* memory = varo::AllocateFromAllocator(sizeof(DRAW_STAGE_REQUEST), list.allocatorId, {16, 0});
    if (memory == nullptr) return false;
    auto* copy = static_cast<DRAW_STAGE_REQUEST*>(std::memcpy(memory, &request, sizeof request));
    varo::FreeToAllocator(copy, list.allocatorId);
    return true;
}

// ---- The game's start-up and teardown steps ----

namespace main_component_detail {
// The game's memory areas; also the condition registries, bound here because this step runs
// before the job threads start and battle AI jobs evaluate conditions, with the battle's and the
// army battle's answers to the predicates.
bool MemoryAreasStep() {
    BindConditionRegistries();
    InstallBattleConditionQuery();
    InstallArmyConditionQuery();
    SeqSceneServices scenes;
    scenes.returnToTitle = [] { ReturnToTitleScene(); };
    scenes.requestMapJumpById = [](uint32_t jumpId) {
        CScnGameWorld* world = GetScnGameWorld();
        return world != nullptr && RequestMapJumpById(*world, jumpId);
    };
    scenes.requestEncounterBattle = [](uint32_t placementId, uint32_t battleMapId, bool recordReturn,
                                       bool useGivenPlace, const float (&place)[4]) {
        CScnGameWorld* world = GetScnGameWorld();
        return world != nullptr &&
               RequestEncounterBattle(*world, placementId, battleMapId, recordReturn, useGivenPlace, place);
    };
    SetSeqSceneServices(scenes);
    if (!SetupMemoryAreas()) return false;
    // Objects, resources and GPU data of one family of areas (the character areas 15, 16, 17 and
    // the others): the model and animation code picks its heaps by it.
    varo::InstallRelatedAreasHook(&varo::GetRelatedAreas);
    return true;
}

bool HoldFuncWork(uint32_t phase, float) {
    return HoldFuncManagerPreUpdate(varo::GetManagerComponentType(varo::ManagerType::kHoldFuncManager, 0x2),
                                    phase);
}

bool HoldFuncsStep() {
    SetupHoldFuncList(static_cast<uint32_t>(varo::GetSystemConfigValue("HOLD_FUNC_NUM"_h, 64)));
    varo::SetManagerWork(varo::ManagerType::kHoldFuncManager, &HoldFuncWork);
    varo::GetManagerComponentType(varo::ManagerType::kHoldFuncManager, 0x2);
    return true;
}

bool SceneManagerWork(uint32_t phase, float stepTime) {
    CSceneManager* manager = GetSceneManager();
    return manager != nullptr && manager->StepScenesForPhase(phase, stepTime);
}

// The projected effects' manager row (phases 0x4 and 0x8): the ground decals age with the step
// and take their draw copy as the frame's draws are prepared; the projection follows the current
// camera with the map's (or the script's) parameters.
bool ProjEffUtilityWork(uint32_t phase, float stepTime) {
    PROJECTION_CAMERA camera;
    const bool projecting = phase == varo::kPhase08 && ReadProjectionCamera(&camera);
    if (projecting) ProjectionEffectState::Get().SetLspsmValues(GetSharedEffectParams().mapTypeValues);
    ProjectionEffectsPhase(phase, stepTime, ReadFootprintSettings(), projecting ? &camera : nullptr);
    return true;
}

bool SceneManagerStep() {
    const bool started = StartSceneManager();
    // The ground decals' footprint list; without it footprints are simply not kept.
    ProjectionEffectState::Get().Reset();
    ProjectionEffectState::Get().Init(varo::GetSystemConfigCount("PROJ_EFFECT_NUM"_h, 256));
    varo::SetManagerWork(varo::ManagerType::kSceneManager, &SceneManagerWork);
    varo::GetManagerComponentType(varo::ManagerType::kSceneManager, 0x1CF);
    varo::SetManagerWork(varo::ManagerType::kProjEffUtility, &ProjEffUtilityWork);
    varo::GetManagerComponentType(varo::ManagerType::kProjEffUtility, varo::kPhase04 | varo::kPhase08);
    return started;
}

bool MainComponentSetUpStep() {
    CMainComponent* main = FindMainComponent();
    return main != nullptr && main->SetUp();
}

void ScenesTerm() {
    SetSaveSceneHost(nullptr);
    varo::SetManagerWork(varo::ManagerType::kProjEffUtility, nullptr);
    ProjectionEffectState::Get().Release();
    ProjectionEffectState::Get().Reset();
    ReleaseSceneManager();
    EndMainSceneData();  // a main scene that never started began nothing
    // The maps and models the world's controllers made hang in the object tree, which the next
    // step releases whole: the controllers let go of them first, so none is deleted twice.
    GetMapControllerInstance().ReleaseAllMaps();
    if (CModelController* models = GetModelController()) models->Term();
}

void GameListsTerm() {
    GetPadVibrationRequests().ClearAll();
    GetPadVibrationRequests().Release();
    DestroyGameSystems();
    TermGameSystems();  // the fade slots and the screen-effect controller (made before the registry ran)
    CSaveRequestManager::Term();
    ShutdownGameData();
    ReleaseManagerLists();
}

class FieldRestartHost final : public ISaveSceneHost {
public:
    void RestartFieldSceneFromLoadedGame() override { RestartFieldScene(true); }
};
FieldRestartHost g_fieldRestartHost;

// The game-data root binds every table before the main scene starts, which then requests its
// start-up data.
bool FirstSceneStep() {
    // The world services in their order: the game-data root with the play-data parts, the save
    // state over them, the map controllers and lists, and what later subsystems register. The main scene requests its start-up
    // data itself.
    CreateGameSystems();
    GetPadVibrationRequests().Init();
    const bool scene = CreateFirstScene();
    if (scene) varo::ResetScreenFade(varo::GetFadeSlotSet());  // the main scene's start
    // A game load that finishes restarts the field from it. The installation's options (the
    // "SYSTEM" slot) are read by the main scene's own start-up request.
    SetSaveSceneHost(&g_fieldRestartHost);
    return scene;
}

// The projection is laid onto the scene and the footprints draw once the map's first colour
// objects lie in it.
void MapAfterDecals(varo::CRenderPipeline&) {
    QueueProjectionDraw(varo::GetCurrentDeviceUnit());
    QueueFootprintDraw(varo::GetCurrentDeviceUnit());
}

void MemoryAreasTerm() {
    varo::InstallRelatedAreasHook(nullptr);
    ShutdownMemoryAreas();
}
}  // namespace main_component_detail

void FillMainComponentStartup(varo::AppGameHooks* hooks) {
    using namespace main_component_detail;
    hooks->mainPhase8Before = &MainPhase8Before;
    hooks->endPhase8Before = &EndPhase8Before;
    hooks->mapAfterDecals = &MapAfterDecals;
    hooks->memoryAreas = &MemoryAreasStep;
    hooks->holdFuncs = &HoldFuncsStep;
    hooks->sceneManager = &SceneManagerStep;
    hooks->firstScene = &FirstSceneStep;
    hooks->sceneRequests = &ProcessSceneRequests;
    // The display's report of a changed mode reaches the options screen while it is open.
    hooks->optionScreenMode = &NotifyOptionScreenMode;
    hooks->mainComponentSetUp = &MainComponentSetUpStep;
    hooks->scenesTerm = &ScenesTerm;
    hooks->gameListsTerm = &GameListsTerm;
    hooks->memoryAreasTerm = &MemoryAreasTerm;
}

namespace main_component_detail {

// The scenes write their per-frame requests into the main component's pipeline.
class CMainPipeline final : public IMainPipeline {
public:
    varo::CRenderPipeline* GetPipeline() const override {
        CMainComponent* main = FindMainComponent();
        return main != nullptr ? main->m_pPipeline : nullptr;
    }
};

const CMainPipeline g_mainPipeline;
const SeamLink<IMainPipeline> g_mainPipelineLink(g_mainPipeline);

}  // namespace main_component_detail

}  // namespace vesk
