// The lighting services the render pipeline calls at fixed points of its set-up and frame: the
// reflection probe (set up, release, the per-frame update with the camera, being told its views
// exist, its draw passes), the omnidirectional shadow's update request, the light data's part of
// the frame uniform and the light data's frame time step. The reflection probe is the game's (a
// floor that mirrors the menu characters): it installs itself as the probe service; without one
// the probe calls do nothing. The light data's part of the frame uniform is its fog rows. Main
// thread only.
#pragma once

#include <cstdint>

namespace varo {

class CCamera;
class CLightData;

// What the pipeline asks of the reflection probe.
class IReflectionProbeService {
public:
    virtual ~IReflectionProbeService() = default;
    // Request 1: makes the shared resources (views of the reflection target, quads, effect).
    virtual bool SetUp() = 0;
    // Request 2 and the pipeline's release: gives them back.
    virtual void Release() = 0;
    // The pipeline re-created its targets: the views point at the reflection target again.
    virtual bool RecreateViews() = 0;
    // Once a frame after the request, with the scene camera.
    virtual void UpdateCamera(const CCamera* camera) = 0;
    // While the frame's draw callbacks are appended (the post chain): the ground, then the clear.
    virtual void RegisterGroundPass() = 0;
    virtual void RegisterClearPass() = 0;
};
// Installs the probe service (null: none) and gives back the previous one.
IReflectionProbeService* SetReflectionProbeService(IReflectionProbeService* service);

// The pipeline's reflection-probe request: 1 resets (sets up) the probe, 2 clears (releases) it.
void ResetReflectionProbe();
void ClearReflectionProbe();
// Each frame after the request, with the frame's camera.
void UpdateReflectionProbe(const CCamera* camera);
// The pipeline's target views exist (after they are built).
void ReflectionProbeViewsReady();
// The pipeline block is released.
void ReleaseReflectionProbe();
// The post chain appends the probe's ground and clear passes.
void AppendReflectionProbePasses();

// The pipeline's reset request: the omnidirectional shadow redraws its maps.
void RequestOmnidirectionalShadowUpdate();

inline constexpr uint32_t kLightFogRowFloats = 50;

// Writes the light data's part of the frame uniform into `dest`: its fog rows (BuildFogRows,
// 200 bytes); nothing without a light data or when `capacity` is smaller.
void WriteLightFrameUniformPart(const CLightData* light, uint8_t* dest, uint32_t capacity);

// The light data's frame time step: the frame clock's clamped frame time.
float GetLightTimeStep(const CLightData* light);

}  // namespace varo
