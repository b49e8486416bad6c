// The teardown table and its runner (see app_term.h).
#include "engine/app/app_term.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/app_steps.h"
#include "engine/app/frame_services_engine.h"
#include "engine/app/resource_lists.h"
#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_message_queue.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/light/omni_shadow.h"
#include "engine/light/point_light.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/model/model_object_pool.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/manager_types.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/search_list.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/physics_step.h"
#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/occlusion.h"
#include "engine/render/occlusion_raster.h"
#include "engine/runtime/error_text_file.h"
#include "engine/script/event_controller_iface.h"
#include "engine/script/global_property_list.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/startup_log.h"
#include "engine/runtime/system_config.h"
#include "engine/runtime/thread_utility.h"

namespace varo {
namespace app_term_detail {

void FinishPhysics() {
    FinishPhysicsStep();
}

// The frame in flight is finished and shown as the normal exit does (sync interval 1).
void DeviceFrame() {
    FinishAndPresentFrame(true);
}

void ClearThreadFlag() {
    TermThreadSystem();
}

// The cameras hang under the root: they go first, so the camera list never names a freed camera.
void Objects() {
    ReleaseAppCameras();
    ReleaseAppRootObject();
    FlushPendingDeletes();
}

// The map render-target list does not exist yet; only the menu camera table is released.
void MenuCameraData() {
    CResMenuCameraData::GetInstance().Release();
}

void Effects() {
    StopEffectManager();
    SetEffectModelOps(nullptr);
    GetResMessageQueue().Destroy();  // the queued calls' references go before the resource lists
}

// The input controls drop their resources' references and timers, and the occluder passes' lists
// and buffers go with the predication list, before the device; the frame's depth buffer forgets
// its camera.
void DrawServices() {
    ReleaseInputCtrlList();
    TermOccluderPasses(&GetOccluderPasses());
    ResetFrameOcclusion();
    GetParticleDrawObj().Shutdown();
    ReleaseDrawingPredicationList();
}

// The pipeline block's render resources (its stage uniforms, views, buffers and pack references)
// go before the resource lists and the device. The light data it points to was a component of an
// object released already, so the block only forgets it.
void RenderStages() {
    CRenderPipeline& pipeline = GetRenderPipeline();
    pipeline.m_lightData = nullptr;
    pipeline.Release();
    // The pipeline's own light data made its blocks at the pipeline's set-up.
    GetCurrentLightData()->ReleaseUniformBlocks();
    ReleaseMovieLayer(&GetMovieLayer());
}

// The compute shader manager holds references on its shaders: it goes first. (The input controls
// released their mappings' references at DrawServices, before this.)
void ResourceLists() {
    DestroyComputeShaderManager();
    ReleaseResourceLists();
}

void Lights() {
    TermOmnidirectionalShadow();
    TermPointLightPool();
}

// A step in flight ends first; then the collision manager leaves the scene's callbacks and frees
// its event double buffers, and the stepper's wait event (open only after a step) is closed.
void CollisionManager() {
    FinishPhysicsStep();
    CCollisionManager::Release();
    GetPhysicsStepper().Shutdown();
}

// The physics release ends the cloth side (cloth list, APEX, render-resource buffer) before the
// scene it uses; the repeat after it is a no-op, and stays for a scene that was never started.
void Physics() {
    app_steps::PhysicsTerm();
    ReleaseClothAndApex();
}

// The input devices, then the camera table.
void Cameras() {
    app_steps::InputDevicesTerm();
    ReleaseAppCameras();
}

// The property class list (the classes the property files named, with their resource
// properties), then the object pools.
void ObjectSystem() {
    GetResPropertyManager()->Release();
    ReleaseObjectPool();
    ReleaseModelObjectPool();
}

// The shader library and the archive list, then the file loader.
void FileLoader() {
    app_steps::ShaderLibraryAndArchivesTerm();
    if (GetFileLoadManager().IsInitialized()) GetFileLoadManager().Finalize();
    app_steps::ObjectResourceHookTerm();  // no object resource loads after the loader
}

// Everything made through the device goes first (the main target set, the swap renderer, the GPU
// time query last); then the unit is terminated and forgotten.
void RenderDevice() {
    app_steps::DisplayTerm();
    ReleaseGpuTimer();
    TermDeviceUnit();
}

void CoreLists() {
    MatrixCacheTerm();
    TermCustomParamCtrl();
    SearchListTerm();
}

// The draw lists' nodes live in their memory areas; the lists are emptied and unpublished.
void PipelineDrawLists() {
    DrawObjectList& list = GetMainDrawObjectList();
    list.Clear();
    ClearCurrentDrawObjectList(&list);
}

void JobManager() {
    DestroyGlobalJobManager();
}

void ErrorTexts() {
    ReleaseErrorTexts();
}

void SystemConfig() {
    ResetSystemConfig();
}

// After the game's lists: the colour-object list and its global pointer, then the movie decoder
// closes its movies and gives back its tables, and the global property list gives back its
// values.
void GameLists() {
    if (CColorObjectManager* colors = GetColorObjectManager()) colors->Term();
    SetManagerWork(ManagerType::kVideoUtility, nullptr);
    ClearActiveVideoDecoder();
    GetEngineVideoDecoder().StopVideoDecoder();
    ReleaseGlobalPropertyList();
}

// After the scenes that run events: the event controller's work stops and its binding goes.
void EventController() {
    SetManagerWork(ManagerType::kEventUtility, nullptr);
    SetManagerWork(ManagerType::kEventEndUtility, nullptr);
    ReleaseEventController();
}

const AppTermRow kTermSteps[] = {
    {"FinishPhysics", &FinishPhysics, nullptr},
    {"DeviceFrame", &DeviceFrame, nullptr},
    {"ClearThreadFlag", &ClearThreadFlag, nullptr},
    {"InstallManager", &app_steps::InstallManagerTerm, nullptr},
    {"Scenes", &EventController, &AppGameHooks::scenesTerm},
    {"Objects", &Objects, nullptr},
    {"MenuController", nullptr, &AppGameHooks::menuControllerTerm},
    {"RenderTargetRecord", nullptr, &AppGameHooks::renderTargetRecordTerm},
    {"GameLists", &GameLists, &AppGameHooks::gameListsTerm},
    {"Sound", nullptr, &AppGameHooks::soundTerm},
    {"Effects", &Effects, nullptr},
    {"ComponentTypeHooks", &app_steps::ComponentTypeHooksTerm, nullptr},
    {"DrawServices", &DrawServices, nullptr},
    {"PlatformServices", &app_steps::PlatformServicesTerm, nullptr},
    {"RandomAndGlyphs", nullptr, &AppGameHooks::glyphsTerm},
    {"Fonts", &app_steps::FontsTerm, nullptr},
    {"MenuCameraData", &MenuCameraData, nullptr},
    {"RenderStages", &RenderStages, nullptr},
    {"ParallelQueues", &app_steps::ParallelQueuesTerm, nullptr},
    {"AnimeLists", &app_steps::AnimeListsTerm, nullptr},
    {"ResourceLists", &ResourceLists, nullptr},
    {"Lights", &Lights, nullptr},
    {"NaviManager", nullptr, &AppGameHooks::naviManagerTerm},
    {"CollisionManager", &CollisionManager, nullptr},
    {"Physics", &Physics, nullptr},
    {"CamerasAndInput", &Cameras, nullptr},
    {"ObjectSystem", &ObjectSystem, nullptr},
    {"ShaderLibraryAndLoader", &FileLoader, nullptr},
    {"RenderDevice", &RenderDevice, &AppGameHooks::displayHostTerm},
    {"CoreLists", &CoreLists, nullptr},
    {"PipelineDrawLists", &PipelineDrawLists, nullptr},
    {"StoreShutdown", &app_steps::StoreShutdownTerm, nullptr},
    {"JobManager", &JobManager, nullptr},
    {"ErrorTexts", &ErrorTexts, nullptr},
    {"MemoryAreas", &SystemConfig, &AppGameHooks::memoryAreasTerm},
};
constexpr uint32_t kTermCount = sizeof kTermSteps / sizeof kTermSteps[0];

}  // namespace app_term_detail

void AppTerm() {
    using namespace app_term_detail;
    StartupLog::BeginTeardown();
    for (uint32_t i = 0; i < kTermCount; ++i) {
        const AppTermRow& row = kTermSteps[i];
        StartupLog::Record(row.name);
        AppTermFn game = row.gameStep != nullptr ? GetAppGameHooks().*row.gameStep : nullptr;
        if (game != nullptr) game();
        if (row.defaultStep != nullptr) row.defaultStep();
    }
}

const AppTermRow* GetAppTermSteps(uint32_t* count) {
    if (count != nullptr) *count = app_term_detail::kTermCount;
    return app_term_detail::kTermSteps;
}

}  // namespace varo
