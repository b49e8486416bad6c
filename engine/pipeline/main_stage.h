// The per-frame update of the pipeline block (main thread, phase 0x8, before any draw node of
// the frame): camera constants with the anti-aliasing jitter, shadow matrices, sun data, the
// screen-effect copies, quality overrides, shape sources, requests, and finally the publish of
// the values the draw workers read.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CRenderPipeline;

// One collision shape's world box as the game hands it to the pipeline: centre, unit axes,
// half-extents, last frame's centre, the shape kind (7: capsule, whose end points are given)
// and its radius (0: none).
struct PIPELINE_SHAPE_BOX {
    float center[3];
    float axes[3][3];
    float extents[3];
    float prevCenter[3];
    float capsuleTop[3];
    float capsuleBottom[3];
    float radius;
    uint32_t kind;
    uint32_t objectId;
};

// The boxes of the field objects that qualify this frame (active, visible, with shapes, scale at
// least 0.8). The game installs the provider; without one there are no sources.
using ShapeBoxProvider = uint32_t (*)(const PIPELINE_SHAPE_BOX** outBoxes, void* user);
void SetShapeBoxProvider(ShapeBoxProvider provider, void* user);

// The character edge-fade switch (starts at 1; scenes and battles turn it on and off).
void SetCharaEdgeFadeSwitch(uint8_t on);

// The Halton(2, 3) offset of a frame for temporal anti-aliasing (entry frame mod 8).
void GetHaltonJitter(uint32_t frame, float* outX, float* outY);

}  // namespace varo
