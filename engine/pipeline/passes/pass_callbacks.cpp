// Pass draw callbacks: cameras, occlusion depth, compute camera blocks, shared blocks, projected
// effects, the power-velocity and wave maps, one-third targets, stencil and blend helpers, the
// Gaussian weight table and the single compute dispatch. Every begin callback has its end
// callback in the same list, and each pair leaves the context's stacks as it found them.
#include "engine/pipeline/passes/pass_callbacks.h"

#include <cmath>
#include <cstring>

#include "engine/effect/projected_effect_state.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace pass_callbacks_detail {

// The multisample byte between a one-third begin callback and its end callback. Both run on the
// worker that records the main segment, so each worker keeps its own.
thread_local uint8_t t_savedMultisample = 0;

constexpr uint32_t kPixel = CDrawContext::kStagePixel;
constexpr uint32_t kVertex = CDrawContext::kStageVertex;

// A callback appended without a block gets null user data and works on the shared pass pipeline
// instead.
CRenderPipeline* BlockOr(CRenderPipeline* block) {
    return block != nullptr ? block : &GetPassPipeline();
}

// The mask sits from bit 8 up in the clear flags, with bit 0 set beside it: attachments 0x3 give
// 0x301 and 0xFFFF gives 0xFFFF01. A bit that is not in the mask leaves that attachment's content
// as it was.
void ClearTargetColors(CDrawContext* context, uint32_t target, uint32_t attachments) {
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->Clear(GetPassTarget(target), zero, 1u | (attachments << 8));
}

// Steps 2 and 3 of the occlusion-depth begin callbacks.
void EnterOcclusionTarget(CDrawContext* context) {
    // The push has to come before the first state change, since the pop in EndOcclusionDepthCb is
    // what takes all of these states back.
    context->PushRenderState();
    context->SetRenderState(render_state::kBlendEnable, 0);
    context->SetRenderState(render_state::kDepthEnable, 1);
    context->SetRenderState(render_state::kDepthWrite, 1);
    context->SetRenderState(render_state::kCullMode, 1);
    // With no colour channel writable, draws between the begin and end callbacks leave only depth
    // behind.
    context->SetRenderState(render_state::kColorWriteMask, 0);
    context->SetRenderState(render_state::kFillMode, 3);
    context->PushRenderTarget(GetPassTarget(kRT_Occlude), 0x7FFF, true);
}

// Hands the compute device a pointer to 128 bytes, the view at 0 to 63 and the projection at 64 to
// 127. The matrices are copied into frame memory because the device keeps the pointer after this
// call, when the caller's references may be gone.
void SetComputeCamera(CDrawContext* context, const TMatrix44& view, const TMatrix44& projection) {
    CComputeDevice* compute = context->GetComputeDevice();
    if (compute == nullptr) return;
    compute->Reserved5();
    auto* memory = static_cast<uint8_t*>(AllocPassFrameMemory(context, 128));
    if (memory != nullptr) {
        std::memset(memory, 0, 128);
        std::memcpy(memory, &view, 64);
        std::memcpy(memory + 64, &projection, 64);
    }
    // When the allocation failed this stores null, the value ClearCullCameraCb sets, so the device
    // does not go on with an earlier camera.
    compute->SetExtra(0, memory);
}

// Shared body of the two begin callbacks. The target is cleared first, then the target,
// transforms, render states and state group are pushed, and EndProjEffCb must follow to pop all
// four. The transforms are pushed before the view and projection are set, so the scene camera
// comes back afterwards. A null matrix keeps the one already on the context.
void BeginProjEff(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection, bool additive) {
    ClearTargetColors(context, kRT_ProjEff, 0x3);
    context->PushRenderTarget(GetPassTarget(kRT_ProjEff), 0x3, false);
    context->PushTransforms();
    context->PushRenderState();
    context->PushStateGroup();
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    // Index 0 means colour attachment 1 here, as in SetTarget1MaxBlendCb, so a separate blend set
    // up earlier for that attachment does not carry over into this pass.
    context->ResetTargetBlendState(0);
    if (view != nullptr) context->SetTransform(1, *view);
    if (projection != nullptr) context->SetTransform(0, *projection);
    // Both factors are the same and the operation is set explicitly, so overlapping effects add up
    // whatever blend the context had before. Without the flag the context's own blend states stay
    // in force.
    if (additive) {
        context->SetRenderState(render_state::kBlendEnable, 1);
        context->SetRenderState(render_state::kBlendOp, 1);
        context->SetRenderState(render_state::kSrcBlend, 2);
        context->SetRenderState(render_state::kDestBlend, 2);
    }
}

