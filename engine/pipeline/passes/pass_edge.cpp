// Edge outlines. Without the ramp texture the pass changes nothing at all; with the outlines
// inactive it only leaves the scene target selection for the stages after it.
#include "engine/pipeline/passes/pass_edge.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/post_effect_settings.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"

namespace varo {

using varo::operator""_h;

// Draws outlines as a chain in which each step reads what an earlier one wrote: detected edges,
// toned edges, a depth copy, then the composite. DrawEdgeCb checks the frame values and the ramp
// before it changes any state, and brackets its render states with one push and pop. The small
// functions here supply the composite's numbers, all taken from the frame values and the size of
// the toned texture. The target selection is not put back, because later stages rely on the one
// set at the end.
float GetEdgeSampleScale(float height) {
    const float s = std::clamp((height / 1080.0f - 0.5f) * 2.0f, 0.0f, 1.0f);
    return (s + 1.0f) * 4.0f;
}

// Begin 10 and end 30 give 0.05. Unlike PassReciprocal this also answers 0 for a negative range,
// such as begin 30 and end 10.
float GetEdgeFadeFactor(float begin, float end) {
    const float d = end - begin;
    return d > 0.0f ? 1.0f / d : 0.0f;
}

void BuildEdgeCompositeConstants(const PipelineFrameValues& frame, float w2, float h2,
                                 EdgeCompositeConstants* out) {
    const float iw = PassReciprocal(w2);
    const float ih = PassReciprocal(h2);
    // A height of 810 gives (0.75 - 0.5) * 2 = 0.5 and so e = 6.
    const float e = GetEdgeSampleScale(h2);
    const float c = frame.m_colorGrade[4];
    // Copies 16 bytes, the grade values 0 to 3. Value 4 is not part of c0; it goes out as c,
    // scaled to texels, in the pixel constants.
    std::memcpy(out->vertex, frame.m_colorGrade, 16);
    out->vertex[4] = iw;
    out->vertex[5] = ih;
    out->vertex[6] = 0.5f;
    out->vertex[7] = 0.25f;
    out->pixel[0] = frame.m_charaEdgeFadeBegin;
    out->pixel[1] = GetEdgeFadeFactor(frame.m_charaEdgeFadeBegin, frame.m_charaEdgeFadeEnd);
    out->pixel[2] = c * iw;
    out->pixel[3] = c * ih;
    out->pixel[4] = iw;
    out->pixel[5] = ih;
    out->pixel[6] = e;
    // Needs no zero guard because e is at least 4, even for a height of 0.
    out->pixel[7] = 1.0f / e;
}

void DrawEdgeCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    // This one test covers a null context, a null block and unpublished values, since the scope
    // leaves the frame null in each case.
    if (frame == nullptr) return;
    // 1.
    const CResTexture* pack = block->GetPack(CRenderPipeline::kPackEdgeTone);
    const CTextureView* ramp =
        pack != nullptr ? pack->GetTexture(pack->FindTextureIndex("edgeTone01"_h)) : nullptr;
    // Must stay ahead of the push below, so that leaving here needs no pop.
    if (ramp == nullptr || ramp->m_pTexture == nullptr) return;
    CDrawContext& ctx = *context;

