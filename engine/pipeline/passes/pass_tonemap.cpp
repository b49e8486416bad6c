// Luminance adaptation and tone map. A compute step runs only when its shader resource exists
// and is loaded; a missing step leaves its buffers as they were (and the measurement step where
// it was), while the other steps still run.
#include "engine/pipeline/passes/pass_tonemap.h"

#include <atomic>
#include <cstring>

#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

namespace tonemap_detail {

// Operations 3, the dispatch, then 4 and 5 around one compute step.
void RunCompute(CComputeDevice& compute, uint32_t x, uint32_t y, uint32_t z) {
    // The dispatch works with what is bound at this moment, so a caller has to begin the step and
    // set its inputs and outputs first.
    compute.Dispatch(x, y, z);
    compute.Reserved4();
    compute.Reserved5();
}

// Reads colour 0 of the main target and fills the luminance buffer. The caller must have unbound
// that colour as an output beforehand, as AdaptLuminanceCb does.
void RunTextureReduction(CDrawContext& ctx, CComputeDevice& compute, const CRenderPipeline& block,
                         const CResComputeShader& shader) {
    const CTextureView& scene = block.m_views[kViewMainColor0];
    // The group counts in the record repeat those of the dispatch below and must change together
    // with them. Their product, 8 x 8 = 64, is also the element count given to the buffer
    // reductions.
    const LuminanceTexReductionBlock record{{8, 8}, scene.GetWidth(), scene.GetHeight()};
    BeginComputeStep(&ctx, &compute, shader, &record, sizeof(record));
    compute.SetResourceView(0, scene.m_pShaderView, 0, 0, 0);
    compute.SetBufferUnordered(0, &block.m_luminanceBuffer);
    RunCompute(compute, 8, 8, 1);
}

}  // namespace tonemap_detail

void BuildToneMapBlock(const PipelineFrameValues& frame, ToneMapBlock* out) {
    out->values[0] = frame.m_tonemapLumMax;
    out->values[1] = frame.m_tonemapLumMiddle;
    out->values[2] = frame.m_tonemapEnable;
    out->values[3] = frame.m_tonemapEnableChara;
    out->values[4] = frame.m_tonemapScrLumEnable;
    out->values[5] = frame.m_tonemapScrLum;
}

uint32_t GetLuminanceMeasureState(const CRenderPipeline& block) {
    // Pairs with the release stores in AdaptLuminanceCb: a thread that sees a new step also sees
    // what the worker wrote before storing it.
    return block.m_luminanceState.load(std::memory_order_acquire);
}

