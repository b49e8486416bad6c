// ProjectedEffectState: the one record through which the projected-effect system hands the frame's
// ground projection to the render pipeline: the view and projection of its two "RT_ProjEff" passes,
// a third matrix for the map-after objects, and whether the system and each pass are on.
// Threading: written on the main thread from phase 0x8 until the "30_MapAfter" stage; the draw
// workers of the frame read it between the frame's last kick and the next WaitFrame, when the main
// thread does not write it. The pipeline sees it only once the start-up has published it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct ProjectedEffectState {
    TMatrix44 m_view;  // bytes 0-63: the passes' view
    TMatrix44 m_projection;  // bytes 64-127: the passes' projection
    TMatrix44 m_mapAfterMatrix;  // bytes 128-191: handed to the map-after objects
    uint8_t m_firstPass = 0;  // the first (replacing) pass draws this frame
    uint8_t m_secondPass = 0;  // the second (additive) pass draws this frame
    uint8_t m_active = 0;  // the system has work this frame (its nodes are appended)
    uint8_t m_reserved[13] = {};
};
static_assert(offsetof(ProjectedEffectState, m_projection) == 64);
static_assert(offsetof(ProjectedEffectState, m_mapAfterMatrix) == 128);
static_assert(offsetof(ProjectedEffectState, m_firstPass) == 192);
static_assert(offsetof(ProjectedEffectState, m_secondPass) == 193);
static_assert(sizeof(ProjectedEffectState) == 208);

// The writer's record (always there; the projected-effect system fills it each frame).
ProjectedEffectState& GetProjectedEffectState();
// Makes the record visible to the pipeline (the "ProjEffects" start-up step); safe to repeat.
void PublishProjectedEffectState();
// The record once published, else null: the pipeline's stages and callbacks read it here.
const ProjectedEffectState* GetPublishedProjectedEffectState();
// Identity matrices, every flag 0, not published (teardown and tests).
void ResetProjectedEffectState();

}  // namespace varo
