// The lighting services of the pipeline's frame (see light_frame_services.h).
#include "engine/light/light_frame_services.h"

#include "engine/runtime/frame_clock.h"

namespace varo {

void ResetReflectionProbe() {}

void ClearReflectionProbe() {}

void UpdateReflectionProbe(const CCamera*) {}

void ReflectionProbeViewsReady() {}

void ReleaseReflectionProbe() {}

void RequestOmnidirectionalShadowUpdate() {}

void WriteLightFrameUniformPart(const CLightData*, uint8_t*, uint32_t) {}

float GetLightTimeStep(const CLightData*) {
    return GetFrameTime();
}

}  // namespace varo
