// The post chain's opening passes. They run on the main segment's worker, read the published
// frame values and the block's set-up objects, and write only the draw context.
#include "engine/pipeline/passes/pass_aa.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/main_stage.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace pass_aa_detail {

using namespace render_state;

// Draws the opening passes of the post chain and plugs them into their frame-stage slots. Each
// anti-aliasing pass opens a read scope on the published frame values, turns them into a constant
// block with a Make function, then selects target, program and views and draws the block's quad.
// They read the scene from main colour 1 and write main colour 0, so colour 1 has to be filled
// beforehand; CopyViewCb copies any view into a chosen attachment. Temporal AA, and SMAA with
// reprojection, also write a history into kRT_Prev for the next frame.
void InstallAntiAliasPasses() {
    SetFramePassCallback(FramePass::kResetPostState, &ResetPostStateCb);
    SetFramePassCallback(FramePass::kCopyView, &CopyViewCb);
    SetFramePassCallback(FramePass::kDrawTemporalAa, &DrawTemporalAaCb);
    SetFramePassCallback(FramePass::kDrawFxaa, &DrawFxaaCb);
    SetFramePassCallback(FramePass::kDrawSmaa, &DrawSmaaCb);
}

// Empties the same slots that InstallAntiAliasPasses fills. The two lists have to change together,
// or a slot would keep its callback after removal.
void RemoveAntiAliasPasses() {
    SetFramePassCallback(FramePass::kResetPostState, nullptr);
    SetFramePassCallback(FramePass::kCopyView, nullptr);
    SetFramePassCallback(FramePass::kDrawTemporalAa, nullptr);
    SetFramePassCallback(FramePass::kDrawFxaa, nullptr);
    SetFramePassCallback(FramePass::kDrawSmaa, nullptr);
}

// The start-up code reaches both functions through this record; nothing else here calls them.
VARO_STARTUP_RECORD(kAntiAliasPassRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &InstallAntiAliasPasses, &RemoveAntiAliasPasses, nullptr);

}  // namespace pass_aa_detail

// Converts offsets given in pixels to texture coordinates by dividing by the size w by h: an
// offset of 0.5 on a view 1000 wide becomes 0.0005. The jitter is scaled and divided the same way.
TEMPORAL_AA_BLOCK MakeTemporalAaBlock(const PipelineFrameValues& v, float w, float h) {
    using namespace pass_aa_detail;
    float jx = 0.0f;
    float jy = 0.0f;
    // The mask repeats the jitter sequence every eight frames, so frame 9 uses the same entry as
    // frame 1.
    GetHaltonJitter(v.m_frameCount & 7u, &jx, &jy);
    // This one element scales the jitter on both axes.
    const float s = v.m_taaJitterSize[1];
    return {{PassDivide(v.m_taaUvOffset[0], w), PassDivide(v.m_taaUvOffset[1], h)},
            {PassDivide(s * jx, w), PassDivide(s * jy, h)},
            v.m_taaBlendRate,
            v.m_taaNeiborBlendRate};
}

// The block holds the blend length together with its reciprocal, so a length of 8 is accompanied
// by 0.125 and both must come from the same value.
FXAA_BLOCK MakeFxaaBlock(const PipelineFrameValues& v, float w, float h) {
    using namespace pass_aa_detail;
    return {{PassDivide(v.m_fxaaUvOffset, w), PassDivide(v.m_fxaaUvOffset, h)},
            0.25f,
            v.m_fxaaBlendLen,
            PassReciprocal(v.m_fxaaBlendLen)};
}

// The first pair is the size of one pixel in texture coordinates, the second a pixel offset
// converted to the same unit. The last two floats are fixed at zero.
SMAA_BLOCK MakeSmaaBlock(const PipelineFrameValues& v, float w, float h) {
    using namespace pass_aa_detail;
    return {{PassReciprocal(w), PassReciprocal(h)},
            {PassDivide(v.m_aaReserved[0], w), PassDivide(v.m_aaReserved[1], h)},
            v.m_smaaEdgeThreshold,
            v.m_smaaWeightStep,
            {0.0f, 0.0f}};
}

// Only mode 4 alternates: even frames use index 1 and odd frames index 2, so frame 7 gives {2, 2,
// 2, 0}. Other modes use zeros whatever the frame.
SMAA_SUBSAMPLE_INDICES MakeSmaaSubsampleIndices(uint32_t mode, uint32_t frameCount) {
    using namespace pass_aa_detail;
    if (mode != 4) return {{0, 0, 0, 0}};
    return (frameCount & 1u) == 0 ? SMAA_SUBSAMPLE_INDICES{{1, 1, 1, 0}}
                                  : SMAA_SUBSAMPLE_INDICES{{2, 2, 2, 0}};
}

