// The motion-blur pass.
#include "engine/pipeline/passes/pass_motion_blur.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace pass_motion_blur_detail {

using namespace render_state;

// Runs four draws in a fixed order, because each reads what an earlier one wrote: the scene copy,
// the largest velocity per tile, its spread to the neighbours, and the blend over the scene. The
// start-up record puts the callback into its frame-pass slot and takes it out again. The callback
// reads the frame values through a read scope and leaves before touching any state if
// IsMotionBlurRunnable refuses them. That test also keeps the tile counts, which
// MakeMotionBlurBlock divides by, away from zero.
constexpr uint32_t kMinLoops = 3;
constexpr uint32_t kMaxLoops = 15;

void InstallMotionBlurPass() {
    SetFramePassCallback(FramePass::kDrawMotionBlur, &DrawMotionBlurCb);
}

void RemoveMotionBlurPass() {
    SetFramePassCallback(FramePass::kDrawMotionBlur, nullptr);
}

VARO_STARTUP_RECORD(kMotionBlurPassRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &InstallMotionBlurPass, &RemoveMotionBlurPass, nullptr);

}  // namespace pass_motion_blur_detail

bool IsMotionBlurRunnable(const PipelineFrameValues& v) {
    using namespace pass_motion_blur_detail;
    // Both loop bounds are inclusive: 3 and 15 run, 2 and 16 do not.
    return v.m_motionBlurTileSampX != 0 && v.m_motionBlurTileSampY != 0 &&
           v.m_motionBlurLoopCount >= kMinLoops && v.m_motionBlurLoopCount <= kMaxLoops;
}

MOTION_BLUR_BLOCK MakeMotionBlurBlock(const PipelineFrameValues& v, float tileW, float tileH, float velocityW,
                                      float velocityH) {
    using namespace pass_motion_blur_detail;
    const float loops = static_cast<float>(v.m_motionBlurLoopCount);
    const float x = static_cast<float>(v.m_motionBlurTileSampX);
    const float y = static_cast<float>(v.m_motionBlurTileSampY);
    // With L = 3 the fourth value is 1 / 4 = 0.25, with L = 15 it is 0.0625. The order of the
    // sixteen values is the layout the shader reads, so a value can't be moved here alone.
    return {{v.m_motionBlurScale, v.m_motionBlurAlpha, loops, 1.0f / (loops + 1.0f),
             v.m_motionBlurClipScale * v.m_motionBlurClipScale, v.m_motionBlurNoiseWeight, 0.0f, 0.0f, x, y,
             PassReciprocal(x), PassReciprocal(y), PassReciprocal(tileW), PassReciprocal(tileH),
             PassReciprocal(velocityW), PassReciprocal(velocityH)}};
}

void DrawMotionBlurCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_motion_blur_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    // The frame values are reached through this scope, so it stays open until the last use of v at
    // the end of the function.
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr || !IsMotionBlurRunnable(*v)) return;

    context->PushRenderState();
    // Kept by hand because multisampling must come back for the last draw, while the pushed state
    // is restored only after it.
    const uint8_t multisample = context->GetRenderState(kMultisample);
    context->SetRenderState(kBlendTrigger, 0);
    context->SetRenderState(kDepthEnable, 0);
    context->SetRenderState(kDepthWrite, 0);
    context->SetRenderState(kBlendEnable, 0);
    context->SetRenderState(kMultisample, 0);

    // Half-size copy of the scene.
    PassTargetScope half = ColorPassTarget(context, kRT_Work, 0);
    SelectPassProgram(context, block, kTech2dUvOffset);
    const float copy[3] = {PassDivide(0.5f, PassViewWidth(block, kViewMainColor1)),
                           PassDivide(0.5f, PassViewHeight(block, kViewMainColor1)), 1.0f};
    SetPassPixelBlock(context, 0, copy, sizeof(copy));
    BindPassView(context, block, 0, kViewMainColor0);
    DrawPassQuad(context, block);
    // Released by hand: the object lives to the end of the function, but the reconstruction has to
    // read this colour as a texture.
    half.Pop();

    // The motion block stays bound for the three draws below.
    SelectPassProgram(context, block, kTechMotionBlur);
    const MOTION_BLUR_BLOCK motion =
        MakeMotionBlurBlock(*v, PassViewWidth(block, kViewTileColor0), PassViewHeight(block, kViewTileColor0),
                            PassViewWidth(block, kViewMainColor2), PassViewHeight(block, kViewMainColor2));
    SetPassPixelBlock(context, 12, &motion, sizeof(motion));

    PassTargetScope tiles = ColorPassTarget(context, kRT_MotionBlur, 0);
    SetPassTechnique(context, "tile_max"_h);
    BindPassView(context, block, 1, kViewMainColor2);
    DrawPassQuad(context, block);
    tiles.Pop();

    PassTargetScope neighbours = ColorPassTarget(context, kRT_MotionBlur, 1);
    SetPassTechnique(context, "neighbor"_h);
    // Reads colour 0 of the tile target while colour 1 is being written, so the draw never samples
    // its own output.
    BindPassView(context, block, 2, kViewTileColor0);
    DrawPassQuad(context, block);
    neighbours.Pop();

    context->SetRenderState(kMultisample, multisample);

    // Reconstruction over the scene.
    PassTargetScope scene = ColorPassTarget(context, kRT_Main, 0);
    SetPassTechnique(context, "reconstruct"_h);
    BindPassView(context, block, 0, kViewWorkColor0);
    BindPassView(context, block, 3, kViewTileColor1);
    // Blending starts only here. The three draws before it must replace their targets' content,
    // not mix with it.
    context->SetRenderState(kBlendEnable, 1);
    context->SetRenderState(kBlendOp, 1);
    context->SetRenderState(kSrcBlend, 5);
    context->SetRenderState(kDestBlend, 6);
    DrawPassQuad(context, block);
    scene.Pop();

    // The last technique set was the reconstruction, so the program is put back on "main" before
    // the pass ends.
    SetPassTechnique(context, "main"_h);
    // These slots still show colours of render targets, which must not stay bound for reading when
    // they are drawn to again.
    UnbindPassViews(context, 0, 3);
    context->PopRenderState();
}

}  // namespace varo
