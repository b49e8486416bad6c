// Bloom in two passes of the "Bloom" program: the preparation pass extracts a sub-luminance image
// of the lit scene into "RT_Work" colour 7; the bloom pass combines it with the scene, blurs the
// result in three successively wider levels inside "RT_Work" and adds the levels onto the target
// current when it runs. Both take the block as user data and read the frame's published values.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

void BloomPrepCb(CDrawContext* context, uint64_t block, uint64_t);
void DrawBloomCb(CDrawContext* context, uint64_t block, uint64_t);

// w_i = exp(-0.01 (2i + 1)^2), each divided by twice the sum of the eight.
void ComputeBloomWeights(float weights[8]);

// The sub-luminance composite block: "bloomSubLumPost", "bloomSubLumMap", "bloomSubLumAllow".
// With a capture active the fourth value of each vector is raised to 1 when below it.
struct BLOOM_SUBLUM_BLOCK {
    float post[4];
    float map[4];
    float allow;
    float reserved[3];
};
static_assert(sizeof(BLOOM_SUBLUM_BLOCK) == 48);
BLOOM_SUBLUM_BLOCK MakeBloomSubLumBlock(const PipelineFrameValues& values);

// The vertex block of level k's "GaussX" (second value s_k) and "GaussY" (second value 1) draws:
// {S_k, s_k or 1, 0, 0, 1 / w, 1 / h, t_k, 0} with S_k = s_0 x ... x s_k.
struct BLOOM_LEVEL_BLOCK {
    float scale;
    float step;
    float reserved0[2];
    float texel[2];
    float texStep;
    float reserved1;
};
static_assert(sizeof(BLOOM_LEVEL_BLOCK) == 32);
BLOOM_LEVEL_BLOCK MakeBloomLevelBlock(const PipelineFrameValues& values, uint32_t level, bool vertical,
                                      float w, float h);

// The composite draw: vertex {s0, s0 s1, s0 s1 s2, 0}, pixel {i0, a0, i1, a1, i2, a2}.
struct BLOOM_COMPOSITE_SCALES {
    float scale[4];
};
BLOOM_COMPOSITE_SCALES MakeBloomCompositeScales(const PipelineFrameValues& values);
struct BLOOM_COMPOSITE_BLOCK {
    float intensityAlpha[6];
};
BLOOM_COMPOSITE_BLOCK MakeBloomCompositeBlock(const PipelineFrameValues& values);

}  // namespace varo
