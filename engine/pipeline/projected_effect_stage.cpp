// The frame stages' view of the projected-effect record.
#include "engine/pipeline/projected_effect_stage.h"

#include "engine/effect/projected_effect_state.h"
#include "engine/pipeline/frame_stage.h"

namespace varo {
namespace projected_effect_stage_detail {

// Each hook fetches the published projected-effect state anew, so installation may come before
// publication: until then the three tests answer false and the state hook returns null.
// InstallProjectedEffectStageHooks plugs all four into the frame stages.
bool ProjEffActive() {
    const ProjectedEffectState* state = GetPublishedProjectedEffectState();
    return state != nullptr && state->m_active != 0;
}

bool ProjEffFirstPass() {
    const ProjectedEffectState* state = GetPublishedProjectedEffectState();
    return state != nullptr && state->m_firstPass != 0;
}

bool ProjEffSecondPass() {
    const ProjectedEffectState* state = GetPublishedProjectedEffectState();
    return state != nullptr && state->m_secondPass != 0;
}

const void* ProjEffStateBytes() {
    return GetPublishedProjectedEffectState();
}

}  // namespace projected_effect_stage_detail

void InstallProjectedEffectStageHooks() {
    namespace detail = projected_effect_stage_detail;
    // SetFrameStageHooks takes a whole set, so the current one is copied and changed; starting
    // from an empty set would drop the hooks installed by others.
    FrameStageHooks hooks = GetFrameStageHooks();
    hooks.projEffActive = &detail::ProjEffActive;
    hooks.projEffPass1On = &detail::ProjEffFirstPass;
    hooks.projEffPass2On = &detail::ProjEffSecondPass;
    hooks.projEffState = &detail::ProjEffStateBytes;
    SetFrameStageHooks(hooks);
}

}  // namespace varo