// Corners of a source, transformed by its rows: component j = row j . corner.
void WriteVelocityVertices(const TMatrix44& m, const float (*corners)[4], uint32_t count, float index,
                           float* out) {
    // Vertex c starts at float c * 5, which matches the 20-byte stride given to SetVertexData.
    // Corners have w = 1, so column 3 of the matrix acts as the translation: corner {1, 0, 1, 1}
    // gets component 0 = m[0][0] + m[0][2] + m[0][3].
    for (uint32_t c = 0; c < count; ++c) {
        for (uint32_t j = 0; j < 4; ++j) {
            out[c * 5 + j] = m.m[j][0] * corners[c][0] + m.m[j][1] * corners[c][1] +
                             m.m[j][2] * corners[c][2] + m.m[j][3] * corners[c][3];
        }
        // The source's number travels as a float in the fifth component, the same for each corner
        // of that source. With an identity matrix, corner 0 of quad source 2 is written as 1, 0,
        // 1, 1, 2.
        out[c * 5 + 4] = index;
    }
}

// A square in the local xz plane (y = 0), running from -1 to 1 on both axes, so the source matrix
// alone gives it size, place and direction.
constexpr float kQuadCorners[4][4] = {{1, 0, 1, 1}, {-1, 0, 1, 1}, {-1, 0, -1, 1}, {1, 0, -1, 1}};
// Corners 0 to 3 are the y = 1 face and 4 to 7 the y = -1 face in the same order, so corner k + 4
// lies straight below corner k. kBoxIndices depends on this order.
constexpr float kBoxCorners[8][4] = {{1, 1, 1, 1},  {-1, 1, 1, 1},  {-1, 1, -1, 1},  {1, 1, -1, 1},
                                     {1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, -1, -1, 1}, {1, -1, -1, 1}};
// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Six indices for each face, in the order y = 1, y = -1, z = 1, x = -1, z = -1, x = 1. Reordering
// kBoxCorners without this table would tear the box.
constexpr uint32_t kBoxIndices[36] = {0, 1, 2, 2, 3, 0, 7, 6, 5, 5, 4, 7, 4, 5, 1, 1, 0, 4,
                                      5, 6, 2, 2, 1, 5, 6, 7, 3, 3, 2, 6, 7, 4, 0, 0, 3, 7};

// The source block (n x 32 bytes) at pixel slot 12; not bound when it cannot be made.
void BindSourceBlock(CDrawContext* context, const PipelineFrameValues& v) {
    // Missing records leave slot 12 as it is; the callers go on with their draws either way.
    if (v.m_velocitySourceRecords == nullptr) return;
    CUniformBlock* sources =
        context->AllocUniformBlock(v.m_velocitySourceCount * 32, v.m_velocitySourceRecords, 0);
    if (sources != nullptr) context->SetUniformBlock(kPixel, 12, sources);
}

// Turns a world distance into a fraction of the map: a move of 2 over an extent of 8 gives 0.25. A
// zero extent gives 0, which keeps infinity and NaN out of the uniform blocks.
float MoveOver(float move, float extent) {
    return extent != 0.0f ? move / extent : 0.0f;
}

}  // namespace pass_callbacks_detail

using namespace pass_callbacks_detail;

// ---- cameras --------------------------------------------------------------------------------------

void ApplyFrameTransforms(CDrawContext* context, const PipelineFrameValues& v) {
    // Transform slots: 0 projection, 1 view, 2 world, 3 previous projection, 4 previous view, 5
    // the previous pair combined. The other callbacks here that set a view or projection use the
    // same numbers 1 and 0.
    context->SetTransform(2, GetIdentityMatrix44());
    context->SetTransform(1, v.m_view);
    context->SetTransform(0, v.m_projection);
    context->SetTransform(4, v.m_prevView);
    context->SetTransform(3, v.m_prevProjection);
    // Built row by row: row i of the previous projection goes through the previous view and
    // becomes row i of the product, so draws find it ready in slot 5.
    TMatrix44 prevViewProjection;
    for (int i = 0; i < 4; ++i) {
        const TVector4 row(v.m_prevProjection.m[i][0], v.m_prevProjection.m[i][1], v.m_prevProjection.m[i][2],
                           v.m_prevProjection.m[i][3]);
        const TVector4 r = TransformVec4ByMatrix44(row, v.m_prevView);
        prevViewProjection.m[i][0] = r.x;
        prevViewProjection.m[i][1] = r.y;
        prevViewProjection.m[i][2] = r.z;
        prevViewProjection.m[i][3] = r.w;
    }
    context->SetTransform(5, prevViewProjection);
}

