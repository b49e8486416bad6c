// The separable Gaussian blur that the depth of field, ambient occlusion, reflection and screen
// capture passes share: a horizontal and a vertical "Gauss" pass between two colour buffers of
// "RT_Work", repeated up to 32 times with two uniform blocks made once per call. A deviation
// that gives no weights (zero, negative, not finite) draws nothing.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CRenderPipeline;
class CTextureView;
class CUniformBlock;
struct RenderTarget;

inline constexpr uint32_t kGaussBlurMaxIterations = 32;

// {step x, step y, 0, 0, 1, 1, 1, 1, w0..w7}: the horizontal block steps by scale / W, the
// vertical one by scale / H.
struct GAUSS_BLUR_BLOCK {
    float step[2];
    float reserved[2];
    float ones[4];
    float weights[8];
};
static_assert(sizeof(GAUSS_BLUR_BLOCK) == 64);
// False (blocks untouched) when the deviation gives no weights. A zero W or H gives a zero step.
bool MakeGaussBlurBlocks(float scale, float deviation, float width, float height,
                         GAUSS_BLUR_BLOCK* horizontal, GAUSS_BLUR_BLOCK* vertical);

// One pass: pushes `target` with attachment `colour`, program "Gauss", slot 0 := `source`, the
// block on vertex and pixel slot 6, one quad, pop.
void DrawGaussPass(CDrawContext* context, const CRenderPipeline* block, RenderTarget* target, uint32_t colour,
                   const CTextureView* source, const CUniformBlock* uniform);

// `iterations` (cut to 32) rounds of a horizontal pass from view `horizontalView` into "RT_Work"
// colour `horizontalColour` and a vertical pass from view `verticalView` into colour
// `verticalColour`. W and H are the sizes in the "RT_Work" target record. `unused` is not read.
void GaussBlurWork(CDrawContext* context, const CRenderPipeline* block, float scale, float deviation,
                   uint32_t iterations, uint32_t unused, uint8_t verticalColour, uint8_t horizontalColour,
                   uint32_t horizontalView, uint32_t verticalView);

}  // namespace varo
