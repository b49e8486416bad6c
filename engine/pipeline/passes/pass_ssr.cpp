// The reflection pass: trace, composite, soften, blend. The pass reads the published frame
// values; with parameter 0 it only clears the history colour the other passes would read.
#include "engine/pipeline/passes/pass_ssr.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

using varo::operator""_h;

// Traces into one history colour, composites that into the other, blurs between the two and blends
// the outcome over the scene. GetReflectionColors settles once per frame which colour has which
// role, and every later target, mask and view is taken from its result. Each target is popped
// before the next step samples it. BuildReflectionTraceBlock fills the constants for the trace
// alone; the composite then replaces them in the same slot.
void BuildReflectionTraceBlock(const PipelineFrameValues& frame, ReflectionTraceBlock* out) {
    float* v = out->values;
    // Values 34, 35 and 45 to 47 are written nowhere below, and the whole block is uploaded, so
    // without this they would hold whatever was on the stack.
    std::memset(v, 0, sizeof(out->values));
    std::memcpy(v, frame.m_view.m, 64);
    // A matrix is 16 floats or 64 bytes: the view fills values 0 to 15 and the projection 16 to
    // 31, just before the near plane at 32.
    std::memcpy(v + 16, frame.m_projection.m, 64);
    v[32] = frame.m_nearZ;
    v[33] = frame.m_farZ;
    v[36] = frame.m_ssrSamplingNum;
    v[37] = frame.m_ssrSampleLen;
    v[38] = frame.m_ssrEnableDistance;
    v[39] = frame.m_ssrBlendRate;
    v[40] = frame.m_ssrBlendMulRate;
    v[41] = frame.m_ssrTemporalBlendRate;
    v[42] = frame.m_ssrReserved[0];
    v[43] = frame.m_ssrReserved[1];
    std::memcpy(&v[44], &frame.m_ssrReservedCount, 4);  // the count's bits as stored
}

ReflectionColors GetReflectionColors(uint32_t historyView) {
    if (historyView == kViewHistory1) return {5, 4, kViewHistory1, kViewHistory0};
    // Also the answer for any value other than kViewHistory1, so an unexpected history view still
    // gives two different colours.
    return {4, 5, kViewHistory0, kViewHistory1};
}

void DrawReflectionCb(CDrawContext* context, uint64_t userData, uint64_t parameter) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    CDrawContext& ctx = *context;
    const ReflectionColors colors = GetReflectionColors(frame->m_historyView);
    RenderTarget* work = GetPassTarget(kRT_Work);

    // 1-2.
    ClearPassPixelSlot(&ctx, 0);
    ClearPassPixelSlot(&ctx, 8);
    static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // This path leaves before the render state is pushed, so it has nothing to pop. The other
    // colour is the one cleared, since that is where a traced frame would leave its finished
    // reflections.
    if (parameter == 0) {
        // The colour's bit sits eight places up in the mask: colour 5 gives 1 | (32 << 8) =
        // 0x2001, colour 4 gives 0x1001.
        ctx.Clear(work, kZero, 1u | ((1u << colors.other) << 8));
        return;
    }

    // 3.
    ctx.PushRenderState();
    // Multisampling is off for the work on the history colours and returns for the scene blend,
    // which still lies inside the pushed state.
    const uint8_t multisample = ctx.GetRenderState(render_state::kMultisample);
    ctx.SetRenderState(render_state::kBlendEnable, 0);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    ctx.SetRenderState(render_state::kMultisample, 0);

    // 4: trace into C.
    ctx.Clear(work, kZero, 1u | ((1u << colors.current) << 8));
    PassTargetScope traceTarget = ColorPassTarget(&ctx, kRT_Work, colors.current);
    ctx.SetRenderState(render_state::kStencilEnable, 0);
    SelectPassProgram(&ctx, block, kTechSSR);
    ReflectionTraceBlock trace;
    BuildReflectionTraceBlock(*frame, &trace);
    SetPassPixelBlock(&ctx, 0, trace.values, sizeof(trace.values));
    BindPassView(&ctx, block, 0, kViewPreEdgeColor5);
    BindPassView(&ctx, block, 1, kViewWorkDepth);
    BindPassView(&ctx, block, 2, kViewMainColor1);
    DrawPassQuad(&ctx, block);
    // The composite samples this colour next, so it must stop being the output first.
    traceTarget.Pop();

    // 5: composite into O.
    PassTargetScope composite = ColorPassTarget(&ctx, kRT_Work, colors.other);
    SelectPassProgram(&ctx, block, kTechSSRComposi);
    const float w = PassViewWidth(block, colors.currentView);
    const float h = PassViewHeight(block, colors.currentView);
    // The texel size is that of the traced image, the one sampled in slot 0.
    const float texel[4] = {PassReciprocal(w), PassReciprocal(h), 0.0f, 0.0f};
    SetPassPixelBlock(&ctx, 0, texel, sizeof(texel));
    BindPassView(&ctx, block, 0, colors.currentView);
    BindPassView(&ctx, block, 1, kViewMainColor1);
    DrawPassQuad(&ctx, block);
    // The blur is handed both colours as targets and as views, so the composite's own target is
    // released before it starts.
    composite.Pop();

    // 6: soften; the result ends in O.
    GaussBlurWork(&ctx, block, frame->m_ssrReserved[0], frame->m_ssrReserved[1], frame->m_ssrReservedCount, 0,
                  static_cast<uint8_t>(colors.other), static_cast<uint8_t>(colors.current), colors.otherView,
                  colors.currentView);

    // 7-8: blend over the scene's colour 1.
    ctx.SetRenderState(render_state::kMultisample, multisample);
    PassTargetScope scene = ColorPassTarget(&ctx, kRT_Main, 1);
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kSrcBlend, 5);
    ctx.SetRenderState(render_state::kDestBlend, 6);
    ctx.SetRenderState(render_state::kSrcBlendAlpha, 2);
    ctx.SetRenderState(render_state::kDestBlendAlpha, 6);
    SelectPassProgram(&ctx, block, kTech2dDirectCutout);
    // The other colour holds the blurred result; the current one served the blur as its second
    // image.
    BindPassView(&ctx, block, 0, colors.otherView);
    DrawPassQuad(&ctx, block);
    scene.Pop();
    // The two colours change roles with the history view, so one read here is drawn to in a later
    // frame and can't stay bound.
    UnbindPassViews(&ctx, 0, 2);
    ctx.PopRenderState();
}

}  // namespace varo
