// The pass helpers (see pass_kit.h).
#include "engine/pipeline/passes/pass_kit.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/light/light_data.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace pass_kit_detail {

// Puts short calls between the pass callbacks and the draw context, turning target, view and
// program numbers into the objects behind them. Most take the pipeline block as an argument; only
// GetPassPipeline reads this pointer, which stays null until SetPassPipeline installs a block.
// Numbers are checked against their tables before use, and a failed lookup travels on as null or 0
// instead of stopping the pass. Frame values and pushed targets are held by scope objects, so an
// early return in a callback still releases them.
CRenderPipeline* g_passPipeline = nullptr;

}  // namespace pass_kit_detail

// Without a context the block is dropped as well, so m_frame keeps its null default and one test
// of the frame is enough for callers.
PassFrameScope::PassFrameScope(const CDrawContext* context, uint64_t userData)
    : m_block(context != nullptr ? PassBlock(userData) : nullptr) {
    if (m_block != nullptr) m_frame = m_block->GetHandOver().BeginRead(&m_slot);
}

PassFrameScope::~PassFrameScope() {
    // Tests the block and not the frame, so each BeginRead gets its EndRead with the same slot,
    // even when it returned null.
    if (m_block != nullptr) m_block->GetHandOver().EndRead(m_slot);
}

CRenderPipeline& GetPassPipeline() {
    return pass_kit_detail::g_passPipeline != nullptr ? *pass_kit_detail::g_passPipeline
                                                      : GetRenderPipeline();
}

void SetPassPipeline(CRenderPipeline* block) {
    // Only the pointer is kept. The caller still owns the block and must pass null before
    // destroying it.
    pass_kit_detail::g_passPipeline = block;
}

// ---- targets -----------------------------------------------------------------------------------

RenderTarget* GetPassTarget(uint32_t index) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // The range is checked on the full 32-bit index, before the cast below could narrow 256 to 0
    // and pick the first target.
    if (unit == nullptr || index >= kDisplayTargetCount) return nullptr;
    return unit->GetDisplayTarget(static_cast<uint8_t>(index));
}

void PopPassTarget(CDrawContext* context, bool pushed) {
    if (pushed) context->PopRenderTarget();
}

// Pushes nothing, so there is nothing to pop afterwards and the previous selection of this level
// is lost.
void SetPassTarget(CDrawContext* context, uint32_t target, uint32_t selection, bool depth) {
    context->SetRenderTarget(GetPassTarget(target), static_cast<uint16_t>(selection), depth);
}

// Remembers whether the push succeeded, so Pop acts at most once. The class cannot be copied;
// ColorPassTarget and DepthPassTarget can still return one because C++17 builds the result
// directly in the caller's variable.
PassTargetScope::PassTargetScope(CDrawContext* context, RenderTarget* target, uint32_t selection, bool depth)
    : m_context(context),
      m_pushed(context->PushRenderTarget(target, static_cast<uint16_t>(selection), depth)) {}

// ---- views -------------------------------------------------------------------------------------

const CTextureView* GetPassView(const CRenderPipeline* block, uint32_t index) {
    if (block == nullptr || index >= kPipelineViewCount) return nullptr;
    // Points into the block's own array, so it must not be used after the block is gone.
    return &block->m_views[index];
}

void BindPassView(CDrawContext* context, const CRenderPipeline* block, uint32_t slot, uint32_t view) {
    context->SetPixelTextureView(slot, GetPassView(block, view));
}

void UnbindPassViews(CDrawContext* context, uint32_t first, uint32_t last) {
    // The end is inclusive: 0, 0 clears one slot and 0, 2 clears three. A first above last clears
    // none.
    for (uint32_t s = first; s <= last; ++s) context->SetPixelTextureView(s, nullptr);
}

void ClearPassPixelSlot(CDrawContext* context, uint32_t slot) {
    context->ClearShaderResource(CDrawContext::kStagePixel, slot, true);
}

float PassViewWidth(const CRenderPipeline* block, uint32_t view) {
    const CTextureView* v = GetPassView(block, view);
    // The 0 suits PassReciprocal and PassDivide, which turn a zero size into a zero texel step.
    return v != nullptr ? static_cast<float>(v->GetWidth()) : 0.0f;
}

float PassViewHeight(const CRenderPipeline* block, uint32_t view) {
    const CTextureView* v = GetPassView(block, view);
    return v != nullptr ? static_cast<float>(v->GetHeight()) : 0.0f;
}

// ---- programs, draws and blocks ----------------------------------------------------------------

void SelectPassProgram(CDrawContext* context, const CRenderPipeline* block, uint32_t technique) {
    // Leaves the context untouched, so the program selected earlier stays in place.
    if (block == nullptr || technique >= kPipelineTechniqueCount) return;
    context->SetShader(block->m_programs[technique]);
}

void SetPassTechnique(CDrawContext* context, uint32_t nameHash) {
    context->SetTechnique(nameHash, 1);
}

void DrawPassQuad(CDrawContext* context, const CRenderPipeline* block) {
    if (block == nullptr) return;
    // Bound anew for each draw, replacing whatever vertex buffer slot 0 held.
    context->SetVertexBuffer(&block->m_quadVertices, 0);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
}

CUniformBlock* SetPassVertexBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size) {
    CUniformBlock* b = context->AllocUniformBlock(size, data, 0);
    // On failure the bind is skipped, so the slot is left as it was and the caller can tell only
    // from the null result.
    if (b != nullptr) context->SetUniformBlock(CDrawContext::kStageVertex, slot, b);
    return b;
}

CUniformBlock* SetPassPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size) {
    CUniformBlock* b = context->AllocUniformBlock(size, data, 0);
    if (b != nullptr) context->SetUniformBlock(CDrawContext::kStagePixel, slot, b);
    return b;
}

CUniformBlock* SetPassVertexPixelBlock(CDrawContext* context, uint32_t slot, const void* data,
                                       uint32_t size) {
    // One allocation serves both stages, so they cannot see different data.
    CUniformBlock* b = context->AllocUniformBlock(size, data, 0);
    if (b != nullptr) {
        context->SetUniformBlock(CDrawContext::kStageVertex, slot, b);
        context->SetUniformBlock(CDrawContext::kStagePixel, slot, b);
    }
    return b;
}

void* AllocPassFrameMemory(CDrawContext* context, uint32_t size) {
    // Answers before the frame area is touched; callers have to test for null in any case.
    if (context == nullptr || size == 0) return nullptr;
    return AllocateFromAllocator(size, context->GetFrameAreaA(), {16, 0});
}

const CUniformBlock* GetLightDataBlock(const CRenderPipeline* block) {
    if (block == nullptr || block->m_lightData == nullptr) return nullptr;
    // Looked up afresh on each call, and the result can be null even when the light data exists.
    return block->m_lightData->m_mapLightBlocks.current;
}

// The setting stays after the draw, so a pass that needs the old addressing back must push the
// sampler states first.
void SetSamplerBorder(CDrawContext* context, uint32_t slot) {
    context->SetSamplerState(slot, sampler_state::kAddressU, 4);
    context->SetSamplerState(slot, sampler_state::kAddressV, 4);
    context->SetSamplerState(slot, sampler_state::kAddressW, 4);
}

}  // namespace varo
