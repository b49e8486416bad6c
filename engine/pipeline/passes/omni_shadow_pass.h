// The render pipeline's side of the point-light shadows: the depth atlas cleared before the scene
// passes, then, once the opaque scene is drawn, one box per chosen light into the quarter-size
// target (cleared to white; the shader writes the light's shadow colour where the scene is
// shadowed) and a full-screen pass blending that target into the scene. Everything drawn is read
// from the shadow manager's render records (its phase-0x8 snapshot).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CDrawContext;
class CRenderPipeline;
struct OMNI_SHADOW_LIGHT;
struct PipelineFrameValues;

inline constexpr uint32_t kOmniShadowVolumeBlockBytes = 240;
inline constexpr uint32_t kOmniShadowBlockSlot = 12;

// The frame's nodes: the atlas clear (while the manager is created), and the volume and apply
// passes (only while it has render records).
void AppendOmniShadowClearNode();
void AppendOmniShadowPassNodes(CRenderPipeline& block);

// The light box's world matrix: scaled by the radius, (0, -1, 0) turned onto the direction,
// moved to the light.
TMatrix44 MakeOmniShadowBoxMatrix(const OMNI_SHADOW_LIGHT& light);
// The 240-byte block of light `index` (as 60 floats) from the frame's camera values, the
// context's transforms, the manager's values and the record.
void BuildOmniShadowVolumeBlock(float* out60, CDrawContext& context, const PipelineFrameValues& frame,
                                const OMNI_SHADOW_LIGHT& light, uint32_t index);

// Draw callbacks; user data is the block.
void DrawOmniShadowClearCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
void DrawOmniShadowVolumeCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
void DrawOmniShadowApplyCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
