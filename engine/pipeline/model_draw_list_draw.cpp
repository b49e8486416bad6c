// The range callback of the model draw lists, run on a draw-context worker: selection and sort,
// the base states, then a walk over priorities that draws each selected model's meshes of that
// priority (bones, billboards, predication, material, constants) and calls the draw hooks after
// each priority. Every state level it pushes it pops before it returns.

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/foundation/occlusion_query_pool.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"
#include "engine/render/uniform_block.h"
#include "platform/gfx/gfx_context.h"

namespace varo {

namespace model_draw_cb_detail {

// Draws one range request by using up the mesh runs of the sorted chain as the priority rises, so
// priority orders the draws first and depth second. DrawMesh prepares bones, world matrix and
// predicate once for a mesh, then goes through its materials; DrawMeshGeometry fills a record
// whose callback makes the device call. RangeState carries what the helpers share, above all the
// base states and the bits of those a material changed. Order matters: the base is copied after
// the list callback and preDraw, and constants are filled after the material's states, which they
// read.
struct InstancedRecord : DRAW_RECORD {
    uint32_t instances = 0;
    plat::gfx::Buffer* indirectArgs = nullptr;  // set: the counts come from this buffer
    uint32_t indirectOffset = 0;
};

// Binds the index buffer and topology from the record, so the record has to carry everything the
// device call needs except the vertex buffer, which DrawMeshGeometry has set on the context.
void DrawMeshIndexed(CDrawContext& context, const DRAW_RECORD& record) {
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    device->SetIndexBuffer(record.indexBuffer, record.indexFormat, record.byteOffset);
    device->SetTopology(record.topology);
    device->DrawIndexed(record.count, 0, 0);
}

void DrawMeshInstanced(CDrawContext& context, const DRAW_RECORD& record) {
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    // The downcast holds because DrawMeshGeometry gives this callback to an InstancedRecord and to
    // nothing else; paired with a plain DRAW_RECORD it would read past the object.
    const InstancedRecord& instanced = static_cast<const InstancedRecord&>(record);
    device->SetIndexBuffer(record.indexBuffer, record.indexFormat, record.byteOffset);
    device->SetTopology(record.topology);
    // With an argument buffer the device takes its counts from there, and record.count and the
    // instance count go unused.
    if (instanced.indirectArgs != nullptr) {
        device->DrawIndexedInstancedIndirect(instanced.indirectArgs, instanced.indirectOffset);
    } else {
        device->DrawIndexedInstanced(record.count, instanced.instances, 0, 0);
    }
}

// The row-vector 4x4 of a column-vector 3x4 (the draw context's convention).
TMatrix44 ToRowMatrix(const TMatrix34& m) {
    // A transpose: the translation in column 3 of the input lands in row 3, so m[0][3] becomes
    // out[3][0].
    TMatrix44 out{};
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 4; ++c) out.m[c][r] = m.m[r][c];
    }
    out.m[3][3] = 1.0f;
    return out;
}

// Columns 0 to 2 are the matrix's axes with their scale, column 3 its position.
TVector3 Column(const TMatrix34& m, uint32_t c) {
    return TVector3(m.m[0][c], m.m[1][c], m.m[2][c]);
}

TVector3 Row3(const TMatrix44& m, uint32_t r) {
    return TVector3(m.m[r][0], m.m[r][1], m.m[r][2]);
}

}  // namespace model_draw_cb_detail

namespace mdc = model_draw_cb_detail;

