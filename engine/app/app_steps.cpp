// The engine's start-up and teardown steps beyond the core ones of app_init.cpp (see app_steps.h).
#include "engine/app/app_steps.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/app_game_hooks.h"
#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/boot_files.h"
#include "engine/app/file_system_start.h"
#include "engine/app/platform_services.h"
#include "engine/app/store_dialog.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_draw_hook.h"
#include "engine/effect/line_eff_root.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_list.h"
#include "engine/file/res_message_queue.h"
#include "engine/file/res_object.h"
#include "engine/file/res_ref_anime.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/input/pad_steam.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/menu_simple_anime_config.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation_seams.h"
#include "engine/model/model_setup.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_model_kinds.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/object.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/shared_job_queues.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/save/steam_utility.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/passes/effect_passes.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/scene_copy.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/main_render_target.h"
#include "engine/render/occlusion.h"
#include "engine/render/shader_library.h"
#include "engine/render/swap_down_sample.h"
#include "engine/runtime/system_config.h"
#include "engine/script/object_setup_file.h"
#include "platform/store/store.h"

namespace varo::app_steps {
namespace app_steps_detail {
// The memory area of the store platform layer's callbacks (the save services' area).
constexpr uint8_t kPlatformAreaId = 7;

std::string g_storeInstallDirectory;
bool g_simpleAnimeRefHeld = false;

// A fatal end on the main thread runs the C library's exit, whose static destructors would meet
// the store-client watch thread still joinable; this handler (registered after those statics
// were made, so it runs before their destructors) stops it first.
void StopWatchAtExit() {
    StopStoreClientWatch();
}

// The pads reach the platform layer's controller slots through this; the layer refreshes the
// slots in its own frame step.
class PlatformControllerSlots final : public IStoreControllerSlots {
public:
    bool Init() override { return InitControllers(); }
    bool Claim(uint64_t& handle) override { return ClaimController(handle); }
    void Release(uint64_t handle) override { ReleaseController(handle); }
    bool IsClaimed(uint64_t handle) override { return IsControllerClaimed(handle); }
};
PlatformControllerSlots g_controllerSlots;

// Model components queue themselves; a pass runs the job call the component stored.
void RunQueuedComponent(void* component, uint32_t) {
    CComponent::RunJobCall(component);
}

}  // namespace app_steps_detail

void InstallFrameWiring() {
    using namespace app_steps_detail;
    // The passes only fill their frame slots; they draw once the targets exist. (Depth of field,
    // bloom, anti-aliasing and motion blur install themselves at registration.)
    InstallEffectPasses();
    InstallSceneCopyPasses();
}

// ---- Start-up ----

bool StorePlatformStep() {
    StoreStartupInfo info;
    if (!plat::store::GetStoreSetting().available) {
        SetStoreStartupInfo(info);  // no store: English, loose files anywhere
        return true;
    }
    // The platform layer: its callbacks on the save area, stats stored at most every 3 s.
    PLATFORM_INIT platform;
    platform.allocatorId = app_steps_detail::kPlatformAreaId;
    platform.storeInterval = 3.0f;
    if (InitPlatform(platform) != 0) return false;  // the client cannot be reached
    SetStoreControllerSlots(&app_steps_detail::g_controllerSlots);
    info.available = true;
    info.language = GetPlatformGameLanguage();
    char installDirectory[256];  // the store's answer is at most 256 bytes with its terminator
    plat::store::GetStoreInstallDirectory(installDirectory, sizeof installDirectory);
    app_steps_detail::g_storeInstallDirectory = installDirectory;
    info.installDirectory = app_steps_detail::g_storeInstallDirectory.c_str();
    SetStoreStartupInfo(info);
    return true;
}

bool FileSystemStep() {
    return StartFileSystem();
}

bool PropertyFileListStep() {
    return LoadPropertyFileList();
}

bool PlatformServicesStep() {
    static const bool registered = std::atexit(&app_steps_detail::StopWatchAtExit) == 0;
    (void)registered;
    PLATFORM_SERVICES_HOOKS hooks;
    if (IStoreDialog * (*make)() = GetAppGameHooks().storeDialog) hooks.storeDialog = make();
    SetPlatformServicesHooks(hooks);
    return StartPlatformServices();
}

bool ShaderListStep() {
    return LoadShaderList();
}

bool ShaderLibraryStep() {
    if (GetShaderLibrary() == nullptr) SetShaderLibrary(&GetStaticShaderLibrary());
    SetErrorShaderIndex(FindShaderEffect("Error"_h));
    const uint16_t direct = FindShaderEffect("2d_direct"_h);
    const uint16_t bt2020 = FindShaderEffect("2d_bt2020_direct"_h);
    if (!SetupSwapDownSampleRenderer(direct, bt2020)) return false;
    SetDrawKickAllowed(true);
    // The screen pass is ready: the three draw contexts record in parallel from now on, and
    // each kick is no longer waited for at once.
    SetParallelRecording(true);
    // The frame's GPU timer: a node at each frame's begin and end. Without it the frame only
    // goes unmeasured.
    if (GetFrameGpuTimer() == nullptr && !CreateGpuTimer(kAreaConstant)) {
        std::fprintf(stderr, "start-up: the GPU timer was not created\n");
    }
    return true;
}

bool ParticleDrawObjStep() {
    if (GetParticleDrawObj().Initialize(kAreaOneFrame)) {
        // The effect draw hook of the model draw lists hands each priority to the particles.
        SetEffectStage(&ParticleEffectStage, &GetParticleDrawObj());
        return true;
    }
    std::fprintf(stderr, "start-up: the particle draw object was not made; particles are not drawn\n");
    return false;
}

bool ObjectResourceHookStep() {
    CResObject::SetLoaderHook(&BuildObjectResource);
    // Object files whose set-up names "gmdCObject" or "gmdMenuObj" build their model this way.
    InstallModelSetupHandler();
    // Their animation entries go to the object's animation component, whose player the simple
    // animations read.
    InstallAnimationComponentSeams();
    return true;
}

bool PropertyClassHooksStep() {
    SetPropertyClassLookupHook(&FindPropertyClassInCurrentManager);
    SetComponentTypeRegistrationHook(&ComponentTypePriorityFromClassData);
    return true;
}

bool RefAnimeLoadValueStep() {
    SetRefAnimeLoadRequestValue(kRefAnimeLoadRequestValue);
    return true;
}

bool AnimePlayListsStep() {
    // Both lists or none: a pool that cannot be made takes the player list back with it.
    return CreatePlayAnimeLists(kAreaConstant, GetSystemConfigCount("OBJ_PLAY_ANIME_NUM"_h, 2048),
                                GetSystemConfigCount("OBJ_PLAY_ANIME_INFO_NUM"_h, 4096));
}

bool SharedAnimeListsStep() {
    const uint32_t motion = GetSystemConfigCount("ANIME_LIST_MOT_NUM"_h, 3072);
    const uint32_t other = GetSystemConfigCount("ANIME_LIST_OTHER_NUM"_h, 512);
    const uint32_t* capacities = FillShareAnimeListCapacities(motion, other);
    return GetShareObjAnimeListManager().Init(kAreaConstant, capacities[0], capacities, capacities[0],
                                              capacities[0]);
}

bool AnimeSystemStep() {
    PlayAnimeLists& play = GetPlayAnimeLists();
    gmdCShareObjAnimeListManager& shared = GetShareObjAnimeListManager();
    return CreateAnimationContext(TResListRegistry<CResAnime>::GetCurrentList(),
                                  play.players.IsCreated() ? &play.players : nullptr,
                                  shared.IsCreated() ? &shared.GetLists() : nullptr) != nullptr;
}

bool MessageTableStep() {
    const bool made = CreateResMessageQueueFromConfig();
    SetNodeTableHook(GetAppGameHooks().nodeTableBuilder);
    return made;
}

bool ParallelQueuesStep() {
    // The IK work item is installed by its owner (SetHandler); until then a queued item is taken
    // and dropped. Animation items are the animation components' sampling jobs.
    const bool animation = GetAnimationJobQueue().Init("gmdCAnimationJob", kAreaConstant, &RunAnimationJobItem);
    const bool ik = GetModelIkJobQueue().Init("gmdCObjModelIkJob", kAreaConstant, nullptr);
    const bool component = GetModelComponentJobQueue().Init("gmdCObjModelComponent", kAreaConstant,
                                                            &app_steps_detail::RunQueuedComponent);
    return animation && ik && component;
}

bool ColorObjectsStep() {
    static CColorObjectManager manager;
    const bool colors = manager.Init({8, kAreaConstant});
    // The manager registers its type only once its list exists; the row's type is there either way.
    GetManagerComponentType(ManagerType::kColorObjectManager, kColorObjectPhaseMask);
    return colors;
}

bool MenuRenderStep() {
    CObject* root = GetAppRootObject();
    if (root == nullptr) return false;
    auto* object = CreateObjectInArea<CObject>(kAreaMenuObj, "CMenuRender", root, 0);
    if (object == nullptr) return false;
    auto* render = static_cast<CMenuRender*>(object->FindProperty("CMenuRender"_h, true));
    return render != nullptr && render->Setup(&GetMenuRenderStartupSetup());
}

bool MenuSimpleAnimeStep() {
    CResSimpleAnime* config = RequestMenuSimpleAnimeConfig();
    if (config != nullptr && !app_steps_detail::g_simpleAnimeRefHeld) {
        config->AddRef();
        app_steps_detail::g_simpleAnimeRefHeld = true;
    }
    return true;
}

bool EffectControllersStep() {
    // The particle components queue their own work; until the particle code installs its
    // handlers a queued item is taken and dropped.
    const bool root = GetParticleRootJobQueue().Init("CParticleRootComponentJob", kAreaConstant, nullptr);
    const bool obj = GetParticleObjJobQueue().Init("CParticleObjComponentJob", kAreaConstant, nullptr);
    SetManagerWork(ManagerType::kLineEffUtility, &LineEffUtilityPhaseCallback);
    // The trail ribbons read their material, colour and alpha from the line records.
    SetLineEffectDrawOps(&GetLineEffDataDrawOps());
    const bool lineType = GetManagerComponentType(ManagerType::kLineEffUtility, 0x1A) != nullptr;
    const bool cmdType = GetManagerComponentType(ManagerType::kCmdEffectUtility, 0x6) != nullptr;
    return root && obj && lineType && cmdType;
}

bool InputDevicesStep() {
    GetInputOverrideManager().SetAllocatorId(kAreaConstant);
    bool started = true;
    if (GetKeyboard() == nullptr && GetFirstPadArray() == nullptr) started = InputDevicesStart();
    ResetKeyboardLayout();
    return started;
}

constexpr int32_t kFontPoolDefault = 512;
bool FontPoolStep() {
    const int32_t blocks = GetSystemConfigValue("FONT_POOL_NUM"_h, kFontPoolDefault);
    return blocks > 0 && CreateFontTextPool(static_cast<uint32_t>(blocks), kAreaConstant);
}

// The boot textures load into the constant area; the main component's set-up later takes the
// ones held here.
// The antialiasing lookup images come with them: read, or computed when they cannot be.
bool FontsAndBootTexturesStep() {
    if (!LoadFontStyles() || !LoadBattleMenuTexture(kAreaConstant) || !LoadPostEffectTexture(kAreaConstant) ||
        !LoadCubemapTexture(kAreaConstant) || !LoadCharaShaderTexture(kAreaConstant))
        return false;
    LoadSmaaLookupFile();
    return true;
}

bool MainRenderTargetStep() {
    return CreateMainRenderTarget();
}

uint32_t PhysXThreadCount() {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    return PhysicsWorkerCount(unit != nullptr ? unit->GetProcessorCoreCount() : 0);
}

bool PhysXStep() {
    const AppGameHooks& game = GetAppGameHooks();
    PhysXInitDesc desc;
    desc.areaId = kAreaPhysx;
    desc.filterShader = game.physicsFilterShader;
    desc.filterCallback = game.physicsFilterCallback;
    desc.threadCount = PhysXThreadCount();
    desc.eventCallback = game.physicsEventCallback;
    if (!PhysXManager::Init(desc)) return false;
    SetPhysicsManager(&GetPhysXManagerRecord());
    // The exit finishes a step in flight before anything else goes.
    AppStages stages = SetAppStages({});
    stages.finishPhysics = &FinishPhysicsStep;
    SetAppStages(stages);
    return true;
}

bool SaveResourcesStep() {
    return CSaveRes::Create(GetSystemConfigValue("SAVE_RES_NUM"_h, 1024));
}

bool InstallManagerStep() {
    return StartInstallJob();
}

// ---- Teardown ----

void InstallManagerTerm() {
    FinishInstallJob();
}

// What ObjectResourceHookStep installed, once the loader has finished its last load.
void ObjectResourceHookTerm() {
    const CResObject::LoaderHook hook = CResObject::SetLoaderHook(nullptr);
    if (hook != &BuildObjectResource) CResObject::SetLoaderHook(hook);  // not ours: it stays
    RemoveModelSetupHandler();
    RemoveAnimationComponentSeams();
}

void ComponentTypeHooksTerm() {
    SetComponentTypeRegistrationHook(nullptr);
    DeleteAllTypeJobs();
    SetPropertyClassLookupHook(nullptr);
}

void PlatformServicesTerm() {
    StopPlatformServices();
}

void FontsTerm() {
    ReleaseFonts();
    ReleaseBootTextures();
}

void ParallelQueuesTerm() {
    GetAnimationJobQueue().Term();
    GetModelIkJobQueue().Term();
    GetModelComponentJobQueue().Term();
    GetParticleRootJobQueue().Term();
    GetParticleObjJobQueue().Term();
}

void AnimeListsTerm() {
    CancelMenuSimpleAnimeConfigLoad();
    if (app_steps_detail::g_simpleAnimeRefHeld) {
        if (CResSimpleAnime* config = FindMenuSimpleAnimeConfig()) config->DecRef();
        app_steps_detail::g_simpleAnimeRefHeld = false;
    }
    ReleaseAnimationContext();
    ReleasePlayAnimeLists();
    GetShareObjAnimeListManager().Term();
}

void PhysicsTerm() {
    FinishPhysicsStep();
    ReleaseClothAndApex();
    if (GetPhysicsManager() == &GetPhysXManagerRecord()) SetPhysicsManager(nullptr);
    PhysXManager::Term();
}

void InputDevicesTerm() {
    GetInputOverrideManager().RemoveAllInputOverrides();
    InputDevicesStop();
}

// The shader library goes with the file loader: its lists live in the render area.
void ShaderLibraryAndArchivesTerm() {
    CShaderLibrary& library = GetStaticShaderLibrary();
    if (GetShaderLibrary() == &library) {
        library.Shutdown();
        SetShaderLibrary(nullptr);
    }
    ReleaseArchiveList();
}

void DisplayTerm() {
    ReleaseMainRenderTarget();
    ReleaseSwapDownSampleRenderer();
    SetParallelRecording(false);
}

void StoreShutdownTerm() {
    if (IsPlatformInitialised()) ShutdownPlatform();
    if (plat::store::IsStoreStarted()) plat::store::ShutdownStore();
}

}  // namespace varo::app_steps
