// The frame-stage hooks of the lights and the effects: the point-light pool writes the frame's
// light list into the pipeline's light block (and sizes that block), and the pre-depth segment
// asks the light-tile pass whether its shader is loaded, and the lens flare places its query and
// draw nodes. Installed on top of what is already set.
#include "engine/light/point_light.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/lens_flare_pass.h"
#include "engine/pipeline/light_tiles.h"
#include "engine/pipeline/pipeline_light.h"
#include "game/app/startup_wiring.h"

namespace vesk {
namespace startup_frame_hooks_detail {

// The pool's view-list lights as 32-byte records; the block was zeroed, so what the pool does
// not fill stays empty. `capacity` is in bytes.
void WritePointLightRecords(void* dest, uint32_t capacity) {
    const varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr || dest == nullptr) return;
    pool->ExportListLights(static_cast<varo::POINT_LIGHT_LIST_ENTRY*>(dest),
                           capacity / static_cast<uint32_t>(sizeof(varo::POINT_LIGHT_LIST_ENTRY)));
}

// One record of the light block per slot of the pool (0 without a pool: no block, no tiles).
uint32_t PointLightPoolCapacity() {
    const varo::PointLightPool* pool = varo::GetPointLightPool();
    return pool != nullptr ? pool->GetCapacity() : 0;
}

}  // namespace startup_frame_hooks_detail

void InstallFrameHookStartup() {
    using namespace startup_frame_hooks_detail;
    varo::FrameStageHooks stageHooks = varo::GetFrameStageHooks();
    stageHooks.writePointLights = &WritePointLightRecords;
    stageHooks.lightTileShaderLoaded = &varo::IsLightTileShaderLoaded;
    varo::InstallLensFlareStageHooks(&stageHooks);
    varo::SetFrameStageHooks(stageHooks);

    varo::PipelineLightHooks lightHooks = varo::GetPipelineLightHooks();
    lightHooks.getPointLightCapacity = &PointLightPoolCapacity;
    varo::SetPipelineLightHooks(lightHooks);
}

}  // namespace vesk
