// The shared steps of the screen-effect passes.
#include "engine/pipeline/pass_aa_conventions.h"

#include "engine/pipeline/pass_callbacks.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw_context.h"

namespace varo::post_pass {

// Wraps the draw context calls that full-screen passes repeat, so that a pass names its targets
// and views by small numbers. Each helper resolves those numbers through GetPassTarget or
// GetPassView at the moment of the call, and a colour attachment number becomes a one-bit mask:
// attachment 3 is passed as 0x8. The result of PushTarget has to reach PopTarget, which pops only
// on true and so keeps the target stack balanced after a failed push.
bool PushTarget(CDrawContext* context, uint32_t target, uint32_t colour) {
    return context->PushRenderTarget(GetPassTarget(target), static_cast<uint16_t>(1u << colour), false);
}

void PopTarget(CDrawContext* context, bool pushed) {
    if (pushed) context->PopRenderTarget();
}

void SetTarget(CDrawContext* context, uint32_t target, uint32_t colour) {
    context->SetRenderTarget(GetPassTarget(target), static_cast<uint16_t>(1u << colour), false);
}

void SetVertexBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size) {
    // On a failed allocation the slot keeps whatever block was bound before.
    if (CUniformBlock* b = context->AllocUniformBlock(size, data, 0))
        context->SetUniformBlock(CDrawContext::kStageVertex, slot, b);
}

void SetPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size) {
    if (CUniformBlock* b = context->AllocUniformBlock(size, data, 0))
        context->SetUniformBlock(CDrawContext::kStagePixel, slot, b);
}

void SetVertexPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size) {
    if (CUniformBlock* b = context->AllocUniformBlock(size, data, 0)) {
        context->SetUniformBlock(CDrawContext::kStageVertex, slot, b);
        context->SetUniformBlock(CDrawContext::kStagePixel, slot, b);
    }
}

void SetTechnique(CDrawContext* context, uint32_t nameHash) {
    context->SetTechnique(nameHash, 1);
}

void BindView(CDrawContext* context, const CRenderPipeline* block, uint32_t slot, uint32_t view) {
    context->SetPixelTextureView(slot, GetPassView(block, view));
}

void UnbindSlots(CDrawContext* context, uint32_t first, uint32_t last) {
    // Both ends are included: 0 to 2 clears three slots, and a first above last clears none.
    for (uint32_t s = first; s <= last; ++s) context->SetPixelTextureView(s, nullptr);
}

float ViewWidth(const CRenderPipeline* block, uint32_t view) {
    const CTextureView* v = GetPassView(block, view);
    // A missing view gives 0, which Divide and Reciprocal turn into 0 instead of infinity.
    return v != nullptr ? static_cast<float>(v->GetWidth()) : 0.0f;
}

float ViewHeight(const CRenderPipeline* block, uint32_t view) {
    const CTextureView* v = GetPassView(block, view);
    return v != nullptr ? static_cast<float>(v->GetHeight()) : 0.0f;
}

}  // namespace varo::post_pass
