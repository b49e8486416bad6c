// The per-frame GPU data the main stage prepares: the shadow camera record, the matrices of the
// two shadow cascades and of their occlusion (culling) counterparts, and the frame uniform that
// every scene shader reads. The frame uniform's two blocks alternate, so the GPU may still read
// last frame's block while this frame's is written.
#pragma once

#include <cstdint>

#include "engine/pipeline/shadow_fit.h"

namespace varo {

class CRenderPipeline;
class CCamera;

inline constexpr uint32_t kFrameUniformPipelineBytes = 160;
inline constexpr uint32_t kFrameUniformBytes = 512;

// The 160 bytes the pipeline writes at the start of the frame uniform.
struct FRAME_UNIFORM_HEAD {
    float cameraPos[4];
    float cameraDir[4];
    float viewUp[4];
    float depthParams[4];
    float nearZ;
    float farZ;
    float tanHalfFovAspect;
    float tanHalfFov;
    float screenTexMatrix[12];
    float shadowMapSize[2];
    float shadowTexelScale[2];
    float renderSize[2];
    uint32_t cleared[2];
};
static_assert(sizeof(FRAME_UNIFORM_HEAD) == kFrameUniformPipelineBytes);

void FillShadowCameraRecord(CRenderPipeline& block, SHADOW_CAMERA_RECORD& record, CCamera& camera);
void ComputeShadowCascades(CRenderPipeline& block, TMatrix44 mainLight[2], TMatrix44 views[2],
                           TMatrix44 projections[2], const SHADOW_CAMERA_RECORD& record);
void ComputeCullCascades(CRenderPipeline& block, TMatrix44 views[2], TMatrix44 projections[2],
                         const SHADOW_CAMERA_RECORD& record);
// Uploads the active light data's blocks, flips and fills the frame uniform (the pipeline's 160
// bytes, then the light data's fog rows); refreshes the scatter-occlusion request and the
// character light buffer. A block that cannot be mapped keeps its contents.
void UpdateFrameUniform(CRenderPipeline& block);
FRAME_UNIFORM_HEAD MakeFrameUniformHead(const CRenderPipeline& block);

}  // namespace varo
