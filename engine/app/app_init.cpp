// The start-up table and its runner (see app_init.h). The core steps are here, the services' in
// app_steps.cpp; the game's parts come from its record.
#include "engine/app/app_init.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

#include "engine/app/app_steps.h"
#include "engine/app/app_term.h"
#include "engine/app/boot_files.h"
#include "engine/app/file_system_start.h"
#include "engine/app/resource_lists.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_ctrl.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_model_ops.h"
#include "engine/effect/projected_effect_state.h"
#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_message_queue.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_config.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/light/light_manager.h"
#include "engine/light/omni_shadow.h"
#include "engine/light/point_light.h"
#include "engine/light/point_light_classes.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/model/model_object_pool.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/render/device/render_device.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/system_global_param.h"
#include "engine/object/search_list.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/occlusion.h"
#include "engine/save/steam_utility.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture_anime.h"
#include "engine/runtime/error_code.h"
#include "engine/runtime/error_text_file.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/random_channels.h"
#include "engine/script/event_controller_iface.h"
#include "engine/script/global_property_list.h"
#include "engine/runtime/startup_log.h"
#include "engine/runtime/system_config.h"
#include "engine/foundation/system_config_names.h"
#include "engine/runtime/thread_utility.h"
#include "engine/script/sort_index.h"

