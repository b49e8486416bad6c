// Scene resource bindings and cascade cameras. The character light block is made once per frame
// per recording context (kept by the worker that made it) and reused by later bindings of the
// same frame; everything else is bound from the block's set-up objects and the frame's values.
#include "engine/pipeline/scene_bindings.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_instances.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_command.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion.h"
#include "engine/render/res_texture.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace scene_bindings_detail {

// Sizes both the allocated block and the raw-parameter fallback in BindSceneResourcesCb, so the
// character light buffer must have 688 readable bytes on either path.
constexpr uint32_t kCharaLightBytes = 688;

// The character light block of the frame a context records.
struct CharaBlockCache {
    // Context and frame number together form the key. The null start value makes a thread's first
    // lookup miss even in frame 0, because a binding always compares against a real context.
    const CDrawContext* context = nullptr;
    uint32_t frame = 0;
    CUniformBlock* block = nullptr;
};
// Each thread has a single entry, so two contexts alternating on one thread replace each other's
// block: A, B, A in one frame allocates three times. The entry is never cleared; a changed frame
// number makes it stale.
thread_local CharaBlockCache t_charaBlock;

// Callbacks may be recorded with a null block, which means the pass pipeline's block. Every
// callback here that takes a block resolves it this way before touching a member.
CRenderPipeline* SceneBlock(CRenderPipeline* block) {
    return block != nullptr ? block : &GetPassPipeline();
}

void BindPackTexture(CDrawContext* context, uint32_t slot, const CRenderPipeline* block,
                     CRenderPipeline::PackSlot pack, CRenderPipeline::TextureIndexSlot index) {
    // Without the pack the slot keeps what it holds; a stored index past its textures unbinds.
    const CResTexture* res = block->GetPack(pack);
    // GetPackTexture returns null both for a missing pack and for an index out of range. Testing
    // the pack first keeps the two apart, so only the second case reaches the setter and clears
    // the slot.
    if (res == nullptr || res->GetHeader() == nullptr) return;
    context->SetPixelTextureView(slot, block->GetPackTexture(pack, index));
}

// Judges by colour 0 alone. A target without colours or without a texture counts as not
// multisampled, as does a sample count of 1.
bool IsTargetMultisampled(const RenderTarget* target) {
    if (target == nullptr || target->colorCount == 0 || target->colors == nullptr) return false;
    const plat::gfx::Texture* texture = target->colors[0].texture;
    return texture != nullptr && texture->GetDesc().samples.count > 1;
}

}  // namespace scene_bindings_detail

using namespace scene_bindings_detail;

void BindShadowSamplerCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = SceneBlock(userBlock);
    SetSamplerBorder(context, 15);
    context->SetSamplerState(15, sampler_state::kComparison, 5);
    // The loop needs the four border states to be consecutive, starting at kBorderRed.
    for (uint32_t k = 0; k < 4; ++k) context->SetSamplerState(15, sampler_state::kBorderRed + k, 255);
    const CTextureView* shadow = GetPassView(block, kViewShadowMap);
    context->SetPixelTextureView(15, shadow);
    context->SetVertexTexture(15, shadow, shadow != nullptr ? shadow->m_pTexture : nullptr);
}

// The read scope holds the published copy until the callback returns, which keeps the main thread
// from overwriting that slot meanwhile. Before the first publish the values are null, and the
// history and scatter choices below then count as off.
void BindSceneResourcesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = SceneBlock(userBlock);
    PipelineFrameReadScope scope(block->GetHandOver());
    const PipelineFrameValues* v = scope.Get();

    // Slots 6 and 8 are set for every stage. A missing block leaves the earlier binding in place
    // instead of clearing it.
    const CUniformBlock* light = GetLightDataBlock(block);
    for (uint32_t stage = 0; stage < CDrawContext::kStageCount; ++stage) {
        if (light != nullptr) context->SetUniformBlock(stage, 6, light);
        if (block->m_frameUniforms.current != nullptr)
            context->SetUniformBlock(stage, 8, block->m_frameUniforms.current);
    }

    // Character light: one block per frame, else the raw parameters.
    if (const void* chara = GetCharaLightBuffer()) {
        CharaBlockCache& cache = t_charaBlock;
        // A failed allocation is cached too: the null block stays for this context and frame, so
        // later bindings take the raw-parameter path without trying again.
        if (cache.context != context || cache.frame != context->GetFrameNumber()) {
            cache = {context, context->GetFrameNumber(),
                     context->AllocUniformBlock(kCharaLightBytes, chara, 0)};
        }
        if (cache.block != nullptr) {
            context->SetUniformBlock(CDrawContext::kStageVertex, 9, cache.block);
            context->SetUniformBlock(CDrawContext::kStagePixel, 9, cache.block);
        } else {
            context->SetVertexUniformBlock(9, kCharaLightBytes, chara);
            context->SetPixelUniformBlock(9, kCharaLightBytes, chara);
        }
    }

    // Without the pack, slots 5 and 6 are cleared explicitly, since BindPackTexture would return
    // early and leave the previous textures bound.
    if (block->GetPack(CRenderPipeline::kPackCubemap) != nullptr) {
        BindPackTexture(context, 5, block, CRenderPipeline::kPackCubemap, CRenderPipeline::kTexCubemapI);
        BindPackTexture(context, 6, block, CRenderPipeline::kPackCubemap, CRenderPipeline::kTexCubemapR);
    } else {
        context->SetPixelTextureView(5, nullptr);
        context->SetPixelTextureView(6, nullptr);
    }
    context->SetPixelTextureView(12, nullptr);
    context->SetPixelTextureView(13, GetPassView(block, kViewWhite));

    if (v != nullptr && v->m_historyInvalid != 0) {
        BindPackTexture(context, 8, block, CRenderPipeline::kPackEnv, CRenderPipeline::kTexEnv1);
    }

    context->SetBufferResource(CDrawContext::kStagePixel, 17, &block->m_tileUniform);
    BindShadowSamplerCb(context, userBlock, 0);

    // View and filters switch together in both directions, so neither can linger from an earlier
    // binding with the other setting.
    const bool scatter = v != nullptr && v->m_scatterOcclusionRequest != 0;
    context->SetPixelTextureView(
        14, GetPassView(block, scatter ? uint32_t{kViewWorkColor2} : uint32_t{kViewWhite}));
    context->SetSamplerState(14, sampler_state::kMinFilter, scatter ? 1 : 0);
    context->SetSamplerState(14, sampler_state::kMagFilter, scatter ? 1 : 0);

    context->SetPixelTextureView(16, GetPassView(block, kViewPreEdgeColor5));
    context->SetPixelTextureView(18, GetPassView(block, kViewPattern));
    context->SetBufferResource(CDrawContext::kStagePixel, 19, &block->m_counterBuffer);
    // White is the default for slots 21 and 22. BindLowResCb must run after this callback, or its
    // views are overwritten here.
    context->SetPixelTextureView(21, GetPassView(block, kViewWhite));
    context->SetPixelTextureView(22, GetPassView(block, kViewWhite));

    // Only ever switches the state on; for a single-sampled main target the current value stays.
    if (IsTargetMultisampled(GetPassTarget(kRT_Main))) context->SetRenderState(render_state::kMultisample, 1);
}

