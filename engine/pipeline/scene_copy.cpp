// The copy passes. Programs are the block's technique slots; views and targets are looked up
// through the pass helpers, and a missing one makes the pass draw nothing harmful (null views
// unbind, a failed push is not popped).
#include "engine/pipeline/scene_copy.h"

#include "engine/foundation/hash.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"

namespace varo {
namespace scene_copy_detail {

// Depth copy: depth test and write on, comparison always, blending off, no multisample.
void PushDepthCopyState(CDrawContext* context) {
    namespace rs = render_state;
    // The push comes first so that the states set below stay local. The function leaves one pushed
    // state behind, and its callers pop it as their last step.
    context->PushRenderState();
    context->SetRenderState(rs::kDepthEnable, 1);
    context->SetRenderState(rs::kDepthWrite, 1);
    // Depth is normally written only while the depth test is enabled, so the test stays on and the
    // comparison lets every pixel through. With the test off, the copy would leave the target's
    // depth unchanged.
    context->SetRenderState(rs::kDepthFunc, 8);
    context->SetRenderState(rs::kBlendEnable, 0);
    context->SetRenderState(rs::kBlendTrigger, 0);
    context->SetRenderState(rs::kMultisample, 0);
}

// For copies that write colour and no depth, so the depth test is off. As with the depth variant,
// the caller must pop the pushed state after its draw.
void PushPlainCopyState(CDrawContext* context) {
    namespace rs = render_state;
    context->PushRenderState();
    context->SetRenderState(rs::kBlendEnable, 0);
    context->SetRenderState(rs::kBlendTrigger, 0);
    context->SetRenderState(rs::kDepthEnable, 0);
    context->SetRenderState(rs::kMultisample, 0);
}

}  // namespace scene_copy_detail

namespace scd = scene_copy_detail;

// Chooses the destination target and the source view as a pair, so both have to change together.
// An index that matches neither named target, including the 0xFFFFFFFF that CopyShadowDepthCb
// starts from, ends in the last pair.
ShadowCopy GetShadowCopy(uint32_t currentTarget) {
    if (currentTarget == kRT_Shadow) return {15, 32};
    if (currentTarget == kRT_ShadowCs1) return {16, 34};
    return {17, 35};
}

bool GetCaptureDownscale(float w, float h, float c0[4]) {
    if (h <= 1080.0f) return false;
    // The offset grows with the source height. At 3840 x 2160, k is 2 - 0.5 = 1.5, so c0 holds 1.5
    // / 3840 and 1.5 / 2160, one and a half source texels along each axis. On the early return
    // above, c0 stays unwritten and the caller must not read it.
    const float k = h / 1080.0f - 0.5f;
    c0[0] = PassDivide(k, w);
    c0[1] = PassDivide(k, h);
    c0[2] = 0.0f;
    c0[3] = 0.0f;
    return true;
}

void GetCapturedImageFit(float sw, float sh, float tw, float th, float out[4]) {
    // The shorter side of the target fixes the scale and the other side is cropped or bordered.
    // For a 1920 x 1080 image and half extents 640 x 540, k is 540 / 1080 = 0.5, sx is 960 / 640 =
    // 1.5 and sy is 1. The result is u from about 0.167 to 0.833 and v from 0 to 1, so the sides
    // are cropped.
    const float k = tw < th ? PassDivide(tw, sw) : PassDivide(th, sh);
    const float sx = PassDivide(k * sw, tw);
    const float sy = PassDivide(k * sh, th);
    // A zero scale would divide by zero here, so the factor falls back to 1 and the coordinates
    // stay finite. Otherwise the range is centred on 0.5 and is 1 / scale wide.
    const float ix = sx != 0.0f ? 1.0f / (2.0f * sx) : 1.0f;
    const float iy = sy != 0.0f ? 1.0f / (2.0f * sy) : 1.0f;
    out[0] = (sx - 1.0f) * ix;
    out[1] = (1.0f - sx) * ix + 1.0f;
    out[2] = (sy - 1.0f) * iy;
    out[3] = (1.0f - sy) * iy + 1.0f;
}

// The slot decides which parameter a callback receives, so a callback may move to another slot
// only if that slot's parameter has the same meaning, such as withDepth, bindOnly or the capture
// request.
void InstallSceneCopyPasses() {
    SetFramePassCallback(FramePass::kCopyShadowDepth, &CopyShadowDepthCb);
    SetFramePassCallback(FramePass::kDrawCapturedImage, &DrawCapturedImageCb);
    SetFramePassCallback(FramePass::kCopyMainToWork, &CopyMainToWorkCb);
    SetFramePassCallback(FramePass::kCopyToneMapToWork, &CopyToneMapToWorkCb);
    SetFramePassCallback(FramePass::kCopyWorkDepth, &CopyWorkDepthCb);
    SetFramePassCallback(FramePass::kCaptureScreen, &CaptureScreenCb);
}

void CopyShadowDepthCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    scd::PushDepthCopyState(context);
    context->ClearShaderResource(CDrawContext::kStagePixel, 15, true);
    // The current target is taken off the stack, which both identifies it and stops it being the
    // output while the copy is drawn. It goes back on before the function returns, so the caller
    // finds the stack as it was.
    RenderTarget* current = context->PopRenderTarget();
    uint32_t currentIndex = 0xFFFFFFFFu;
    for (uint32_t i : {uint32_t{kRT_Shadow}, uint32_t{kRT_ShadowCs1}}) {
        // The null test matters: without it, a missing pass target would compare equal to a
        // missing current target and select the wrong pair.
        if (current != nullptr && current == GetPassTarget(i)) currentIndex = i;
    }
    const ShadowCopy copy = GetShadowCopy(currentIndex);
    // A colour mask of 0 with depth enabled makes this a depth-only pass. If the push fails, the
    // draw and its matching pop are both skipped, while the restoring steps below still run.
    if (context->PushRenderTarget(GetPassTarget(copy.destination), 0, true)) {
        SelectPassProgram(context, block, kTech2dDepthMs);
        BindPassView(context, block, 0, copy.sourceView);
        DrawPassQuad(context, block);
        context->PopRenderTarget();
    }
    // The source leaves slot 0 before the earlier target becomes the output again, because an
    // image must not be read and written at the same time.
    context->SetPixelTextureView(0, nullptr);
    if (current != nullptr) context->PushRenderTarget(current, 0, true);
    context->PopRenderState();
}

