// The projected-effect record and its publication.
#include "engine/effect/projected_effect_state.h"

#include "engine/foundation/math.h"

namespace varo {
namespace projected_effect_state_detail {

// Keeps one global record and a flag that says whether readers may see it. The writer fills the
// record in place through a reference, and readers get a pointer to that same record, or null
// until it is published.
ProjectedEffectState MakeResetProjectedEffectState() {
    ProjectedEffectState state;
    state.m_view = GetIdentityMatrix44();
    state.m_projection = GetIdentityMatrix44();
    state.m_mapAfterMatrix = GetIdentityMatrix44();
    return state;
}

ProjectedEffectState g_projectedEffectState = MakeResetProjectedEffectState();
bool g_projectedEffectPublished = false;

}  // namespace projected_effect_state_detail

ProjectedEffectState& GetProjectedEffectState() {
    return projected_effect_state_detail::g_projectedEffectState;
}

void PublishProjectedEffectState() {
    projected_effect_state_detail::g_projectedEffectPublished = true;
}

// Hands out the live record, not a copy, so later writes show without publishing again.
const ProjectedEffectState* GetPublishedProjectedEffectState() {
    return projected_effect_state_detail::g_projectedEffectPublished
               ? &projected_effect_state_detail::g_projectedEffectState
               : nullptr;
}

// Overwrites the record in place, so pointers already handed out stay valid but now read identity
// matrices.
void ResetProjectedEffectState() {
    projected_effect_state_detail::g_projectedEffectState =
        projected_effect_state_detail::MakeResetProjectedEffectState();
    projected_effect_state_detail::g_projectedEffectPublished = false;
}

}  // namespace varo
