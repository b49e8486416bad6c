// The tone map and its luminance adaptation. The GPU measures the scene luminance in two steps
// (texture reduction into a 64-value buffer, then buffer reduction into the measured value) and
// moves the adapted value toward it every frame; the CPU never reads either back. The step
// reached lives with the draw worker that runs the pass: the main thread only resets it, through
// the frame's history-invalid flag (the frame after a scene reset measures into both values).
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CRenderPipeline;
struct PipelineFrameValues;

// Compute shader slots of the block.
enum LuminanceShader : uint32_t {
    kLumTexReduction = 0,
    kLumBufferReduction = 1,
    kLumBufferReductionOut2 = 2,
    kLumBufferLerp = 3,
};

// The 16-byte uniform records of the compute steps.
struct LuminanceTexReductionBlock {
    uint32_t groups[2];  // 8, 8
    uint32_t width;
    uint32_t height;
};
struct LuminanceBufferReductionBlock {
    uint32_t groups[2];  // 1, 1
    uint64_t elementCount;  // 64
};
struct LuminanceLerpBlock {
    float factor;
    float unused[3];
};
static_assert(sizeof(LuminanceTexReductionBlock) == 16);
static_assert(sizeof(LuminanceBufferReductionBlock) == 16);
static_assert(sizeof(LuminanceLerpBlock) == 16);

// The tone map's 24-byte pixel block: "tonemapLumMax", "tonemapLumMiddle", "tonemapEnable",
// "tonemapEnableChara", "tonemapScrLumEnable", "tonemapScrLum".
struct ToneMapBlock {
    float values[6];
};
void BuildToneMapBlock(const PipelineFrameValues& frame, ToneMapBlock* out);

// 0: the next measurement starts with the texture reduction; 1: it continues with the buffer
// reduction. Read on the worker side (tests read it between frames).
uint32_t GetLuminanceMeasureState(const CRenderPipeline& block);

// User data: the pipeline block.
void AdaptLuminanceCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
void DrawToneMapCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