void CopyMainToWorkCb(CDrawContext* context, uint64_t userData, uint64_t withDepth) {
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    scd::PushDepthCopyState(context);
    // Mask 1 selects colour 0. The same flag decides whether depth is attached and which program
    // runs, so the program that writes depth is used together with a depth target.
    PassTargetScope work(context, GetPassTarget(kRT_Work), 1, withDepth != 0);
    SelectPassProgram(context, block, withDepth != 0 ? kTech2dDirectDepth : kTech2dDirect);
    BindPassView(context, block, 0, kViewMainColor0);
    BindPassView(context, block, 1, kViewMainDepth);
    // The filter changes apply to the two source slots and are undone right after the draw, so
    // later passes keep their own sampling.
    context->PushSamplerStates();
    for (uint32_t slot = 0; slot < 2; ++slot) {
        context->SetSamplerState(slot, sampler_state::kMinFilter, 0);
        context->SetSamplerState(slot, sampler_state::kMagFilter, 0);
    }
    DrawPassQuad(context, block);
    context->PopSamplerStates();
    // RT_Work has to stop being the output before its depth is bound for reading at slot 13 below.
    // Moving the pop after that bind would leave the same image as both output and input.
    work.Pop();
    UnbindPassViews(context, 0, 1);
    BindPassView(context, block, 13, kViewWorkDepth);
    context->PopRenderState();
}

void CopyWorkDepthCb(CDrawContext* context, uint64_t userData, uint64_t bindOnly) {
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    if (bindOnly == 0) {
        scd::PushDepthCopyState(context);
        // Slot 13 may still hold the RT_Work depth view from an earlier copy, and that depth is
        // about to be written, so the slot is emptied first and bound again at the end.
        context->ClearShaderResource(CDrawContext::kStagePixel, 13, false);
        PassTargetScope work = DepthPassTarget(context, kRT_Work);
        SelectPassProgram(context, block, kTech2dDepthMs);
        BindPassView(context, block, 0, kViewMainDepth);
        DrawPassQuad(context, block);
        work.Pop();
        context->SetPixelTextureView(0, nullptr);
        context->PopRenderState();
    }
    BindPassView(context, block, 13, kViewWorkDepth);
}

void CopyToneMapToWorkCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    scd::PushPlainCopyState(context);
    // Slot 12 is where this callback leaves the RT_Work colour 0 view, so it is emptied before
    // that colour becomes the output and refilled once the target is popped.
    context->ClearShaderResource(CDrawContext::kStagePixel, 12, false);
    PassTargetScope work = ColorPassTarget(context, kRT_Work, 0);
    SelectPassProgram(context, block, kTech2dDirect);
    BindPassView(context, block, 0, kViewMainColor1);
    DrawPassQuad(context, block);
    work.Pop();
    BindPassView(context, block, 12, kViewWorkColor0);
    context->PopRenderState();
}

