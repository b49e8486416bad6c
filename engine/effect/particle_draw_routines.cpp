// The particle draw object's draw path: the stage entry, the instanced and processor-quad
// routines, the material set-up and the tint block. Everything runs on the calling draw worker
// through its own draw context and reads only the published list (see particle_draw_obj.h);
// nothing here writes the queued nodes.
#include <cstring>

#include "engine/effect/particle_def.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace particle_draw_routines_detail {

using varo::operator""_h;

// Vertex streams of a particle draw (a program reads the ones its input elements name).
enum ParticleStream : uint32_t {
    // Each bit is 1 shifted by the vertex stream slot that DrawCpuQuads and DrawNodes bind: colour
    // 0x2 goes to slot 1, tangent 0x20 to slot 5.
    kStreamPosition = 0x1,
    kStreamColour = 0x2,
    kStreamUv0 = 0x4,
    kStreamUv1 = 0x8,
    kStreamNormal = 0x10,
    kStreamTangent = 0x20,
};

// Strides are bytes per vertex and must agree with the float counts in QuadScratch::Reserve: 4 * 3
// position floats per quad make 12 bytes for each of its four vertices.
constexpr uint16_t kStridePosition = 12;
constexpr uint16_t kStrideColour = 16;
constexpr uint16_t kStrideUv = 8;
constexpr uint16_t kStrideNormal = 12;
constexpr uint16_t kStrideTangent = 16;
constexpr uint32_t kTransformWorld = 0;
constexpr uint32_t kTransformCameraWorld = 15;

