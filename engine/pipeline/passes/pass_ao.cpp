// The ambient-occlusion pass: downsample normals and depth, compute the term, stamp the foot
// boxes with a minimum blend, soften, and multiply the scene by the result. Foot-box geometry
// is built per draw in the context's frame memory; a failed allocation skips the boxes only.
#include "engine/pipeline/passes/pass_ao.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

using varo::operator""_h;

// Darkens the scene's colour by an occlusion term that is built up in the colours of "RT_Work".
// DrawAmbientOcclusionCb drives the sequence: half-size normals and depth go to colour 3 and the
// depth buffer, the term goes to colour 0, DrawFootShadows lowers it there, and Soften passes it
// between colours 0 and 1. Soften returns the view where the last pass ended, and the closing
// multiply binds that view. The order is fixed, since each step samples or blends with what an
// earlier one left in the target.
const float kFootBoxCorner[kFootBoxCorners][4] = {
    {1, 1, 1, 1},  {-1, 1, 1, 1},  {-1, 1, -1, 1},  {1, 1, -1, 1},
    {1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, -1, -1, 1}, {1, -1, -1, 1},
};
// Two triangles for each of the six faces, in the order +y, -y, +z, -x, -z, +x. All twelve wind
// alike: by the right-hand rule their normals point into the box, so reversing one would make it
// face the other way under culling.
const uint32_t kFootBoxIndex[kFootBoxIndices] = {0, 1, 2, 2, 3, 0, 7, 6, 5, 5, 4, 7, 4, 5, 1, 1, 0, 4,
                                                 5, 6, 2, 2, 1, 5, 6, 7, 3, 3, 2, 6, 7, 4, 0, 0, 3, 7};

void BuildOcclusionBlock(const PipelineFrameValues& frame, const TMatrix44& projection,
                         const TMatrix44& inverseView, float viewWidth, float viewHeight,
                         OcclusionBlock* out) {
    float* v = out->values;
    // Slots 46, 47 and 51 are not assigned below, so this clear is what gives them a defined value
    // in the block.
    std::memset(v, 0, sizeof(out->values));
    std::memcpy(v, frame.m_ssaoBlendColor, 16);
    v[4] = frame.m_nearZ;
    v[5] = frame.m_farZ;
    v[6] = frame.m_tanHalfFovAspect;
    v[7] = frame.m_tanHalfFov;
    std::memcpy(v + 8, projection.m, 64);
    std::memcpy(v + 24, inverseView.m, 64);
    v[40] = frame.m_ssaoShieldingLenght;
    // Degrees become radians before the cosine: an angle of 60 is stored as 0.5.
    v[41] = std::cos(frame.m_ssaoShieldingAngle * 0.017453292f);
    v[42] = frame.m_ssaoHeightWeight;
    v[43] = frame.m_ssaoAngleWeight;
    // The accuracy is a decimal exponent: 2 gives 100 in slot 44 and 0.01 in slot 45.
    const float p = std::pow(10.0f, frame.m_ssaoNoiseAccuracy);
    v[44] = p;
    v[45] = PassReciprocal(p);
    v[48] = frame.m_ssaoRadius;
    v[49] = frame.m_ssaoEnableZ;
    v[50] = static_cast<float>(frame.m_ssaoSamplingNum);
    v[52] = viewWidth;
    v[53] = viewHeight;
    v[54] = PassReciprocal(viewWidth);
    v[55] = PassReciprocal(viewHeight);
}

// The caller sizes the arrays for 8 x count vertices and 36 x count indices. Instance 2 fills
// vertices 16 to 23 and indices 72 to 107, and its indices are raised by 16 to point at its own
// corners. A count of 0 writes nothing.
void BuildFootShadowGeometry(const TMatrix44* transforms, uint32_t count, FootShadowVertex* outVertices,
                             uint32_t* outIndices) {
    for (uint32_t i = 0; i < count; ++i) {
        const TMatrix44& m = transforms[i];
        for (uint32_t c = 0; c < kFootBoxCorners; ++c) {
            FootShadowVertex& out = outVertices[i * kFootBoxCorners + c];
            const float* corner = kFootBoxCorner[c];
            TVector4 p;
            MulMatrix44Vec4(p, m, TVector4(corner[0], corner[1], corner[2], corner[3]));
            out.position[0] = p.x;
            out.position[1] = p.y;
            out.position[2] = p.z;
            out.position[3] = p.w;
            out.instance = i;
        }
        for (uint32_t k = 0; k < kFootBoxIndices; ++k)
            outIndices[i * kFootBoxIndices + k] = kFootBoxIndex[k] + kFootBoxCorners * i;
    }
}

uint32_t GetOcclusionSoftenPasses(uint32_t bokeCount) {
    return bokeCount < kOcclusionSoftenLimit ? bokeCount : kOcclusionSoftenLimit;
}