// Sets the states without pushing them, so they stay in force for the passes that follow. Passes
// here that need blending push the render state and pop it again, which brings these values back.
void ResetPostStateCb(CDrawContext* context, uint64_t, uint64_t) {
    using namespace pass_aa_detail;
    if (context == nullptr) return;
    context->SetRenderState(kBlendEnable, 0);
    context->SetRenderState(kBlendTrigger, 0);
    context->SetRenderState(kDepthEnable, 0);
    context->SetRenderState(kDepthWrite, 0);
    context->SetRenderState(kCullMode, 1);
}

// Unpacks three bytes of the parameter: target in bits 16 to 23, colour attachment in 8 to 15,
// source view in 0 to 7. So 0x020107 copies view 7 into attachment 1 of target 2. The source view
// and the destination must not be the same surface.
void CopyViewCb(CDrawContext* context, uint64_t userData, uint64_t parameter) {
    using namespace pass_aa_detail;
    const CRenderPipeline* block = PassBlock(userData);
    const uint32_t target = static_cast<uint32_t>(parameter >> 16) & 0xFFu;
    const uint32_t colour = static_cast<uint32_t>(parameter >> 8) & 0xFFu;
    const uint32_t view = static_cast<uint32_t>(parameter) & 0xFFu;
    // Fifteen colour attachments at most: a larger index selects nothing, so nothing is drawn.
    if (context == nullptr || block == nullptr || colour > 14) return;
    context->PushRenderState();
    context->SetRenderState(kBlendEnable, 0);
    context->SetRenderState(kMultisample, 0);
    PassTargetScope copy = ColorPassTarget(context, target, colour);
    SelectPassProgram(context, block, kTech2dDirect);
    BindPassView(context, block, 0, view);
    DrawPassQuad(context, block);
    // Popped before the render state because it was pushed after it.
    copy.Pop();
    context->PopRenderState();
}

void DrawTemporalAaCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_aa_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    // The values are read under this scope, so v must not be kept beyond the callback.
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;

    const float w = PassViewWidth(block, kViewMainColor0);
    const float h = PassViewHeight(block, kViewMainColor0);
    // With no valid history the "one_frame" technique is used for this draw, then "main" is set
    // again so that the choice does not carry over to later draws.
    const bool oneFrame = v->m_historyInvalid != 0;
    PassTargetScope scene = ColorPassTarget(context, kRT_Main, 0);
    SelectPassProgram(context, block, kTechTemporalAA);
    if (oneFrame) SetPassTechnique(context, "one_frame"_h);
    const TEMPORAL_AA_BLOCK constants = MakeTemporalAaBlock(*v, w, h);
    SetPassVertexPixelBlock(context, 0, &constants, sizeof(constants));
    BindPassView(context, block, 0, kViewMainColor1);
    BindPassView(context, block, 1, kViewPrevColor0);
    BindPassView(context, block, 2, kViewMainColor2);
    DrawPassQuad(context, block);
    if (oneFrame) SetPassTechnique(context, "main"_h);
    scene.Pop();
    // Slot 1 still holds the kRT_Prev view, and the next step renders into that target. A texture
    // must not be read while it is being written, so the slots are emptied first.
    UnbindPassViews(context, 0, 2);

    // The history for the next frame: this frame's result blended over the old history.
    context->PushRenderState();
    context->SetRenderState(kBlendEnable, 1);
    context->SetRenderState(kSrcBlend, 5);
    context->SetRenderState(kDestBlend, 6);
    context->SetRenderState(kSrcBlendAlpha, 2);
    context->SetRenderState(kDestBlendAlpha, 1);
    PassTargetScope prev = ColorPassTarget(context, kRT_Prev, 0);
    SelectPassProgram(context, block, kTech2dUvOffset);
    // The first two floats stay zero, and the third carries the frame's temporal blend rate.
    const float history[3] = {0.0f, 0.0f, v->m_taaTemporalBlendRate};
    SetPassPixelBlock(context, 0, history, sizeof(history));
    BindPassView(context, block, 0, kViewMainColor0);
    DrawPassQuad(context, block);
    prev.Pop();
    context->PopRenderState();
    // Releases main colour 0, which was the source here and is a render target in other passes.
    UnbindPassViews(context, 0, 0);
}

void DrawFxaaCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_aa_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;

    // The sizes come from colour 0, the attachment this pass writes, while the pixels are read
    // from colour 1.
    const FXAA_BLOCK constants =
        MakeFxaaBlock(*v, PassViewWidth(block, kViewMainColor0), PassViewHeight(block, kViewMainColor0));
    PassTargetScope scene = ColorPassTarget(context, kRT_Main, 0);
    SelectPassProgram(context, block, kTechFXAA);
    SetPassVertexPixelBlock(context, 0, &constants, sizeof(constants));
    BindPassView(context, block, 0, kViewMainColor1);
    DrawPassQuad(context, block);
    scene.Pop();
    UnbindPassViews(context, 0, 2);
}

void DrawSmaaCb(CDrawContext* context, uint64_t userData, uint64_t reprojection) {
    using namespace pass_aa_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;
    // Mode 4 switches on three things together: the alternating subsample indices, the
    // reprojecting composition and the history write at the end. Mode 3 goes without them.
    const uint32_t mode = reprojection != 0 ? 4 : 3;

    const SMAA_BLOCK constants =
        MakeSmaaBlock(*v, PassViewWidth(block, kViewMainColor0), PassViewHeight(block, kViewMainColor0));
    const SMAA_SUBSAMPLE_INDICES indices = MakeSmaaSubsampleIndices(mode, v->m_frameCount);

    // The edge and weight attachments start empty.
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The attachment mask starts at bit 8, so this is 0x1801 and touches colours 3 and 4. The
    // scene in colour 1 has to survive, since the edge and composition steps read it.
    context->Clear(GetPassTarget(kRT_Main), zero, 1u | ((1u << 3 | 1u << 4) << 8));

    // Several techniques are set below, so the one in force on entry is remembered and put back at
    // the end.
    const uint32_t savedTechnique = context->GetTechniqueHash();
    SelectPassProgram(context, block, kTechSMAA);
    // Bound once at slot 0 for all the draws below; the weight step adds its indices at slot 1.
    SetPassVertexPixelBlock(context, 0, &constants, sizeof(constants));
    context->PushSamplerStates();
    for (uint32_t slot = 0; slot < 3; ++slot) {
        context->SetSamplerState(slot, sampler_state::kAddressU, 3);
        context->SetSamplerState(slot, sampler_state::kAddressV, 3);
        context->SetSamplerState(slot, sampler_state::kAddressW, 3);
        context->SetSamplerState(slot, sampler_state::kMinFilter, 1);
        context->SetSamplerState(slot, sampler_state::kMagFilter, 1);
    }

    // Edge detection into colour 3.
    PassTargetScope edges = ColorPassTarget(context, kRT_Main, 3);
    SetPassTechnique(context, "edgeDetecte"_h);
    BindPassView(context, block, 0, kViewMainColor1);
    BindPassView(context, block, 1, kViewMainDepth);
    DrawPassQuad(context, block);
    // Has to end before the weight step, which reads the edges as a texture.
    edges.Pop();

    // Blending weights into colour 4 (an empty area or search view leaves its slot empty).
    PassTargetScope weights = ColorPassTarget(context, kRT_Main, 4);
    SetPassTechnique(context, "blend"_h);
    BindPassView(context, block, 0, kViewSmaaEdges);
    BindPassView(context, block, 1, kViewSmaaArea);
    BindPassView(context, block, 2, kViewSmaaSearch);
    SetPassPixelBlock(context, 1, &indices, sizeof(indices));
    DrawPassQuad(context, block);
    weights.Pop();
    // The sampler settings cover the edge and weight steps; the composition below runs with those
    // that were in force on entry.
    context->PopSamplerStates();

    // Neighbourhood blending into the scene.
    PassTargetScope scene = ColorPassTarget(context, kRT_Main, 0);
    BindPassView(context, block, 0, kViewMainColor1);
    BindPassView(context, block, 1, kViewMainColor4);
    if (mode == 4) {
        SetPassTechnique(context, "composi_reproj"_h);
        BindPassView(context, block, 2, kViewPrevColor0);
        BindPassView(context, block, 3, kViewMainColor2);
    } else {
        SetPassTechnique(context, "composi"_h);
    }
    DrawPassQuad(context, block);
    scene.Pop();

    if (mode == 4) {
        PassTargetScope history = ColorPassTarget(context, kRT_Prev, 0);
        SetPassTechnique(context, "temporal_target"_h);
        // Reads the scene just composed, so this step must follow the pop of colour 0 above.
        BindPassView(context, block, 0, kViewMainColor0);
        BindPassView(context, block, 1, kViewMainColor2);
        DrawPassQuad(context, block);
        history.Pop();
    }

    // Slot 3 is used only in mode 4; clearing up to it covers both modes.
    UnbindPassViews(context, 0, 3);
    context->SetTechnique(savedTechnique, 1);
}

}  // namespace varo
