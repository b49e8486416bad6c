// Small steps shared by the screen-effect pass callbacks (ambient occlusion, reflections, tone
// map, edges, vignette, dying effect, sun shafts, scatter occlusion): numbered display targets,
// numbered views of the block, the block's programs, the full-screen quad and frame uniform
// blocks. Each step does one draw-context call; a missing target or view binds nothing.
#pragma once

#include <cstdint>

#include "engine/pipeline/pass_blur.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device_unit.h"
#include "engine/render/draw_context.h"

namespace varo::effect_pass {

inline RenderTarget* DisplayTarget(uint8_t number) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    return unit != nullptr ? unit->GetDisplayTarget(number) : nullptr;
}

// One pushed target level, popped by Pop() or at the end of the scope; a push refused by a full
// stack pops nothing, so the caller's levels stay balanced.
class PushedTarget {
public:
    PushedTarget(CDrawContext& context, RenderTarget* target, uint16_t selection, bool depth)
        : m_context(context), m_pushed(context.PushRenderTarget(target, selection, depth)) {}
    ~PushedTarget() { Pop(); }
    PushedTarget(const PushedTarget&) = delete;
    PushedTarget& operator=(const PushedTarget&) = delete;
    void Pop() {
        if (m_pushed) m_context.PopRenderTarget();
        m_pushed = false;
    }

private:
    CDrawContext& m_context;
    bool m_pushed;
};

// Target `number` with only colour `color` (no depth).
inline PushedTarget ColorTarget(CDrawContext& context, uint8_t number, uint32_t color) {
    return PushedTarget(context, DisplayTarget(number), static_cast<uint16_t>(1u << color), false);
}
// Target `number`'s depth buffer only.
inline PushedTarget DepthTarget(CDrawContext& context, uint8_t number) {
    return PushedTarget(context, DisplayTarget(number), 0, true);
}
// Replaces the top level with target `number`, colour selection `selection`.
inline void SetTarget(CDrawContext& context, uint8_t number, uint16_t selection, bool depth) {
    context.SetRenderTarget(DisplayTarget(number), selection, depth);
}

inline void UseProgram(CDrawContext& context, const CRenderPipeline& block, PipelineTechnique technique) {
    context.SetShader(block.m_programs[technique]);
}

inline void DrawQuad(CDrawContext& context, const CRenderPipeline& block) {
    context.SetVertexBuffer(&block.m_quadVertices, 0);
    context.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
}

inline void BindView(CDrawContext& context, const CRenderPipeline& block, uint32_t slot, uint32_t view) {
    context.SetPixelTextureView(slot, view < kPipelineViewCount ? &block.m_views[view] : nullptr);
}
inline void Unbind(CDrawContext& context, uint32_t slot) {
    context.SetPixelTextureView(slot, nullptr);
}
inline void UnbindRange(CDrawContext& context, uint32_t first, uint32_t last) {
    for (uint32_t s = first; s <= last; ++s) Unbind(context, s);
}
// Unbinds a pixel slot and drops it from the bound-texture registry.
inline void ClearPixelSlot(CDrawContext& context, uint32_t slot) {
    context.ClearShaderResource(CDrawContext::kStagePixel, slot, true);
}

// Width and height of view `view`'s texture, as floats (0 when empty).
inline void ViewSize(const CRenderPipeline& block, uint32_t view, float* w, float* h) {
    *w = static_cast<float>(block.m_views[view].GetWidth());
    *h = static_cast<float>(block.m_views[view].GetHeight());
}

// A frame uniform block with the first `bytes` of `data` on `slot` of `stage`; null (nothing
// bound) when no block could be made.
inline CUniformBlock* StageBlock(CDrawContext& context, uint32_t stage, uint32_t slot, const void* data,
                                 uint32_t bytes) {
    CUniformBlock* made = context.AllocUniformBlock(bytes, data, 0);
    if (made != nullptr) context.SetUniformBlock(stage, slot, made);
    return made;
}
inline CUniformBlock* PixelBlock(CDrawContext& context, uint32_t slot, const void* data, uint32_t bytes) {
    return StageBlock(context, CDrawContext::kStagePixel, slot, data, bytes);
}

// Reciprocal that answers 0 for a zero size (an empty view).
inline float SafeRecip(float v) {
    return v != 0.0f ? 1.0f / v : 0.0f;
}

}  // namespace varo::effect_pass
