// Scatter occlusion: depth copies, ray march with two comparison samplers (white border, so rays
// leaving a cascade count as lit), depth-aware upsampling. The technique found on entry is put
// back at the end.
#include "engine/pipeline/passes/pass_scatter.h"

#include "engine/foundation/hash.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/scene_bindings.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

using varo::operator""_h;

// Turns the two cascade depths and the scene depth into a scattering image in three stages: depth
// copies, a march at one eighth size and an upsampling. The march reads the two copied cascades,
// and the upsampling reads the march result with the small and the full scene depth, so the stages
// can't change places. The two builders only do arithmetic and supply the march's vertex and pixel
// constants. Render and sampler states are pushed and popped around the stage that changes them.
void BuildScatterRayBasis(const PipelineFrameValues& frame, ScatterRayBasis* out) {
    const float f = frame.m_farZ;
    const auto& m = frame.m_cameraWorld.m;
    const float r = -(frame.m_tanHalfFovAspect * f);
    const float u = -(frame.m_tanHalfFov * f);
    for (int k = 0; k < 3; ++k) {
        // Columns 0, 1 and 2 of the camera matrix serve as the right, up and forward axes. With an
        // identity matrix, far plane 100 and tangents 1 and 0.5, r is -100 and u is -50, so B0 =
        // (100, 50, 100), B1 = (-200, 0, 0) and B2 = (0, -100, 0). Position (0.5, 0.5) then gives
        // (0, 0, 100), the middle of the far plane.
        const float right = m[k][0] * r;
        const float up = m[k][1] * u;
        out->b0[k] = m[k][2] * f - right - up;
        out->b1[k] = 2.0f * right;
        out->b2[k] = 2.0f * up;
    }
    out->b0[3] = out->b1[3] = out->b2[3] = 0.0f;
}

bool BuildScatterMarchConstants(float scale, uint32_t samplingNum, float out[4]) {
    if (samplingNum < 2) return false;  // 1/(N - 1) would divide by zero or wrap around
    out[0] = scale;
    out[1] = static_cast<float>(samplingNum);
    // N samples have N - 1 gaps between them, hence both reciprocals: N = 5 gives 0.2 and 0.25. On
    // a false return the output array is left unwritten.
    out[2] = 1.0f / static_cast<float>(samplingNum);
    out[3] = 1.0f / static_cast<float>(samplingNum - 1);
    return true;
}

void DrawScatterOcclusionCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    float march[4];
    // Tested before any state or target is changed, so this return has nothing to undo.
    if (!BuildScatterMarchConstants(frame->m_scatterOcclusionScale, frame->m_scatterOcclusionSamplingNum,
                                    march))
        return;
    CDrawContext& ctx = *context;

    // 1.
    BindShadowSamplerCb(context, PassBlock(userData), 0);
    // Read before the first program selection below, since the hash is needed again at the very
    // end.
    const uint32_t technique = ctx.GetTechniqueHash();

    // 2: depth copies, each stretched over its target's depth buffer.
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kMultisample, 0);
    ctx.SetRenderState(render_state::kBlendEnable, 0);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    // The depth test stays on although the copies replace everything: in graphics APIs such as
    // Direct3D, switching it off also stops depth writes.
    ctx.SetRenderState(render_state::kDepthEnable, 1);
    ctx.SetRenderState(render_state::kDepthWrite, 1);
    ctx.SetRenderState(render_state::kDepthFunc, 8);
    SelectPassProgram(&ctx, block, kTech2dDepthMs);
    // The first two rows feed the march, which reads them in slots 1 and 2. The third gives the
    // upsampling a scene depth of the same size as the march result.
    static constexpr struct {
        uint8_t target;
        uint32_t view;
    } kCopies[3] = {{kRT_Work, kViewShadowCs0Depth},
                    {kRT_OneThird, kViewShadowCs1Depth},
                    {kRT_OneEighth, kViewMainDepth}};
    for (const auto& copy : kCopies) {
        PassTargetScope depth = DepthPassTarget(&ctx, copy.target);
        BindPassView(&ctx, block, 0, copy.view);
        DrawPassQuad(&ctx, block);
    }
    // The copy state ends here; the march and the upsampling set no render state and run with the
    // one found on entry.
    ctx.PopRenderState();

    // 3: the march at one eighth size.
    ctx.PushSamplerStates();
    {
        PassTargetScope eighth = ColorPassTarget(&ctx, kRT_OneEighth, 0);
        SelectPassProgram(&ctx, block, kTechScatterOcclusion);
        ScatterRayBasis basis;
        BuildScatterRayBasis(*frame, &basis);
        // Twelve floats are read from b0 onwards, so b0, b1 and b2 must stay adjacent and in this
        // order in ScatterRayBasis.
        ctx.SetVertexConstants(0, basis.b0, 12);
        ctx.SetPixelConstants(0, march, 4);
        // Comparison sampling is for the two cascades only. Slot 0 holds the scene depth, which is
        // bound without it.
        for (uint32_t slot = 1; slot <= 2; ++slot) {
            ctx.SetSamplerState(slot, sampler_state::kComparison, 5);
            SetSamplerBorder(&ctx, slot);
            // Steps through four consecutive state numbers, so the border channels must follow red
            // without a gap.
            for (uint32_t c = 0; c < 4; ++c) ctx.SetSamplerState(slot, sampler_state::kBorderRed + c, 255);
        }
        const CTextureView& sceneDepth = block->m_views[kViewMainDepth];
        ctx.SetPixelTexture(0, &sceneDepth, sceneDepth.m_pTexture);
        BindPassView(&ctx, block, 1, kViewWorkDepth);
        BindPassView(&ctx, block, 2, kViewOneThirdDepth);
        DrawPassQuad(&ctx, block);
    }
    ctx.PopSamplerStates();

    // 4: depth-aware upsampling into the fog-shadow image.
    ctx.PushSamplerStates();
    {
        PassTargetScope work = ColorPassTarget(&ctx, kRT_Work, 2);
        // Only the technique changes: the program selected for the march stays in use, so this
        // stage depends on that selection.
        ctx.SetTechnique("upsampling"_h, 1);
        for (uint32_t slot = 0; slot <= 1; ++slot) {
            ctx.SetSamplerState(slot, sampler_state::kMinFilter, 1);
            ctx.SetSamplerState(slot, sampler_state::kMagFilter, 1);
        }
        BindPassView(&ctx, block, 0, kViewEighthColor0);
        BindPassView(&ctx, block, 1, kViewEighthDepth);
        BindPassView(&ctx, block, 2, kViewMainDepth);
        const float w = PassViewWidth(block, kViewEighthDepth);
        const float h = PassViewHeight(block, kViewEighthDepth);
        // One texel of the small depth image: a width of 240 gives about 0.0042. The scale is
        // passed again because this block is separate from the march constants.
        const float texel[4] = {PassReciprocal(w), PassReciprocal(h), 0.0f, frame->m_scatterOcclusionScale};
        SetPassPixelBlock(&ctx, 6, texel, sizeof(texel));
        DrawPassQuad(&ctx, block);
    }
    ctx.PopSamplerStates();

    // 5.
    ctx.SetTechnique(technique, 1);
    // Releases the depth and colour views so that their targets can be written again by later
    // draws.
    UnbindPassViews(&ctx, 0, 2);
}

}  // namespace varo