void CaptureScreenCb(CDrawContext* context, uint64_t userData, uint64_t request) {
    const CRenderPipeline* block = PassBlock(userData);
    if (context == nullptr || block == nullptr) return;
    scd::PushPlainCopyState(context);
    PassTargetScope work = ColorPassTarget(context, kRT_Work, 6);
    const float w = PassViewWidth(block, kViewPostColor0);
    const float h = PassViewHeight(block, kViewPostColor0);
    float c0[4];
    // c0 is filled only when this returns true, and the same flag guards the reset after the draw.
    // A 1080-line source takes the plain program, a 2160-line source the filtered one.
    const bool downscale = GetCaptureDownscale(w, h, c0);
    if (downscale) {
        const float c1[4] = {0.2f, 0.2f, 0.2f, 0.2f};
        SelectPassProgram(context, block, kTech2dMulti5);
        SetPassTechnique(context, "noalpha"_h);
        context->SetPixelConstants(0, c0, 4);
        context->SetPixelConstants(1, c1, 4);
    } else {
        SelectPassProgram(context, block, kTech2dDirectNoAlpha);
    }
    BindPassView(context, block, 0, kViewPostColor0);
    DrawPassQuad(context, block);
    if (downscale) {
        // The constants and the "noalpha" technique outlive the draw, so they are put back here.
        // Otherwise the blur below, or a later pass, would start with them still set.
        context->ResetPixelConstantCount();
        SetPassTechnique(context, "main"_h);
    }
    // A plain request ends with the copy in colour 6. The blurred one also hands colours 6 and 1
    // of RT_Work to the blur, before the target is popped.
    if (request == 2) {
        const CPostEffectGlobalParam& param = GetPostEffectGlobalParam();
        GaussBlurWork(context, block, param.captureGaussParam.x, param.captureGaussParam.y,
                      param.captureGaussCnt, 0, 6, 1, kViewWorkColor6, kViewWorkColor1);
    }
    work.Pop();
    context->PopRenderState();
}

void DrawCapturedImageCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const CRenderPipeline* block = PassBlock(userData);
    RenderTarget* target = context != nullptr ? context->GetRenderTarget() : nullptr;
    if (block == nullptr || target == nullptr) return;
    namespace rs = render_state;
    context->PushRenderState();
    context->SetRenderState(rs::kBlendEnable, 0);
    context->SetRenderState(rs::kBlendTrigger, 0);
    context->SetRenderState(rs::kDepthEnable, 0);
    context->SetRenderState(rs::kDepthWrite, 0);
    context->SetRenderState(rs::kCullMode, 1);
    const CTextureView* capture = GetPassView(block, kViewCapture);
    // A capture view of width 0 counts as absent, and the image that CaptureScreenCb left in
    // RT_Work colour 6 is drawn instead. Sizes and binding below both follow sourceView, so they
    // cannot disagree.
    const bool useCapture = capture != nullptr && capture->GetWidth() != 0;
    const uint32_t sourceView = useCapture ? uint32_t{kViewCapture} : kViewWorkColor6;
    const float sw = PassViewWidth(block, sourceView);
    const float sh = PassViewHeight(block, sourceView);
    const float tw = target->width * 0.5f;
    const float th = target->height * 0.5f;
    // Here the target's height decides, not the source's. On a 2160-line target the offsets are
    // half a source texel along each axis; at 1080 lines or fewer the plain program runs without
    // constants.
    const bool multi = target->height > 1080;
    if (multi) {
        const float c0[4] = {PassDivide(0.5f, sw), PassDivide(0.5f, sh), 0.0f, 0.0f};
        const float c1[4] = {0.2f, 0.2f, 0.2f, 0.2f};
        SelectPassProgram(context, block, kTech2dMulti5);
        context->SetPixelConstants(0, c0, 4);
        context->SetPixelConstants(1, c1, 4);
    } else {
        SelectPassProgram(context, block, kTech2dDirect);
    }
    float fit[4];
    GetCapturedImageFit(sw, sh, tw, th, fit);
    struct CapturedVertex {
        float position[4];
        float uv[2];
        float color[4];
    };
    // The vertex is 16 bytes of position, 8 of texture coordinates and 16 of colour. The size is
    // passed as the stride below, so padding would shift the later vertices.
    static_assert(sizeof(CapturedVertex) == 40);
    const CapturedVertex quad[4] = {
        {{-1, 1, 0.5f, 1}, {fit[0], fit[2]}, {1, 1, 1, 1}},
        {{-1, -1, 0.5f, 1}, {fit[0], fit[3]}, {1, 1, 1, 1}},
        {{1, 1, 0.5f, 1}, {fit[1], fit[2]}, {1, 1, 1, 1}},
        {{1, -1, 0.5f, 1}, {fit[1], fit[3]}, {1, 1, 1, 1}},
    };
    context->SetVertexData(quad, sizeof(quad), sizeof(CapturedVertex), 0);
    context->PushSamplerStates();
    // The fitted coordinates can leave 0..1, and the border colour then fills the area around the
    // image. The loop sets red and the two states after it to 0.
    SetSamplerBorder(context, 0);
    for (uint32_t i = 0; i < 3; ++i) context->SetSamplerState(0, sampler_state::kBorderRed + i, 0);
    BindPassView(context, block, 0, sourceView);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    context->PopSamplerStates();
    if (multi) context->ResetPixelConstantCount();
    context->PopRenderState();
}

}  // namespace varo