// The scope object lives until the function returns, so the frame's values are still held for
// reading while they are copied to the context. Without values the earlier transforms stay.
void ApplyPassTransforms(CDrawContext& context) {
    PipelineFrameReadScope scope(GetPassPipeline().GetHandOver());
    if (scope.Get() != nullptr) ApplyFrameTransforms(&context, *scope.Get());
}

// ApplyPassTransforms takes a reference, so a null context has to be turned away here.
void SetPipelineCameraCb(CDrawContext* context, uint64_t, uint64_t) {
    if (context != nullptr) ApplyPassTransforms(*context);
}

// The camera is set before anything is pushed and the transforms are not pushed at all, so it is
// still on the context after EndOcclusionDepthCb. Draws that need another camera must set it
// themselves.
void BeginOcclusionDepthCb(CDrawContext* context, uint64_t, uint64_t) {
    SetPipelineCameraCb(context, 0, 0);
    EnterOcclusionTarget(context);
}

// Same target and states as BeginOcclusionDepthCb, but with the caller's matrices. A null one
// keeps the transform already set, and both matrices must still exist when the worker runs this
// callback, because only pointers are passed.
void BeginOcclusionDepthViewCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection) {
    if (view != nullptr) context->SetTransform(1, *view);
    if (projection != nullptr) context->SetTransform(0, *projection);
    EnterOcclusionTarget(context);
}

// Closes either begin callback. The flush comes last, after the previous target and states are
// back.
void EndOcclusionDepthCb(CDrawContext* context, uint64_t, uint64_t) {
    context->PopRenderTarget();
    context->PopRenderState();
    context->FlushRenderTargets();
}

// Without frame values nothing is stored, so the device keeps whatever camera it had.
void SetCullCameraCb(CDrawContext* context, CRenderPipeline* block, uint64_t) {
    PipelineFrameReadScope scope(BlockOr(block)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr) return;
    SetComputeCamera(context, v->m_view, v->m_projection);
}

// Cascade 1 takes view 9 and projection 7. The range check matters because the two groups are
// adjacent: cascade 2 would read matrix 8, a view, as its projection.
void SetCullViewCb(CDrawContext* context, CRenderPipeline* block, uint64_t cascade) {
    PipelineFrameReadScope scope(BlockOr(block)->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr || cascade > 1) return;
    // Occlusion projections at 6 and 7, occlusion views at 8 and 9.
    SetComputeCamera(context, v->m_shadowMatrices[8 + cascade], v->m_shadowMatrices[6 + cascade]);
}

// Counterpart of the two cull callbacks: it removes the pointer to frame memory so that later
// compute work does not read the camera. The order is reversed here, with the pointer changed
// before Reserved5 and not after it.
void ClearCullCameraCb(CDrawContext* context, uint64_t, uint64_t) {
    CComputeDevice* compute = context->GetComputeDevice();
    if (compute == nullptr) return;
    compute->SetExtra(0, nullptr);
    compute->Reserved5();
}

// Makes the same device call that opens BeginComputeStep, for compute work recorded by other
// callbacks. ComputeHookEndCb makes the matching closing call, as DispatchComputeOnce does after
// its dispatch. Without a compute device each of the hooks does nothing.
void ComputeHookBeginCb(CDrawContext* context, uint64_t, uint64_t) {
    if (CComputeDevice* compute = context->GetComputeDevice()) compute->Reserved3();
}

void ComputeHookEndCb(CDrawContext* context, uint64_t, uint64_t) {
    if (CComputeDevice* compute = context->GetComputeDevice()) compute->Reserved4();
}

void ComputeHookCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    if (CComputeDevice* compute = context->GetComputeDevice()) compute->Reserved5();
}

// ---- shared blocks ------------------------------------------------------------------------------

void BindSceneBlocksCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = BlockOr(userBlock);
    const CUniformBlock* light = GetLightDataBlock(block);
    // Both blocks go to each shader stage, so any program drawn later can read them from the same
    // slots. A block that does not exist leaves its slot unchanged.
    for (uint32_t stage = 0; stage < CDrawContext::kStageCount; ++stage) {
        if (light != nullptr) context->SetUniformBlock(stage, 6, light);
        if (block->m_frameUniforms.current != nullptr) {
            context->SetUniformBlock(stage, 8, block->m_frameUniforms.current);
        }
    }
    context->SetPixelTextureView(18, GetPassView(block, kViewPattern));
}

