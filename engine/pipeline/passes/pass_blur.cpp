// The separable Gaussian blur over "RT_Work".
#include "engine/pipeline/passes/pass_blur.h"

#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// Blurs a view of "RT_Work" by repeated pairs of one-dimensional passes. GaussBlurWork has
// MakeGaussBlurBlocks build a horizontal and a vertical block with the same eight weights, then
// calls DrawGaussPass for the pair once per iteration, each call binding one block to both shader
// stages. If the weights cannot be computed, nothing is drawn and the colours stay as they were.
bool MakeGaussBlurBlocks(float scale, float deviation, float width, float height,
                         GAUSS_BLUR_BLOCK* horizontal, GAUSS_BLUR_BLOCK* vertical) {
    float weights[8];
    if (!ComputeGaussWeights(weights, deviation)) return false;
    *horizontal = GAUSS_BLUR_BLOCK{{PassDivide(scale, width), 0.0f}, {0.0f, 0.0f}, {1, 1, 1, 1}, {}};
    *vertical = GAUSS_BLUR_BLOCK{{0.0f, PassDivide(scale, height)}, {0.0f, 0.0f}, {1, 1, 1, 1}, {}};
    for (int i = 0; i < 8; ++i) horizontal->weights[i] = vertical->weights[i] = weights[i];
    return true;
}

void DrawGaussPass(CDrawContext* context, const CRenderPipeline* block, RenderTarget* target, uint32_t colour,
                   const CTextureView* source, const CUniformBlock* uniform) {
    // Colour n becomes mask bit n, so colour 1 gives a mask of 2; numbers above 14 draw nothing.
    if (colour > 14) return;
    PassTargetScope pass(context, target, 1u << colour, false);
    SelectPassProgram(context, block, kTechGauss);
    context->SetPixelTextureView(0, source);
    context->SetUniformBlock(CDrawContext::kStageVertex, 6, uniform);
    context->SetUniformBlock(CDrawContext::kStagePixel, 6, uniform);
    DrawPassQuad(context, block);
    pass.Pop();
}

void GaussBlurWork(CDrawContext* context, const CRenderPipeline* block, float scale, float deviation,
                   uint32_t iterations, uint32_t, uint8_t verticalColour, uint8_t horizontalColour,
                   uint32_t horizontalView, uint32_t verticalView) {
    // A count above the limit is cut to it, and 0 ends in the return below with the target
    // untouched.
    const uint32_t n = iterations < kGaussBlurMaxIterations ? iterations : kGaussBlurMaxIterations;
    RenderTarget* work = GetPassTarget(kRT_Work);
    if (context == nullptr || block == nullptr || n == 0 || work == nullptr) return;
    GAUSS_BLUR_BLOCK h;
    GAUSS_BLUR_BLOCK v;
    if (!MakeGaussBlurBlocks(scale, deviation, work->width, work->height, &h, &v)) return;
    // Made once and shared by every pass; a block that cannot be made is not bound (draws go on).
    const CUniformBlock* hBlock = context->AllocUniformBlock(sizeof(h), &h, 0);
    const CUniformBlock* vBlock = context->AllocUniformBlock(sizeof(v), &v, 0);
    const CTextureView* hSource = GetPassView(block, horizontalView);
    const CTextureView* vSource = GetPassView(block, verticalView);
    // For repeats to add up, each pass must read what the other wrote. The ambient-occlusion pass
    // goes from colour 0 to 1 and then 1 to 0, so its result is in colour 0 after any number of
    // pairs.
    for (uint32_t i = 0; i < n; ++i) {
        DrawGaussPass(context, block, work, horizontalColour, hSource, hBlock);
        DrawGaussPass(context, block, work, verticalColour, vSource, vBlock);
    }
}

}  // namespace varo
