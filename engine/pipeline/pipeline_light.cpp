// The installed lighting hooks and what they answer while none is installed.
#include "engine/pipeline/pipeline_light.h"

#include "engine/runtime/frame_clock.h"

namespace varo {
namespace pipeline_light_detail {

PipelineLightHooks g_lightHooks;

}  // namespace pipeline_light_detail

using namespace pipeline_light_detail;

void SetPipelineLightHooks(const PipelineLightHooks& hooks) {
    g_lightHooks = hooks;
}

const PipelineLightHooks& GetPipelineLightHooks() {
    return g_lightHooks;
}

void ReleaseReflectionProbe() {
    if (g_lightHooks.releaseReflectionProbe != nullptr) g_lightHooks.releaseReflectionProbe();
}

float GetLightTimeStep(const CLightData* light) {
    if (g_lightHooks.getTimeStep != nullptr) return g_lightHooks.getTimeStep(light);
    return GetFrameTime();
}

}  // namespace varo
