// The scatter-occlusion pass: copies the two shadow-cascade depths and the scene depth into
// small targets, marches the view rays through the cascades at one eighth of the screen, and
// upsamples the result with depth awareness into "RT_Work" colour 2 (the fog-shadow image the
// scene shaders read). A sampling number below 2 gives no march: the pass draws nothing.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

// The far-plane ray of screen position (u, v) is B0 + u B1 + v B2; the fourth value of each
// vector is 0.
struct ScatterRayBasis {
    float b0[4];
    float b1[4];
    float b2[4];
};
void BuildScatterRayBasis(const PipelineFrameValues& frame, ScatterRayBasis* out);

// {scale, N, 1/N, 1/(N - 1)}; false (nothing to march) for N below 2.
bool BuildScatterMarchConstants(float scale, uint32_t samplingNum, float out[4]);

// User data: the pipeline block.
void DrawScatterOcclusionCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
