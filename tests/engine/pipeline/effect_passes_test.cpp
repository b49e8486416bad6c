// The effect passes sit in the frame stages' slots that name them.
#include "engine/pipeline/passes/effect_passes.h"

#include <gtest/gtest.h>

#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_ao.h"
#include "engine/pipeline/passes/pass_edge.h"
#include "engine/pipeline/passes/pass_scatter.h"
#include "engine/pipeline/passes/pass_ssr.h"
#include "engine/pipeline/passes/pass_tonemap.h"
#include "engine/pipeline/passes/pass_vignette.h"

namespace varo {
namespace {

// Checks that InstallEffectPasses puts the expected callback into each of the nine slots. The
// slots are shared by the whole test program, so their earlier callbacks are put back at the end.
TEST(EffectPasses, InstallFillsTheirSlots) {
    const struct {
        FramePass slot;
        DrawNodeCallback callback;
    } kSlots[] = {
        {FramePass::kDrawAmbientOcclusion, &DrawAmbientOcclusionCb},
        {FramePass::kAdaptLuminance, &AdaptLuminanceCb},
        {FramePass::kDrawToneMap, &DrawToneMapCb},
        {FramePass::kDrawReflection, &DrawReflectionCb},
        {FramePass::kDrawEdge, &DrawEdgeCb},
        {FramePass::kDrawSunShaft, &DrawSunShaftCb},
        {FramePass::kDrawVignette, &DrawVignetteCb},
        {FramePass::kDrawDyingEffect, &DrawDyingEffectCb},
        {FramePass::kDrawScatterOcclusion, &DrawScatterOcclusionCb},
    };
    DrawNodeCallback before[std::size(kSlots)];
    // Read before the install, since afterwards the earlier callbacks could no longer be asked
    // for.
    for (size_t i = 0; i < std::size(kSlots); ++i) before[i] = GetFramePassCallback(kSlots[i].slot);
    InstallEffectPasses();
    // EXPECT, not ASSERT: a wrong slot is reported by its number and the loop goes on, so the
    // restore below still runs.
    for (const auto& s : kSlots)
        EXPECT_EQ(GetFramePassCallback(s.slot), s.callback) << static_cast<int>(s.slot);
    for (size_t i = 0; i < std::size(kSlots); ++i) SetFramePassCallback(kSlots[i].slot, before[i]);
}

}  // namespace
}  // namespace varo
