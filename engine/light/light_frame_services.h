// The lighting services the render pipeline calls at fixed points of its set-up and frame: the
// reflection probe (reset, clear, the per-frame update with the camera, being told its views
// exist, release), the omnidirectional shadow's update request, the light data's part of the
// frame uniform and the light data's frame time step. The reflection probe and the
// omnidirectional shadow are not built yet: their operations do nothing. The light data's part
// of the frame uniform is its fog rows. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CCamera;
class CLightData;

// The pipeline's reflection-probe request: 1 resets the probe, 2 clears it.
void ResetReflectionProbe();
void ClearReflectionProbe();
// Each frame after the request, with the frame's camera.
void UpdateReflectionProbe(const CCamera* camera);
// The pipeline's target views exist (after they are built).
void ReflectionProbeViewsReady();
// The pipeline block is released.
void ReleaseReflectionProbe();

// The pipeline's reset request: the omnidirectional shadow redraws its maps.
void RequestOmnidirectionalShadowUpdate();

inline constexpr uint32_t kLightFogRowFloats = 50;

// Writes the light data's part of the frame uniform into `dest`: its fog rows (BuildFogRows,
// 200 bytes); nothing without a light data or when `capacity` is smaller.
void WriteLightFrameUniformPart(const CLightData* light, uint8_t* dest, uint32_t capacity);

// The light data's frame time step: the frame clock's clamped frame time.
float GetLightTimeStep(const CLightData* light);

}  // namespace varo
