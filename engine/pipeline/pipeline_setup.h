// The one-time set-up of the pipeline block: light data, techniques, compute shaders, GPU
// buffers, the view table over the display targets and the small constant textures.
#pragma once

#include <cstdint>

namespace varo {

class CRenderPipeline;
class CLightData;
struct VERTEX_DECL_ELEMENT;

// Everything the frame needs; false at the first failure of a required object (what was made
// stays for CRenderPipeline::Release).
bool SetupRenderPipeline(CRenderPipeline& block, CLightData* baseLightData);
// Views of the display targets; false at the first failure among targets 2 to 25, the AND of
// the results from target 11 on.
bool BuildTargetViews(CRenderPipeline& block);

// The 16x16 pattern texture (RGBA8, every channel the same rank value).
void BuildPatternTexture(uint8_t out[16 * 16 * 4]);

// The quad's vertex layouts: three elements, and the two-element one of "FootShadowAO".
const VERTEX_DECL_ELEMENT* GetQuadVertexLayout(uint32_t* outCount);
const VERTEX_DECL_ELEMENT* GetFootShadowVertexLayout(uint32_t* outCount);

// Technique names in the block's order.
const char* GetPipelineTechniqueName(uint32_t index);
// Compute shader paths in the block's order.
const char* GetPipelineComputeShaderPath(uint32_t index);

}  // namespace varo