// Has to agree with the loop in Soften, where pass i writes colour 1 when i is even. Three passes
// end with i = 2, so in colour 1; two end in colour 0; with none the unsoftened term is still in
// colour 0. Type 1 gives colour 0 for any count, because GaussBlurWork ends each iteration with
// its vertical pass there.
uint32_t GetOcclusionResultView(uint8_t bokeType, uint32_t bokeCount) {
    if (bokeType == 1) return kViewWorkColor0;
    const uint32_t k = GetOcclusionSoftenPasses(bokeCount);
    if (k == 0) return kViewWorkColor0;
    return (k - 1) % 2 == 0 ? kViewWorkColor1 : kViewWorkColor0;
}

namespace ambient_occlusion_detail {

void DrawFootShadows(CDrawContext& ctx, const CRenderPipeline& block, const PipelineFrameValues& frame) {
    const uint32_t n = frame.m_footSourceCount;
    if (n == 0 || frame.m_footSources == nullptr || frame.m_footSourceRecords == nullptr) return;
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    // With a minimum, overlapping boxes do not add up: a term of 0.6 under box values of 0.4 and
    // 0.5 ends at 0.4 in any draw order.
    ctx.SetRenderState(render_state::kBlendOp, 4);  // minimum
    ctx.SetRenderState(render_state::kSrcBlend, 2);
    ctx.SetRenderState(render_state::kDestBlend, 2);
    SelectPassProgram(&ctx, &block, kTechFootShadowAO);
    BindPassView(&ctx, &block, 0, kViewMainDepth);
    BindPassView(&ctx, &block, 1, kViewPreEdgeColor4);
    float colour[8];
    std::memcpy(colour, frame.m_footShadowClr, 16);
    colour[4] = frame.m_nearZ;
    colour[5] = frame.m_farZ;
    colour[6] = frame.m_tanHalfFovAspect;
    colour[7] = frame.m_tanHalfFov;
    SetPassPixelBlock(&ctx, 0, colour, sizeof(colour));
    const uint64_t recordBytes = uint64_t{n} * 48;
    if (recordBytes <= 0xFFFFFFFFu)
        SetPassPixelBlock(&ctx, 1, frame.m_footSourceRecords, static_cast<uint32_t>(recordBytes));

    const uint64_t vertexBytes = uint64_t{n} * kFootBoxCorners * sizeof(FootShadowVertex);
    const uint64_t indexBytes = uint64_t{n} * kFootBoxIndices * sizeof(uint32_t);
    auto* vertices = vertexBytes <= 0xFFFFFFFFu ? static_cast<FootShadowVertex*>(AllocateFromAllocator(
                                                      vertexBytes, ctx.GetFrameAreaB(), ALLOC_ALIGN{16, 0}))
                                                : nullptr;
    // Indices are requested only once the vertices exist, so a non-null index pointer means both
    // arrays are there and one test guards the build and the draw.
    auto* indices = vertices != nullptr && indexBytes <= 0xFFFFFFFFu
                        ? static_cast<uint32_t*>(
                              AllocateFromAllocator(indexBytes, ctx.GetFrameAreaB(), ALLOC_ALIGN{16, 0}))
                        : nullptr;
    if (indices != nullptr) {
        BuildFootShadowGeometry(frame.m_footSources, n, vertices, indices);
        ctx.SetVertexData(vertices, static_cast<uint32_t>(vertexBytes), sizeof(FootShadowVertex), 0);
        // The index count cannot wrap here: at 160 bytes a box, the vertex size check has already
        // kept n below 26,843,546, which is under a billion indices.
        ctx.DrawIndexedData(indices, n * kFootBoxIndices);
    }
    UnbindPassViews(&ctx, 0, 1);
}

// Returns the view that holds the softened term.
uint32_t Soften(CDrawContext& ctx, const CRenderPipeline& block, const PipelineFrameValues& frame) {
    // The Gaussian reads colour 0 into 1 and then 1 into 0, using colour 1 as scratch. For a count
    // of 0 it draws nothing, and colour 0 still holds the raw term.
    if (frame.m_ssaoBokeType == 1) {
        GaussBlurWork(&ctx, &block, frame.m_ssaoGaussParam[0], frame.m_ssaoGaussParam[1],
                      frame.m_ssaoBokeCount, 0, 0, 1, kViewWorkColor0, kViewWorkColor1);
        return GetOcclusionResultView(frame.m_ssaoBokeType, frame.m_ssaoBokeCount);
    }
    const uint32_t k = GetOcclusionSoftenPasses(frame.m_ssaoBokeCount);
    const float w = PassViewWidth(&block, kViewWorkColor0);
    const float h = PassViewHeight(&block, kViewWorkColor0);
    const float texel[4] = {PassReciprocal(w), PassReciprocal(h), 0.0f, 0.0f};
    static constexpr float kTaps[4] = {0.2f, 0.2f, 0.2f, 0.2f};
    for (uint32_t i = 0; i < k; ++i) {
        // Target and source swap each time: pass 0 reads colour 0 and writes 1, pass 1 reads 1 and
        // writes 0, so no pass samples the colour it draws into. The view sum below needs
        // kViewWorkColor1 to follow directly after kViewWorkColor0.
        const uint32_t d = (i % 2 == 0) ? 1 : 0;
        PassTargetScope iteration = ColorPassTarget(&ctx, kRT_Work, d);
        SelectPassProgram(&ctx, &block, kTech2dMulti5);
        ctx.SetPixelConstants(0, texel, 4);
        ctx.SetPixelConstants(1, kTaps, 4);
        BindPassView(&ctx, &block, 0, kViewWorkColor0 + (1 - d));
        DrawPassQuad(&ctx, &block);
        iteration.Pop();
    }
    return GetOcclusionResultView(frame.m_ssaoBokeType, frame.m_ssaoBokeCount);
}

}  // namespace ambient_occlusion_detail