// Spreads one measurement over two normal frames. With step 0 the scene is reduced into the buffer
// and the step becomes 1; on the next such frame the buffer is reduced into the measured value and
// the step returns to 0. The adaptation runs in both frames, working with the latest finished
// measurement.
void AdaptLuminanceCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace tonemap_detail;
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    CDrawContext& ctx = *context;
    std::atomic<uint32_t>& state = block->m_luminanceState;

    // 1: "RT_Main" colour 0 must not stay bound for output while the reduction reads it.
    PassTargetScope none(&ctx, nullptr, 0, false);
    // A compute dispatch is not a draw, so the empty target is made effective here instead of
    // being left for the next draw.
    ctx.FlushRenderTargets();

    CComputeDevice* compute = ctx.GetComputeDevice();
    // An index above 1 falls back to 0. Without that, index 2 would read past the pair, and 1 - i
    // would wrap round to a huge unsigned number.
    const uint32_t i = frame->m_luminanceIndex < 2 ? frame->m_luminanceIndex : 0;
    const CUniformBlock& measured = block->m_luminanceUniforms[i];
    const CUniformBlock& adapted = block->m_luminanceUniforms[1 - i];
    const CResComputeShader* texReduction = block->GetLoadedComputeShader(kLumTexReduction);
    // Without a compute device neither branch runs: the step and both values stay as they are, and
    // only the pixel slots are cleared.
    if (compute != nullptr && frame->m_historyInvalid == 0) {
        // 3: one measurement step, then the adaptation step.
        if (state.load(std::memory_order_relaxed) == 0) {
            if (texReduction != nullptr) {
                RunTextureReduction(ctx, *compute, *block, *texReduction);
                // The step moves on only after a dispatch. While the shader is not loaded it stays
                // 0, and the texture reduction is tried again next frame.
                state.store(1, std::memory_order_release);
            }
        } else if (const CResComputeShader* reduce = block->GetLoadedComputeShader(kLumBufferReduction)) {
            const LuminanceBufferReductionBlock record{{1, 1}, 64};
            COMPUTE_DISPATCH_PARAMS params;
            // Copies sizeof(params) bytes out of the 16-byte record, so the parameter type must
            // not grow beyond the record.
            std::memcpy(&params, &record, sizeof(params));
            DispatchComputeOnce(&ctx, reduce, params, &block->m_luminanceBuffer, &measured);
            state.store(0, std::memory_order_release);
        }
        if (const CResComputeShader* lerp = block->GetLoadedComputeShader(kLumBufferLerp)) {
            const LuminanceLerpBlock record{frame->m_tonemapReset, {0.0f, 0.0f, 0.0f}};
            BeginComputeStep(&ctx, compute, *lerp, &record, sizeof(record));
            // The measured value is only read and the adapted one written; the tone map later
            // samples the adapted one.
            compute->SetBufferResource(0, &measured);
            compute->SetBufferUnordered(0, &adapted);
            RunCompute(*compute, 1, 1, 1);
        }
    } else if (compute != nullptr) {
        // 4: the first frame after a reset measures into both values (no lag after a cut); the
        // next normal frame starts a new measurement.
        state.store(0, std::memory_order_release);
        // Here both reductions run in the same frame, so the step does not go to 1 in between.
        if (texReduction != nullptr) RunTextureReduction(ctx, *compute, *block, *texReduction);
        if (const CResComputeShader* reduce = block->GetLoadedComputeShader(kLumBufferReductionOut2)) {
            const LuminanceBufferReductionBlock record{{1, 1}, 64};
            BeginComputeStep(&ctx, compute, *reduce, &record, sizeof(record));
            compute->SetBufferResource(0, &block->m_luminanceBuffer);
            compute->SetBufferUnordered(0, &measured);
            // The second output gets the adapted value directly, so the adaptation has no old
            // luminance to move away from.
            compute->SetBufferUnordered(1, &adapted);
            RunCompute(*compute, 1, 1, 1);
        }
    }

    // 5.
    ClearPassPixelSlot(&ctx, 0);
    ClearPassPixelSlot(&ctx, 1);
    ClearPassPixelSlot(&ctx, 2);
    // Gives back the target that was bound before the pass replaced it with none.
    none.Pop();
}

void DrawToneMapCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    CDrawContext& ctx = *context;
    // The fallback must match the one in AdaptLuminanceCb, or the tone map would pick the measured
    // value in place of the adapted one.
    const uint32_t i = frame->m_luminanceIndex < 2 ? frame->m_luminanceIndex : 0;

    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kBlendEnable, 0);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    ctx.SetRenderState(render_state::kCullMode, 1);
    // Writes colour 1 while sampling colour 0, so input and output are different images of the
    // same target.
    PassTargetScope target = ColorPassTarget(&ctx, kRT_Main, 1);
    SelectPassProgram(&ctx, block, kTechTonemap);
    BindPassView(&ctx, block, 0, kViewMainColor0);
    // With index 0 this is uniform buffer 1, the one the adaptation wrote. If the adaptation step
    // was skipped, the buffer still holds its earlier value.
    ctx.SetBufferResource(CDrawContext::kStagePixel, 1, &block->m_luminanceUniforms[1 - i]);
    BindPassView(&ctx, block, 2, kViewPreEdgeColor4);
    ToneMapBlock values;
    BuildToneMapBlock(*frame, &values);
    SetPassPixelBlock(&ctx, 0, values.values, sizeof(values.values));
    DrawPassQuad(&ctx, block);
    target.Pop();
    // Colour 0 of the main target was sampled in slot 0 and has to be free before something draws
    // to it again.
    UnbindPassViews(&ctx, 0, 2);
    ctx.PopRenderState();
}

}  // namespace varo