// The reduced set for cascade passes. Unlike BindSceneResourcesCb it leaves slot 15 alone, because
// the shadow map is being written while these draws run.
void BindCascadeSceneBlockCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = SceneBlock(userBlock);
    if (block->m_frameUniforms.current != nullptr) {
        context->SetUniformBlock(CDrawContext::kStageVertex, 8, block->m_frameUniforms.current);
        context->SetUniformBlock(CDrawContext::kStagePixel, 8, block->m_frameUniforms.current);
    }
    context->SetPixelTextureView(18, GetPassView(block, kViewPattern));
}

// The 64 bytes are one 4x4 float matrix. With a null matrix or a failed allocation, vertex slot 13
// keeps its previous block.
void SetMatrixBlockCb(CDrawContext* context, const TMatrix44* matrix, uint64_t) {
    if (matrix == nullptr) return;
    if (CUniformBlock* b = context->AllocUniformBlock(64, matrix, 0)) {
        context->SetUniformBlock(CDrawContext::kStageVertex, 13, b);
    }
}

// Replaces only the pixel-stage view that BindShadowSamplerCb put in slot 15; the sampler states
// and the vertex-stage texture set there remain.
void BindCharaShadowCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    context->SetPixelTextureView(15, GetPassView(SceneBlock(userBlock), 36));
}

void BindWaterGradCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = SceneBlock(userBlock);
    BindPackTexture(context, 9, block, CRenderPipeline::kPackWater, CRenderPipeline::kTexWater);
    BindPackTexture(context, 10, block, CRenderPipeline::kPackCharaGrad, CRenderPipeline::kTexCharaGrad);
}

// The flag is read through its pointer when the callback runs, so it must still be alive then and
// its value at that moment decides. A null flag counts as off and gives white in both slots.
void BindLowResCb(CDrawContext* context, CRenderPipeline* userBlock, const uint8_t* flag) {
    CRenderPipeline* block = SceneBlock(userBlock);
    const bool on = flag != nullptr && *flag != 0;
    context->SetPixelTextureView(21, GetPassView(block, on ? 21u : uint32_t{kViewWhite}));
    context->SetPixelTextureView(
        22, GetPassView(block, on ? uint32_t{kViewOneThirdDepth} : uint32_t{kViewWhite}));
}

void SetCascadeCameraCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection) {
    // The shadow map is about to be written: nothing may still read it.
    context->ClearShaderResource(CDrawContext::kStagePixel, 15, true);
    // Both pushes come before the first change, so that PopCascadeStateCb brings back the caller's
    // transforms and colour write mask.
    context->PushTransforms();
    context->PushRenderState();
    // A null matrix keeps the transform already in force.
    if (view != nullptr) context->SetTransform(1, *view);
    if (projection != nullptr) context->SetTransform(0, *projection);
    context->SetRenderState(render_state::kColorWriteMask, 0);
}

// Pops in the reverse order of the pushes in SetCascadeCameraCb. The two callbacks must be
// recorded as a pair, or the stacks become unbalanced.
void PopCascadeStateCb(CDrawContext* context, uint64_t, uint64_t) {
    context->PopRenderState();
    context->PopTransforms();
}

void AppendCascadeOcclusionNodes(CRenderPipeline& block, uint32_t cascade) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // Only cascades 0 and 1 have matrices: 2 would index m_shadowMatrices[10], one past the end of
    // the array.
    if (unit == nullptr || cascade > 1) return;
    const PipelineFrameValues& v = GetFrameValuesForNodes(block);
    // Occlusion projections sit at 6 and 7, views at 8 and 9, so cascade 1 uses view 9 and
    // projection 7. The node receives addresses, so these values must stay in place until it has
    // run.
    unit->AddNode<&BeginOcclusionDepthViewCb>(&v.m_shadowMatrices[8 + cascade], &v.m_shadowMatrices[6 + cascade]);
    // The clear is queued ahead of the occluder replay so the occluders draw into a fresh target.
    // Without a pass set, the begin and clear nodes are still added.
    unit->AddDrawNode(&ClearNode, 0, MakeClearParam(2, 0xFFFF));
    if (block.m_occluderPasses != nullptr) ReplayOccluderPass(block.m_occluderPasses, 0);
}

}  // namespace varo