void DrawAmbientOcclusionCb(CDrawContext* context, uint64_t userData, uint64_t) {
    using namespace ambient_occlusion_detail;
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    CDrawContext& ctx = *context;

    // 1.
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kBlendEnable, 0);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    const uint8_t multisample = ctx.GetRenderState(render_state::kMultisample);
    // Multisampling stays off for the draws into the work target; the saved value goes back before
    // the closing multiply, which draws into the scene target.
    ctx.SetRenderState(render_state::kMultisample, 0);
    SelectPassProgram(&ctx, block, kTechSSAO);

    // 2: normals and depth at half size.
    ctx.PushRenderState();
    PassTargetScope downsample(&ctx, GetPassTarget(kRT_Work), 1u << 3, true);
    // The downsampling quad writes depth as well as colour 3, so depth is switched on inside a
    // push of its own. The pop below turns it off again for the occlusion draw.
    ctx.SetRenderState(render_state::kDepthEnable, 1);
    ctx.SetRenderState(render_state::kDepthWrite, 1);
    ctx.SetRenderState(render_state::kDepthFunc, 8);
    ctx.SetTechnique("downsampling"_h, 1);
    BindPassView(&ctx, block, 0, kViewPreEdgeColor5);
    BindPassView(&ctx, block, 1, kViewMainDepth);
    DrawPassQuad(&ctx, block);
    downsample.Pop();
    ctx.PopRenderState();

    // 3: the occlusion term into colour 0.
    PassTargetScope occlusionTarget = ColorPassTarget(&ctx, kRT_Work, 0);
    ctx.SetTechnique("ssao"_h, 1);
    BindPassView(&ctx, block, 2, kViewWorkColor3);
    BindPassView(&ctx, block, 3, kViewWorkDepth);
    BindPassView(&ctx, block, 4, kViewPreEdgeColor4);
    const float w = PassViewWidth(block, kViewMainColor0);
    const float h = PassViewHeight(block, kViewMainColor0);
    OcclusionBlock occlusion;
    BuildOcclusionBlock(*frame, ctx.GetTransform(0), ctx.GetTransform(12), w, h, &occlusion);
    SetPassPixelBlock(&ctx, 0, occlusion.values, sizeof(occlusion.values));
    DrawPassQuad(&ctx, block);
    occlusionTarget.Pop();
    ctx.SetTechnique("main"_h, 1);

    // 4: foot shadows.
    ctx.PushRenderState();
    PassTargetScope feet = ColorPassTarget(&ctx, kRT_Work, 0);
    // DrawFootShadows leaves its minimum blend set. The pop below removes it; otherwise the
    // softening quads would blend with the old contents of their targets instead of replacing
    // them.
    DrawFootShadows(ctx, *block, *frame);
    feet.Pop();
    ctx.PopRenderState();

    // 5-6.
    const uint32_t result = Soften(ctx, *block, *frame);
    ctx.SetRenderState(render_state::kMultisample, multisample);

    // 7: multiply the scene's colour (alpha kept).
    PassTargetScope scene = ColorPassTarget(&ctx, kRT_Main, 0);
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    // A term of 0.5 turns a scene colour of 0.8 into 0.4, and a term of 1 leaves it alone.
    ctx.SetRenderState(render_state::kSrcBlend, 1);
    ctx.SetRenderState(render_state::kDestBlend, 3);
    ctx.SetRenderState(render_state::kSrcBlendAlpha, 1);
    ctx.SetRenderState(render_state::kDestBlendAlpha, 2);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    SelectPassProgram(&ctx, block, kTech2dDirectCutout);
    BindPassView(&ctx, block, 0, result);
    DrawPassQuad(&ctx, block);
    ctx.PopRenderState();
    scene.Pop();
    UnbindPassViews(&ctx, 0, 3);
    ctx.PopRenderState();
}

}  // namespace varo