// Differs from BindSceneBlocksCb in two ways: slot 8 is not touched, and the counter buffer is
// bound for the pixel stage at slot 19.
void BindEffectBlocksCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = BlockOr(userBlock);
    if (const CUniformBlock* light = GetLightDataBlock(block)) {
        for (uint32_t stage = 0; stage < CDrawContext::kStageCount; ++stage)
            context->SetUniformBlock(stage, 6, light);
    }
    context->SetPixelTextureView(18, GetPassView(block, kViewPattern));
    context->SetBufferResource(kPixel, 19, &block->m_counterBuffer);
}

// ---- projected effects ------------------------------------------------------------------------

void BeginProjEffCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection) {
    BeginProjEff(context, view, projection, false);
}

void BeginProjEffAddCb(CDrawContext* context, const TMatrix44* view, const TMatrix44* projection) {
    BeginProjEff(context, view, projection, true);
}

// Serves both begin callbacks, because the additive one changes only states that these pops
// restore.
void EndProjEffCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    context->PopStateGroup();
    context->PopRenderTarget();
    context->PopRenderState();
    context->PopTransforms();
}

// ---- effect maps ------------------------------------------------------------------------------

void BuildVelocityQuads(const TMatrix44* sources, uint32_t n, float* vertices, uint32_t* indices) {
    // Each source fills 4 vertices of 5 floats, hence the step of 20, and its indices are moved up
    // by the vertices before it: source 1 gets 4, 5, 6, 4, 6, 7.
    for (uint32_t i = 0; i < n; ++i) {
        WriteVelocityVertices(sources[i], kQuadCorners, 4, static_cast<float>(i), vertices + i * 20);
        for (uint32_t k = 0; k < 6; ++k) indices[i * 6 + k] = kQuadIndices[k] + 4 * i;
    }
}

// As for the quads, with 8 vertices (40 floats) and 36 indices per source: the first triangle of
// source 1 is 8, 9, 10.
void BuildVelocityBoxes(const TMatrix44* sources, uint32_t n, float* vertices, uint32_t* indices) {
    for (uint32_t i = 0; i < n; ++i) {
        WriteVelocityVertices(sources[i], kBoxCorners, 8, static_cast<float>(i), vertices + i * 40);
        for (uint32_t k = 0; k < 36; ++k) indices[i * 36 + k] = kBoxIndices[k] + 8 * i;
    }
}

// Fills attachment 0 in two layers, a "fade" quad over the whole map and then one quad per source
// with blending off, so a source replaces what the fade left under it. A last pass then draws view
// 42 into attachment 1.
void DrawPowerVelocityMapCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = BlockOr(userBlock);
    PipelineFrameReadScope scope(block->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    // Leaves before any push or clear, so the stacks stay balanced and the map keeps its last
    // content.
    if (v == nullptr || v->m_velocitySourceCount == 0) return;
    const uint32_t n = v->m_velocitySourceCount;
    RenderTarget* target = GetPassTarget(kRT_PowerVelocity);

    // Only attachment 0 is cleared. Attachment 1 keeps its content through the fade and source
    // draws, until the last pass writes it.
    ClearTargetColors(context, kRT_PowerVelocity, 0x1);
    context->PushRenderState();
    context->PushRenderTarget(target, 0x1, false);
    SelectPassProgram(context, block, kTechPowerVelocityMap);
    context->SetRenderState(render_state::kDepthWrite, 0);
    context->SetRenderState(render_state::kBlendEnable, 0);
    context->SetRenderState(render_state::kCullMode, 3);

    // The z move is negated, so map y runs against world z. A move of 2 in x and 4 in z over
    // extents of 8 and 16 gives {0.25, -0.25}.
    const POWER_VELOCITY_FRAME_BLOCK frame{{MoveOver(v->m_velocityMapMove[0], v->m_powerVelocitySizePow[0]),
                                            MoveOver(-v->m_velocityMapMove[2], v->m_powerVelocitySizePow[1])},
                                           v->m_powerVelocityExtra[0],
                                           v->m_powerVelocityExtra[1],
                                           {v->m_powerVelocitySizePow[2], v->m_powerVelocitySizePow[3]}};
    if (CUniformBlock* b = context->AllocUniformBlock(sizeof(frame), &frame, 0))
        context->SetUniformBlock(kPixel, 11, b);
    BindSourceBlock(context, *v);

    // Limits the border setting on sampler 0 to the fade quad; the pop below restores the caller's
    // sampler.
    context->PushSamplerStates();
    context->SetTechnique("fade"_h, 0);
    SetSamplerBorder(context, 0);
    context->SetPixelTextureView(0, GetPassView(block, 43));
    DrawPassQuad(context, block);
    context->PopSamplerStates();

    // 80 bytes are 4 vertices of 20 bytes and 24 bytes are 6 indices of 4 bytes, so 3 sources need
    // 240 and 72 bytes.
    auto* vertices = static_cast<float*>(AllocPassFrameMemory(context, n * 80));
    auto* indices = static_cast<uint32_t*>(AllocPassFrameMemory(context, n * 24));
    // Selected before the memory check, so that "fade" is not left as the program's technique when
    // no source quad can be drawn.
    context->SetTechnique("main"_h, 0);
    if (vertices != nullptr && indices != nullptr && v->m_velocitySources != nullptr) {
        BuildVelocityQuads(v->m_velocitySources, n, vertices, indices);
        context->SetVertexData(vertices, n * 80, 20, 0);
        context->DrawIndexedData(indices, n * 6);
    }
    context->PopRenderTarget();
    context->PopRenderState();

    // The first target push is already popped here, so this pass has attachment 1 (mask 0x2) as
    // its only output.
    context->PushRenderState();
    context->PushRenderTarget(target, 0x2, false);
    context->SetRenderState(render_state::kBlendEnable, 0);
    SelectPassProgram(context, block, kTech2dDirect);
    context->SetPixelTextureView(0, GetPassView(block, 42));
    DrawPassQuad(context, block);
    context->PopRenderTarget();
    context->PopRenderState();
}

