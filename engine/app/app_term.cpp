// The teardown table and its runner (see app_term.h).
#include "engine/app/app_term.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/error_text_file.h"
#include "engine/app/frame_services.h"
#include "engine/app/job_manager.h"
#include "engine/app/resource_lists.h"
#include "engine/app/startup_log.h"
#include "engine/app/system_config.h"
#include "engine/app/thread_utility.h"
#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/res_message_queue.h"
#include "engine/file/file_load_manager.h"
#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/object/custom_param.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/physics_step.h"
#include "engine/render/occlusion.h"

namespace varo {
namespace app_term_detail {

void FinishPhysics() {
    FinishPhysicsStep();
}

void DeviceFrame() {
    GetFrameServices().DeviceFinishAndPresent(true);
}

void ClearThreadFlag() {
    TermThreadSystem();
}

void Objects() {
    ReleaseAppRootObject();
    FlushPendingDeletes();
}

void Effects() {
    StopEffectManager();
    GetResMessageQueue().Destroy();
}

void DrawServices() {
    ReleaseDrawingPredicationList();
}

void ResourceLists() {
    ReleaseResourceLists();
}

void Lights() {
    TermPointLightPool();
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

void CoreLists() {
    MatrixCacheTerm();
    TermCustomParamCtrl();
    SearchListTerm();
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

const AppTermRow kTermSteps[] = {
    {"FinishPhysics", &FinishPhysics},
    {"DeviceFrame", &DeviceFrame},
    {"ClearThreadFlag", &ClearThreadFlag},
    {"InstallManager", nullptr},
    {"Scenes", nullptr},
    {"Objects", &Objects},
    {"MenuController", nullptr},
    {"RenderTargetRecord", nullptr},
    {"GameLists", nullptr},
    {"Sound", nullptr},
    {"Effects", &Effects},
    {"ComponentTypeHooks", nullptr},
    {"DrawServices", &DrawServices},
    {"PlatformServices", nullptr},
    {"RandomAndGlyphs", nullptr},
    {"Fonts", nullptr},
    {"MenuCameraData", nullptr},
    {"RenderStages", nullptr},
    {"ParallelQueues", nullptr},
    {"AnimeLists", nullptr},
    {"ResourceLists", &ResourceLists},
    {"Lights", &Lights},
    {"CollisionManager", nullptr},
    {"Physics", nullptr},
    {"CamerasAndInput", &Cameras},
    {"ObjectSystem", &ObjectSystem},
    {"ShaderLibraryAndLoader", &FileLoader},
    {"RenderDevice", nullptr},
    {"CoreLists", &CoreLists},
    {"PipelineDrawLists", nullptr},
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
