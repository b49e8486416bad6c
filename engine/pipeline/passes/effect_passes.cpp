// The slot table of the frame stages names each pass; this file is the one place that says which
// callback serves which slot for the effects built here.
#include "engine/pipeline/passes/effect_passes.h"

#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_ao.h"
#include "engine/pipeline/passes/pass_edge.h"
#include "engine/pipeline/passes/pass_scatter.h"
#include "engine/pipeline/passes/pass_ssr.h"
#include "engine/pipeline/passes/pass_tonemap.h"
#include "engine/pipeline/passes/pass_vignette.h"

namespace varo {

void InstallEffectPasses() {
    SetFramePassCallback(FramePass::kDrawAmbientOcclusion, &DrawAmbientOcclusionCb);
    SetFramePassCallback(FramePass::kAdaptLuminance, &AdaptLuminanceCb);
    SetFramePassCallback(FramePass::kDrawToneMap, &DrawToneMapCb);
    SetFramePassCallback(FramePass::kDrawReflection, &DrawReflectionCb);
    SetFramePassCallback(FramePass::kDrawEdge, &DrawEdgeCb);
    SetFramePassCallback(FramePass::kDrawSunShaft, &DrawSunShaftCb);
    SetFramePassCallback(FramePass::kDrawVignette, &DrawVignetteCb);
    SetFramePassCallback(FramePass::kDrawDyingEffect, &DrawDyingEffectCb);
    SetFramePassCallback(FramePass::kDrawScatterOcclusion, &DrawScatterOcclusionCb);
}

}  // namespace varo
