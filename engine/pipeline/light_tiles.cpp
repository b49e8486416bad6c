// The light-tile compute pass: the block of camera and screen values, the bindings and the
// fixed 120 x 68 dispatch, inside a push and pop of target 3 so the depth it reads is unbound.
#include "engine/pipeline/light_tiles.h"

#include <cstring>

#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// Builds the constants for the light-tile shader and runs it from a draw node. CullLightTilesCb
// takes the camera values from the handed-over frame and the size from the screen view, packs them
// with MakeLightTileBlock, then binds inputs and output and dispatches. Its render-target push and
// pop stay paired even when the dispatch is skipped.
LIGHT_TILE_BLOCK MakeLightTileBlock(const PipelineFrameValues& values, uint32_t width, uint32_t height) {
    LIGHT_TILE_BLOCK out{};
    std::memcpy(out.view, &values.m_view, 64);
    std::memcpy(out.projection, &values.m_projection, 64);
    out.nearZ = values.m_nearZ;
    out.farZ = values.m_farZ;
    // Either dimension is enough: 1920 x 1080 gives 0, 2560 x 1080 gives 1.
    out.large = width > 1920 || height > 1080 ? 1.0f : 0.0f;
    out.width = width;
    out.height = height;
    return out;
}

bool IsLightTileShaderLoaded(const CRenderPipeline& block) {
    return block.GetLoadedComputeShader(kLightTileShaderSlot) != nullptr;
}

void CullLightTilesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = userBlock != nullptr ? userBlock : &GetPassPipeline();
    context->PushRenderTarget(GetPassTarget(kRT_PreEdge), 0x1, false);
    // Applies the pushed target now, since the depth view is bound as a shader input further down.
    context->FlushRenderTargets();
    CComputeDevice* compute = context->GetComputeDevice();
    PipelineFrameReadScope scope(block->GetHandOver());
    const CResComputeShader* shader = block->GetLoadedComputeShader(kLightTileShaderSlot);
    // Without a device, a loaded shader or published frame values nothing is dispatched, and the
    // tile buffer is not written by this node.
    if (compute != nullptr && shader != nullptr && scope.Get() != nullptr) {
        const CTextureView* screen = GetPassView(block, kViewPreEdgeColor5);
        const LIGHT_TILE_BLOCK tile =
            MakeLightTileBlock(*scope.Get(), screen->GetWidth(), screen->GetHeight());
        BeginComputeStep(context, compute, *shader, &tile, sizeof(tile));
        compute->SetResourceView(0, screen->m_pShaderView, 0, 0, 0);
        compute->SetResourceView(1, GetPassView(block, kViewMainDepth)->m_pShaderView, 0, 0, 0);
        if (block->m_lightUniforms.current != nullptr)
            compute->SetBufferResource(3, block->m_lightUniforms.current);
        // The output is the block's own buffer, so the result outlives this node.
        compute->SetBufferUnordered(0, &block->m_tileUniform);
        // With 16-pixel tiles, 120 groups span 1920 pixels. A height of 1080 needs 67.5 rows,
        // hence 68.
        compute->Dispatch(kLightTileGroupsX, kLightTileGroupsY, 1);
        compute->Reserved4();
    }
    context->PopRenderTarget();
}

}  // namespace varo
