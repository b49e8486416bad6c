// The lighting services of the pipeline's frame (see light_frame_services.h).
#include "engine/light/light_frame_services.h"

#include <cstring>

#include "engine/light/light_data.h"
#include "engine/light/omni_shadow.h"
#include "engine/runtime/frame_clock.h"

namespace varo {

void ResetReflectionProbe() {}

void ClearReflectionProbe() {}

void UpdateReflectionProbe(const CCamera*) {}

void ReflectionProbeViewsReady() {}

void ReleaseReflectionProbe() {}

void RequestOmnidirectionalShadowUpdate() {
    GetOmnidirectionalShadow().SetResetFlag();
}

void WriteLightFrameUniformPart(const CLightData* light, uint8_t* dest, uint32_t capacity) {
    float rows[kLightFogRowFloats];
    if (light == nullptr || dest == nullptr || capacity < sizeof(rows)) return;
    BuildFogRows(light, rows);
    std::memcpy(dest, rows, sizeof(rows));
}

float GetLightTimeStep(const CLightData*) {
    return GetFrameTime();
}

}  // namespace varo