// A billboard's world matrix: the rotation replaced, position and axis lengths kept.
TMatrix34 MakeBillboardMatrix(const TMatrix34& world, uint8_t kind, const TVector4& rotation,
                              const TMatrix44& cameraWorld) {
    if (kind < 1 || kind > 3) return world;
    const TVector3 position = mdc::Column(world, 3);
    // Measured before the rotation is replaced, because the new axes are built at unit length and
    // lose the scale.
    float lengths[3];
    for (uint32_t c = 0; c < 3; ++c) lengths[c] = LengthVec3(mdc::Column(world, c));
    const TVector3 cameraPos = mdc::Row3(cameraWorld, 3);
    TVector3 x, y, z;
    constexpr float kParallel = 1e-6f;
    // Kind 3 takes the camera's axes reversed. The mesh's position plays no part, so there is no
    // degenerate case to leave early for.
    if (kind == 3) {
        x = ScaleVec3(mdc::Row3(cameraWorld, 0), -1.0f);
        y = ScaleVec3(mdc::Row3(cameraWorld, 1), -1.0f);
        z = ScaleVec3(mdc::Row3(cameraWorld, 2), -1.0f);
    } else if (kind == 2) {
        // Kind 2 turns about the mesh's own y axis and keeps that axis. A zero axis gives no
        // direction to turn about, so the matrix is returned unchanged.
        const TVector3 axis = mdc::Column(world, 1);
        if (LengthVec3(axis) <= kParallel) return world;
        const TVector3 up = NormalizeVec3(axis);
        const TVector3 toCamera = SubVec3(cameraPos, position);
        // Removes the part of the view direction that lies along the axis. With up (0, 1, 0) and
        // the camera at offset (3, 4, 0), flat is (3, 0, 0), z is (1, 0, 0) and x is (0, 0, -1). A
        // camera straight above or below leaves nothing, and the old matrix stays.
        const TVector3 flat = SubVec3(toCamera, ScaleVec3(up, DotVec3(toCamera, up)));
        if (LengthVec3(flat) <= kParallel) return world;
        z = NormalizeVec3(flat);
        // The two inputs are unit length and perpendicular, so the product needs no normalising.
        x = CrossVec3(up, z);
        y = up;
    } else {
        // Kind 1 points z at the camera's position and builds the other axes from the camera's up.
        // It returns the old matrix when the camera sits on the mesh or when z runs along that up,
        // since neither case gives a side axis.
        const TVector3 toCamera = SubVec3(cameraPos, position);
        if (LengthVec3(toCamera) <= kParallel) return world;
        z = NormalizeVec3(toCamera);
        const TVector3 side = CrossVec3(mdc::Row3(cameraWorld, 1), z);
        if (LengthVec3(side) <= kParallel) return world;
        x = NormalizeVec3(side);
        y = CrossVec3(z, x);
    }
    TMatrix34 out{};
    const TVector3 axes[3] = {x, y, z};
    for (uint32_t c = 0; c < 3; ++c) {
        out.m[0][c] = axes[c].x;
        out.m[1][c] = axes[c].y;
        out.m[2][c] = axes[c].z;
    }
    // Kind 2 skips the mesh's own rotation, which could tilt the axis it has to keep. For a unit
    // quaternion, w from 0.9999 up means a turn below about 1.6 degrees, which is treated as none.
    if (kind != 2 && rotation.w < 0.9999f) {
        TMatrix34 own;
        QuatToMatrix34(own, rotation);
        TMatrix34 turned;
        MulMatrix33(turned, out, own);
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t c = 0; c < 3; ++c) out.m[r][c] = turned.m[r][c];
        }
    }
    // Sums the squared differences of the squared lengths from 1, so unit axes skip the scaling:
    // lengths (2, 1, 1) give 9 and are scaled, (1.001, 1, 1) gives about 0.000004 and is not.
    float deviation = 0.0f;
    for (uint32_t c = 0; c < 3; ++c) {
        const float d = lengths[c] * lengths[c] - 1.0f;
        deviation += d * d;
    }
    if (deviation > 0.0001f) {
        for (uint32_t c = 0; c < 3; ++c) {
            for (uint32_t r = 0; r < 3; ++r) out.m[r][c] *= lengths[c];
        }
    }
    out.m[0][3] = position.x;
    out.m[1][3] = position.y;
    out.m[2][3] = position.z;
    return out;
}