    // 2.
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kBlendEnable, 0);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kStencilEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    ctx.SetRenderState(render_state::kCullMode, 1);
    ctx.SetRenderState(render_state::kColorWriteMask, 15);
    // Read before it is cleared, so that the composite can run with the caller's setting while the
    // steps before it run with 0.
    const uint8_t multisample = ctx.GetRenderState(render_state::kMultisample);
    ctx.SetRenderState(render_state::kMultisample, 0);

    if (frame->m_edgeActive != 0) {
        const uint32_t variant = GetEdgeVariant(GetPostEffectSettings()->GetCharaEdgeCost());
        const float w = PassViewWidth(block, kViewMainColor0);
        const float h = PassViewHeight(block, kViewMainColor0);
        const float size[4] = {w, h, 0.5f, 0.5f};

        // 3.1: edge detection into colour 4.
        SetPassTarget(&ctx, kRT_Main, 1u << 4, false);
        SelectPassProgram(&ctx, block, kTechEdge);
        ctx.SetTechniqueVariant(variant);
        // This view shares its texture with "RT_Main" colour 3, which the toning step overwrites,
        // so detection has to read it first. Only colour 4 is bound as a target here, which leaves
        // the shared colours 3, 5 and 6 free to be read.
        BindPassView(&ctx, block, 0, kViewSmaaEdges);
        BindPassView(&ctx, block, 1, kViewPreEdgeColor4);
        BindPassView(&ctx, block, 2, kViewPreEdgeColor5);
        ctx.SetVertexConstants(0, size, 4);
        // Joins the two weight vectors so that one call fills both pixel constants.
        float weights[8];
        std::memcpy(weights, frame->m_edgeWeight0, 16);
        std::memcpy(weights + 4, frame->m_edgeWeight1, 16);
        ctx.SetPixelConstants(0, weights, 8);
        DrawPassQuad(&ctx, block);
        // The variant is put back to 0 after each draw that uses it, so the programs selected next
        // do not inherit it.
        ctx.SetTechniqueVariant(0);

        // 3.2: toning through the ramp into "RT_PreEdge" colour 2 ("RT_Main" colour 3).
        {
            PassTargetScope toned(&ctx, GetPassTarget(kRT_PreEdge), 1u << 2, true);
            SelectPassProgram(&ctx, block, kTechEdgeTone);
            ctx.SetTechniqueVariant(variant);
            // Reads the edges just detected; the pushed level keeps "RT_Main" from being the
            // target meanwhile.
            BindPassView(&ctx, block, 0, kViewMainColor4);
            ctx.SetPixelTexture(1, ramp, ramp->m_pTexture);
            ctx.SetVertexConstants(0, size, 4);
            DrawPassQuad(&ctx, block);
            ctx.SetTechniqueVariant(0);
        }

        // 3.3: the scene depth as it is now, kept in "RT_Temp".
        ctx.SetRenderState(render_state::kDepthEnable, 1);
        // Depth writes were switched off at the start of the pass, and this draw has a depth
        // buffer as its only output.
        ctx.SetRenderState(render_state::kDepthWrite, 1);
        ctx.SetRenderState(render_state::kDepthFunc, 8);
        ctx.SetRenderState(render_state::kMultisample, 0);
        {
            PassTargetScope depth = DepthPassTarget(&ctx, kRT_Temp);
            SelectPassProgram(&ctx, block, kTech2dDirectDepth);
            BindPassView(&ctx, block, 0, kViewWhite);
            BindPassView(&ctx, block, 1, kViewMainDepth);
            DrawPassQuad(&ctx, block);
            UnbindPassViews(&ctx, 0, 0);
        }
        ctx.SetRenderState(render_state::kMultisample, multisample);

        // 3.4: multiply the toned edges into the scene colour.
        SetPassTarget(&ctx, kRT_Main, 1, true);
        ctx.PushRenderState();
        SelectPassProgram(&ctx, block, kTechEdgeComposi);
        // The copy is read instead of kViewMainDepth because "RT_Main" is bound with its own depth
        // buffer for this draw.
        BindPassView(&ctx, block, 1, kViewTempDepth);
        BindPassView(&ctx, block, 2, kViewSmaaEdges);
        // Measured on the toned texture, not on the scene colour used for w and h above.
        const float w2 = PassViewWidth(block, kViewSmaaEdges);
        const float h2 = PassViewHeight(block, kViewSmaaEdges);
        EdgeCompositeConstants constants;
        BuildEdgeCompositeConstants(*frame, w2, h2, &constants);
        ctx.SetVertexConstants(0, constants.vertex, 8);
        ctx.SetPixelConstants(0, constants.pixel, 8);
        ctx.SetRenderState(render_state::kBlendEnable, 1);
        ctx.SetRenderState(render_state::kSrcBlend, 1);
        ctx.SetRenderState(render_state::kDestBlend, 3);
        ctx.SetRenderState(render_state::kSrcBlendAlpha, 1);
        ctx.SetRenderState(render_state::kDestBlendAlpha, 2);
        DrawPassQuad(&ctx, block);
        ctx.ResetVertexConstantCount();
        ctx.ResetPixelConstantCount();
        ctx.PopRenderState();
    }

    // 4.
    UnbindPassViews(&ctx, 0, 2);
    SetPassTarget(&ctx, kRT_Main, kEdgeFinalSelection, true);
    ctx.PopRenderState();
}

}  // namespace varo