// The corners run left-top, left-bottom, right-top, right-bottom around a unit square centred on
// the origin. The index pattern in DrawCpuQuads relies on this order.
constexpr float kCorners[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
// Paired with kCorners by index. The v value is 1 at the upper edge, and WriteUv flips it.
constexpr float kCornerUv[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

// The streams a program's input elements name, by semantic id.
uint32_t StreamBitsOf(const SHADER_PROGRAM* program) {
    // Without a program there is no element table to read, so the draw falls back to positions
    // alone.
    if (program == nullptr || program->block == nullptr) return kStreamPosition;
    // The element table starts right behind the block's shaderCount leading entries, and
    // defineCount gives its length in the loop below.
    const auto* elements = reinterpret_cast<const VERTEX_DECL_ELEMENT*>(program->block + program->shaderCount);
    uint32_t bits = 0;
    for (uint16_t i = 0; i < program->defineCount; ++i) {
        switch (elements[i].semantic) {
            case 1: bits |= kStreamPosition; break;
            case 8: bits |= kStreamColour; break;
            case 10: bits |= kStreamUv0; break;
            case 11: bits |= kStreamUv1; break;
            case 2: bits |= kStreamNormal; break;
            case 3: bits |= kStreamTangent; break;
            // A semantic without a particle stream adds no bit, so nothing is allocated or bound
            // for it.
            default: break;
        }
    }
    return bits;
}

// Per-frame scratch arrays of the processor path, each grown only when a node needs more quads of
// it than any node before it in the same call. Each array keeps its own size: a node whose program
// reads a stream that the nodes before it did not gets that array even when it has fewer quads.
struct QuadScratch {
    // Frame allocator area; DrawNodes sets it before the first Reserve.
    uint8_t area = 0;
    uint32_t streams = 0;  // the streams of the node being expanded
    float* position = nullptr;
    float* colour = nullptr;
    float* uv0 = nullptr;
    float* uv1 = nullptr;
    float* normal = nullptr;
    float* tangent = nullptr;
    uint32_t* indices = nullptr;
    uint32_t quadsOf[7] = {};  // quads each array above holds, in that order

    // Makes room for n quads in one array and records the new size through the references, which
    // is why a const method can do it. After 10 quads, a request for 6 reuses the array and one
    // for 12 allocates again; old contents are not copied, since each node rewrites what it draws.
    template <class T>
    bool Grow(T*& array, uint32_t& held, uint32_t n, uint32_t perQuad) const {
        if (array != nullptr && n <= held) return true;
        // Frame memory: what a smaller array took goes with the frame.
        array = static_cast<T*>(AllocateFromAllocator(uint64_t{n} * perQuad * sizeof(T), area, {16, 0}));
        // A failed allocation leaves a null array with size 0, so the next node tries again
        // instead of trusting the old size.
        held = array != nullptr ? n : 0;
        return array != nullptr;
    }
    // Positions and indices are needed by every quad draw, the other arrays only when their stream
    // bit is set. The first failure stops the chain and returns false, and DrawCpuQuads then draws
    // nothing for the node.
    bool Reserve(uint32_t n, uint32_t nodeStreams) {
        streams = nodeStreams;
        bool ok = Grow(position, quadsOf[0], n, 4 * 3) && Grow(indices, quadsOf[6], n, 6);
        if (ok && (streams & kStreamColour) != 0) ok = Grow(colour, quadsOf[1], n, 4 * 4);
        if (ok && (streams & kStreamUv0) != 0) ok = Grow(uv0, quadsOf[2], n, 4 * 2);
        if (ok && (streams & kStreamUv1) != 0) ok = Grow(uv1, quadsOf[3], n, 4 * 2);
        if (ok && (streams & kStreamNormal) != 0) ok = Grow(normal, quadsOf[4], n, 4 * 3);
        if (ok && (streams & kStreamTangent) != 0) ok = Grow(tangent, quadsOf[5], n, 4 * 4);
        return ok;
    }
    // Asks about the current node's streams, not about the pointer: an array may still be held
    // from an earlier node that this one does not read.
    bool Has(uint32_t stream) const { return (streams & stream) != 0; }
};

// Applies the 3x3 part only and ignores the translation column, so it suits directions as well as
// corners that get their position added afterwards.
TVector3 Rotate(const TMatrix34& r, float x, float y, float z) {
    return TVector3(r.m[0][0] * x + r.m[0][1] * y + r.m[0][2] * z, r.m[1][0] * x + r.m[1][1] * y + r.m[1][2] * z,
                    r.m[2][0] * x + r.m[2][1] * y + r.m[2][2] * z);
}

// The layer holds an offset in x, y and a size in z, w, with v turned over. For (0.25, 0, 0.5,
// 0.5), corner 0 gives (0.25, 0.5) and corner 1 gives (0.25, 1.0).
void WriteUv(float* out, const TVector4& layer, uint32_t corner) {
    out[0] = layer.x + kCornerUv[corner][0] * layer.z;
    out[1] = layer.y + (1.0f - kCornerUv[corner][1] * layer.w);
}

// Expands the node's records into quads and draws them as one indexed triangle list.
void DrawCpuQuads(CDrawContext& context, const PTL_DRAW_NODE& node, const TVector3& factors, uint32_t streams,
                  const TVector3& cameraPosition, QuadScratch& scratch) {
    const uint32_t n = node.count;
    if (node.drawRecords == nullptr || !scratch.Reserve(n, streams)) return;
    TMatrix34 cameraWorld = GetIdentityMatrix34();
    // modelIntParam picks the orientation: 1 combines the camera's axes with the particle's
    // rotation, 2 builds a look-at basis per particle, and other values use the rotation alone.
    // The camera matrix is the same for the whole node, so it is fetched once before the loop.
    if (node.node->modelIntParam == 1) {
        const TMatrix44& m = context.GetTransform(kTransformCameraWorld);
        // Only the axes are copied; the camera's position must not move the quads.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) cameraWorld.m[r][c] = m.m[r][c];
    }
    for (uint32_t i = 0; i < n; ++i) {
        const PTL_DRAW_RECORD& rec = node.drawRecords[i];
        TMatrix34 P = GetIdentityMatrix34();
        QuatToMatrix34(P, rec.rotation);
        TMatrix34 R = P;
        if (node.node->modelIntParam == 2) {
            // The last argument is the second column of P, the particle's own Y axis, so its
            // rotation still has a say in the look-at basis.
            MakeLookAtBasis(R, rec.position, cameraPosition, TVector3(P.m[0][1], P.m[1][1], P.m[2][1]));
        } else if (node.node->modelIntParam == 1) {
            MulMatrix33(R, cameraWorld, P);
        }
        // Sizes are applied in the quad's plane before rotation. No z factor is needed because the
        // corners have z 0.
        const float sx = factors.x * rec.scale.x, sy = factors.y * rec.scale.y;
        // The quad is flat, so its four vertices share one normal (the third column of R) and one
        // tangent (the first column), worked out once here.
        const TVector3 nrm = Rotate(R, 0.0f, 0.0f, 1.0f);
        const TVector3 tan = Rotate(R, 1.0f, 0.0f, 0.0f);
        // Four vertices per record: record 2 owns vertices 8 to 11.
        const uint32_t b = 4 * i;
        for (uint32_t c = 0; c < 4; ++c) {
            const uint32_t v = b + c;
            const TVector3 p = Rotate(R, kCorners[c][0] * sx, kCorners[c][1] * sy, 0.0f);
            scratch.position[3 * v + 0] = p.x + rec.position.x;
            scratch.position[3 * v + 1] = p.y + rec.position.y;
            scratch.position[3 * v + 2] = p.z + rec.position.z;
            if (scratch.Has(kStreamNormal)) {
                scratch.normal[3 * v + 0] = nrm.x;
                scratch.normal[3 * v + 1] = nrm.y;
                scratch.normal[3 * v + 2] = nrm.z;
            }
            if (scratch.Has(kStreamTangent)) {
                const float t[4] = {tan.x, tan.y, tan.z, 1.0f};
                std::memcpy(&scratch.tangent[4 * v], t, sizeof t);
            }
            if (scratch.Has(kStreamColour)) std::memcpy(&scratch.colour[4 * v], &rec.colour, 16);
            if (scratch.Has(kStreamUv0)) WriteUv(&scratch.uv0[2 * v], rec.uv0, c);
            if (scratch.Has(kStreamUv1)) WriteUv(&scratch.uv1[2 * v], rec.uv1, c);
        }
        // Two triangles share the edge between corners 1 and 2, and both wind the same way, so
        // culling treats them alike. Record 1 gives 4, 5, 6, 7, 6, 5.
        const uint32_t quad[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
        std::memcpy(&scratch.indices[6 * i], quad, sizeof quad);
    }
    // The vertices already carry their world position, so the world transform must be identity or
    // they would be moved twice. DrawNodes restores the transforms after its loop.
    context.SetTransform(kTransformWorld, TMatrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    const uint32_t vertices = 4 * n;
    context.SetVertexData(scratch.position, vertices * kStridePosition, kStridePosition, 0);
    if (scratch.Has(kStreamColour)) context.SetVertexData(scratch.colour, vertices * kStrideColour, kStrideColour, 1);
    if (scratch.Has(kStreamUv0)) context.SetVertexData(scratch.uv0, vertices * kStrideUv, kStrideUv, 2);
    if (scratch.Has(kStreamUv1)) context.SetVertexData(scratch.uv1, vertices * kStrideUv, kStrideUv, 3);
    if (scratch.Has(kStreamNormal)) context.SetVertexData(scratch.normal, vertices * kStrideNormal, kStrideNormal, 4);
    if (scratch.Has(kStreamTangent))
        context.SetVertexData(scratch.tangent, vertices * kStrideTangent, kStrideTangent, 5);
    context.DrawIndexedData(scratch.indices, 6 * n);
}

}  // namespace particle_draw_routines_detail

namespace pdr = particle_draw_routines_detail;

// Tests the half-open range from lo up to but not including hi, so equal bounds match nothing.
bool PTL_DRAW_LIST::HasNodesInRange(uint16_t lo, uint16_t hi) const {
    const PTL_DRAW_NODE* n = first;
    // The walk ends at the count or at a null link, whichever comes first.
    for (uint32_t i = 0; i < count && n != nullptr; ++i, n = n->next) {
        const uint16_t p = n->node->material.priority;
        if (p >= lo && p < hi) return true;
    }
    return false;
}

bool CParticleDrawObj::HasNodesInRange(uint16_t lo, uint16_t hi) const {
    // Wraps the object's node chain in a temporary list to share the walk above, which needs just
    // the first node and the count.
    PTL_DRAW_LIST list;
    list.first = GetFirstNode();
    list.count = m_nodeCount;
    return list.HasNodesInRange(lo, hi);
}

// Draws the nodes of one priority and tells the caller whether a higher one is still waiting. With
// priority 5 it draws the range 5 to 6, then looks for nodes from 6 up to the list's maxPriority.
bool CParticleDrawObj::StageCallback(const PTL_STAGE_PARAMS& params) {
    if (params.skip || params.context == nullptr || m_drawRoutine == DrawRoutine::kNone) return false;
    const PTL_DRAW_LIST* list = GetPublishedList(*params.context);
    if (list == nullptr || list->disabled) return false;
    PTL_DRAW_PASS pass;
    pass.key = params.passKey;
    pass.uniformSlot = params.uniformSlot;
    pass.lo = params.priority;
    // At 0xFFFF adding one would wrap to 0, so the upper end stays put and the range is empty.
    pass.hi = params.priority == 0xFFFF ? params.priority : static_cast<uint16_t>(params.priority + 1);
    if (m_drawRoutine == DrawRoutine::kInstanced) {
        DrawInstanced(*params.context, *this, *list, pass);
    } else {
        DrawCpu(*params.context, *this, *list, pass);
    }
    return list->HasNodesInRange(pass.hi, list->maxPriority);
}

// The true flag merely permits instancing. A node without an instance buffer or without an
// "InstanceDraw" technique still goes through DrawCpuQuads.
void CParticleDrawObj::DrawInstanced(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                                     const PTL_DRAW_PASS& pass) {
    DrawNodes(context, self, list, pass, true);
}

// With the flag false, instance buffers are ignored and the nodes drawn are expanded on the
// processor.
void CParticleDrawObj::DrawCpu(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                               const PTL_DRAW_PASS& pass) {
    DrawNodes(context, self, list, pass, false);
}

void CParticleDrawObj::DrawNodes(CDrawContext& context, const CParticleDrawObj& self, const PTL_DRAW_LIST& list,
                                 const PTL_DRAW_PASS& pass, bool instancing) {
    using namespace pdr;
    // minPriority is inclusive and maxPriority exclusive, so a pass that only touches the list's
    // range at its edge leaves before any state is pushed.
    if (pass.lo >= list.maxPriority || pass.hi <= list.minPriority || list.first == nullptr) return;
    // The three pushes are matched by the pops at the end in reverse order. Nodes are skipped with
    // continue, never with return, so the stacks stay balanced.
    context.PushRenderState();
    context.PushSamplerStates();
    context.PushTransforms();
    QuadScratch scratch;
    scratch.area = context.GetFrameAreaB();
    const TMatrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const PTL_DRAW_NODE* n = list.first;
    for (uint32_t index = 0; index < list.count && n != nullptr; ++index, n = n->next) {
        const PTL_NODE_DATA& data = *n->node;
        const uint16_t priority = data.material.priority;
        if (priority < pass.lo || priority >= pass.hi || data.material.passKey != pass.key) continue;
        // This selects the shader, so it must come before the technique lookup and GetProgram
        // below, which ask about the shader now in the context.
        self.SetupMaterial(context, *n);
        CUniformBlock* instances = nullptr;
        // FindTechnique reports a missing technique as 0xFFFF; the instance block is fetched only
        // when the effect can use it.
        if (instancing && n->instanceBuffer != nullptr && context.GetEffect() != nullptr &&
            CShaderLibrary::FindTechnique(context.GetEffect(), "InstanceDraw"_h, 0) != 0xFFFF) {
            instances = n->instanceBuffer->UniformBlock(context);
        }
        // Read while the technique is still the one SetupMaterial left; the same bits then serve
        // both draw paths.
        const uint32_t streams = StreamBitsOf(context.GetProgram());
        if (CUniformBlock* constants = context.AllocUniformBlock(sizeof data.shaderConstants, data.shaderConstants, 0)) {
            context.SetUniformBlock(CDrawContext::kStageVertex, pass.uniformSlot, constants);
            context.SetUniformBlock(CDrawContext::kStageGeometry, pass.uniformSlot, constants);
            context.SetUniformBlock(CDrawContext::kStagePixel, pass.uniformSlot, constants);
        }
        // Model kind 0 has its own width and height factors. They reach only the processor path,
        // as the instanced branch does not use them.
        const TVector3 factors =
            data.modelKind == 0 ? TVector3(data.modelParamA, data.modelParamB, 1.0f) : TVector3(1.0f, 1.0f, 1.0f);
        if (n->count == 0) continue;
        SetTintBlock(context, n->tint);
        // The hook runs with material, constants and tint already bound, and before the technique
        // is tested. If a component leaves a technique other than "main" selected, the node takes
        // the processor path.
        if (n->object != nullptr) n->object->QueryComponents("particleObjOnRender"_h, &context);
        if (instances != nullptr && context.GetTechniqueHash() == "main"_h) {
            context.SetTransform(kTransformWorld, identity);
            context.SetTechnique("InstanceDraw"_h, context.GetTechniqueFallback());
            context.SetInstanceCount(n->count);
            context.SetUniformBlock(CDrawContext::kStageVertex, kParticleInstanceSlot, instances);
            // One shared quad serves all instances; what differs per particle comes from the
            // instance block. Optional streams are bound only if the program reads them.
            context.SetVertexBuffer(&self.m_quadPosition, 0);
            if ((streams & kStreamColour) != 0) context.SetVertexBuffer(&self.m_quadColour, 1);
            if ((streams & kStreamUv0) != 0) context.SetVertexBuffer(&self.m_quadUv0, 2);
            if ((streams & kStreamUv1) != 0) context.SetVertexBuffer(&self.m_quadUv1, 3);
            if ((streams & kStreamNormal) != 0) context.SetVertexBuffer(&self.m_quadNormal, 4);
            if ((streams & kStreamTangent) != 0) context.SetVertexBuffer(&self.m_quadTangent, 5);
            // Four indices form one quad as a strip, repeated for each of the n->count instances.
            context.DrawIndexedPrimitives(plat::gfx::Topology::kTriangleStrip, 4, self.m_quadIndices);
            // Technique and instance count are put back at once, since the next node in this loop
            // may draw ordinary geometry.
            context.SetTechnique("main"_h, context.GetTechniqueFallback());
            context.SetInstanceCount(1);
        } else {
            DrawCpuQuads(context, *n, factors, streams, list.cameraPosition, scratch);
        }
    }
    context.PopTransforms();
    context.PopSamplerStates();
    context.PopRenderState();
}

void ApplyEffMaterialBlendState(const EFF_MATERIAL& material, CDrawContext& context) {
    namespace rs = render_state;
    switch (material.blendPreset) {
        // Preset 0 also clears the blend trigger, while preset 1 leaves it as the context has it.
        case 0:
            context.SetRenderState(rs::kBlendEnable, 0);
            context.SetRenderState(rs::kBlendTrigger, 0);
            break;
        case 1:
            context.SetRenderState(rs::kBlendEnable, 0);
            break;
        case 2:
            context.SetRenderState(rs::kBlendEnable, 1);
            context.SetRenderState(rs::kSrcBlend, 5);
            context.SetRenderState(rs::kDestBlend, 6);
            context.SetRenderState(rs::kBlendTrigger, 0);
            break;
        // These two differ only in the blend operation passed. They are also the presets for which
        // the emitter keeps no ordering list.
        case 3:
        case 4:
            context.SetRenderState(rs::kBlendEnable, 1);
            context.SetRenderState(rs::kBlendOp, material.blendPreset == 3 ? 1 : 3);
            context.SetRenderState(rs::kSrcBlend, 5);
            context.SetRenderState(rs::kDestBlend, 2);
            break;
        // An unlisted preset leaves the blend states alone; the cull and depth states below are
        // still set.
        default:
            break;
    }
    context.SetRenderState(rs::kCullMode, material.cullFaceEnable ? 3 : 1);
    context.SetRenderState(rs::kDepthFunc, 2);
    // The flag works inverted here: when depthMaskEnable is set, depth writes are turned off.
    context.SetRenderState(rs::kDepthWrite, material.depthMaskEnable ? 0 : 1);
}

void CParticleDrawObj::SetupMaterial(CDrawContext& context, const PTL_DRAW_NODE& node) const {
    namespace rs = render_state;
    const PTL_NODE_DATA& data = *node.node;
    const EFF_MATERIAL& m = data.material;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        context.SetSamplerState(slot, sampler_state::kAddressU, m.addressU[slot]);
        context.SetSamplerState(slot, sampler_state::kAddressV, m.addressV[slot]);
    }
    ApplyEffMaterialBlendState(m, context);
    context.SetRenderState(rs::kDepthEnable, m.depthTestEnable ? 1 : 0);
    // The node's own layout program, else its shader's row, else the first row ("Effect_T1").
    uint16_t program = data.vertexLayout;
    // Layout 0 means the node names no program of its own.
    if (program == 0) {
        ShaderInfoList& table = GetShaderInfoList();
        const PTL_SHADER_INFO* row = table.FindByKey(m.shaderIndex);
        if (row == nullptr) {
            // Takes the first row through the table's iterator. An empty table leaves row null and
            // the program at 0.
            for (const PTL_SHADER_INFO& first : table) {
                row = &first;
                break;
            }
        }
        if (row != nullptr) program = row->programIndex;
    }
    context.SetShader(program);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        const EFF_TEXTURE_SLOT& t = m.slots[slot];
        // A slot without a texture, or with an index past the texture's count, is skipped and
        // keeps its current binding.
        if (t.texture == nullptr || t.textureIndex >= t.texture->GetTextureCount()) continue;
        const CTextureView* view = t.texture->GetTexture(t.textureIndex);
        if (view == nullptr) continue;
        // The same view goes to all three stages at the same slot, so any of them can sample it.
        context.SetTexture(CDrawContext::kStagePixel, slot, view, view->m_pTexture);
        context.SetTexture(CDrawContext::kStageVertex, slot, view, view->m_pTexture);
        context.SetTexture(CDrawContext::kStageGeometry, slot, view, view->m_pTexture);
    }
}

// Fills 16 rows of four floats: row 0 starts with 1, row 1 is the tint, rows 2 and 3 stay zero,
// and rows 4 to 15 hold six two-row identity pairs.
void CParticleDrawObj::SetTintBlock(CDrawContext& context, const float tint[4]) {
    float rows[16][4] = {};
    rows[0][0] = 1.0f;
    std::memcpy(rows[1], tint, sizeof rows[1]);
    // Pair 0 writes rows 4 and 5 as (1, 0, 0, 0) and (0, 1, 0, 0); pair 5 ends at row 15.
    for (int pair = 0; pair < 6; ++pair) {
        rows[4 + 2 * pair][0] = 1.0f;
        rows[5 + 2 * pair][1] = 1.0f;
    }
    // Ties the local array to the size the block is allocated with, so changing one without the
    // other does not compile.
    static_assert(sizeof rows == kParticleTintBlockBytes);
    CUniformBlock* block = context.AllocUniformBlock(kParticleTintBlockBytes, rows, 0);
    if (block == nullptr) return;
    context.SetUniformBlock(CDrawContext::kStageVertex, kParticleTintSlot, block);
    context.SetUniformBlock(CDrawContext::kStagePixel, kParticleTintSlot, block);
    context.SetUniformBlock(CDrawContext::kStageGeometry, kParticleTintSlot, block);
}

// Adapts the stage's generic arguments to StageCallback. The user pointer must be a
// CParticleDrawObj, because the cast does not check it.
bool ParticleEffectStage(CDrawContext& context, uint8_t passKind, uint32_t priority, void* user) {
    auto* self = static_cast<CParticleDrawObj*>(user);
    // The priority is narrowed to 16 bits below; without this test 0x10000 would become priority
    // 0.
    if (self == nullptr || priority > 0xFFFF) return false;
    PTL_STAGE_PARAMS params;
    params.context = &context;
    params.passKey = passKind;
    params.uniformSlot = kParticleConstantSlot;
    params.priority = static_cast<uint16_t>(priority);
    return self->StageCallback(params);
}

}  // namespace varo