namespace model_draw_cb_detail {

// One of these lives for the length of a range callback. changedStates holds a bit per state byte,
// so the byte count must not pass 32.
struct RangeState {
    CDrawContext* context;
    const DrawObjectList* list;
    const DRAW_RANGE_REQUEST* request;
    uint64_t mask;
    TMatrix44 cameraWorld;
    // The states in force once the list callback and preDraw have run; ApplyMaterialStates goes
    // back to them between materials.
    uint8_t baseStates[render_state::kByteCount];
    uint32_t changedStates = 0;  // bytes a material changed from the base
    // Tells whether a predicate is set on the context at the moment, so that it is cleared when a
    // mesh without one follows and at the end of the range.
    bool predicating = false;
};

// Texture t of the material goes to pixel slot t. A missing texture returns false, which makes
// DrawMesh skip the material; a material without textures is ready at once.
bool DefaultMaterialSetup(CDrawContext& context, const DRAW_MODEL& model, const DRAW_MATERIAL& material) {
    const uint32_t count =
        material.textureCount < kMaxDrawMaterialTextures ? material.textureCount : kMaxDrawMaterialTextures;
    for (uint32_t t = 0; t < count; ++t) {
        const uint16_t index = material.textures[t];
        if (model.textures == nullptr || index >= model.textureCount) return false;
        const DRAW_TEXTURE& entry = model.textures[index];
        if (entry.view == nullptr) return false;
        context.SetPixelTexture(t, entry.view, entry.texture);
    }
    return true;
}

void WriteBones(RangeState& s, const DRAW_MODEL& model, const DRAW_MESH& mesh) {
    if (model.boneBuffer == nullptr || model.boneMatrices == nullptr || model.bindMatrices == nullptr ||
        mesh.bonePalette == nullptr || mesh.paletteCount == 0) {
        return;
    }
    // A matrix takes 48 bytes, 12 floats, so a buffer of 4800 bytes holds 100 and a longer palette
    // is cut there.
    const uint32_t capacity = model.boneBuffer->GetByteSize() / 48;
    const uint32_t count = mesh.paletteCount < capacity ? mesh.paletteCount : capacity;
    // The model has one bone buffer that is refilled for each mesh with a palette. Mapping it with
    // discard lets draws already recorded keep the contents they were given.
    MapBufferScope scope(model.boneBuffer, s.context->GetDeferredContext());
    if (!MapBufferWriteDiscard(&scope) || scope.write == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t bone = mesh.bonePalette[i];
        // Entry i belongs to palette place i, not to bone number i. A palette entry beyond the
        // skeleton gets the identity, so the matrix arrays are not read past their end.
        TMatrix34 product = GetIdentityMatrix34();
        if (bone < model.boneCount) MulMatrix34(product, model.boneMatrices[bone], model.bindMatrices[bone]);
        std::memcpy(scope.write + i * 48, product.m, 48);
    }
    UnmapBufferScope(&scope);
    s.context->SetBufferResource(CDrawContext::kStageVertex, s.list->m_uniformSlots[s.request->passKind][1],
                                 model.boneBuffer);
}

// An entry that reaches the near plane is drawn without its predicate, as a test box cut by that
// plane may count as hidden while the model is in view.
void SetMeshPredication(RangeState& s, const DRAW_SORT_ENTRY& entry, const DRAW_MESH& mesh) {
    const bool use = s.list->IsPredicationAllowed(s.request->passKind) && entry.nearFlag == 0 &&
                     mesh.predicate != nullptr && mesh.predicate->object != nullptr;
    if (use) {
        s.context->SetPredication(mesh.predicate->object, false);
        s.predicating = true;
    } else if (s.predicating) {
        s.context->SetPredication(nullptr, false);
        s.predicating = false;
    }
}

void ApplyMaterialStates(RangeState& s, const DRAW_MATERIAL& material) {
    CDrawContext& context = *s.context;
    // Returns what the previous material changed to the base before applying the new states;
    // otherwise a material that sets nothing would inherit the last one's settings. Byte 0 is left
    // out of both loops.
    for (uint32_t i = 1; i < render_state::kByteCount; ++i) {
        if ((s.changedStates & (1u << i)) != 0) context.SetRenderState(i, s.baseStates[i]);
    }
    s.changedStates = 0;
    for (uint32_t i = 1; i < render_state::kByteCount; ++i) {
        if ((material.stateMask & (1u << i)) == 0) continue;
        context.SetRenderState(i, material.stateBytes[i]);
        s.changedStates |= 1u << i;
    }
    const uint32_t samplers =
        material.samplerCount < kMaxDrawMaterialSamplers ? material.samplerCount : kMaxDrawMaterialSamplers;
    // Sampler settings have no base copy: they hold until another material sets the slot or the
    // range pops its sampler level.
    for (uint32_t slot = 0; slot < samplers; ++slot) {
        for (uint32_t j = 1; j < sampler_state::kRecordSize; ++j) {
            context.SetSamplerState(slot, j, material.samplers[slot][j]);
        }
    }
}

// The block is 20 floats: the mesh index in [1], three colours from [4] to [15] and a threshold in
// [16]. A colour override replaces all three colours of the material, and the model's tint and
// alpha touch the first colour alone.
void FillDrawConstants(RangeState& s, const DRAW_MODEL& model, const DRAW_MESH& mesh,
                       const DRAW_MATERIAL& material) {
    CDrawContext& context = *s.context;
    const TVector4* source = mesh.colorOverride != nullptr ? mesh.colorOverride : material.colors;
    float constants[20] = {};
    constants[0] = 1.0f;
    constants[1] = static_cast<float>(mesh.index);
    for (uint32_t v = 0; v < 3; ++v) {
        constants[4 + v * 4 + 0] = source[v].x;
        constants[4 + v * 4 + 1] = source[v].y;
        constants[4 + v * 4 + 2] = source[v].z;
        constants[4 + v * 4 + 3] = source[v].w;
    }
    float* first = &constants[4];
    first[0] *= model.color.x;
    first[1] *= model.color.y;
    first[2] *= model.color.z;
    first[3] *= model.color.w;
    // Read from the context, so the material's states must be applied first. Additive blending
    // does not weigh the colour by alpha, so the model's alpha goes into the colour: (1, 0.5, 0.5,
    // 1) at alpha 0.5 becomes (0.5, 0.25, 0.25, 1), against (1, 0.5, 0.5, 0.5) otherwise.
    const bool additive = context.GetRenderState(render_state::kSrcBlend) == 2 &&
                          context.GetRenderState(render_state::kDestBlend) == 2 &&
                          context.GetRenderState(render_state::kSrcBlendAlpha) == 2;
    if (additive) {
        first[0] *= model.alpha;
        first[1] *= model.alpha;
        first[2] *= model.alpha;
    } else {
        first[3] *= model.alpha;
    }
    // State byte 1 switches the value on and byte 3 supplies it, scaled from 0-255 to 0-1 plus a
    // tenth of a step: 128 gives about 0.5024. The -1 for off lies outside what the other branch
    // can give.
    constants[16] =
        context.GetRenderState(1) != 0 ? context.GetRenderState(3) / 255.0f + 0.000392157f : -1.0f;
    const uint16_t slot = s.list->m_uniformSlots[s.request->passKind][0];
    context.SetVertexUniformBlock(slot, sizeof(constants), constants);
    context.SetPixelUniformBlock(slot, sizeof(constants), constants);
}

void DrawMeshGeometry(RangeState& s, const DRAW_MESH& mesh) {
    CDrawContext& context = *s.context;
    if (mesh.vertices == nullptr || mesh.indices == nullptr || mesh.indices->GetDeviceBuffer() == nullptr)
        return;
    context.SetVertexBuffer(mesh.vertices, 0);
    // An indirect list draws what the culling passes left, whatever its CPU count says.
    plat::gfx::Buffer* indirectArgs = mesh.instances != nullptr && mesh.instances->indirectArgs != nullptr
                                          ? mesh.instances->indirectArgs->GetDeviceBuffer()
                                          : nullptr;
    if (mesh.instances != nullptr && (mesh.instances->count > 0 || indirectArgs != nullptr)) {
        const uint8_t kind = s.request->passKind;
        const uint32_t indirect = indirectArgs != nullptr ? 1 : 0;
        // The range sets its technique once, before the walk, so the instanced draw has to put the
        // old one back for the meshes that follow.
        const uint32_t saved = context.GetTechniqueHash();
        context.SetTechnique(s.list->m_instanceTechniques[kind][indirect], s.list->m_fallbacks[kind]);
        if (mesh.instances->instances != nullptr) {
            // The instance buffer sits in the slot after the bones, so both can be bound for the
            // same draw.
            context.SetBufferResource(CDrawContext::kStageVertex, s.list->m_uniformSlots[kind][1] + 1u,
                                      mesh.instances->instances);
        }
        InstancedRecord record;
        record.callback = &DrawMeshInstanced;
        record.indexBuffer = mesh.indices->GetDeviceBuffer();
        record.indexFormat = mesh.indices->GetIndexFormat();
        record.topology = plat::gfx::Topology::kTriangleList;
        record.count = mesh.indices->GetIndexCount();
        record.instances = mesh.instances->count;
        record.indirectArgs = indirectArgs;
        record.indirectOffset = mesh.instances->indirectOffset;
        context.DrawPasses(record);
        context.SetTechnique(saved, s.list->m_fallbacks[kind]);
        return;
    }
    DRAW_RECORD record;
    record.callback = &DrawMeshIndexed;
    record.indexBuffer = mesh.indices->GetDeviceBuffer();
    record.indexFormat = mesh.indices->GetIndexFormat();
    record.topology = plat::gfx::Topology::kTriangleList;
    record.count = mesh.indices->GetIndexCount();
    context.DrawPasses(record);
}

void DrawMesh(RangeState& s, const DRAW_SORT_ENTRY& entry, const DRAW_MESH_GROUP& group,
              const DRAW_MESH& mesh) {
    CDrawContext& context = *s.context;
    const DRAW_MODEL& model = *entry.node->model;
    const uint8_t kind = s.request->passKind;
    // Bones, world matrix and predicate depend on the mesh alone, so they are prepared once and
    // shared by its materials.
    WriteBones(s, model, mesh);
    const TMatrix34 world = MakeBillboardMatrix(model.world, mesh.billboard, mesh.rotation, s.cameraWorld);
    SetMeshPredication(s, entry, mesh);
    // The material range is cut at the group's material count, so a mesh that names more draws
    // with those that exist.
    const uint32_t end = uint32_t{mesh.firstMaterial} + mesh.materialCount;
    for (uint32_t m = mesh.firstMaterial; m < end && m < group.materialCount && group.materials != nullptr;
         ++m) {
        const DRAW_MATERIAL& material = group.materials[m];
        context.SetShader(material.program);
        ApplyMaterialStates(s, material);
        if (kind != kDrawPassColor) {
            // Shadow and depth passes write depth only, so a material that does not write it has
            // nothing to add. The test must follow ApplyMaterialStates, which decides the value.
            if (context.GetRenderState(render_state::kDepthWrite) == 0) continue;
            context.SetRenderState(render_state::kBlendEnable, 0);
            // Marking the byte as changed lets the next material start from the base again,
            // although this change did not come from a material's mask.
            s.changedStates |= 1u << render_state::kBlendEnable;
        }
        FillDrawConstants(s, model, mesh, material);
        const bool ready = model.setupMaterial != nullptr
                               ? model.setupMaterial(context, model, material, model.setupUser)
                               : DefaultMaterialSetup(context, model, material);
        // Skips this material alone; the mesh's remaining materials are still tried.
        if (!ready) continue;
        // World is kind 2 and the previous world kind 6; kinds 0 and 3 are the projections the
        // pass set up and must survive every model of the range.
        context.SetTransform(2, ToRowMatrix(world));
        context.SetTransform(6, ToRowMatrix(model.prevWorld));
        DrawMeshGeometry(s, mesh);
    }
}

}  // namespace model_draw_cb_detail

