// The lens flare's update in the pipeline, its query and draw callbacks and their frame-stage hooks.
#include "engine/pipeline/passes/lens_flare_pass.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace lens_flare_pass_detail {

// Made on the main thread before any node that uses them is added; the workers only read them.
struct LensFlarePrograms {
    // "2d": the element's texture times its vertex colour, whose alpha carries the fade and the
    // occlusion ("2d_direct" copies its texture as it is and would lose both).
    uint16_t direct = 0;
    uint16_t directNt = 0;  // "2d_direct_nt"
};
// Index 0 means not found. InitLensFlarePrograms looks up again whatever is still 0, and both draw
// callbacks return early on it.
LensFlarePrograms g_lensFlarePrograms;

// Finds the effect by the hash of its name, then asks for the program that fits the quad vertex
// layout. A missing effect gives 0, the value the callers take as no program.
uint16_t FindLensFlareProgram(CShaderLibrary& library, const char* name) {
    const uint32_t hash = CalcNameHash(name);
    const SHADER_EFFECT* effect = library.GetEffect(library.FindEffect(&hash));
    if (effect == nullptr) return 0;
    uint32_t count = 0;
    const VERTEX_DECL_ELEMENT* layout = GetQuadVertexLayout(&count);  // the 40-byte flare vertex
    return library.GetProgramIndex(effect, layout, count);
}

// The reader handed to the flare through LensFlareFrame. When the id has no entry it returns false
// and leaves *samples untouched, so the caller must test the result before using the count.
bool ReadLensFlareQuery(uint32_t id, uint64_t* samples, void*) {
    const OcclusionQueryEntry* entry = GetPredicationList().Get(OcclusionHandle{id});
    if (entry == nullptr) return false;
    *samples = GetOcclusionCount(entry);
    return true;
}

// The device query of a 1-based id, or null.
plat::gfx::Query* LensFlareQueryObject(uint32_t id) {
    // Id 0 is screened out before the list is asked, so an empty query slot gives null.
    const OcclusionQueryEntry* entry = id != 0 ? GetPredicationList().Get(OcclusionHandle{id}) : nullptr;
    return entry != nullptr ? entry->object : nullptr;
}

}  // namespace lens_flare_pass_detail

namespace lfp = lens_flare_pass_detail;

LensFlareFrame GetPipelineLensFlareFrame() {
    LensFlareFrame frame;
    frame.camera = GetCurrentCamera();
    // Without the target the sizes keep the values LensFlareFrame starts with.
    if (const RenderTarget* post = GetPassTarget(kRT_Post)) {
        frame.targetWidth = post->width;
        frame.targetHeight = post->height;
    }
    frame.readQuery = &lfp::ReadLensFlareQuery;
    return frame;
}

void UpdatePipelineLensFlare(CRenderPipeline& block, float dt, const LensFlareFrame& frame) {
    // The update has to come first: both switches below are read from what it leaves in the flare.
    block.m_lensFlare.Update(dt, frame);
    block.m_lensFlareReady = block.m_lensFlare.m_sunInView;
    block.m_lensFlareEnable = block.m_lensFlare.flare_block ? 1 : 0;
}

bool InitLensFlarePrograms() {
    lfp::LensFlarePrograms& p = lfp::g_lensFlarePrograms;
    // Once both are found the library is not touched again, so calling this each time a node is
    // appended costs two tests. After a partial failure only the index still at 0 is looked up.
    if (p.direct != 0 && p.directNt != 0) return true;
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return false;
    if (p.direct == 0) p.direct = lfp::FindLensFlareProgram(*library, "2d");
    if (p.directNt == 0) p.directNt = lfp::FindLensFlareProgram(*library, "2d_direct_nt");
    return p.direct != 0 && p.directNt != 0;
}

// True picks the untextured program used by the occlusion query, false the textured one used by
// the elements. The result is 0 until InitLensFlarePrograms has found it.
uint16_t GetLensFlareProgram(bool noTexture) {
    return noTexture ? lfp::g_lensFlarePrograms.directNt : lfp::g_lensFlarePrograms.direct;
}

void ResetLensFlarePrograms() {
    // The next InitLensFlarePrograms then looks both up again. The workers read these indices
    // without a lock, so no flare node may be running at this point.
    lfp::g_lensFlarePrograms = {};
}

bool IsLensFlareHeaderSet(const CRenderPipeline& block) {
    return block.m_lensFlare.HasHeader();
}

void AppendLensFlareQueryNode(CRenderPipeline& block) {
    // The lookup precedes the node because the callback only reads the index. Its result can be
    // ignored here: with a program still at 0 the callback returns before drawing.
    InitLensFlarePrograms();
    if (CDeviceUnit* unit = GetCurrentDeviceUnit())
        unit->AddDrawNode(&DrawLensFlareQueryCb, PassUserData(&block), 0);
}

void AppendLensFlareDrawNode(CRenderPipeline& block) {
    InitLensFlarePrograms();
    if (CDeviceUnit* unit = GetCurrentDeviceUnit())
        unit->AddDrawNode(&DrawLensFlareCb, PassUserData(&block), 0);
}

void DrawLensFlareCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    const CLensFlare& flare = frame->m_lensFlare;
    const CResTexture* pack = flare.m_pFlarePack;
    const uint16_t program = GetLensFlareProgram(false);
    if (pack == nullptr || program == 0) return;

    namespace rs = render_state;
    CDrawContext& ctx = *context;
    // Pushed before the render state and left to the scope's end, so it outlives the
    // PopRenderState below.
    PassTargetScope target(&ctx, GetPassTarget(kRT_Main), 1, false);
    ctx.SetShader(program);
    ctx.PushRenderState();
    ctx.SetRenderState(rs::kBlendEnable, 1);
    ctx.SetRenderState(rs::kBlendOp, 1);
    ctx.SetRenderState(rs::kBlendOpAlpha, 1);
    ctx.SetRenderState(rs::kSrcBlend, 5);
    ctx.SetRenderState(rs::kDestBlend, 6);
    ctx.SetRenderState(rs::kSrcBlendAlpha, 1);
    ctx.SetRenderState(rs::kDestBlendAlpha, 2);
    ctx.SetRenderState(rs::kBlendTrigger, 0);
    ctx.SetRenderState(rs::kDepthEnable, 0);
    ctx.SetRenderState(rs::kDepthWrite, 0);
    ctx.SetRenderState(rs::kCullMode, 1);
    for (const CLensFlare::LANS_FLARE_PARAM& e : flare.m_elements) {
        // Faded out, hidden by occlusion or by data that could not be placed: nothing to draw.
        if (!CLensFlare::IsDrawable(e) || !(e.vertex[0][9] > 0.0f)) continue;
        const CTextureView* view = pack->GetTexture(e.texIndex);
        // An element whose texture is absent is skipped alone; the rest of the flare is still
        // drawn.
        if (view == nullptr || view->m_pTexture == nullptr) continue;
        ctx.SetPixelTexture(0, view, view->m_pTexture);
        ctx.SetVertexData(e.vertex, sizeof(e.vertex), sizeof(e.vertex[0]), 0);
        ctx.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    }
    ctx.PopRenderState();
    // The loop leaves the last element's texture in slot 0, so the slot is emptied for the passes
    // that follow.
    ctx.SetPixelTexture(0, nullptr, nullptr);
}

void DrawLensFlareQueryCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    const CLensFlare& flare = frame->m_lensFlare;
    // The low bit of the toggle chooses between two query slots: a toggle of 2 uses slot 0, a
    // toggle of 3 uses slot 1.
    plat::gfx::Query* query = lfp::LensFlareQueryObject(flare.m_querySlot[flare.m_queryToggle & 1]);
    const uint16_t program = GetLensFlareProgram(true);
    // Tested before any state is pushed, so this return has nothing to undo.
    if (query == nullptr || program == 0) return;

    // Just in front of the far plane at most, so a sun beyond everything still passes the test.
    const float depth = std::fmin(flare.m_sunDepth, 0.99999f);
    const float* r = flare.m_occlusionRect;  // left, top, right, bottom
    // Left bottom, left top, right bottom, right top: in this order the strip's two triangles,
    // 0-1-2 and 1-2-3, together cover the whole rectangle.
    const float corners[4][2] = {{r[0], r[3]}, {r[0], r[1]}, {r[2], r[3]}, {r[2], r[1]}};
    float vertices[4][10] = {};
    for (uint32_t v = 0; v < 4; ++v) {
        vertices[v][0] = corners[v][0];
        vertices[v][1] = corners[v][1];
        // fmin has already turned NaN and positive infinity into 0.99999, so this catches the case
        // left over, negative infinity.
        vertices[v][2] = std::isfinite(depth) ? depth : 0.99999f;
        vertices[v][3] = 1.0f;
        vertices[v][6] = vertices[v][7] = vertices[v][8] = vertices[v][9] = 1.0f;
    }

    namespace rs = render_state;
    CDrawContext& ctx = *context;
    ctx.SetShader(program);
    ctx.PushRenderState();
    ctx.SetRenderState(rs::kBlendEnable, 0);
    ctx.SetRenderState(rs::kBlendTrigger, 0);
    ctx.SetRenderState(rs::kDepthEnable, 1);
    ctx.SetRenderState(rs::kDepthWrite, 0);
    ctx.SetRenderState(rs::kCullMode, 1);
    // With colour and depth writes both off the quad leaves the target unchanged, and its sample
    // count is the sole result.
    ctx.SetRenderState(rs::kColorWriteMask, 0);
    // The samples are counted against the scene's depth.
    PassTargetScope target(&ctx, GetPassTarget(kRT_Main), 1, true);
    ctx.SetVertexData(vertices, sizeof(vertices), sizeof(vertices[0]), 0);
    // The query encloses just this one draw, so no other geometry adds to the count.
    ctx.BeginQuery(query);
    ctx.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    ctx.EndQuery(query);
    // The target was pushed after the render state, so it is popped explicitly before it.
    target.Pop();
    ctx.PopRenderState();
}

}  // namespace varo