// Three passes over one target: source boxes add impulses into attachment 1, a full quad computes
// the new state into attachment 0, and a copy puts that state into attachment 2 for the next
// frame. The order is fixed, since each pass reads what an earlier one wrote.
void DrawWaveMapCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = BlockOr(userBlock);
    PipelineFrameReadScope scope(block->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    if (v == nullptr || v->m_velocitySourceCount == 0) return;
    const uint32_t n = v->m_velocitySourceCount;
    RenderTarget* target = GetPassTarget(kRT_Wave);

    // Mask 0x3 spares attachment 2, the stored state the simulation starts from. When the history
    // is invalid the full mask clears that as well, so the waves restart from zero.
    ClearTargetColors(context, kRT_Wave, v->m_historyInvalid != 0 ? 0xFFFFu : 0x3u);

    const CLightData* light = block->m_lightData;
    const float deltaScale = ReadLightFloat(light, "wave_delta_scale"_h, 0.0f);
    // A missing target or a zero size counts as 1, which keeps the divisions below finite. With a
    // scale of 2 and a width of 512 the step is 0.00390625.
    const float width = target != nullptr && target->width != 0 ? static_cast<float>(target->width) : 1.0f;
    const float height = target != nullptr && target->height != 0 ? static_cast<float>(target->height) : 1.0f;
    const WAVE_FRAME_BLOCK frame{{MoveOver(v->m_velocityMapMove[0], v->m_powerVelocitySizePow[0]),
                                  MoveOver(-v->m_velocityMapMove[2], v->m_powerVelocitySizePow[1])},
                                 {deltaScale / width, deltaScale / height},
                                 ReadLightFloat(light, "wave_conductivity"_h, 0.0f),
                                 ReadLightFloat(light, "wave_damper"_h, 0.0f),
                                 {v->m_powerVelocitySizePow[0], v->m_powerVelocitySizePow[1]},
                                 ReadLightFloat(light, "wave_water_height"_h, 0.0f),
                                 ReadLightFloat(light, "wave_limit_height"_h, 0.0f)};
    if (CUniformBlock* b = context->AllocUniformBlock(sizeof(frame), &frame, 0))
        context->SetUniformBlock(kPixel, 11, b);
    BindSourceBlock(context, *v);

    // Impulses: the source boxes with the technique left selected ("main").
    context->PushRenderState();
    context->PushRenderTarget(target, 0x2, false);
    context->SetRenderState(render_state::kDepthEnable, 1);
    context->SetRenderState(render_state::kDepthWrite, 0);
    // Colour and alpha are both set up to add, so where boxes of several sources overlap their
    // impulses sum and the draw order does not matter.
    context->SetRenderState(render_state::kBlendEnable, 1);
    context->SetRenderState(render_state::kBlendOp, 1);
    context->SetRenderState(render_state::kSrcBlend, 2);
    context->SetRenderState(render_state::kDestBlend, 2);
    context->SetRenderState(render_state::kBlendOpAlpha, 1);
    context->SetRenderState(render_state::kSrcBlendAlpha, 2);
    context->SetRenderState(render_state::kDestBlendAlpha, 2);
    SelectPassProgram(context, block, kTechWave);
    // 160 bytes are 8 vertices of 20 bytes and 144 bytes are 36 indices of 4 bytes. If either
    // allocation fails only the impulses are dropped; the simulation and the copy still run.
    auto* vertices = static_cast<float*>(AllocPassFrameMemory(context, n * 160));
    auto* indices = static_cast<uint32_t*>(AllocPassFrameMemory(context, n * 144));
    if (vertices != nullptr && indices != nullptr && v->m_velocitySources != nullptr) {
        BuildVelocityBoxes(v->m_velocitySources, n, vertices, indices);
        context->SetVertexData(vertices, n * 160, 20, 0);
        context->DrawIndexedData(indices, n * 36);
    }
    context->PopRenderTarget();
    context->PopRenderState();

    // Simulation from the stored state and the impulses.
    context->PushRenderState();
    // Samplers 0 and 1 both get a border for this pass only, so the pushes here are three and the
    // pops below undo them in reverse order.
    context->PushSamplerStates();
    context->PushRenderTarget(target, 0x1, false);
    SelectPassProgram(context, block, kTechWave);
    context->SetTechnique("simulate"_h, 0);
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    context->SetRenderState(render_state::kBlendEnable, 0);
    SetSamplerBorder(context, 0);
    SetSamplerBorder(context, 1);
    context->SetPixelTextureView(0, GetPassView(block, 46));
    context->SetPixelTextureView(1, GetPassView(block, 45));
    DrawPassQuad(context, block);
    // The impulse pass selects no technique of its own, so leaving "simulate" active would make
    // the next call draw its boxes with the wrong one.
    context->SetTechnique("main"_h, 0);
    context->PopRenderTarget();
    context->PopSamplerStates();
    context->PopRenderState();

    // The new state becomes the stored state.
    context->PushRenderTarget(target, 0x4, false);
    SelectPassProgram(context, block, kTech2dDirect);
    context->SetPixelTextureView(0, GetPassView(block, 44));
    DrawPassQuad(context, block);
    context->PopRenderTarget();
}

