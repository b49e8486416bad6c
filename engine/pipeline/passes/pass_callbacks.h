// The small draw callbacks between the object-range draws (cameras, occlusion and one-third
// targets, projected effects, shared blocks, the power-velocity and wave maps); the helpers every
// pass callback uses are in pass_kit.h. Callbacks keep no state of their own: they run on a draw-context
// worker as callback(context, user data, parameter) and read the frame's values through
// PipelineFrameReadScope; of the block itself they read only the objects made at set-up (views,
// quad, programs, buffers), which change only in phase 0x8 after the workers have finished.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/pipeline/passes/pass_kit.h"

namespace varo {

class CComputeDevice;
class CDrawContext;
class CRenderPipeline;
class CTextureView;
class CUniformBlock;
class CResComputeShader;
struct RenderTarget;
struct PipelineFrameValues;

// ---- cameras ----------------------------------------------------------------------------------

void SetPipelineCameraCb(CDrawContext* context, uint64_t, uint64_t);
// The first step of a pass draw callback: the frame's camera transforms on the context (world
// identity, view and projection, the previous frame's pair and their product). Runs on the
// context's worker thread; nothing without the frame's values.
void ApplyPassTransforms(CDrawContext& context);
// Transforms of the frame values on a context (what SetPipelineCameraCb does).
void ApplyFrameTransforms(CDrawContext* context, const PipelineFrameValues& values);
void BeginOcclusionDepthCb(CDrawContext* context, uint64_t, uint64_t);
// User data: the occlusion view (TMatrix44*); parameter: the occlusion projection (TMatrix44*).
void BeginOcclusionDepthViewCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection);
void EndOcclusionDepthCb(CDrawContext* context, uint64_t, uint64_t);
void SetCullCameraCb(CDrawContext* context, CRenderPipeline* block, uint64_t);
// Parameter: the cascade index (0 or 1).
void SetCullViewCb(CDrawContext* context, CRenderPipeline* block, uint64_t cascade);
void ClearCullCameraCb(CDrawContext* context, uint64_t, uint64_t);
void ComputeHookBeginCb(CDrawContext* context, uint64_t, uint64_t);
void ComputeHookEndCb(CDrawContext* context, uint64_t, uint64_t);
void ComputeHookCb(CDrawContext* context, CRenderPipeline*, uint64_t);

// ---- shared blocks ----------------------------------------------------------------------------

void BindSceneBlocksCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
void BindEffectBlocksCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);

// ---- projected effects ----------------------------------------------------------------------

// User data: the ProjectedEffectState (first 64 bytes its view); parameter: its projection.
void BeginProjEffCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection);
void BeginProjEffAddCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection);
void EndProjEffCb(CDrawContext* context, CRenderPipeline*, uint64_t);

// ---- effect maps ------------------------------------------------------------------------------

void DrawPowerVelocityMapCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
void DrawWaveMapCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
// Geometry of the velocity sources: vertices of 5 floats (transformed corner, source index).
// Quads: 4 vertices and 6 indices per source; boxes: 8 and 36. The out arrays hold n times that.
void BuildVelocityQuads(const TMatrix44* sources, uint32_t n, float* vertices, uint32_t* indices);
void BuildVelocityBoxes(const TMatrix44* sources, uint32_t n, float* vertices, uint32_t* indices);

struct POWER_VELOCITY_FRAME_BLOCK {
    float move[2];  // move x / extent x, -move z / extent z
    float fade;  // P3
    float timeStep;  // T
    float params[2];  // P1, P2
};
static_assert(sizeof(POWER_VELOCITY_FRAME_BLOCK) == 24);

struct WAVE_FRAME_BLOCK {
    float move[2];
    float deltaScale[2];  // S / width, S / height of "RT_Wave"
    float conductivity;
    float damper;
    float extent[2];
    float waterHeight;
    float limitHeight;
};
static_assert(sizeof(WAVE_FRAME_BLOCK) == 40);

// ---- one-third targets ------------------------------------------------------------------------

void BeginOneThirdObjectsCb(CDrawContext* context, CRenderPipeline*, uint64_t);
void EndOneThirdObjectsCb(CDrawContext* context, CRenderPipeline*, uint64_t);
void CompositeOneThirdCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
// Parameter: copy the scene depth (non-zero).
void BeginOneThirdEffectsCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t copyDepth);
// Parameter: blend the effects into "RT_Main" (non-zero).
void EndOneThirdEffectsCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t composite);

// ---- states -----------------------------------------------------------------------------------

void DisableStencilCb(CDrawContext* context, uint64_t, uint64_t);
// Parameter: 1 when the second projected-effect pass is on (decided when appended).
void BindMapAfterResourcesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t secondPassOn);
void SetTarget1MaxBlendCb(CDrawContext* context, CRenderPipeline*, uint64_t);
void ResetTarget1BlendCb(CDrawContext* context, CRenderPipeline*, uint64_t);
void BindWorkDepthCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);

// ---- functions the passes call directly ----------------------------------------------------

// The eight blur weights of deviation s, scaled so that they sum to one half. False, and eight
// zeros (the blur draws nothing), for s <= 0 or a non-finite s.
bool ComputeGaussWeights(float weights[8], float s);

// Thread-group counts in words 0 and 1; words 2 and 3 go to the shader as they are.
struct COMPUTE_DISPATCH_PARAMS {
    uint32_t words[4];
};
static_assert(sizeof(COMPUTE_DISPATCH_PARAMS) == 16);
// Starts one compute step: operation 3, the bindings reset, the resource's shader, and `size`
// bytes of `record` at uniform slot 0 (left empty when no block could be made).
void BeginComputeStep(CDrawContext* context, CComputeDevice* compute, const CResComputeShader& shader,
                      const void* record, uint32_t size);
// One dispatch of the resource's shader on the context's compute device with the record at
// uniform slot 0, `input` at buffer slot 0 and `output` at unordered slot 0. Nothing without a
// compute device or a loaded shader.
void DispatchComputeOnce(CDrawContext* context, const CResComputeShader* shader,
                         const COMPUTE_DISPATCH_PARAMS& params, const CUniformBlock* input,
                         const CUniformBlock* output);

}  // namespace varo
