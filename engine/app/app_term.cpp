// The teardown table and its runner (see app_term.h).
#include "engine/app/app_term.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/frame_services_engine.h"
#include "engine/app/resource_lists.h"
#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/res_wait_list.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_message_queue.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_data.h"
#include "engine/light/point_light.h"
#include "engine/menu/menu_camera_data.h"
#include "engine/model/model_object_pool.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/object/manager_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/custom_param.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/collision_manager.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/physics_step.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/pipeline/pipeline_light.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/compute_shader.h"
#include "engine/render/device_unit.h"
#include "engine/render/gpu_timer.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/error_text_file.h"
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

void Objects() {
    ReleaseAppRootObject();
    FlushPendingDeletes();
}

// The map render-target list does not exist yet; only the menu camera table is released.
void MenuCameraData() {
    CResMenuCameraData::GetInstance().Release();
}

void Effects() {
    GetResWaitList().Clear();  // its references go before the resource lists
    StopEffectManager();
    GetResMessageQueue().Destroy();
}

// The input controls drop their resources' references and timers, and the occluder passes' lists
// and buffers go with the predication list, before the device.
void DrawServices() {
    ReleaseInputCtrlList();
    TermOccluderPasses(&GetOccluderPasses());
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
    TermPointLightPool();
}

// A step in flight ends first; then the collision manager leaves the scene's callbacks and frees
// its event double buffers, and the stepper's wait event (open only after a step) is closed.
void CollisionManager() {
    FinishPhysicsStep();
    CCollisionManager::Release();
    GetPhysicsStepper().Shutdown();
}

// The cloth side before the physics scene: cloth list, APEX, render-resource buffer. The game's
// physics release ends the cloth side first and then the scene; this repeat is then a no-op.
void Physics() {
    ReleaseClothAndApex();
}

void Cameras() {
    ReleaseAppCameras();
}

void ObjectSystem() {
    ReleaseObjectPool();
    ReleaseModelObjectPool();
}

void FileLoader() {
    if (GetFileLoadManager().IsInitialized()) GetFileLoadManager().Finalize();
}

// Everything made through the device goes first (the GPU time query is the last such object);
// then the unit is terminated and forgotten.
void RenderDevice() {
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

// After the game's lists: the movie decoder is forgotten (its movies end with the process).
void GameLists() {
    SetManagerWork(ManagerType::kVideoUtility, nullptr);
    ClearActiveVideoDecoder();
}

const AppTermRow kTermSteps[] = {
    {"FinishPhysics", &FinishPhysics},
    {"DeviceFrame", &DeviceFrame},
    {"ClearThreadFlag", &ClearThreadFlag},
    {"InstallManager", nullptr},
    {"Scenes", nullptr},
    {"Objects", &Objects},
    {"MenuController", nullptr},
    {"RenderTargetRecord", nullptr},
    {"GameLists", &GameLists},
    {"Sound", nullptr},
    {"Effects", &Effects},
    {"ComponentTypeHooks", nullptr},
    {"DrawServices", &DrawServices},
    {"PlatformServices", nullptr},
    {"RandomAndGlyphs", nullptr},
    {"Fonts", nullptr},
    {"MenuCameraData", &MenuCameraData},
    {"RenderStages", &RenderStages},
    {"ParallelQueues", nullptr},
    {"AnimeLists", nullptr},
    {"ResourceLists", &ResourceLists},
    {"Lights", &Lights},
    {"NaviManager", nullptr},
    {"CollisionManager", &CollisionManager},
    {"Physics", &Physics},
    {"CamerasAndInput", &Cameras},
    {"ObjectSystem", &ObjectSystem},
    {"ShaderLibraryAndLoader", &FileLoader},
    {"RenderDevice", &RenderDevice},
    {"CoreLists", &CoreLists},
    {"PipelineDrawLists", &PipelineDrawLists},
    {"StoreShutdown", nullptr},
    {"JobManager", &JobManager},
    {"ErrorTexts", &ErrorTexts},
    {"MemoryAreas", &SystemConfig},
};
constexpr uint32_t kTermCount = sizeof kTermSteps / sizeof kTermSteps[0];
AppTermFn g_installedTerm[kTermCount] = {};

}  // namespace app_term_detail

void AppTerm() {
    using namespace app_term_detail;
    StartupLog::BeginTeardown();
    for (uint32_t i = 0; i < kTermCount; ++i) {
        StartupLog::Record(kTermSteps[i].name);
        if (g_installedTerm[i] != nullptr) g_installedTerm[i]();
        if (kTermSteps[i].defaultStep != nullptr) kTermSteps[i].defaultStep();
    }
}

const AppTermRow* GetAppTermSteps(uint32_t* count) {
    if (count != nullptr) *count = app_term_detail::kTermCount;
    return app_term_detail::kTermSteps;
}

bool SetAppTermStep(const char* name, AppTermFn step) {
    using namespace app_term_detail;
    for (uint32_t i = 0; i < kTermCount; ++i) {
        if (std::strcmp(kTermSteps[i].name, name) == 0) {
            g_installedTerm[i] = step;
            return true;
        }
    }
    return false;
}

void ResetAppTermSteps() {
    for (AppTermFn& step : app_term_detail::g_installedTerm) step = nullptr;
}

}  // namespace varo