// ---- one-third targets ------------------------------------------------------------------------

void BeginOneThirdObjectsCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    // Both one-third pairs share this one byte per worker, so they must not nest: a second begin
    // would overwrite the saved value with 0, and multisampling would then stay off.
    t_savedMultisample = context->GetRenderState(render_state::kMultisample);
    context->SetRenderState(render_state::kMultisample, 0);
    context->PushRenderTarget(GetPassTarget(kRT_OneThird), 0x1, true);
}

// Must run on the same worker as its begin callback, because the saved byte is thread-local.
void EndOneThirdObjectsCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    context->PopRenderTarget();
    context->SetRenderState(render_state::kMultisample, t_savedMultisample);
}

// Blending is off, so the quad overwrites the current target with view 21, while
// EndOneThirdEffectsCb blends the same view.
void CompositeOneThirdCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    CRenderPipeline* block = BlockOr(userBlock);
    context->PushRenderState();
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    context->SetRenderState(render_state::kDepthFunc, 8);
    context->SetRenderState(render_state::kBlendEnable, 0);
    SelectPassProgram(context, block, kTech2dDirect);
    context->SetPixelTextureView(0, GetPassView(block, 21));
    DrawPassQuad(context, block);
    // Releases view 21 from slot 0, so it is not still bound as an input when its texture is next
    // drawn to.
    context->SetPixelTextureView(0, nullptr);
    context->PopRenderState();
}

// Replaces the current target where BeginOneThirdObjectsCb pushes one. Nothing remembers the old
// target, which is why EndOneThirdEffectsCb names "RT_Main" itself.
void BeginOneThirdEffectsCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t copyDepth) {
    CRenderPipeline* block = BlockOr(userBlock);
    t_savedMultisample = context->GetRenderState(render_state::kMultisample);
    context->SetRenderState(render_state::kMultisample, 0);
    context->SetRenderTarget(GetPassTarget(kRT_OneThird), 0x1, true);
    if (copyDepth == 0) return;
    // Pushed after multisampling is already off, so the pop below returns to 0 and the effects
    // that follow also draw without it.
    context->PushRenderState();
    context->SetRenderState(render_state::kMultisample, 0);
    context->SetRenderState(render_state::kBlendEnable, 0);
    context->SetRenderState(render_state::kBlendTrigger, 0);
    // The depth test must be enabled even though this is a plain copy, because the hardware writes
    // no depth while it is disabled.
    context->SetRenderState(render_state::kDepthEnable, 1);
    context->SetRenderState(render_state::kDepthWrite, 1);
    context->SetRenderState(render_state::kDepthFunc, 8);
    SelectPassProgram(context, block, kTech2dDirectDepth);
    context->SetPixelTextureView(0, GetPassView(block, kViewBlack));
    context->SetPixelTextureView(1, GetPassView(block, kViewMainDepth));
    DrawPassQuad(context, block);
    context->SetPixelTextureView(0, nullptr);
    context->SetPixelTextureView(1, nullptr);
    context->PopRenderState();
}

void EndOneThirdEffectsCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t composite) {
    CRenderPipeline* block = BlockOr(userBlock);
    context->SetRenderState(render_state::kMultisample, t_savedMultisample);
    // Mask 0x6 selects colour attachments 1 and 2. This happens with or without the composite, so
    // later draws go to the main target in both cases.
    context->SetRenderTarget(GetPassTarget(kRT_Main), 0x6, true);
    if (composite != 0) {
        context->PushRenderState();
        context->SetRenderState(render_state::kBlendEnable, 1);
        context->SetRenderState(render_state::kDepthEnable, 0);
        context->SetRenderState(render_state::kSrcBlend, 2);
        context->SetRenderState(render_state::kDestBlend, 6);
        context->SetRenderState(render_state::kSrcBlendAlpha, 2);
        context->SetRenderState(render_state::kDestBlendAlpha, 6);
        SelectPassProgram(context, block, kTech2dDirect);
        context->SetPixelTextureView(0, GetPassView(block, 21));
        DrawPassQuad(context, block);
        context->SetPixelTextureView(0, nullptr);
        context->PopRenderState();
    }
    // Bound in both cases for the draws that follow, with the same slot and view as
    // BindWorkDepthCb.
    context->SetPixelTextureView(13, GetPassView(block, kViewWorkDepth));
}

// ---- states -------------------------------------------------------------------------------------

void DisableStencilCb(CDrawContext* context, uint64_t, uint64_t) {
    // Nothing is pushed, so these values last until another callback changes them or an enclosing
    // pop restores them.
    context->SetRenderState(render_state::kStencilEnable, 0);
    context->SetRenderState(render_state::kStencilMaskEnable, 0);
    context->SetRenderState(render_state::kStencilFailOp, 1);
    context->SetRenderState(render_state::kStencilPassOp, 1);
    context->SetRenderState(render_state::kDepthFailOp, 1);
}

void BindMapAfterResourcesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t secondPassOn) {
    CRenderPipeline* block = BlockOr(userBlock);
    for (uint32_t slot = 6; slot <= 8; ++slot) SetSamplerBorder(context, slot);
    // Counts on the four border channel states having consecutive numbers from kBorderRed. Only
    // sampler 7 gets the full value in each channel; 6 and 8 keep what SetSamplerBorder gave them.
    for (uint32_t k = 0; k < 4; ++k) context->SetSamplerState(7, sampler_state::kBorderRed + k, 255);

    // When the second pass is off, black views replace the projected-effect ones, so the slots do
    // not keep stale content from an earlier draw.
    if (secondPassOn != 0) {
        context->SetPixelTextureView(6, GetPassView(block, 40));
        context->SetPixelTextureView(7, GetPassView(block, 41));
    } else {
        context->SetPixelTextureView(6, GetPassView(block, kViewBlack));
        context->SetPixelTextureView(7, GetPassView(block, kViewBlack));
    }

    PipelineFrameReadScope scope(block->GetHandOver());
    const PipelineFrameValues* v = scope.Get();
    // Starts at zero so that light data without this value leave the waves off.
    uint8_t waveEnable = 0;
    ReadLightValue(block->m_lightData, "is_wave_enable"_h, &waveEnable, 1);
    // Repeats the conditions under which DrawWaveMapCb returns early. In such a frame the map was
    // not updated, so the white view is bound in its place.
    const bool wave = waveEnable != 0 && v != nullptr && v->m_velocitySourceCount != 0;
    const CTextureView* waveView = GetPassView(block, wave ? 44u : uint32_t{kViewWhite});
    // The vertex stage call takes the texture as well as the view, so a null view must not be
    // dereferenced here.
    context->SetVertexTexture(8, waveView, waveView != nullptr ? waveView->m_pTexture : nullptr);
    context->SetPixelTextureView(8, waveView);

    context->SetPixelTextureView(13, GetPassView(block, kViewWorkDepth));
    context->SetPixelTextureView(19, GetPassView(block, kViewWorkColor0));
    context->SetPixelTextureView(20, GetPassView(block, kViewWorkDepth));

    // Without a published state, or when no block can be made, vertex slot 12 is left alone. The
    // 64 bytes are one 4 x 4 float matrix.
    if (const ProjectedEffectState* state = GetPublishedProjectedEffectState()) {
        if (CUniformBlock* b = context->AllocUniformBlock(64, &state->m_mapAfterMatrix, 0)) {
            context->SetUniformBlock(kVertex, 12, b);
        }
    }
}

