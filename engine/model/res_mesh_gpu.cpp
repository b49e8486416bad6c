// The mesh's companion block (checked against every primitive, converted by element format,
// made into the vertex and index buffers), its skeleton and texture bindings, and drawing one
// primitive.
#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"
#include "engine/render/res_texture.h"
#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_objects.h"

namespace varo {
namespace res_mesh_gpu_detail {

// A run of companion bytes to convert: [start, end) from the block start. `key` tells runs that
// may merge (the same declaration and stride, or the same index size); `unit` is the stride or
// the index size, and merged runs must stay whole units apart.
struct ByteRun {
    // Vertex runs start at the primitive's own offset, since the vertex data opens the block,
    // while index runs have the block's index offset added. Both kinds therefore share one scale
    // and can be tested against each other for overlap.
    uint64_t start;
    uint64_t end;
    // Vertex keys are the declaration shifted left by 8 with the stride below, at most 0xFFFF.
    // Index keys have bit 16 set, so the two kinds never compare equal.
    uint32_t key;
    // Zero marks a run that was folded into another one, which later loops must skip.
    uint32_t unit;
    // Read for vertex runs only; index runs carry 0 here.
    uint32_t decl;
};

// Sorts the runs and merges those of one key that overlap or touch on whole units. Runs of
// different keys over the same bytes, or of one key out of step, cannot both be converted.
bool MergeRuns(ByteRun* runs, uint32_t* count) {
    // Ascending starts mean a run taken in later never begins before an accepted one, so a merge
    // only has to move the end, and the unsigned difference of starts below cannot wrap.
    std::sort(runs, runs + *count, [](const ByteRun& a, const ByteRun& b) { return a.start < b.start; });
    uint32_t out = 0;
    for (uint32_t i = 0; i < *count; ++i) {
        const ByteRun r = runs[i];
        int32_t into = -1;
        for (uint32_t j = 0; j < out; ++j) {
            ByteRun& o = runs[j];
            // A run that ends exactly where the next begins passes this test, so neighbours join
            // as well as overlapping runs.
            if (o.unit == 0 || o.end < r.start) continue;
            const bool overlap = o.end > r.start;
            // With a stride of 32, [0, 320) and [160, 480) are in step (160 % 32 is 0) and become
            // [0, 480). A start of 170 leaves 10 and overlaps, so the whole set is refused. The
            // modulo needs a non-zero unit, which the caller ensures by leaving out primitives of
            // stride 0.
            if (o.key != r.key || (r.start - o.start) % r.unit != 0) {
                if (overlap) return false;
                continue;
            }
            if (into < 0) {
                into = static_cast<int32_t>(j);
                o.end = std::max(o.end, r.end);
            } else {
                // The new run already joined an earlier one and reaches this one too, so both
                // become one run. This entry is retired in place, which keeps the indices of the
                // others valid.
                runs[into].end = std::max(runs[into].end, o.end);
                o.unit = 0;
            }
        }
        if (into < 0) runs[out++] = r;
    }
    *count = out;
    return true;
}

// Width of a single component, not of the whole element: byte order is turned per component.
uint32_t ComponentBytes(uint32_t code) {
    return VertexFormatComponentBytes(static_cast<int32_t>(code));
}

// Indexed by the primitive's topology byte; code 0 maps to undefined just as codes past the table
// do in DrawPrimitive.
constexpr plat::gfx::Topology kTopologies[4] = {plat::gfx::Topology::kUndefined, plat::gfx::Topology::kTriangleList,
                                                plat::gfx::Topology::kTriangleStrip,
                                                plat::gfx::Topology::kLineStrip};

// One pass of an indexed primitive: its index buffer, topology and draw.
void DrawIndexedPrimitive(CDrawContext& context, const DRAW_RECORD& record) {
    // Everything the draw needs comes from the record, so the callback keeps no state of its own.
    // Without a deferred context the pass draws nothing.
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    device->SetIndexBuffer(record.indexBuffer, record.indexFormat, record.byteOffset);
    device->SetTopology(record.topology);
    // Both zeros are right because the byte offset given with the index buffer already selects the
    // primitive's first index, and the vertex buffer was bound from the primitive's first vertex.
    device->DrawIndexed(record.count, 0, 0);
}

}  // namespace res_mesh_gpu_detail

using namespace res_mesh_gpu_detail;

// Works in three stages: check every primitive against the block, turn the bytes in place if the
// file has the other byte order, then create the buffers. Members that hold the block or the
// buffers are set only at the end, so after false the mesh does not hold the block. A second call
// after success is refused.
bool CResMesh::SetupGpuData(uint8_t allocatorId, void* block, uint32_t size) {
    if (!IsLoaded() || m_companionReady != 0 || block == nullptr) return false;
    const uint64_t vertexSize = LoadU32(m_pData + 0x50);
    const uint64_t indexSize = LoadU32(m_pData + 0x54);
    const uint64_t indexOffset = LoadU32(m_pData + 0x5C);
    // The sums are made in 64 bits, so large sizes from the file cannot wrap past the test. The
    // index data must start on an even byte because it is later viewed as 16-bit values.
    if (size < vertexSize + indexSize || indexOffset + indexSize > size || (indexOffset & 1u) != 0 ||
        (reinterpret_cast<uintptr_t>(block) & 3u) != 0) {
        return false;
    }
    const uint32_t primitives = GetPrimitiveCount();
    for (uint32_t i = 0; i < primitives; ++i) {
        const MESH_FILE_PRIMITIVE& p = GetPrimitive(i);
        const uint64_t indexBytes = (p.flags & kMeshPrimitive32BitIndices) ? 4u : 2u;
        // The product needs 64 bits: 0x10000000 vertices of stride 32 would come to 0 in 32 bits
        // and pass.
        if (p.vertexOffset + uint64_t{p.vertexCount} * p.stride > vertexSize) return false;
        if (p.indexOffset + uint64_t{p.indexCount} * indexBytes > indexSize) return false;
        const uint8_t* decl = FindVertexDecl(p.decl);
        for (uint32_t e = 0; e < decl[1]; ++e) {
            const uint8_t* el = decl + 8 + 8u * e;
            const uint32_t code = LoadU32(el + 4);
            const uint64_t bytes = uint64_t{ComponentBytes(code)} * VertexFormatComponents(static_cast<int32_t>(code));
            // An element must end inside its vertex: three 4-byte components at offset 12 need a
            // stride of at least 24. Without this, the conversion below could turn bytes of the
            // next vertex or run past the data. Primitives without vertices are exempt, as they
            // produce no vertex run.
            if (p.vertexCount != 0 && el[1] + bytes > p.stride) return false;
        }
    }
    auto* bytes = static_cast<uint8_t*>(block);
    // Byte 8 of the header is 1 while the companion is still in the other byte order.
    if (m_pData[8] == 1) {
        // Vertex and index runs, merged so bytes that several primitives share turn once.
        auto* runs = static_cast<ByteRun*>(
            AllocateFromAllocator(sizeof(ByteRun) * (2ull * primitives + 1), m_extraAllocatorId, {16, 0}));
        if (runs == nullptr) return false;
        uint32_t count = 0;
        for (uint32_t i = 0; i < primitives; ++i) {
            const MESH_FILE_PRIMITIVE& p = GetPrimitive(i);
            if (p.vertexCount != 0 && p.stride != 0) {
                runs[count++] = {p.vertexOffset, p.vertexOffset + uint64_t{p.vertexCount} * p.stride,
                                 uint32_t{p.decl} << 8 | p.stride, p.stride, p.decl};
            }
            const uint32_t unit = (p.flags & kMeshPrimitive32BitIndices) ? 4u : 2u;
            if (p.indexCount != 0) {
                const uint64_t start = indexOffset + p.indexOffset;
                runs[count++] = {start, start + uint64_t{p.indexCount} * unit, 0x10000u | unit, unit, 0};
            }
        }
        // Turning a byte group twice would restore the old order, so shared ranges have to be
        // merged before any byte is touched. On failure the loop is skipped and the block stays as
        // it came.
        const bool ok = MergeRuns(runs, &count);
        for (uint32_t k = 0; ok && k < count; ++k) {
            const ByteRun& r = runs[k];
            if (r.unit == 0) continue;
            if (r.key >= 0x10000u) {
                if (r.unit == 4) {
                    SwapU32Run(bytes, r.start, (r.end - r.start) / 4);
                } else {
                    SwapU16Run(bytes, r.start, (r.end - r.start) / 2);
                }
                continue;
            }
            const uint8_t* decl = FindVertexDecl(r.decl);
            for (uint64_t v = r.start; v + r.unit <= r.end; v += r.unit) {
                for (uint32_t e = 0; e < decl[1]; ++e) {
                    const uint8_t* el = decl + 8 + 8u * e;
                    const uint32_t code = LoadU32(el + 4);
                    const uint32_t width = ComponentBytes(code);
                    const uint32_t n = VertexFormatComponents(static_cast<int32_t>(code));
                    // Components of other widths, such as single bytes, have no order to turn here
                    // and are left alone.
                    if (width == 4) SwapU32Run(bytes, v + el[1], n);
                    if (width == 2) SwapU16Run(bytes, v + el[1], n);
                }
            }
        }
        // Freed before the result is tested, so the refusal path gives the scratch memory back
        // too.
        FreeToAllocator(runs, m_extraAllocatorId);
        if (!ok) return false;
        // Records that the bytes are now in native order, so they are not turned again.
        m_pData[8] = 0;
    }
    plat::gfx::Buffer* vertexBuffer = nullptr;
    if (!CreateDeviceVertexBuffer(&vertexBuffer, bytes, 1, static_cast<uint32_t>(vertexSize))) return false;
    plat::gfx::Buffer* indexBuffer = nullptr;
    // A mesh drawn wholly without indices has no index buffer, and the pointer stays null.
    if (indexSize != 0 &&
        !CreateDeviceIndexBuffer(&indexBuffer, bytes + indexOffset, 1, static_cast<uint32_t>(indexSize))) {
        vertexBuffer->Release();
        return false;
    }
    m_pVertexBuffer = vertexBuffer;
    m_pIndexBuffer = indexBuffer;
    m_pCompanion = bytes;
    m_companionAllocatorId = allocatorId;
    m_companionReady = 1;
    m_view.geometry.vertexData = bytes;
    m_view.geometry.vertexDataSize = vertexSize;
    m_view.geometry.indexData = reinterpret_cast<const uint16_t*>(bytes + indexOffset);
    // Counted in 16-bit units whatever the primitives use: 100 indices of 32 bits are 400 bytes
    // and count as 200.
    m_view.geometry.indexDataCount = static_cast<uint32_t>(indexSize / 2);
    return true;
}

void CResMesh::LinkSkeleton(CResSkeleton* skeleton, bool onlyWhenNone) {
    if (skeleton == m_pSkeleton || (onlyWhenNone && m_pSkeleton != nullptr)) return;
    // The new reference is taken before the old one is dropped. Passing null simply unlinks,
    // unless only an empty link may be filled.
    if (skeleton != nullptr) skeleton->AddRef();
    if (m_pSkeleton != nullptr) m_pSkeleton->DecRef();
    m_pSkeleton = skeleton;
    // The bone map still holds indices found in the former skeleton, so BindSkeleton has to run
    // again.
    m_skeletonBound = 0;
}

void CResMesh::LinkTexturePack(CResTexture* pack, bool onlyWhenNone) {
    if (pack == m_pTexturePack || (onlyWhenNone && m_pTexturePack != nullptr)) return;
    if (pack != nullptr) pack->AddRef();
    if (m_pTexturePack != nullptr) m_pTexturePack->DecRef();
    m_pTexturePack = pack;
    // The slots keep their former textures and references until BindTextures next fills them.
    m_texturesBound = 0;
}

uint16_t CResMesh::BindSkeleton(CResSkeleton* skeleton) {
    const uint16_t bones = GetBoneCount();
    if (bones == 0) return 0;
    // The link is made even if the skeleton is not loaded yet, so a later call can finish the
    // mapping with null as its argument.
    if (m_pSkeleton == nullptr && skeleton != nullptr) LinkSkeleton(skeleton, true);
    if (!IsLoaded() || m_pSkeleton == nullptr || !m_pSkeleton->IsLoaded()) return 0;
    const uint32_t* names = Section<uint32_t>(0x74);
    for (uint16_t i = 0; i < bones; ++i) m_pBoneMap[i] = m_pSkeleton->FindBone(names[i], 0);
    FillViewBindMatrices();
    m_skeletonBound = 1;
    return bones;
}

uint32_t CResMesh::BindTextures(CResTexture* pack) {
    if (!IsLoaded()) return 0;
    const uint32_t slots = GetTextureSlotCount();
    if (slots == 0) {
        m_texturesBound = 1;  // nothing to bind: done, untextured
        return 0;
    }
    if (m_pTexturePack == nullptr && pack != nullptr) LinkTexturePack(pack, true);
    // Returns 0 with the slots untouched, so the caller can try again; AreTexturesBound tells this
    // case from a finished search that found nothing.
    if (m_pTexturePack != nullptr && m_pTexturePack->IsLoadPending()) return 0;
    const uint32_t* names = Section<uint32_t>(0x76);
    uint32_t found = 0;
    for (uint32_t i = 0; i < slots; ++i) {
        MESH_TEXTURE_SLOT& slot = m_pTextureSlots[i];
        // Each slot owns one reference, so binding again must drop the old one before the slot is
        // overwritten.
        if (slot.texture != nullptr) slot.texture->DecRef();
        slot.texture = nullptr;
        slot.lookup = 0;
        uint32_t lookup = 0;
        CResTexture* texture =
            m_pTexturePack != nullptr
                ? CResTexture::FindInChain(m_pTexturePack, names[i], &lookup)
                : CResTexture::FindInList(TResListRegistry<CResTexture>::GetCurrentList(), names[i], &lookup);
        if (texture != nullptr) {
            texture->AddRef();
            slot.texture = texture;
            slot.lookup = lookup;
            ++found;
        }
    }
    // Set even when some names were not found; those slots stay null and draw with an empty pixel
    // slot.
    m_texturesBound = 1;
    return found;
}

uint32_t CResMesh::BindPrimitiveTextures(CDrawContext& context, uint32_t primitive) const {
    if (!IsLoaded() || m_pTextureSlots == nullptr || primitive >= GetPrimitiveCount()) return 0;
    const MESH_FILE_PRIMITIVE& p = GetPrimitive(primitive);
    const MESH_MATERIAL_INFO& m = GetMaterial(p.material);
    const uint32_t groups = std::min<uint32_t>(m.uvTransformCount, kMaxSamplerSlots);
    const uint32_t slots = GetTextureSlotCount();
    uint32_t bound = 0;
    for (uint32_t slot = 0; slot < groups; ++slot) {
        // Each sampler group names the texture slot its pixel slot samples; a slot whose texture
        // was not found in the pack is left empty rather than showing the last draw's texture.
        const uint8_t textureSlot = GetSamplerGroup(uint32_t{m.firstSamplerGroup} + slot)[0];
        const CResTexture* texture = textureSlot < slots ? m_pTextureSlots[textureSlot].texture : nullptr;
        const CTextureView* view =
            texture != nullptr && texture->IsLoaded() ? texture->GetTexture(m_pTextureSlots[textureSlot].lookup) : nullptr;
        context.SetTexture(CDrawContext::kStagePixel, slot, view, nullptr);
        bound += view != nullptr ? 1 : 0;
    }
    return bound;
}

// Sets states and the vertex range and issues the draw, but binds no textures, shader or input
// layout; those have to be in place on the context beforehand.
void CResMesh::DrawPrimitive(CDrawContext& context, uint32_t primitive, uint8_t stateMode) const {
    if (!HasGpuData() || primitive >= GetPrimitiveCount()) return;
    const MESH_FILE_PRIMITIVE& p = GetPrimitive(primitive);
    const MESH_MATERIAL_INFO& m = GetMaterial(p.material);
    bool set20 = false, set21 = false, set22 = false;
    for (uint32_t k = 0; k < m.renderStateCount; ++k) {
        const uint8_t* pair = GetRenderStatePair(uint32_t{m.firstRenderState} + k);
        if (pair[0] == 0) continue;
        context.SetRenderState(pair[0], pair[1]);
        set20 |= pair[0] == 20;
        set21 |= pair[0] == 21;
        set22 |= pair[0] == 22;
    }
    // Decided after the loop, since a material may list states 21 or 22 before or after 20, and
    // either one keeps its own values.
    if (set20 && stateMode == 2 && !set21 && !set22) {
        context.SetRenderState(21, 1);
        context.SetRenderState(22, 2);
    }
    const uint32_t groups = std::min<uint32_t>(m.uvTransformCount, kMaxSamplerSlots);
    for (uint32_t slot = 0; slot < groups; ++slot) {
        const uint8_t* group = GetSamplerGroup(uint32_t{m.firstSamplerGroup} + slot);
        // Byte 1 of the group is its number of overrides and the u16 at byte 4 the first pair.
        for (uint32_t k = 0; k < group[1]; ++k) {
            const uint8_t* pair = GetSamplerStatePair(uint32_t{LoadU16(group + 4)} + k);
            if (pair[0] != kSamplerStateNone) context.SetSamplerState(slot, pair[0], pair[1]);
        }
    }
    // Binding from the primitive's own offset makes its indices count from its first vertex.
    context.SetVertexBufferRange(&m_pVertexBuffer, 0, p.stride, p.vertexOffset, p.vertexCount);
    const plat::gfx::Topology topology = p.topology < 4 ? kTopologies[p.topology] : plat::gfx::Topology::kUndefined;
    if (p.indexCount == 0) {
        context.DrawPrimitives(topology, p.vertexCount);
        return;
    }
    DRAW_RECORD record;
    record.callback = &DrawIndexedPrimitive;
    record.indexBuffer = m_pIndexBuffer;
    record.indexFormat =
        (p.flags & kMeshPrimitive32BitIndices) ? plat::gfx::Format::kR32Uint : plat::gfx::Format::kR16Uint;
    record.byteOffset = p.indexOffset;
    record.topology = topology;
    record.count = p.indexCount;
    context.DrawPasses(record);
}

}  // namespace varo
