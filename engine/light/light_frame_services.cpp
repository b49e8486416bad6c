// The lighting services of the pipeline's frame (see light_frame_services.h).
#include "engine/light/light_frame_services.h"

#include <cstring>

#include "engine/light/light_data.h"
#include "engine/light/omni_shadow.h"
#include "engine/runtime/frame_clock.h"

namespace varo {

namespace light_frame_services_detail {
// Forwards the pipeline's calls to an installed reflection probe, the omnidirectional shadow and
// the light data's fog builder. The probe functions share one pointer, which they read anew on
// every call, so a service installed mid-run takes part from the next call on.
IReflectionProbeService* g_reflectionProbe = nullptr;
}  // namespace light_frame_services_detail

// The swap itself calls neither Release on the old service nor SetUp on the new one; whoever swaps
// decides that.
IReflectionProbeService* SetReflectionProbeService(IReflectionProbeService* service) {
    IReflectionProbeService* previous = light_frame_services_detail::g_reflectionProbe;
    light_frame_services_detail::g_reflectionProbe = service;
    return previous;
}

void ResetReflectionProbe() {
    if (IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe) probe->SetUp();
}

void ClearReflectionProbe() {
    if (IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe) probe->Release();
}

void UpdateReflectionProbe(const CCamera* camera) {
    if (IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe) probe->UpdateCamera(camera);
}

void ReflectionProbeViewsReady() {
    if (IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe) probe->RecreateViews();
}

// Ends in the same Release call as ClearReflectionProbe, so a probe cleared on request and then
// released with the pipeline gets Release twice.
void ReleaseReflectionProbe() {
    if (IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe) probe->Release();
}

void AppendReflectionProbePasses() {
    IReflectionProbeService* probe = light_frame_services_detail::g_reflectionProbe;
    if (probe == nullptr) return;
    probe->RegisterGroundPass();
    probe->RegisterClearPass();
}

void RequestOmnidirectionalShadowUpdate() {
    GetOmnidirectionalShadow().SetResetFlag();
}

void WriteLightFrameUniformPart(const CLightData* light, uint8_t* dest, uint32_t capacity) {
    float rows[kLightFogRowFloats];
    if (light == nullptr || dest == nullptr || capacity < sizeof(rows)) return;
    BuildFogRows(light, rows);
    // Built in a local array and copied as bytes, so dest needs no float alignment.
    std::memcpy(dest, rows, sizeof(rows));
}

// The light is ignored: every light, null included, gets the same step.
float GetLightTimeStep(const CLightData*) {
    return GetFrameTime();
}

}  // namespace varo
