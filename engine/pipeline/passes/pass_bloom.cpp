// The bloom preparation and bloom passes.
#include "engine/pipeline/passes/pass_bloom.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace pass_bloom_detail {

using namespace render_state;

// Adds a glow to the scene: BloomPrepCb draws a sub-luminance image into "RT_Work" colour 7, and
// DrawBloomCb mixes it with the scene, blurs the mix at three levels and composites those onto the
// target current at its start. The preparation therefore has to run first in a frame. The Make
// functions only compute uniform contents from the published values. DrawBloomCb uploads them
// through slot 6, which it refills between steps, so each upload must come after the draws that
// use the previous contents. Both callbacks put back the technique and multisample state they
// found.
constexpr uint32_t kLevelSourceViews[3] = {kViewWorkColor0, kViewWorkColor0, kViewWorkColor1};

float DownSampling(const PipelineFrameValues& v, uint32_t k) {
    return static_cast<float>(v.m_bloomDownSampling[k]);
}

// The startup record below holds this function and its counterpart, so a pass added here must also
// be cleared in RemoveBloomPasses, or its callback stays set after the removal.
void InstallBloomPasses() {
    SetFramePassCallback(FramePass::kBloomPrep, &BloomPrepCb);
    SetFramePassCallback(FramePass::kDrawBloom, &DrawBloomCb);
}

void RemoveBloomPasses() {
    SetFramePassCallback(FramePass::kBloomPrep, nullptr);
    SetFramePassCallback(FramePass::kDrawBloom, nullptr);
}

VARO_STARTUP_RECORD(kBloomPassRecord, StartupKind::kConstantBlock, kStartupRankEngine, &InstallBloomPasses,
                    &RemoveBloomPasses, nullptr);

}  // namespace pass_bloom_detail

void ComputeBloomWeights(float weights[8]) {
    using namespace pass_bloom_detail;
    float total = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float k = static_cast<float>(2 * i + 1);
        weights[i] = std::exp(-0.01f * k * k);
        total += weights[i];
    }
    // The scaled weights add up to one half, so a kernel that uses each on both sides of the
    // centre sums to 1. The raw total is about 4.328, which makes the first weight about 0.114 and
    // the last about 0.012.
    const float scale = 1.0f / (2.0f * total);
    for (int i = 0; i < 8; ++i) weights[i] *= scale;
}

BLOOM_SUBLUM_BLOCK MakeBloomSubLumBlock(const PipelineFrameValues& v) {
    using namespace pass_bloom_detail;
    BLOOM_SUBLUM_BLOCK b{};
    for (int i = 0; i < 4; ++i) {
        b.post[i] = v.m_bloomSubLumPost[i];
        b.map[i] = v.m_bloomSubLumMap[i];
    }
    b.allow = v.m_bloomSubLumAllow;
    if (v.m_captureActive != 0) {
        if (b.post[3] < 1.0f) b.post[3] = 1.0f;
        if (b.map[3] < 1.0f) b.map[3] = 1.0f;
    }
    return b;
}

BLOOM_LEVEL_BLOCK MakeBloomLevelBlock(const PipelineFrameValues& v, uint32_t level, bool vertical, float w,
                                      float h) {
    using namespace pass_bloom_detail;
    // Levels above 2 get an all-zero block, which keeps the index within the three levels that
    // have down-sampling and step-size values.
    if (level > 2) return BLOOM_LEVEL_BLOCK{};
    float product = 1.0f;
    // With down-sampling values 4, 2 and 2, level 2 multiplies up to 16; its horizontal step is
    // then 2 and its vertical step 1.
    for (uint32_t k = 0; k <= level; ++k) product *= DownSampling(v, k);
    return {product,
            vertical ? 1.0f : DownSampling(v, level),
            {0.0f, 0.0f},
            {PassReciprocal(w), PassReciprocal(h)},
            v.m_bloomTexStepSize[level],
            0.0f};
}

BLOOM_COMPOSITE_SCALES MakeBloomCompositeScales(const PipelineFrameValues& v) {
    using namespace pass_bloom_detail;
    // These are the same running products that MakeBloomLevelBlock makes: values 4, 2 and 2 give
    // 4, 8 and 16. If only one of the two changes, the composite no longer matches the scales the
    // levels were blurred with.
    const float s0 = DownSampling(v, 0);
    const float s01 = s0 * DownSampling(v, 1);
    return {{s0, s01, s01 * DownSampling(v, 2), 0.0f}};
}

BLOOM_COMPOSITE_BLOCK MakeBloomCompositeBlock(const PipelineFrameValues& v) {
    using namespace pass_bloom_detail;
    return {{v.m_bloomIntensity[0], v.m_bloomAlphaBlendRate[0], v.m_bloomIntensity[1],
             v.m_bloomAlphaBlendRate[1], v.m_bloomIntensity[2], v.m_bloomAlphaBlendRate[2]}};
}

void BloomPrepCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_bloom_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    const uint8_t multisample = context->GetRenderState(kMultisample);
    context->SetRenderState(kMultisample, 0);
    const uint32_t savedTechnique = context->GetTechniqueHash();

    PassTargetScope work = ColorPassTarget(context, kRT_Work, 7);
    SelectPassProgram(context, block, kTechBloom);
    SetPassTechnique(context, "Sublum"_h);
    BindPassView(context, block, 0, kViewMainColor1);
    DrawPassQuad(context, block);
    work.Pop();

    context->SetTechnique(savedTechnique, 1);
    context->SetRenderState(kMultisample, multisample);
    // Leaves the light data block in vertex slot 6, the slot that DrawBloomCb fills with its own
    // level blocks when it runs.
    context->SetUniformBlock(CDrawContext::kStageVertex, 6, GetLightDataBlock(block));
}

void DrawBloomCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_bloom_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;

    float weights[8];
    ComputeBloomWeights(weights);
    const uint8_t multisample = context->GetRenderState(kMultisample);
    context->SetRenderState(kMultisample, 0);
    const uint32_t savedTechnique = context->GetTechniqueHash();

    // Sub-luminance composite into "RT_Work" colour 0; the target stays pushed for the levels.
    const BLOOM_SUBLUM_BLOCK subLum = MakeBloomSubLumBlock(*v);
    SetPassPixelBlock(context, 6, &subLum, sizeof(subLum));
    PassTargetScope levels = ColorPassTarget(context, kRT_Work, 0);
    SelectPassProgram(context, block, kTechBloom);
    SetPassTechnique(context, "SublumComposi"_h);
    BindPassView(context, block, 0, kViewMainColor0);
    BindPassView(context, block, 1, kViewWorkColor7);
    DrawPassQuad(context, block);

    // Replaces the sub-luminance block in pixel slot 6, so it must follow that draw; the six blur
    // draws below share these weights.
    SetPassPixelBlock(context, 6, weights, sizeof(weights));

    // Three levels: colour 0 -> 0, 0 -> 1, 1 -> 2, each through the scratch colour of the
    // history view that is not read this frame.
    const uint32_t scratch = v->m_historyView == kViewHistory0 ? 4 : 5;
    // Level 0 blurs the composite and writes it back to colour 0, level 1 blurs that result into
    // colour 1, and level 2 blurs colour 1 into colour 2. Levels 1 and 2 start from an already
    // blurred image, so the widths build up and the order cannot change.
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t source = kLevelSourceViews[k];
        SetPassTarget(context, kRT_Work, 1u << scratch, false);
        SetPassTechnique(context, "GaussX"_h);
        BindPassView(context, block, 0, source);
        const BLOOM_LEVEL_BLOCK x =
            MakeBloomLevelBlock(*v, k, false, PassViewWidth(block, source), PassViewHeight(block, source));
        SetPassVertexBlock(context, 6, &x, sizeof(x));
        DrawPassQuad(context, block);

        SetPassTarget(context, kRT_Work, 1u << k, false);
        SetPassTechnique(context, "GaussY"_h);
        // Reads the horizontal result through m_historyView, the value that also chose colour 4 or
        // 5 as the scratch target.
        BindPassView(context, block, 0, v->m_historyView);
        const BLOOM_LEVEL_BLOCK y = MakeBloomLevelBlock(*v, k, true, PassViewWidth(block, v->m_historyView),
                                                        PassViewHeight(block, v->m_historyView));
        SetPassVertexBlock(context, 6, &y, sizeof(y));
        DrawPassQuad(context, block);
    }
    // One pop covers all the target changes in the loop and returns to the target current when the
    // callback began, where the composite is drawn.
    levels.Pop();
    context->SetRenderState(kMultisample, multisample);

    // Add the three levels onto the current target.
    context->PushRenderState();
    context->SetRenderState(kBlendEnable, 1);
    context->SetRenderState(kBlendTrigger, 0);
    context->SetRenderState(kDepthEnable, 0);
    context->SetRenderState(kSrcBlend, 2);
    context->SetRenderState(kDestBlend, 6);
    // The same pair of alpha factors as in the ambient-occlusion multiply, so the target's alpha
    // is kept here too.
    context->SetRenderState(kSrcBlendAlpha, 1);
    context->SetRenderState(kDestBlendAlpha, 2);
    SelectPassProgram(context, block, kTechBloom);
    SetPassTechnique(context, "Composite"_h);
    const BLOOM_COMPOSITE_SCALES scales = MakeBloomCompositeScales(*v);
    const BLOOM_COMPOSITE_BLOCK composite = MakeBloomCompositeBlock(*v);
    SetPassVertexBlock(context, 6, &scales, sizeof(scales));
    SetPassPixelBlock(context, 6, &composite, sizeof(composite));
    BindPassView(context, block, 0, kViewWorkColor0);
    BindPassView(context, block, 1, kViewWorkColor1);
    BindPassView(context, block, 2, kViewWorkColor2);
    DrawPassQuad(context, block);
    context->SetTechnique(savedTechnique, 1);
    context->PopRenderState();
}

}  // namespace varo
