// The conventions every screen-effect pass follows, as small helpers: full-screen passes select a
// program of the block, push a display target with one colour attachment, hand 32-bit values to
// a uniform block made for the draw, and draw the block's quad. A helper that cannot do its part
// (no target table, no block) does nothing, and a pass pops only the targets it pushed.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo {

class CDrawContext;
class CRenderPipeline;

namespace post_pass {

// Positions in the block's views that the passes read (besides those named by PipelineView).
enum PassView : uint32_t {
    kViewSmaaEdges = 2,  // "RT_Main" colour 3
    kViewMainColor1 = 7,
    kViewMainColor2 = 8,
    kViewMainColor4 = 10,
    kViewWorkColor0 = 13,
    kViewWorkColor1 = 14,
    kViewWorkColor2 = 15,
    kViewWorkColor7 = 20,
    kViewTileColor0 = 29,  // "RT_MotionBlur" colour 0
    kViewTileColor1 = 30,
    kViewPrevColor0 = 39,
    kViewMainDepth = 47,
};

// Pushes display target `target` with colour attachment `colour` (no depth); false when the
// context's target stack is full (then nothing is to be popped).
bool PushTarget(CDrawContext* context, uint32_t target, uint32_t colour);
void PopTarget(CDrawContext* context, bool pushed);
// Replaces the top target level with `target`, attachment `colour`.
void SetTarget(CDrawContext* context, uint32_t target, uint32_t colour);
// A block of `size` bytes of `data` bound at `slot` of the vertex stage, the pixel stage or both
// (one block for both). An allocation failure binds nothing; the draw goes on.
void SetVertexBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
void SetPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
void SetVertexPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
// Technique by name hash with the fallback flag set.
void SetTechnique(CDrawContext* context, uint32_t nameHash);
// Pixel texture slot `slot` := view `view` of the block.
void BindView(CDrawContext* context, const CRenderPipeline* block, uint32_t slot, uint32_t view);
// Pixel texture slots first..last (inclusive) unbound.
void UnbindSlots(CDrawContext* context, uint32_t first, uint32_t last);
// Width and height of the texture behind view `view` (0 when there is none).
float ViewWidth(const CRenderPipeline* block, uint32_t view);
float ViewHeight(const CRenderPipeline* block, uint32_t view);
// 1 / x, and 0 for x == 0 (no infinity reaches a uniform block).
inline float Reciprocal(float x) {
    return x != 0.0f ? 1.0f / x : 0.0f;
}
// a / b, and 0 for b == 0.
inline float Divide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace post_pass
}  // namespace varo