// After the selection, the walk visits a priority, draws the meshes due there in chain order, runs
// the hooks and then picks the next priority. Runs are consumed in place, so the chain serves this
// one walk.
void DrawObjectRangeCb(CDrawContext* context, const DrawObjectList* list, const DRAW_RANGE_REQUEST* request) {
    if (context == nullptr || list == nullptr || request == nullptr ||
        request->passKind >= kDrawPassKindCount) {
        return;
    }
    const uint8_t kind = request->passKind;
    DRAW_CULL_CAMERA camera{context->GetTransform(1), context->GetTransform(8)};
    DRAW_SORT_CHAIN chain = SelectDrawObjects(*list, *request, camera, context->GetFrameAreaA());

    mdc::RangeState s{};
    s.context = context;
    s.list = list;
    s.request = request;
    s.mask = EffectiveDrawMask(*request);
    // Used as the inverse view: MakeBillboardMatrix reads the camera's axes from rows 0 to 2 and
    // its position from row 3.
    s.cameraWorld = context->GetTransform(12);

    context->PushRenderState();
    context->PushSamplerStates();
    context->SetRenderState(render_state::kBlendEnable, 0);
    context->SetRenderState(render_state::kDepthEnable, 1);
    context->SetRenderState(render_state::kDepthWrite, 1);
    context->SetRenderState(render_state::kDepthFunc, 2);  // less
    context->SetRenderState(render_state::kCullMode, 3);  // back faces
    if (list->m_callback != nullptr) list->m_callback(*context, 0, list->m_callbackUser);
    if (request->preDraw != nullptr) request->preDraw(context);
    // Copied after the list callback and preDraw, so states they set become part of the base.
    // Taken earlier, the copy would undo them as soon as a material's changes were reset.
    std::memcpy(s.baseStates, context->GetRenderStateBytes(), sizeof(s.baseStates));
    context->SetTechnique(list->m_techniques[kind], list->m_fallbacks[kind]);

    // A hook that returns false is retired for the rest of this range; the next range starts with
    // every hook active again.
    bool hookActive[kMaxDrawHooks] = {};
    const uint32_t hookCount = list->GetHookCount();
    for (uint32_t h = 0; h < hookCount; ++h) hookActive[h] = true;
    const uint32_t end = request->end;
    const uint32_t hookEnd = end < 64 ? end : 64;
    uint32_t p = request->first;
    while (p < end) {
        const bool inMask = p >= 64 || (s.mask & (uint64_t{1} << p)) != 0;
        // Becomes the lowest priority still waiting in any run, which is where the walk may jump
        // to; the all-ones value means no mesh is left.
        uint32_t nextMesh = 0xFFFFFFFFu;
        for (DRAW_SORT_ENTRY* entry = chain.first; entry != nullptr; entry = entry->next) {
            const DRAW_MODEL& model = *entry->node->model;
            for (uint32_t g = 0; g < kMaxDrawMeshGroups; ++g) {
                if ((entry->groupMask & (1u << g)) == 0) continue;
                const DRAW_MESH_GROUP& group = model.groups[g];
                DRAW_GROUP_RUN& run = entry->runs[g];
                // Meshes ascend in priority, so the first one above p ends the group's turn and
                // stays for a later pass. Meshes at or below p are used up whether they were drawn
                // or refused.
                while (run.first <= run.last) {
                    const DRAW_MESH& mesh = group.meshes[run.first];
                    const uint32_t mp = MeshDrawPriority(model, mesh);
                    if (mp > p) {
                        if (mp < nextMesh) nextMesh = mp;
                        break;
                    }
                    if (inMask && mp == p && IsMeshDrawn(*entry->node, mesh, mp, *request, s.mask)) {
                        mdc::DrawMesh(s, *entry, group, mesh);
                    }
                    ++run.first;
                }
                // An exhausted group loses its bit, which spares later priorities from looking at
                // it.
                if (run.first > run.last) entry->groupMask &= static_cast<uint8_t>(~(1u << g));
            }
        }
        bool anyHook = false;
        if (inMask) {
            for (uint32_t h = 0; h < hookCount; ++h) {
                if (!hookActive[h]) continue;
                // Called after the meshes of p, and also at a visited priority where no mesh was
                // drawn, so effects can fill the gaps between models.
                hookActive[h] = list->GetHook(h)(DRAW_HOOK_ARGS{context, kind, static_cast<uint16_t>(p)});
                anyHook = anyHook || hookActive[h];
            }
        } else {
            // A priority outside the mask calls no hook, but active hooks still keep the walk
            // going one step at a time.
            for (uint32_t h = 0; h < hookCount; ++h) anyHook = anyHook || hookActive[h];
        }
        // An active hook must see the priorities in between, up to 63, so the step is 1. With
        // meshes at 3 and 40 in the range [0, 50), no hooks means visits to 0, 3 and 40, while a
        // hook that stays active means 0 to 49.
        if (anyHook && p + 1 < hookEnd) {
            ++p;
        } else if (nextMesh != 0xFFFFFFFFu) {
            p = nextMesh > p + 1 ? nextMesh : p + 1;
        } else {
            break;
        }
    }

    // Clears a predicate the last mesh may have left, which would otherwise govern whatever is
    // drawn next on this context.
    if (s.predicating) context->SetPredication(nullptr, false);
    context->PopSamplerStates();
    context->PopRenderState();
    if (list->m_callback != nullptr) list->m_callback(*context, 1, list->m_callbackUser);
}

}  // namespace varo
