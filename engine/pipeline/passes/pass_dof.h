// The depth-of-field pass of the post chain, with the optional heat-haze ("mirage") distortion:
// a half-size copy of the scene into "RT_Work" colour 0 (distorted when mirage is on), the
// separable blur of that copy, and a blend of the blurred image over "RT_Main" colour 0 weighted
// by depth in the "DepthOfField" program. A blur count of 0 draws nothing.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

void DrawDepthOfFieldCb(CDrawContext* context, uint64_t block, uint64_t);

// Pixel block 6 of the composite: n f, n - f, n - near, 1 / (far - near), in, 1 - out, 1 / in,
// 1 / out (each reciprocal 0 for a zero divisor).
struct DOF_FOCUS_BLOCK {
    float value[8];
};
DOF_FOCUS_BLOCK MakeDofFocusBlock(const PipelineFrameValues& values);
// Vertex block 6: {texel offset / w, texel offset / h, 0, 0} with the size of the scene depth.
struct DOF_TEXEL_BLOCK {
    float value[4];
};
DOF_TEXEL_BLOCK MakeDofTexelBlock(const PipelineFrameValues& values, float w, float h);

// The two mirage blocks: the inverse view matrix, n, f, the two half-angle tangents, then the
// distortion values (first pass) or the composite values (technique "dof_mirage").
struct MIRAGE_BLOCK {
    float value[28];
};
static_assert(sizeof(MIRAGE_BLOCK) == 112);
MIRAGE_BLOCK MakeMirageDistortionBlock(const PipelineFrameValues& values, const TMatrix44& inverseView);
MIRAGE_BLOCK MakeMirageCompositeBlock(const PipelineFrameValues& values, const TMatrix44& inverseView);

// The blur count of the frame: "dofGaussCnt" as a whole number (0 for negative or not a number).
uint32_t GetDofBlurCount(const PipelineFrameValues& values);

}  // namespace varo
