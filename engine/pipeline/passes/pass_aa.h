// The passes that open the post chain: the render-state reset, the plain view copy and the four
// anti-aliasing variants (temporal, "FXAA", "SMAA", "SMAA" with temporal reprojection). Each is a
// draw callback with the block as user data; it reads the frame's published values and draws
// nothing before the first publish. The Make* functions give the exact uniform contents.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

// The blend bytes every anti-aliasing pass leaves for the passes that follow it.
void ResetPostStateCb(CDrawContext* context, uint64_t block, uint64_t);
// Parameter: bits 16-23 target number, 8-15 colour attachment, 0-7 view number (0x20007 copies
// "RT_Main" colour 1 into colour 0).
void CopyViewCb(CDrawContext* context, uint64_t block, uint64_t parameter);
void DrawTemporalAaCb(CDrawContext* context, uint64_t block, uint64_t);
void DrawFxaaCb(CDrawContext* context, uint64_t block, uint64_t);
// Parameter non-zero: mode 4 (temporal reprojection into "RT_Prev"); 0: mode 3.
void DrawSmaaCb(CDrawContext* context, uint64_t block, uint64_t reprojection);

// Uniform contents; w and h are the size of the "RT_Main" colour 0 texture.
struct TEMPORAL_AA_BLOCK {
    float uvStep[2];
    float jitter[2];
    float blendRate;
    float neighbourBlendRate;
};
static_assert(sizeof(TEMPORAL_AA_BLOCK) == 24);
TEMPORAL_AA_BLOCK MakeTemporalAaBlock(const PipelineFrameValues& values, float w, float h);

struct FXAA_BLOCK {
    float uvStep[2];
    float quarter;  // 0.25
    float blendLength;
    float blendLengthRcp;  // 0 for a length of 0
};
static_assert(sizeof(FXAA_BLOCK) == 20);
FXAA_BLOCK MakeFxaaBlock(const PipelineFrameValues& values, float w, float h);

struct SMAA_BLOCK {
    float texel[2];
    float offset[2];  // the two unnamed anti-aliasing values / (w, h)
    float edgeThreshold;
    float weightStep;
    float reserved[2];
};
static_assert(sizeof(SMAA_BLOCK) == 32);
SMAA_BLOCK MakeSmaaBlock(const PipelineFrameValues& values, float w, float h);

// Mode 4: {1, 1, 1, 0} on even frames, {2, 2, 2, 0} on odd ones; other modes all zero.
struct SMAA_SUBSAMPLE_INDICES {
    uint32_t index[4];
};
SMAA_SUBSAMPLE_INDICES MakeSmaaSubsampleIndices(uint32_t mode, uint32_t frameCount);

}  // namespace varo
