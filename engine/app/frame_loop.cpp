// The frame loop's component walk (see frame_loop.h).
#include "engine/app/frame_loop.h"

#include <cmath>

#include "engine/object/component_type.h"

namespace varo {
namespace frame_loop_detail {

float g_frameTime = 0.0f;
float g_globalTimeScale = 1.0f;
bool g_inPhase = false;

}  // namespace frame_loop_detail

float GetFrameTime() {
    return frame_loop_detail::g_frameTime;
}

void SetFrameTime(float seconds) {
    if (!(seconds > 0.0f)) seconds = 0.0f;  // NaN and negative times stand still
    frame_loop_detail::g_frameTime = seconds < kMaxFrameTime ? seconds : kMaxFrameTime;
}

float GetGlobalTimeScale() {
    return frame_loop_detail::g_globalTimeScale;
}

void SetGlobalTimeScale(float scale) {
    frame_loop_detail::g_globalTimeScale = std::isfinite(scale) ? scale : 1.0f;
}

bool IsInComponentPhase() {
    return frame_loop_detail::g_inPhase;
}

void UpdateComponentPhase(uint32_t phase) {
    for (CComponentType* type = GetFirstComponentType(); type != nullptr;
         type = static_cast<CComponentType*>(type->GetNext())) {
        type->RunFramePhase(phase);
    }
}

void JoinTypeJobs(uint32_t phase) {
    for (CComponentType* type = GetFirstComponentType(); type != nullptr;
         type = static_cast<CComponentType*>(type->GetNext())) {
        if (type->HasTypeJob() && (phase == 0 || (type->GetJobPhaseMask() & phase) != 0)) type->WaitTypeJob();
    }
}

void RunFrame(float frameTime) {
    SetFrameTime(frameTime);
    frame_loop_detail::g_inPhase = true;
    for (uint32_t phase : kFramePhaseOrder) {
        UpdateComponentPhase(phase);
        JoinTypeJobs(phase);
    }
    frame_loop_detail::g_inPhase = false;
}

}  // namespace varo
