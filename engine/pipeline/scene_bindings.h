// Draw callbacks that bind the pipeline's shared resources for the scene shaders (uniform blocks,
// shadow maps, lookup textures, per-tile light lists), set the light camera of each shadow
// cascade, and append the occlusion nodes of a cascade. Like every pass callback they run on a
// draw-context worker and read the frame's values through PipelineFrameReadScope.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CDrawContext;
class CRenderPipeline;

void BindSceneResourcesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
void BindCascadeSceneBlockCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
// User data: 16 floats (a 4x4 matrix) for vertex uniform slot 13.
void SetMatrixBlockCb(CDrawContext* context, const TMatrix44* matrix, uint64_t);
void BindShadowSamplerCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
void BindCharaShadowCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
void BindWaterGradCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);
// Parameter: pointer to a byte (m_oneThirdObjects of the frame's values).
void BindLowResCb(CDrawContext* context, CRenderPipeline* userBlock, const uint8_t* flag);
// User data: the cascade's view (TMatrix44*); parameter: its projection (TMatrix44*).
void SetCascadeCameraCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection);
void PopCascadeStateCb(CDrawContext* context, uint64_t, uint64_t);

// Main thread: the occlusion nodes of cascade i (view, clear, replay of the boards pass).
void AppendCascadeOcclusionNodes(CRenderPipeline& block, uint32_t cascade);

}  // namespace varo