namespace varo {
namespace app_init_detail {
using varo::operator""_h;

SYSTEM_CONFIG_IMAGE g_config;
int32_t g_language = 1;
int32_t g_variant = -1;
StoreStartupInfo g_store;
const char16_t* g_locale = nullptr;
CObject* g_root = nullptr;
CCamera* g_cameras[kAppCameraCount] = {};

uint16_t ConfigU16(uint32_t key, int32_t fallback) {
    const uint32_t value = GetSystemConfigCount(key, fallback);
    return static_cast<uint16_t>(value > 0xFFFFu ? 0xFFFFu : value);
}

// ---- Steps 1 to 30: core services and platform ----

bool ThreadFlags() {
    return InitThreadSystem();
}

bool DataRoot() {
    const char* root = GetSystemConfigDataRoot();
    char withSlash[1024];
    size_t length = std::strlen(root);
    if (length + 2 > sizeof withSlash) return false;
    std::memcpy(withSlash, root, length);
    if (length == 0 || root[length - 1] != '/') withSlash[length++] = '/';
    withSlash[length] = '\0';
    // Every file of the start-up would fail next, each naming itself; this names the cause.
    if (!SetDataRoot(withSlash)) std::fprintf(stderr, "start-up: the data folder %s does not exist\n", root);
    return true;
}

bool SystemConfigStep() {
    LoadSystemConfig(&g_config);
    char path[1024];
    const bool named = BuildSystemConfigPath(path, sizeof path);
    if (g_config.image == nullptr || g_config.size <= 0) {
        // The step itself may fail quietly (the memory set-up then stops the start-up with its own
        // code), but that code names no file: the report does.
        ReportBadData({named ? path : kSystemConfigFileName}, "%s, and the game needs it to start",
                      g_config.size < 0 ? "the file is missing or cannot be opened" : "the file is empty");
        return false;
    }
    const CDataFileScope file(named ? path : nullptr);
    return ParseSystemConfig(g_config.image, static_cast<uint32_t>(g_config.size));
}

bool JobManagerStep() {
    return CreateGlobalJobManager(GetSystemConfigCount("JOB_MAX"_h, 1024),
                                  GetSystemConfigCount("JOB_THREAD_NUM"_h, 3),
                                  GetSystemConfigCount("RUN_JOB_BUFF_SIZE"_h, 512));
}

// The system parameters name the same language and region as the selection, so the texts and
// file names built from either agree.
void KeepLanguageParamsInStep() {
    CSystemGlobalParam& param = GetSystemGlobalParam();
    param.languageCode = static_cast<LANGUAGE_CODE>(g_language);
    param.regionCode = g_variant >= 0 ? static_cast<REGION_CODE>(g_variant) : REGION_CODE_NONE;
}

bool GameLanguageStep() {
    int32_t localeCount = 0;
    if (g_locale != nullptr) {
        while (localeCount < 84 && g_locale[localeCount] != 0) ++localeCount;
        ++localeCount;  // the terminator counts
    }
    SelectGameLanguage(g_store.available, g_store.language, g_locale, localeCount, &g_language, &g_variant);
    KeepLanguageParamsInStep();
    return true;
}

bool ErrorTextsStep() {
    return LoadErrorTexts(g_language, g_variant);
}

bool DataPathTags() {
    SetPathLanguageCodes(nullptr, nullptr);
    SetDataPathHook(&LanguagePathHook);
    return true;
}

bool RuntimeSeed() {
    std::srand(static_cast<uint32_t>(GetPerformanceCounter() & 0xFFFFFFFFu));
    return true;
}

bool FallbackTagTable() {
    SortIndex::Reset();
    return true;
}

AppGameHooks g_game;
AppStepFn g_archiveLoader = &LoadArchiveList;
const char* g_currentDirectory = nullptr;
bool ArchiveListMissing(const char* currentDirectory);

// The list itself is the file system's loader; the start-up adds the rule for a missing list:
// inside the store's install directory it is fatal, anywhere else loose files are used.
bool ArchiveListDefault() {
    if (g_archiveLoader()) return true;
    char current[256] = {};
    const char* directory = g_currentDirectory;
    if (directory == nullptr) directory = getcwd(current, sizeof current) != nullptr ? current : "";
    return !ArchiveListMissing(directory);
}

bool RandomGenerators() {
    return GetRandomChannel(0) != nullptr;
}

bool FileLoader() {
    FileLoadManager& manager = GetFileLoadManager();
    if (manager.IsInitialized()) return true;
    FILE_LOADER_INIT init;
    init.memoryAreaId = 5;
    init.cacheBudget = 0x10000000;
    if (const IAllocator* area = GetAllocator(5);
        area != nullptr && area->GetSize() != 0xFFFFFFFFu && area->GetSize() < init.cacheBudget) {
        init.cacheBudget = area->GetSize();
    }
    init.timeBudgetMs = 5.0f;
    init.requestCount = ConfigU16("FILE_LOADER_BG_NODE_NUM"_h, 2048);
    init.groupCount = ConfigU16("FILE_LOADER_BG_GROUP_NUM"_h, 768);
    init.cacheCount = ConfigU16("FILE_LOADER_BG_CACHE_NUM"_h, 2048);
    init.openLimit = ConfigU16("FILE_LOADER_BG_OPEN_NUM"_h, 32);
    init.exceedOpenLimit = 0;
    return manager.Initialize(init);
}

bool ObjectPools() {
    return CreateObjectPoolsFromConfig();
}

bool MatrixCache() {
    return MatrixCacheInit(GetSystemConfigCount("MATRIX_CACHE_NUM"_h, 4096));
}

bool CustomParams() {
    return StartCustomParamCtrl();
}

bool SearchList() {
    return SearchListInit(GetSystemConfigCount("SEARCH_OBJECT_BASE_NUM"_h, 2560),
                          GetSystemConfigCount("SEARCH_OBJECT_INST_NUM"_h, 2560));
}

bool RootObject() {
    if (g_root != nullptr) return true;
    g_root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
    if (g_root == nullptr) return false;
    SetCurrentObject(g_root);
    return true;
}

bool MainComponents() {
    if (g_root == nullptr) return false;
    const bool main = g_root->FindProperty("CMainComponent"_h, true) != nullptr;
    const bool end = g_root->FindProperty("CMainEndComponent"_h, true) != nullptr;
    return main && end;
}

// The predication list, then the occluder passes with their shared geometry (the device and the
// shader library exist by now). The passes' result is not fatal: without geometry they draw
// nothing.
bool DrawingPredication() {
    const bool list = CreateDrawingPredicationList(GetSystemConfigCount("DRAWING_PREDICATION_NUM"_h, 4096));
    if (!InitOccluderPasses(&GetOccluderPasses(), "Depth"_h)) {
        std::fprintf(stderr, "start-up: the occluder passes have no geometry\n");
    }
    return list;
}

bool LightManagerStep() {
    InitLightManager();
    CObject* current = GetCurrentObject();
    return current == nullptr || AttachRootPointLightProperties(current);
}

// ---- Steps 32 to 75: lists, managers and the first scene ----

// The lists, then the compute shaders the game needs from the start (they load in the frames
// that follow; the main scene waits on them).
bool ResourceLists() {
    const uint32_t failed = CreateResourceLists();
    if (failed != 0) std::fprintf(stderr, "start-up: %u resource lists were not created\n", failed);
    if (CreateComputeShaderManager() == nullptr) {
        std::fprintf(stderr, "start-up: the compute shader manager was not created\n");
    }
    return failed == 0;
}

bool PointLights() {
    const bool made = InitPointLightPool();
    GetManagerComponentType(ManagerType::kOmnidirectionalShadowManager, 0xA);
    // Without its record arrays the shadow manager stays idle; the program goes on without it.
    if (!InitOmnidirectionalShadow()) std::fprintf(stderr, "start-up: the omnidirectional shadow was not created\n");
    return made;
}

bool AnimationAsyncType() {
    return GetManagerComponentType(ManagerType::kAnimationAsync, 0x2) != nullptr;
}

bool MenuControllerType() {
    return GetManagerComponentType(ManagerType::kMenuController, 0x4F) != nullptr;
}

// A boot file that must be there: missing is the caller's fatal error.
bool ReadRequiredBootFile(const char* path) {
    uint32_t size = 0;
    void* data = ReadDataFileWhole(path, kAreaTemporary, &size);
    if (data == nullptr) return false;
    FreeDataFile(data, kAreaTemporary);
    return true;
}

// The menu cameras go into the process-wide table through a loader that owns the two tables until
// the table takes them; the parse result is not looked at (a bad file leaves the table empty).
bool MenuCameras() {
    HeapBuffer file(kBootFileAreaId);
    if (!file.LoadFile("common/menu/config/menu_camera_config.cfg.bin")) {
        ReportUnreadBootFile("common/menu/config/menu_camera_config.cfg.bin");
        return false;
    }
    MenuCameraLoader loader;
    const CDataFileScope scope(file.name);
    CResMenuCameraData::Parse(&CResMenuCameraData::GetInstance(), kAreaConstant, file.data, file.size,
                              &loader);
    loader.vectors.Release();
    loader.infos.Release();
    file.Release();
    return true;
}

// The video utility advances every movie of the decoder by the type's step time.
bool VideoUtilityPhase(uint32_t, float stepTime) {
    return UpdateAllVideos(FrameContext{stepTime});
}

// The decoder and its type, the game's movie object list, then the movie type.
bool MovieTypes() {
    // The decoder makes its planes on the render device; one player slot, clock unit 1/60 s.
    // Without its tables there is no decoder: the movie forwarders then answer for none.
    SetVideoDeviceSource({[] { return GetRenderDevice(); }, [] { return GetRenderImmediateContext(); }});
    if (GetEngineVideoDecoder().StartVideoDecoder(VIDEO_DECODER_SETUP{7, 5, 21, 1, 1, 60})) InstallActiveVideoDecoder();
    SetManagerWork(ManagerType::kVideoUtility, &VideoUtilityPhase);
    GetManagerComponentType(ManagerType::kVideoUtility, 0x8);
    const bool objects = g_game.movieObjects == nullptr || g_game.movieObjects();
    GetManagerComponentType(ManagerType::kMovieUtility, 0x2);
    return objects;
}

bool EventTypes() {
    BindEventController(g_game.eventController);
    SetManagerWork(ManagerType::kEventUtility, &EventUtilityPhase);
    // Priority 1: the event steps after the frame's other work of the phase (the scenes' among
    // it), so a scene that releases the event's hold sees it play in the same frame.
    if (CComponentType* events = GetManagerComponentType(ManagerType::kEventUtility, 0x6)) events->SetOrderRank(1);
    SetManagerWork(ManagerType::kEventEndUtility, &EventEndUtilityPhase);
    GetManagerComponentType(ManagerType::kEventEndUtility, 0x4);
    return true;
}

bool Effects() {
    const uint32_t failed = CreateLateResourceLists();
    // Read in this order; the manager is started only while an effect resource list is current.
    const uint16_t culling = ConfigU16("EFFECT_CULLING_MGR_NUM"_h, 512);
    const uint16_t groups = ConfigU16("EFFECT_RES_GROUPING_NUM"_h, 1024);
    const uint16_t objects = ConfigU16("EFFECT_OBJ_NUM"_h, 512);
    // The stage motions of effects play through the animation component of the effect object.
    InstallModelEffectOps();
    const bool manager = StartEffectManager(objects, groups, culling);
    SetManagerWork(ManagerType::kEffectUtility, &EffectUtilityPhaseCallback);
    GetManagerComponentType(ManagerType::kEffectUtility, 0xF);
    return failed == 0 && manager;
}

// The projected-effect record becomes visible to the "30_MapAfter" stage and its callbacks.
bool ProjEffects() {
    PublishProjectedEffectState();
    return GetManagerComponentType(ManagerType::kProjEffUtility, 0xC) != nullptr;
}

// The input-control list, the repeat timing new controls copy, and one resource per control of
// the input configuration. A missing file is fatal (the step's row); so is one of which no control
// can be read (cut short or overwritten), since the game could then take no input at all and
// would wait at its first screen for ever.
bool InputCtrls() {
    if (!CreateInputCtrlList(GetSystemConfigCount("RES_INPUT_CTRL_NUM"_h, CInputCtrlList::kDefaultCapacity)))
        std::fprintf(stderr, "start-up: the input-control list was not created\n");
    HeapBuffer file(kBootFileAreaId);
    if (!file.LoadFile("common/input/input_ctrl.cfg.bin")) {
        ReportUnreadBootFile("common/input/input_ctrl.cfg.bin");
        return false;
    }
    const CDataFileScope scope(file.name);
    const uint32_t reports = GetBadDataReportCount();
    if (CreateInputControlResources(file.data, file.size) != 0) return true;
    if (GetBadDataReportCount() == reports) ReportBadData({file.name, 0}, "no input control can be read");
    return false;
}

// The swap option lives in the system save data, which the save services own; until they report
// it, it reads as not set.
bool PadButtons() {
    ConfigurePadMenuButtons(GetFirstPadArray(), g_language, false);
    return true;
}

// The game's table copies what it keeps, so the file's bytes go back at once.
bool KbGaijiConfig() {
    uint32_t size = 0;
    void* data = ReadDataFileWhole("common/res/menu/menu_kb_gaiji_config.cfg.bin", kAreaTemporary, &size);
    if (data == nullptr) return true;  // a missing file is not an error: no table is published
    const auto load = GetAppGameHooks().keyboardGlyphs;
    const CDataPathScope file("common/res/menu/menu_kb_gaiji_config.cfg.bin");
    if (load != nullptr) load(data, size);
    FreeDataFile(data, kAreaTemporary);
    return true;
}

bool SpriteUtility() {
    return GetManagerComponentType(ManagerType::kObjLuaManager, 0x2) != nullptr;
}

bool Cameras() {
    static const char* const kNames[kAppCameraCount] = {"Main Camera", "Camera2", "Camera3", "Camera4"};
    for (uint32_t i = 0; i < kAppCameraCount; ++i) {
        if (g_cameras[i] != nullptr) continue;
        g_cameras[i] = CreateObjectInArea<CCamera>(CCamera::kAllocatorId, kNames[i], g_root, 0);
    }
    SetUpCameraList(g_cameras);
    // The controllers' priorities are kept: the configuration goes at the end of the start-up.
    CaptureCameraCtrlPriorities();
    if (g_cameras[0] != nullptr) {
        g_cameras[0]->GetWorldMatrix();
        g_cameras[0]->UpdateView();
        SetCurrentCamera(g_cameras[0]);
    }
    return true;
}

bool ParticleTextureAnime() {
    SetupTextureAnimation(FindShaderEffect("2d_texture_animation"_h));
    return true;
}

bool PhysXStartPhase(uint32_t phase, float) {
    return StartPhysicsStep(GetManagerComponentType(ManagerType::kPhysXManager, 0x4), phase);
}
bool PhysXWaitPhase(uint32_t phase, float) {
    return WaitPhysicsStep(GetManagerComponentType(ManagerType::kWaitPhysX, 0x8), phase);
}
bool ClothPhase(uint32_t phase, float) {
    return ClothUtilityPreUpdate(GetManagerComponentType(ManagerType::kPhysicsClothUtility, 0x108), phase);
}

// The render-resource pool and APEX (a failure of either is the row's fatal code), the APEX
// record published for the stepper, the cloth list, then the cloth type.
bool ClothType() {
    const uint32_t clothNum =
        GetSystemConfigCount("CLOTH_NUM"_h, static_cast<int32_t>(kClothListDefaultCapacity));
    if (!GetPhysicsRenderResourceManager().CreatePools(clothNum) || !ApexManager::Init()) return false;
    SetApexManager(&GetApexManagerRecord());
    if (PhysXManager* physx = GetPhysXManager()) physx->scene->SetDebugRenderLevel(0);
    // A cloth list that cannot be made leaves cloths refused, not the start-up stopped.
    if (!CreateClothList(kAreaPhysx, clothNum)) {
        std::fprintf(stderr, "start-up: the cloth list (%u) was not created\n", clothNum);
    }
    SetManagerWork(ManagerType::kPhysicsClothUtility, &ClothPhase);
    return GetManagerComponentType(ManagerType::kPhysicsClothUtility, 0x108) != nullptr;
}

// Allocator id of the collision manager's event buffers, and their records per buffer.
constexpr CollisionManagerDesc kAppCollisionManagerDesc{7, 32};

bool CollisionTypes() {
    // Not started: no events are recorded (the row reports it and goes on).
    const bool started = CCollisionManager::Start(kAppCollisionManagerDesc);
    SetManagerWork(ManagerType::kPhysXManager, &PhysXStartPhase);
    SetManagerWork(ManagerType::kWaitPhysX, &PhysXWaitPhase);
    GetManagerComponentType(ManagerType::kPhysXManager, 0x4);
    GetManagerComponentType(ManagerType::kWaitPhysX, 0x8);
    GetManagerComponentType(ManagerType::kCollisionManager, 0x2);
    return started;
}

void ReleaseConfig() {
    // The twelve fixed capacities are plain values that game systems made after the start-up
    // (the game world's model controller) still read: they outlive the configuration's release.
    int32_t fixed[kCapacityKeyCount];
    std::memcpy(fixed, SystemFixedCapacities, sizeof fixed);
    ResetSystemConfig();
    std::memcpy(SystemFixedCapacities, fixed, sizeof fixed);
    ReleaseSystemConfigImage(&g_config);
}

bool ReleaseSystemConfigStep() {
    ReleaseConfig();
    return true;
}

constexpr uint32_t kNoCode = 0;
constexpr StepFailure kIgnored = StepFailure::kIgnored;
constexpr StepFailure kFalse = StepFailure::kReturnFalse;
constexpr StepFailure kFatal = StepFailure::kFatal;

// Each row: name, what a failure means, its error code, the engine's work, the game's part.
const AppStepRow kSteps[] = {
    {"ThreadFlags", kIgnored, kNoCode, &ThreadFlags, nullptr},
    {"DataRoot", kIgnored, kNoCode, &DataRoot, nullptr},
    {"SystemConfig", kIgnored, kNoCode, &SystemConfigStep, nullptr},
    {"MemoryAreas", kFatal, "ErrorCode_PreInit_Memory"_h, nullptr, &AppGameHooks::memoryAreas},
    {"JobManager", kFatal, "ErrorCode_PreInit_JobManager"_h, &JobManagerStep, nullptr},
    {"StorePlatform", kFatal, "ErrorCode_PreInit_Steam_NotLaunchClient"_h, &app_steps::StorePlatformStep,
     nullptr},
    {"GameLanguage", kIgnored, kNoCode, &GameLanguageStep, nullptr},
    {"ErrorTexts", kFatal, "ErrorCode_PreInit_ErrorCode"_h, &ErrorTextsStep, nullptr},
    {"FileSystem", kIgnored, kNoCode, &app_steps::FileSystemStep, nullptr},
    {"DataPathTags", kIgnored, kNoCode, &DataPathTags, nullptr},
    {"RuntimeSeed", kIgnored, kNoCode, &RuntimeSeed, nullptr},
    {"FallbackTagTable", kIgnored, kNoCode, &FallbackTagTable, nullptr},
    {"ArchiveList", kFatal, "ErrorCode_Init_NotFoundBootFile"_h, &ArchiveListDefault, nullptr},
    {"RandomGenerators", kIgnored, kNoCode, &RandomGenerators, nullptr},
    {"FileLoader", kIgnored, kNoCode, &FileLoader, nullptr},
    {"PropertyFileList", kIgnored, kNoCode, &app_steps::PropertyFileListStep, nullptr},
    {"ObjectPools", kFalse, kNoCode, &ObjectPools, nullptr},
    {"ObjectResourceHook", kIgnored, kNoCode, &app_steps::ObjectResourceHookStep, nullptr},
    {"MatrixCache", kIgnored, kNoCode, &MatrixCache, nullptr},
    {"CustomParams", kIgnored, kNoCode, &CustomParams, nullptr},
    {"SearchList", kIgnored, kNoCode, &SearchList, nullptr},
    {"PropertyClassHooks", kIgnored, kNoCode, &app_steps::PropertyClassHooksStep, nullptr},
    {"RootObject", kIgnored, kNoCode, &RootObject, nullptr},
    {"MainComponents", kIgnored, kNoCode, &MainComponents, nullptr},
    {"PlatformServices", kFatal, "ErrorCode_Init_InitPlatform"_h, &app_steps::PlatformServicesStep, nullptr},
    {"ShaderList", kFalse, kNoCode, &app_steps::ShaderListStep, nullptr},
    {"ShaderLibrary", kFatal, "ErrorCode_Init_DX11_SwapDownSampleRenderer"_h, &app_steps::ShaderLibraryStep,
     nullptr},
    {"ParticleDrawObj", kIgnored, kNoCode, &app_steps::ParticleDrawObjStep, nullptr},
    {"DrawingPredication", kIgnored, kNoCode, &DrawingPredication, nullptr},
    {"LightManager", kIgnored, kNoCode, &LightManagerStep, nullptr},
    {"RefAnimeLoadValue", kIgnored, kNoCode, &app_steps::RefAnimeLoadValueStep, nullptr},
    {"ResourceLists", kIgnored, kNoCode, &ResourceLists, nullptr},
    {"AnimePlayLists", kIgnored, kNoCode, &app_steps::AnimePlayListsStep, nullptr},
    {"SharedAnimeLists", kIgnored, kNoCode, &app_steps::SharedAnimeListsStep, nullptr},
    {"PointLights", kIgnored, kNoCode, &PointLights, nullptr},
    {"AnimeSystem", kIgnored, kNoCode, &app_steps::AnimeSystemStep, nullptr},
    {"MessageTable", kIgnored, kNoCode, &app_steps::MessageTableStep, nullptr},
    {"AnimationAsyncType", kIgnored, kNoCode, &AnimationAsyncType, nullptr},
    {"ParallelQueues", kIgnored, kNoCode, &app_steps::ParallelQueuesStep, nullptr},
    {"HoldFuncs", kIgnored, kNoCode, nullptr, &AppGameHooks::holdFuncs},
    {"PropertyValues", kIgnored, kNoCode, &CreateGlobalPropertyListFromConfig, nullptr},
    {"ColorObjects", kIgnored, kNoCode, &app_steps::ColorObjectsStep, &AppGameHooks::gameSystems},
    {"SceneManager", kIgnored, kNoCode, nullptr, &AppGameHooks::sceneManager},
    {"MenuRender", kIgnored, kNoCode, &app_steps::MenuRenderStep, nullptr},
    {"MenuController", kIgnored, kNoCode, &MenuControllerType, &AppGameHooks::menuController},
    {"LetterBox", kIgnored, kNoCode, nullptr, &AppGameHooks::letterBox},
    {"MenuCameras", kFatal, "ErrorCode_Init_NotFoundBootFile"_h, &MenuCameras, nullptr},
    {"MenuSimpleAnime", kIgnored, kNoCode, &app_steps::MenuSimpleAnimeStep, nullptr},
    {"MapRenderTarget", kIgnored, kNoCode, nullptr, &AppGameHooks::mapRenderTarget},
    {"SoundManager", kIgnored, kNoCode, nullptr, &AppGameHooks::soundManager},
    {"Movies", kIgnored, kNoCode, &MovieTypes, nullptr},
    {"Events", kIgnored, kNoCode, &EventTypes, nullptr},
    {"Effects", kIgnored, kNoCode, &Effects, nullptr},
    {"EffectControllers", kIgnored, kNoCode, &app_steps::EffectControllersStep,
     &AppGameHooks::effectControllers},
    {"ProjEffects", kIgnored, kNoCode, &ProjEffects, nullptr},
    {"InputCtrls", kFatal, "ErrorCode_Init_NotFoundBootFile"_h, &InputCtrls, nullptr},
    {"PadButtons", kIgnored, kNoCode, &PadButtons, nullptr},
    {"InputDevices", kIgnored, kNoCode, &app_steps::InputDevicesStep, nullptr},
    {"KbGaijiConfig", kIgnored, kNoCode, &KbGaijiConfig, nullptr},
    {"FontPool", kFalse, kNoCode, &app_steps::FontPoolStep, nullptr},
    {"FontsAndBootTextures", kFalse, kNoCode, &app_steps::FontsAndBootTexturesStep, nullptr},
    {"SpriteUtility", kIgnored, kNoCode, &SpriteUtility, nullptr},
    {"MainRenderTarget", kFalse, kNoCode, &app_steps::MainRenderTargetStep, &AppGameHooks::displayHost},
    {"Cameras", kIgnored, kNoCode, &Cameras, nullptr},
    {"ParticleTextureAnime", kIgnored, kNoCode, &ParticleTextureAnime, nullptr},
    {"PhysX", kFatal, "ErrorCode_Init_PhysXManager"_h, &app_steps::PhysXStep, nullptr},
    {"Cloth", kFatal, "ErrorCode_Init_ApexManager"_h, &ClothType, nullptr},
    {"CollisionManager", kIgnored, kNoCode, &CollisionTypes, nullptr},
    {"NaviManager", kIgnored, kNoCode, nullptr, &AppGameHooks::naviManager},
    {"SaveResources", kIgnored, kNoCode, &app_steps::SaveResourcesStep, nullptr},
    {"InstallManager", kIgnored, kNoCode, &app_steps::InstallManagerStep, nullptr},
    {"FirstScene", kIgnored, kNoCode, nullptr, &AppGameHooks::firstScene},
    {"MainComponentSetUp", kIgnored, kNoCode, nullptr, &AppGameHooks::mainComponentSetUp},
    {"ReleaseSystemConfig", kIgnored, kNoCode, &ReleaseSystemConfigStep, nullptr},
};
constexpr uint32_t kStepCount = sizeof kSteps / sizeof kSteps[0];

bool IsStepName(const char* name) {
    for (const AppStepRow& row : kSteps) {
        if (std::strcmp(row.name, name) == 0) return true;
    }
    uint32_t termCount = 0;
    const AppTermRow* term = GetAppTermSteps(&termCount);
    for (uint32_t i = 0; i < termCount; ++i) {
        if (std::strcmp(term[i].name, name) == 0) return true;
    }
    return false;
}

// A failure asked for a step that does not exist would leave the path it meant to drive
// untested while the run looks fine: it stops the start-up before the first step.
bool InjectionsNameSteps() {
    bool known = true;
    for (uint32_t i = 0; i < StartupLog::GetInjectionCount(); ++i) {
        const char* name = StartupLog::InjectionAt(i);
        if (IsStepName(name)) continue;
        std::fprintf(stderr, "start-up: no step %s\n", name);
        known = false;
    }
    return known;
}

bool RunStep(uint32_t index) {
    const AppStepRow& row = kSteps[index];
    StartupLog::Record(row.name);
    bool ok = RunAppInitRow(row);
    if (StartupLog::Fails(row.name)) ok = false;
    if (ok) return true;
    switch (row.failure) {
        case StepFailure::kIgnored:
            std::fprintf(stderr, "start-up: %s did not succeed\n", row.name);
            return true;
        case StepFailure::kReturnFalse:
            return false;
        case StepFailure::kFatal:
            ShowErrorCodeMessage(row.errorCode, true);
            return false;  // only reached when a test keeps the process alive
    }
    return false;
}

bool ArchiveListMissing(const char* currentDirectory) {
    // An unknown (empty) install directory is contained in every path; it must not make a
    // missing list fatal everywhere.
    const char* install = g_store.installDirectory != nullptr ? g_store.installDirectory : "";
    return g_store.available && install[0] != '\0' && std::strstr(currentDirectory, install) != nullptr;
}

}  // namespace app_init_detail

bool AppInit() {
    using namespace app_init_detail;
    if (!InjectionsNameSteps()) {
        ReleaseConfig();
        return false;
    }
    app_steps::InstallFrameWiring();
    for (uint32_t i = 0; i < kStepCount; ++i) {
        if (!RunStep(i)) {
            ReleaseConfig();
            return false;
        }
    }
    return true;
}

const AppStepRow* GetAppInitSteps(uint32_t* count) {
    if (count != nullptr) *count = app_init_detail::kStepCount;
    return app_init_detail::kSteps;
}

bool RunAppInitRow(const AppStepRow& row) {
    const bool engine = row.defaultStep == nullptr || row.defaultStep();
    AppStepFn game = row.gameStep != nullptr ? app_init_detail::g_game.*row.gameStep : nullptr;
    const bool gamePart = game == nullptr || game();
    return engine && gamePart;
}

void SetAppGameHooks(const AppGameHooks& hooks) {
    app_init_detail::g_game = hooks;
    SetFrameStageHooks(FrameStageHooks{hooks.mainPhase8Before, hooks.endPhase8Before, hooks.mapAfterDecals});
    if (hooks.collisionWork != nullptr) SetManagerWork(ManagerType::kCollisionManager, hooks.collisionWork);
}

const AppGameHooks& GetAppGameHooks() {
    return app_init_detail::g_game;
}

int32_t StoreLanguageNumber(const char* name) {
    return FindPlatformLanguage(name);
}

int32_t GetGameLanguage() {
    return app_init_detail::g_language;
}

int32_t GetGameLanguageVariant() {
    return app_init_detail::g_variant;
}

void SetGameLanguage(int32_t language, int32_t variant) {
    app_init_detail::g_language = language;
    app_init_detail::g_variant = variant;
    app_init_detail::KeepLanguageParamsInStep();
}

void SelectGameLanguage(bool storeAvailable, int32_t storeLanguage, const char16_t* locale,
                        int32_t localeCount, int32_t* outLanguage, int32_t* outVariant) {
    static const char kRegions[20][3] = {"US", "CA", "MX", "CR", "DO", "CO", "AR", "CL", "PY", "SV",
                                         "NI", "GT", "PA", "VE", "PE", "EC", "UY", "BO", "HN", "PR"};
    int32_t language = 1;
    int32_t variant = -1;
    if (storeAvailable) {
        switch (storeLanguage) {
            case 0:
            case 1:
            case 2:
            case 6:
            case 7:
            case 12:
                language = storeLanguage;
                break;
            case 3:
                language = 3;
                if (locale != nullptr && localeCount >= 5) {
                    auto upper = [](char16_t c) {
                        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
                    };
                    for (const auto& region : kRegions) {
                        if (upper(locale[3]) == static_cast<char16_t>(region[0]) &&
                            upper(locale[4]) == static_cast<char16_t>(region[1])) {
                            variant = 0;
                            break;
                        }
                    }
                }
                break;
            default:
                break;
        }
    }
    *outLanguage = language;
    *outVariant = variant;
}

uint32_t PhysicsWorkerCount(uint32_t cores) {
    const int64_t count = static_cast<int64_t>(cores) - 2;
    return count < 2 ? 2u : count > 4 ? 4u : static_cast<uint32_t>(count);
}

CCamera* GetAppCamera(uint32_t index) {
    return index < kAppCameraCount ? app_init_detail::g_cameras[index] : nullptr;
}

void SetStoreStartupInfo(const StoreStartupInfo& info) {
    app_init_detail::g_store = info;
}

const StoreStartupInfo& GetStoreStartupInfo() {
    return app_init_detail::g_store;
}

void SetArchiveListLoader(AppStepFn loader, const char* currentDirectory) {
    app_init_detail::g_archiveLoader = loader != nullptr ? loader : &LoadArchiveList;
    app_init_detail::g_currentDirectory = currentDirectory;
}

void SetSystemLocaleName(const char16_t* locale) {
    app_init_detail::g_locale = locale;
}

CObject* GetAppRootObject() {
    return app_init_detail::g_root;
}

void ReleaseAppRootObject() {
    CObject*& root = app_init_detail::g_root;
    if (root == nullptr) return;
    root->Release();
    root = nullptr;
    ResetObjectRoots();
}

void ReleaseAppCameras() {
    ClearCameraList();
    for (CCamera*& camera : app_init_detail::g_cameras) {
        if (camera == nullptr) continue;
        if (GetCurrentCamera() == camera) SetCurrentCamera(nullptr);
        CObject::Delete(camera);
        camera = nullptr;
    }
}

void* ReadDataFileWhole(const char* path, uint8_t areaId, uint32_t* outSize) {
    if (outSize != nullptr) *outSize = 0;
    const char* root = GetSystemConfigDataRoot();
    char full[1024];
    const int written = std::snprintf(full, sizeof full, "%s/%s", root, path);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof full) return nullptr;
    std::FILE* file = std::fopen(full, "rb");
    if (file == nullptr) return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    void* data = nullptr;
    if (size > 0 && size < 0x7FFFFFFF) {
        data = GetAllocator(areaId) != nullptr
                   ? AllocateFromAllocator(static_cast<uint32_t>(size), areaId, {16, 0})
                   : std::malloc(static_cast<size_t>(size));
        if (data != nullptr &&
            std::fread(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
            FreeDataFile(data, areaId);
            data = nullptr;
        }
    }
    std::fclose(file);
    if (data != nullptr && outSize != nullptr) *outSize = static_cast<uint32_t>(size);
    return data;
}

void FreeDataFile(void* data, uint8_t areaId) {
    if (data == nullptr) return;
    if (GetAllocator(areaId) != nullptr) {
        FreeToAllocator(data, areaId);
    } else {
        std::free(data);
    }
}

}  // namespace varo
