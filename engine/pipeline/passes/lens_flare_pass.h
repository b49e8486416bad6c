// The render pipeline's side of the lens flare: the per-frame update of its working copy, the
// occlusion-query node of the pre-depth segment and the element draw of the post chain, which the
// frame stages call directly. The update runs on the main thread; the two draw callbacks
// read only the published copy of the frame's values, never the block being written.
#pragma once

#include <cstdint>

#include "engine/light/lens_flare.h"

namespace varo {

class CDrawContext;
class CRenderPipeline;

// The frame the update sees: the current camera, the size of "RT_Post" and the predication list
// as the query reader.
LensFlareFrame GetPipelineLensFlareFrame();
// Runs the working copy's update and sets the block's switches for the nodes: `m_lensFlareReady`
// when the sun is in view, `m_lensFlareEnable` when the flare is to be hidden by occlusion.
void UpdatePipelineLensFlare(CRenderPipeline& block, float dt, const LensFlareFrame& frame);

// The programs of "2d_direct" and "2d_direct_nt" with the 40-byte flare vertex layout, made once
// from the shader library (retried while there is no library). False while either is missing.
bool InitLensFlarePrograms();
uint16_t GetLensFlareProgram(bool noTexture);
// Forgets the programs (a new shader library).
void ResetLensFlarePrograms();

// The frame stages' lens flare: a pack to draw from, the query node, the draw node (user data:
// the block).
bool IsLensFlareHeaderSet(const CRenderPipeline& block);
void AppendLensFlareQueryNode(CRenderPipeline& block);
void AppendLensFlareDrawNode(CRenderPipeline& block);

// Draw callbacks; user data is the block.
// The elements with a texture and some opacity over "RT_Main" colour 0, blended, no depth test.
void DrawLensFlareCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
// The occlusion test of the sun: a small quad at the sun's depth inside the current toggle's
// query, colour writes off, depth tested against "RT_Main".
void DrawLensFlareQueryCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
