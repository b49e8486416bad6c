// What the pipeline uses of the lighting side: the global light data (engine/light/light_instances.h)
// and hooks for the lighting services that are not built yet (reflection probe, omnidirectional
// shadow, the light data's part of the frame uniform). Hooks default to doing nothing; the
// lighting subsystem installs its own at start-up. Main thread only.
#pragma once

#include <cstdint>

#include "engine/light/light_instances.h"

namespace varo {

class CCamera;
class CLightData;

struct PipelineLightHooks {
    void (*resetReflectionProbe)() = nullptr;
    void (*clearReflectionProbe)() = nullptr;
    void (*releaseReflectionProbe)() = nullptr;
    void (*updateReflectionProbe)(const CCamera* camera) = nullptr;
    void (*reflectionViewsReady)() = nullptr;
    void (*setOmnidirectionalShadowUpdate)() = nullptr;
    // Writes the light data's part of the frame uniform (at most `capacity` bytes).
    void (*writeFrameUniformPart)(const CLightData* light, uint8_t* dest, uint32_t capacity) = nullptr;
    // Light data's frame time step (null: the frame loop's frame time).
    float (*getTimeStep)(const CLightData* light) = nullptr;
};
void SetPipelineLightHooks(const PipelineLightHooks& hooks);
const PipelineLightHooks& GetPipelineLightHooks();

void ReleaseReflectionProbe();
float GetLightTimeStep(const CLightData* light);

}  // namespace varo
