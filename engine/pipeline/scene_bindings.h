// Draw callbacks that bind the pipeline's shared resources for the scene shaders (uniform blocks,
// shadow maps, lookup textures, per-tile light lists), set the light camera of each shadow
// cascade, and append the occlusion nodes of a cascade. Like every pass callback they run on a
// draw-context worker and read the frame's values through PipelineFrameReadScope.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CRenderPipeline;

void BindSceneResourcesCb(CDrawContext* context, uint64_t block, uint64_t);
void BindCascadeSceneBlockCb(CDrawContext* context, uint64_t block, uint64_t);
// User data: 16 floats (a 4x4 matrix) for vertex uniform slot 13.
void SetMatrixBlockCb(CDrawContext* context, uint64_t matrix, uint64_t);
void BindShadowSamplerCb(CDrawContext* context, uint64_t block, uint64_t);
void BindCharaShadowCb(CDrawContext* context, uint64_t block, uint64_t);
void BindWaterGradCb(CDrawContext* context, uint64_t block, uint64_t);
// Parameter: pointer to a byte (m_oneThirdObjects of the frame's values).
void BindLowResCb(CDrawContext* context, uint64_t block, uint64_t flag);
// User data: the cascade's view (TMatrix44*); parameter: its projection (TMatrix44*).
void SetCascadeCameraCb(CDrawContext* context, uint64_t view, uint64_t projection);
void PopCascadeStateCb(CDrawContext* context, uint64_t, uint64_t);

// Main thread: the occlusion nodes of cascade i (view, clear, replay of the boards pass).
void AppendCascadeOcclusionNodes(CRenderPipeline& block, uint32_t cascade);

}  // namespace varo
