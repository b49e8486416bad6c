// The depth-of-field and mirage pass.
#include "engine/pipeline/passes/pass_dof.h"

#include <cstring>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/runtime/safe_mode_option.h"

namespace varo {
namespace pass_dof_detail {

using namespace render_state;

// Draws depth of field in three steps: the scene colour goes into the work target, that copy is
// blurred, and the blurred image is blended back over the scene. The mirage switch is read once
// and steers both ends, choosing the program of the first draw and the technique of the last. The
// Make functions turn frame values into uniform blocks and touch no context, while the callback
// does all the state changes. A startup record carries the functions that install the callback and
// take it out.
constexpr uint32_t kInverseViewKind = 12;

// Fills floats 0 to 19, which both mirage blocks share, and leaves 20 to 27 at zero for the
// caller. The scalars start at index 16, so the matrix has to take exactly 16 floats.
MIRAGE_BLOCK MirageHead(const PipelineFrameValues& v, const TMatrix44& inverseView) {
    MIRAGE_BLOCK b{};
    std::memcpy(b.value, inverseView.m, sizeof(inverseView.m));
    b.value[16] = v.m_nearZ;
    b.value[17] = v.m_farZ;
    b.value[18] = v.m_tanHalfFovAspect;
    b.value[19] = v.m_tanHalfFov;
    return b;
}

// Changes sampler slot 2 and does not put it back, so both callers wrap it in PushSamplerStates
// and PopSamplerStates.
void SetWrapNoise(CDrawContext* context, const CTextureView* noise) {
    context->SetSamplerState(2, sampler_state::kAddressU, 1);
    context->SetSamplerState(2, sampler_state::kAddressV, 1);
    context->SetPixelTextureView(2, noise);
}

void InstallDepthOfFieldPass() {
    SetFramePassCallback(FramePass::kDrawDepthOfField, &DrawDepthOfFieldCb);
}

void RemoveDepthOfFieldPass() {
    SetFramePassCallback(FramePass::kDrawDepthOfField, nullptr);
}

VARO_STARTUP_RECORD(kDepthOfFieldPassRecord, StartupKind::kConstantBlock, kStartupRankEngine,
                    &InstallDepthOfFieldPass, &RemoveDepthOfFieldPass, nullptr);

}  // namespace pass_dof_detail

// For n = 1, f = 100, focus 10 to 50, in 0.25 and out 0.2 the block is {100, -99, -9, 0.025, 0.25,
// 0.8, 4, 5}.
DOF_FOCUS_BLOCK MakeDofFocusBlock(const PipelineFrameValues& v) {
    using namespace pass_dof_detail;
    const float n = v.m_nearZ;
    const float f = v.m_farZ;
    return {{n * f, n - f, n - v.m_dofFocusNearZ, PassReciprocal(v.m_dofFocusFarZ - v.m_dofFocusNearZ),
             v.m_dofFocusIn, 1.0f - v.m_dofFocusOut, PassReciprocal(v.m_dofFocusIn),
             PassReciprocal(v.m_dofFocusOut)}};
}

// An offset of 2 on a 1920 x 1080 depth gives about 0.00104 and 0.00185. PassViewWidth and
// PassViewHeight answer 0 without a view, and the offsets then become 0.
DOF_TEXEL_BLOCK MakeDofTexelBlock(const PipelineFrameValues& v, float w, float h) {
    using namespace pass_dof_detail;
    return {{PassDivide(v.m_dofFocusTexelOffset, w), PassDivide(v.m_dofFocusTexelOffset, h), 0.0f, 0.0f}};
}

MIRAGE_BLOCK MakeMirageDistortionBlock(const PipelineFrameValues& v, const TMatrix44& inverseView) {
    using namespace pass_dof_detail;
    MIRAGE_BLOCK b = MirageHead(v, inverseView);
    b.value[20] = v.m_mirageWaveAmiplitude;
    // A frequency of 3 over a wave length of 2 gives 1.5; a wave length of 0 gives 0.
    b.value[21] = PassDivide(static_cast<float>(v.m_mirageWaveFrequency), v.m_mirageWaveLength);
    b.value[22] = v.m_mirageWaveLength;
    b.value[23] = v.m_mirageExtra[0];
    b.value[24] = v.m_mirageNoiseWeight;
    b.value[25] = v.m_mirageExtra[1];
    // Floats 26 and 27 keep the zeros from MirageHead.
    return b;
}

// From float 20 on the order differs from the distortion block: the noise weight sits at 26 here
// and at 24 there, so neither block can stand in for the other.
MIRAGE_BLOCK MakeMirageCompositeBlock(const PipelineFrameValues& v, const TMatrix44& inverseView) {
    using namespace pass_dof_detail;
    MIRAGE_BLOCK b = MirageHead(v, inverseView);
    b.value[20] = v.m_mirageHorizonY;
    b.value[21] = v.m_mirageFadeHeight;
    b.value[22] = v.m_mirageFadeNear;
    b.value[23] = v.m_mirageFadeFar;
    b.value[24] = v.m_mirageHeightWeight;
    b.value[25] = v.m_mirageViewZWeight;
    b.value[26] = v.m_mirageNoiseWeight;
    b.value[27] = v.m_mirageExtra[1];
    return b;
}

uint32_t GetDofBlurCount(const PipelineFrameValues& v) {
    using namespace pass_dof_detail;
    const int32_t n = TruncToI32(v.m_dofGaussCnt);
    // The sign is tested before the cast because -1 would wrap to a huge unsigned count. A setting
    // of 2.9 gives 2 blurs, and 0.9 gives 0, which switches the whole pass off.
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

void DrawDepthOfFieldCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace pass_dof_detail;
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    // The scope lives to the end of the function because v is read right up to the composite
    // blocks.
    PipelineFrameReadScope scope(PassBlock(userData)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;
    const uint32_t blurCount = GetDofBlurCount(*v);
    // The last early exit. No state has been changed up to here, so a skipped pass leaves the
    // context as it found it.
    if (blurCount == 0) return;
    const bool mirage = v->m_mirageOnOff != 0;

    // Multisample is off for the copy and the blur only; the saved value returns before the
    // composite.
    const uint8_t multisample = context->GetRenderState(kMultisample);
    context->SetRenderState(kMultisample, 0);

    // The half-size source copy, distorted by the heat haze when mirage is on.
    PassTargetScope source = ColorPassTarget(context, kRT_Work, 0);
    if (!mirage) {
        SelectPassProgram(context, block, kTech2dDirect);
        const bool safe = GetSafeModeOption() != 0;
        // The technique is switched after the program is selected and set back to "main" straight
        // after the draw, so the blur does not start with "safe".
        if (safe) SetPassTechnique(context, "safe"_h);
        BindPassView(context, block, 0, kViewMainColor0);
        DrawPassQuad(context, block);
        if (safe) SetPassTechnique(context, "main"_h);
    } else {
        // Guards the addressing that SetWrapNoise changes on slot 2.
        context->PushSamplerStates();
        SelectPassProgram(context, block, kTechMirage);
        const MIRAGE_BLOCK distortion =
            MakeMirageDistortionBlock(*v, context->GetTransform(kInverseViewKind));
        SetPassPixelBlock(context, 0, &distortion, sizeof(distortion));
        BindPassView(context, block, 0, kViewMainColor0);
        BindPassView(context, block, 1, kViewMainDepth);
        SetWrapNoise(context,
                     block->GetPackTexture(CRenderPipeline::kPackNoise, CRenderPipeline::kTexNoise1));
        DrawPassQuad(context, block);
        context->PopSamplerStates();
    }
    // Popped by hand so that the blur starts from the caller's target level. Pop clears its flag,
    // so the destructor pops nothing more.
    source.Pop();

    // The composite reads kViewWorkColor0, so the finished blur has to end up in colour 0.
    GaussBlurWork(context, block, v->m_dofGaussParam[0], v->m_dofGaussParam[1], blurCount, 0, 0, 1,
                  kViewWorkColor0, kViewWorkColor1);
    context->SetRenderState(kMultisample, multisample);

    // Blend the blurred image over the scene by the focus weight of each pixel's depth.
    PassTargetScope scene = ColorPassTarget(context, kRT_Main, 0);
    // Pushed after multisample has been restored, so the matching pop brings back the caller's
    // value and not 0.
    context->PushRenderState();
    context->PushSamplerStates();
    SelectPassProgram(context, block, kTechDepthOfField);
    context->SetRenderState(kBlendEnable, 1);
    context->SetRenderState(kSrcBlend, 5);
    context->SetRenderState(kDestBlend, 6);
    context->SetRenderState(kSrcBlendAlpha, 2);
    context->SetRenderState(kDestBlendAlpha, 1);
    context->SetRenderState(kDepthEnable, 0);
    BindPassView(context, block, 0, kViewWorkColor0);
    BindPassView(context, block, 1, kViewMainDepth);
    context->SetSamplerState(1, sampler_state::kMinFilter, 0);
    context->SetSamplerState(1, sampler_state::kMagFilter, 0);
    // Sized by the scene depth, not by the smaller work target that is bound at slot 0.
    const DOF_TEXEL_BLOCK texel =
        MakeDofTexelBlock(*v, PassViewWidth(block, kViewMainDepth), PassViewHeight(block, kViewMainDepth));
    const DOF_FOCUS_BLOCK focus = MakeDofFocusBlock(*v);
    SetPassVertexBlock(context, 6, &texel, sizeof(texel));
    SetPassPixelBlock(context, 6, &focus, sizeof(focus));
    // The mirage values go to pixel block 0 next to the focus values in block 6, so both are bound
    // for this draw. This step takes kTexNoise2, where the distortion took kTexNoise1.
    if (mirage) {
        SetPassTechnique(context, "dof_mirage"_h);
        const MIRAGE_BLOCK composite = MakeMirageCompositeBlock(*v, context->GetTransform(kInverseViewKind));
        SetPassPixelBlock(context, 0, &composite, sizeof(composite));
        SetWrapNoise(context,
                     block->GetPackTexture(CRenderPipeline::kPackNoise, CRenderPipeline::kTexNoise2));
    }
    DrawPassQuad(context, block);
    context->PopSamplerStates();
    context->PopRenderState();
    scene.Pop();
    // Runs with and without mirage, so "dof_mirage" never outlasts the pass.
    SetPassTechnique(context, "main"_h);
}

}  // namespace varo