void SetTarget1MaxBlendCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    // Target index 0 addresses colour attachment 1 (attachment 0 uses the block's own bytes).
    context->ResetTargetBlendState(0);
    // Colour and alpha use different operations, so all six blend values are set separately. No
    // stack is pushed: ResetTarget1BlendCb has to follow once the draws are done.
    context->SetTargetBlendEnable(0, 1);
    context->SetTargetBlendState(0, render_state::kBlendEnable, 1);
    context->SetTargetBlendState(0, render_state::kBlendOp, 1);
    context->SetTargetBlendState(0, render_state::kSrcBlend, 2);
    context->SetTargetBlendState(0, render_state::kDestBlend, 1);
    context->SetTargetBlendState(0, render_state::kBlendOpAlpha, 5);
    context->SetTargetBlendState(0, render_state::kSrcBlendAlpha, 2);
    context->SetTargetBlendState(0, render_state::kDestBlendAlpha, 1);
}

// Clears only the enable. The operations and factors stay behind, which is harmless to the next
// SetTarget1MaxBlendCb because that resets them first.
void ResetTarget1BlendCb(CDrawContext* context, CRenderPipeline*, uint64_t) {
    context->SetTargetBlendEnable(0, 0);
}

void BindWorkDepthCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t) {
    context->SetPixelTextureView(13, GetPassView(BlockOr(userBlock), kViewWorkDepth));
}

// ---- direct functions -------------------------------------------------------------------------

bool ComputeGaussWeights(float weights[8], float s) {
    // A zero, negative or non-finite deviation has no curve: the blur gets zero weights.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        // The test above is written as a negation so that NaN, which fails every comparison, also
        // ends here. The array is filled even on failure, so a caller never reads uninitialised
        // weights.
        for (int i = 0; i < 8; ++i) weights[i] = 0.0f;
        return false;
    }
    float total = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // Samples the curve at whole steps 0 to 7, the centre included. For s = 1 the raw values
        // begin 1, 0.6065, 0.1353 and total about 1.7533.
        weights[i] = std::exp(-0.5f * static_cast<float>(i * i) / (s * s));
        total += weights[i];
    }
    // Scaling to one half means that weights applied on both sides of the centre add up to one.
    // For s = 1 the factor is about 0.2852, giving 0.2852, 0.1730 and 0.0386 for the first three.
    const float scale = 1.0f / (2.0f * total);
    for (int i = 0; i < 8; ++i) weights[i] *= scale;
    return true;
}

// Only opens the step. The caller still binds its buffers, dispatches and makes the closing calls,
// as DispatchComputeOnce does.
void BeginComputeStep(CDrawContext* context, CComputeDevice* compute, const CResComputeShader& shader,
                      const void* record, uint32_t size) {
    compute->Reserved3();
    // The reset must come before the shader and uniform block are set, and before the caller binds
    // its buffers, or it would remove them again.
    compute->ResetBindings();
    compute->SetShader(shader.GetRecord());
    if (CUniformBlock* block = context->AllocUniformBlock(size, record, 0))
        compute->SetUniformBlock(0, block);
}

void DispatchComputeOnce(CDrawContext* context, const CResComputeShader* shader,
                         const COMPUTE_DISPATCH_PARAMS& params, const CUniformBlock* input,
                         const CUniformBlock* output) {
    CComputeDevice* compute = context != nullptr ? context->GetComputeDevice() : nullptr;
    if (compute == nullptr || shader == nullptr || !shader->IsLoaded()) return;
    // The whole record goes to the shader, so it can also read the group counts used for the
    // dispatch.
    BeginComputeStep(context, compute, *shader, &params, sizeof(params));
    compute->SetBufferResource(0, input);
    compute->SetBufferUnordered(0, output);
    // The third count is fixed at 1: words {8, 4, ...} run 8 x 4 x 1 = 32 thread groups. The
    // counts are passed on unchecked, so the caller must keep them in the device's range.
    compute->Dispatch(params.words[0], params.words[1], 1);
    // Closes the step that BeginComputeStep opened with Reserved3.
    compute->Reserved4();
    compute->Reserved5();
}

}  // namespace varo
