// The motion-blur pass, first effect of the post chain: a half-size copy of the scene, the
// dominant velocity per tile of "RT_MotionBlur" from "RT_Main" colour 2, its spread to the
// neighbouring tiles, and the reconstruction blended over "RT_Main" colour 0. It draws nothing
// unless both tile sample counts are non-zero and the loop count is within 3..15.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

void DrawMotionBlurCb(CDrawContext* context, uint64_t block, uint64_t);

// Whether the frame's values let the pass run.
bool IsMotionBlurRunnable(const PipelineFrameValues& values);

// Pixel block 12: scale, alpha, L, 1 / (L + 1), clip scale squared, noise weight, -, -, X, Y,
// 1 / X, 1 / Y, the texel size of the tile target and of the velocity image.
struct MOTION_BLUR_BLOCK {
    float value[16];
};
MOTION_BLUR_BLOCK MakeMotionBlurBlock(const PipelineFrameValues& values, float tileW, float tileH,
                                      float velocityW, float velocityH);

}  // namespace varo
