// CPU skinning: skinned buffers and programs, per-frame skin matrices and the vertex decoders.
// Reads of vertex bytes stay inside the element sizes the declaration gives (the mesh check has
// put every element inside the stride); palette and bone indices are bounded before use.
#include "engine/model/skinning.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/res_model_kinds.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace skinning_detail {

// Deforms mesh vertices on the CPU and writes them to vertex buffers that a second input stream
// reads. PrepareCpuSkinning runs first for a part: it creates the output buffers, looks up shader
// programs for the changed layout and marks the part in m_cpuSkinned. SkinMeshPart then does
// nothing for a part without that mark; otherwise it combines pose and bind matrices into skin
// matrices and passes each visible primitive to SkinPrimitiveVertices. That function picks one
// decoder per primitive, and the decoder blends the matrices of each vertex. A primitive's nonzero
// skin stride tells both stages that its buffers exist.
uint8_t g_skinScratchArea = kAreaTemporary;

struct Matrix34Sum {
    float m[3][4];
};

// The blended skin matrix of a vertex: sum of weight x skin matrix over the influences up to the
// first zero weight, divided by 65535. Influences naming no palette entry or bone are skipped.
void BlendSkinMatrix(Matrix34Sum& out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    // A vertex without weights or indices keeps this zero matrix and lands at the origin, which is
    // why PrepareCpuSkinning takes only primitives that have both elements.
    std::memset(&out, 0, sizeof(out));
    const MD4_VERTEX_DECL* weights = args.elements->bySemantic[mesh_semantic::kBlendWeight];
    const MD4_VERTEX_DECL* indices = args.elements->bySemantic[mesh_semantic::kBlendIndex];
    if (weights != nullptr && indices != nullptr) {
        uint32_t count = args.influences;
        // Weights take two bytes each and indices one, so the smaller element decides: 8 bytes of
        // weights allow four influences even if the index element holds eight.
        count = std::min(count, VertexFormatBytes(weights->format) / 2);
        count = std::min(count, VertexFormatBytes(indices->format));
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t weight = 0;
            std::memcpy(&weight, vertex + weights->offset + 2 * i, 2);
            if (weight == 0) break;
            // Three lookups lead to the matrix: with entry 2, primitivePalette[2] = 7 and
            // bonePalette[7] = 31, skinMatrices[31] is used. Each index is checked before the next
            // read.
            const uint8_t entry = vertex[indices->offset + i];
            if (entry >= args.primitivePaletteCount) continue;
            const uint16_t meshBone = args.primitivePalette[entry];
            if (meshBone >= args.bonePaletteCount) continue;
            const uint16_t bone = args.bonePalette[meshBone];
            if (bone >= args.boneCount) continue;
            const float w = static_cast<float>(weight);
            const TMatrix34& s = args.skinMatrices[bone];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) out.m[r][c] += w * s.m[r][c];
            }
        }
    }
    for (auto& row : out.m) {
        // Weights are not renormalised. 32768 + 32767 add up to exactly 1, but if an influence was
        // skipped the matrix keeps only the remaining share.
        for (float& v : row) v = v / 65535.0f;
    }
}

// With w = 1 the translation column counts, for positions; with w = 0 it drops out, for
// directions. w is passed through, and directions are not brought back to unit length.
TVector4 ApplySkin(const Matrix34Sum& m, float x, float y, float z, float w) {
    TVector4 r;
    r.x = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3] * w;
    r.y = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3] * w;
    r.z = m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3] * w;
    r.w = w;
    return r;
}

// Up to four components of a normal or tangent: 16-bit signed normalised (format 20) or floats;
// components the element does not hold read as `fill`.
void ReadDirection(float out[4], const uint8_t* vertex, const MD4_VERTEX_DECL* element, bool s16,
                   float fill) {
    // Only the fourth component defaults to `fill`; the first three default to 0, also when the
    // element is absent.
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = fill;
    if (element == nullptr) return;
    const uint8_t* p = vertex + element->offset;
    const uint32_t bytes = VertexFormatBytes(element->format);
    if (s16) {
        // The size test stops before a component that would reach past the element, so a 4-byte
        // element yields two 16-bit values.
        for (uint32_t i = 0; i < 4 && 2 * i + 2 <= bytes; ++i) {
            int16_t v = 0;
            std::memcpy(&v, p + 2 * i, 2);
            out[i] = static_cast<float>(v) / 32767.0f;
        }
    } else {
        for (uint32_t i = 0; i < 4 && 4 * i + 4 <= bytes; ++i) std::memcpy(&out[i], p + 4 * i, 4);
    }
}

// Writes `vectors` results of 16 bytes each: position, then normal, then tangent. The position is
// read as three floats from byte 0 of the vertex, not through the element table, so the layout
// must begin with it.
void DecodeSkinned(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args, uint32_t vectors,
                   bool s16) {
    float p[3];
    std::memcpy(p, vertex, 12);
    Matrix34Sum m;
    BlendSkinMatrix(m, vertex, args);
    out[0] = ApplySkin(m, p[0], p[1], p[2], 1.0f);
    if (vectors < 2) return;
    float n[4];
    ReadDirection(n, vertex, args.elements->bySemantic[mesh_semantic::kNormal], s16, 0.0f);
    out[1] = ApplySkin(m, n[0], n[1], n[2], 0.0f);
    if (vectors < 3) return;
    float t[4];
    ReadDirection(t, vertex, args.elements->bySemantic[mesh_semantic::kTangent], s16, 1.0f);
    out[2] = ApplySkin(m, t[0], t[1], t[2], 0.0f);
    // ApplySkin left w at 0 here; the tangent's own fourth component is put back, or 1 if the
    // vertex has none.
    out[2].w = t[3];
}

// `vectors` must match what `fn` writes, since SkinPrimitiveVertices copies and advances by 16
// bytes times this count.
struct SkinDecoder {
    SkinVertexFn fn = nullptr;
    uint32_t vectors = 1;
};

}  // namespace skinning_detail

uint8_t GetSkinScratchAreaId() {
    return skinning_detail::g_skinScratchArea;
}
// SkinMeshPart asks for the area once to allocate and again to free, so it must not change while a
// part is being skinned.
void SetSkinScratchAreaId(uint8_t areaId) {
    skinning_detail::g_skinScratchArea = areaId;
}

// The five decoders share one signature, so the choice of format and output size is made once per
// primitive through a pointer instead of at each vertex.
void SkinVertexPntS16(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    skinning_detail::DecodeSkinned(out, vertex, args, 3, true);
}
void SkinVertexPntF32(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    skinning_detail::DecodeSkinned(out, vertex, args, 3, false);
}
void SkinVertexPnS16(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    skinning_detail::DecodeSkinned(out, vertex, args, 2, true);
}
void SkinVertexPnF32(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    skinning_detail::DecodeSkinned(out, vertex, args, 2, false);
}
void SkinVertexP(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args) {
    skinning_detail::DecodeSkinned(out, vertex, args, 1, false);
}

// The result is both the stride of the output buffer and the output kind that selects the decoder,
// so the constants have to agree with the 48, 32 or 16 bytes the decoders produce. Normal and
// tangent count only in order: a mask of 2 + 8, with no normal, falls back to position alone.
uint16_t SkinStrideForMask(uint32_t semanticMask) {
    const uint32_t mask = semanticMask & (2u + 4u + 8u);
    if (mask == 14u) return kSkinOutputPnt;
    if (mask == 6u) return kSkinOutputPn;
    return kSkinOutputP;
}

uint32_t SkinPrimitiveVertices(uint8_t* out, uint32_t outputKind, const uint8_t* vertexData,
                               const MESH_PRIMITIVE& primitive, const MESH_VERTEX_DECL& decl,
                               const TMatrix34* skinMatrices, uint32_t boneCount, const uint16_t* bonePalette,
                               uint32_t bonePaletteCount, const uint16_t* primitivePalette) {
    if (out == nullptr || vertexData == nullptr || skinMatrices == nullptr) return 0;
    SKIN_ELEMENTS elements;
    const uint32_t count = std::min<uint32_t>(decl.header.elementCount, kMaxDeclElements);
    for (uint32_t i = 0; i < count; ++i) {
        const MD4_VERTEX_DECL& e = decl.elements[i];
        // The first element of a semantic wins, and semantics above 6 are left out of the table.
        if (e.semantic <= 6 && elements.bySemantic[e.semantic] == nullptr)
            elements.bySemantic[e.semantic] = &e;
    }
    SKIN_DECODE_ARGS args;
    args.elements = &elements;
    args.skinMatrices = skinMatrices;
    args.boneCount = boneCount;
    args.bonePalette = bonePalette;
    // A null palette gets a count of 0, so the bounds checks in BlendSkinMatrix skip its
    // influences and the pointer is not read.
    args.bonePaletteCount = bonePalette != nullptr ? bonePaletteCount : 0;
    args.primitivePalette = primitivePalette;
    args.primitivePaletteCount = primitivePalette != nullptr ? primitive.paletteCount : 0;
    const MD4_VERTEX_DECL* blendIndex = elements.bySemantic[mesh_semantic::kBlendIndex];
    // An index element in this format is read as eight one-byte indices.
    args.influences = blendIndex != nullptr && blendIndex->format == kVertexFormatU16x4 ? 8 : 4;

    const MD4_VERTEX_DECL* normal = elements.bySemantic[mesh_semantic::kNormal];
    // The normal's format also decides how the tangent is read, so both must be stored the same
    // way.
    const bool s16 = normal != nullptr && normal->format == kVertexFormatS16Norm4;
    skinning_detail::SkinDecoder decoder;
    if (outputKind == kSkinOutputPnt) {
        decoder = {s16 ? &SkinVertexPntS16 : &SkinVertexPntF32, 3};
    } else if (outputKind == kSkinOutputPn) {
        decoder = {s16 ? &SkinVertexPnS16 : &SkinVertexPnF32, 2};
    } else {
        decoder = {&SkinVertexP, 1};
    }
    const uint8_t* vertex = vertexData;
    for (uint32_t v = 0; v < primitive.vertexCount; ++v) {
        TVector4 vectors[3];
        decoder.fn(vectors, vertex, args);
        // Output is packed without gaps, while the source advances by the primitive's own stride.
        std::memcpy(out, vectors, 16u * decoder.vectors);
        out += 16u * decoder.vectors;
        vertex += primitive.vertexStride;
    }
    return primitive.vertexCount;
}

bool CreateBoneMatrixBlocks(BONE_MATRIX_BLOCKS* blocks, uint8_t allocatorId, uint32_t elementCount) {
    if (blocks == nullptr) return false;
    for (CUniformBlock& block : blocks->blocks) {
        // All blocks are created or none are kept; `current` is set only after the last one
        // succeeds.
        if (!block.Create(allocatorId, elementCount, CUniformBlock::kKindConstant, nullptr, 16)) {
            ReleaseBoneMatrixBlocks(blocks);
            return false;
        }
    }
    blocks->current = &blocks->blocks[0];
    return true;
}

void ReleaseBoneMatrixBlocks(BONE_MATRIX_BLOCKS* blocks) {
    if (blocks == nullptr) return;
    for (CUniformBlock& block : blocks->blocks) block.Release();
    blocks->current = nullptr;
}

bool PrepareCpuSkinning(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    if (part == nullptr || mesh == nullptr) return false;
    MESH_PART_GPU* gpu = MakeMeshPartGpu(model, *part);
    if (gpu == nullptr) return false;
    // Undoes the primitives already done when a later buffer fails. Resetting the stride matters
    // as much as releasing the buffers, because SkinMeshPart skips a primitive by its zero stride.
    const auto release = [&] {
        for (uint32_t i = 0; i < gpu->primitiveCount; ++i) {
            SKIN_PRIMITIVE& skin = gpu->primitives[i].skin;
            for (CVertexBuffer& b : skin.buffers) b.Release();
            skin.stride = 0;
            skin.semanticMask = 0;
        }
    };
    for (uint32_t i = 0; i < mesh->primitiveCount && i < gpu->primitiveCount; ++i) {
        const MESH_PRIMITIVE& prim = mesh->primitives[i];
        const uint32_t bits = GetDeclSemanticMask(mesh->decls[prim.declIndex]);
        const bool skinned = prim.paletteCount != 0 && (bits & (1u << mesh_semantic::kPosition)) != 0 &&
                             (bits & (1u << mesh_semantic::kBlendWeight)) != 0 &&
                             (bits & (1u << mesh_semantic::kBlendIndex)) != 0;
        if (!skinned || prim.vertexCount == 0) continue;
        SKIN_PRIMITIVE& skin = gpu->primitives[i].skin;
        const uint16_t stride = SkinStrideForMask(bits);
        for (CVertexBuffer& b : skin.buffers) {
            if (!b.Create(model.GetAllocatorId(), nullptr, stride, prim.vertexCount)) {
                release();
                return false;
            }
        }
        // Set only once all buffers exist, so a nonzero stride can stand for a complete set.
        skin.stride = stride;
        skin.semanticMask = bits;
    }
    // Skinned-layout programs per declaration in use: the skinned elements move to the second
    // stream (input slot = the declaration's element count) at fixed offsets.
    for (uint16_t d = 0; d < mesh->declCount && d < gpu->declCount; ++d) {
        gpu->skinPrograms[d] = 0;
        const CResMaterial* material = nullptr;
        uint32_t skinnedBits = 0;
        // Looks for the first skinned primitive with this declaration whose material is loaded and
        // has an effect. Without one the program index stays 0.
        for (uint32_t i = 0; i < mesh->primitiveCount && i < gpu->primitiveCount; ++i) {
            const MESH_PRIMITIVE& prim = mesh->primitives[i];
            if (prim.declIndex != d || gpu->primitives[i].skin.stride == 0) continue;
            skinnedBits = gpu->primitives[i].skin.semanticMask & (2u | 4u | 8u);
            // The same fallback as in SkinStrideForMask: 2 + 8 becomes 2, so the layout describes
            // just what the decoder writes.
            if (skinnedBits != 14u && skinnedBits != 6u) skinnedBits = 2u;
            if (prim.materialIndex < part->m_materialTableCount &&
                part->m_pMaterialTable[prim.materialIndex].kind == kMaterialEntryMaterial) {
                const auto* m =
                    static_cast<const CResMaterial*>(part->m_pMaterialTable[prim.materialIndex].resource);
                if (m != nullptr && m->IsLoaded() && m->m_effectIndex != 0) {
                    material = m;
                    break;
                }
            }
        }
        if (material == nullptr) continue;
        MD4_VERTEX_DECL layout[kMaxDeclElements];
        const uint32_t n = ConvertVertexDecl(layout, mesh->decls[d]);
        uint32_t left = skinnedBits;
        for (uint32_t e = 0; e < n && left != 0; ++e) {
            MD4_VERTEX_DECL& el = layout[e];
            const uint32_t bit = el.semantic < 32 ? 1u << el.semantic : 0u;
            if ((left & bit) == 0) continue;
            // Offsets 0, 16 and 32 follow the order and 16-byte size of the vectors DecodeSkinned
            // writes; changing one side means changing the other.
            if (el.semantic == mesh_semantic::kPosition) {
                el.offset = 0;
                el.format = 6;
            } else if (el.semantic == mesh_semantic::kNormal) {
                el.offset = 16;
                el.format = 6;
            } else {
                el.offset = 32;
                el.format = 2;
            }
            el.inputSlot = static_cast<uint16_t>(n);
            // Clearing the bit moves only the first element of each semantic, the same one
            // SkinPrimitiveVertices reads.
            left &= ~bit;
        }
        VERTEX_DECL_ELEMENT program[kMaxDeclElements];
        static_assert(sizeof(VERTEX_DECL_ELEMENT) == sizeof(MD4_VERTEX_DECL));
        std::memcpy(program, layout, sizeof(MD4_VERTEX_DECL) * n);
        gpu->skinPrograms[d] = GetShaderProgramIndex(material->m_effectIndex, program, n);
    }
    // Marked last, so SkinMeshPart never sees a half-prepared part. The cast keeps eight bits,
    // which leaves room for parts 0 to 7.
    model.m_cpuSkinned = static_cast<uint8_t>(model.m_cpuSkinned | (1u << partIndex));
    return true;
}

void SkinMeshPart(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    const uint32_t boneCount = model.GetBoneCount();
    if (part == nullptr || mesh == nullptr || part->m_pGpu == nullptr || boneCount == 0 ||
        model.GetBoneMatrices() == nullptr || (model.m_cpuSkinned & (1u << partIndex)) == 0) {
        return;
    }
    MESH_PART_GPU& gpu = *part->m_pGpu;
    const uint32_t bitWords = (boneCount + 31u) / 32u;
    // One allocation holds a skin matrix per bone, followed by one "computed" bit per bone; 70
    // bones need 3 words of bits.
    const uint64_t bytes = uint64_t{boneCount} * sizeof(TMatrix34) + uint64_t{bitWords} * 4;
    void* scratch = AllocateFromAllocator(bytes, GetSkinScratchAreaId(), ALLOC_ALIGN{16, 0});
    if (scratch == nullptr) return;
    auto* skin = static_cast<TMatrix34*>(scratch);
    auto* computed =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(scratch) + uint64_t{boneCount} * sizeof(TMatrix34));
    std::memset(computed, 0, size_t{bitWords} * 4);

    // Switches between two buffers on each call, so the vertices written by the previous call stay
    // intact. It comes after the allocation check, so a failed allocation leaves the last result
    // selected.
    gpu.skinBufferIndex ^= 1u;
    const TMatrix34* pose = model.GetBoneMatrices();
    for (uint32_t i = 0; i < mesh->primitiveCount && i < gpu.primitiveCount; ++i) {
        const MESH_PRIMITIVE& prim = mesh->primitives[i];
        SKIN_PRIMITIVE& s = gpu.primitives[i].skin;
        // Cleared before the skips below, so a primitive that is hidden, off-level or fails to map
        // does not keep the mark of an earlier call.
        if (part->m_pWrittenBits != nullptr) part->m_pWrittenBits[i / 32] &= ~(1u << (i & 31));
        if (s.stride == 0 || prim.paletteCount == 0) continue;
        if (part->m_pVisibleBits == nullptr || (part->m_pVisibleBits[i / 32] & (1u << (i & 31))) == 0)
            continue;
        if ((prim.levelMask & model.m_levelBit) == 0) continue;
        const uint16_t* palette = mesh->palette + prim.firstPalette;
        for (uint32_t k = 0; k < prim.paletteCount; ++k) {
            const uint16_t meshBone = palette[k];
            if (meshBone >= part->m_remapCount) continue;
            const uint16_t bone = part->m_pBoneRemap[meshBone];
            // Primitives often share bones; the bit lets the first one that needs a bone compute
            // its matrix and later ones reuse it.
            if (bone >= boneCount || (computed[bone / 32] & (1u << (bone & 31))) != 0) continue;
            // Pose rows as row vectors through the bind matrix (with its implied (0, 0, 0, 1) row).
            const TMatrix34& p = pose[bone];
            const TMatrix34& b = mesh->bindMatrices[meshBone];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) {
                    float v = p.m[r][0] * b.m[0][c] + p.m[r][1] * b.m[1][c] + p.m[r][2] * b.m[2][c];
                    // The implied row adds the pose translation to column 3 only: with no
                    // rotation, a pose x of 5 and a bind x of -2 give 3.
                    if (c == 3) v += p.m[r][3];
                    skin[bone].m[r][c] = v;
                }
            }
            computed[bone / 32] |= 1u << (bone & 31);
        }
        MapBufferScope map(&s.buffers[gpu.skinBufferIndex], nullptr);
        if (!MapBufferWriteDiscard(&map)) continue;
        // Uses the same palette, remap table and limits as the loop above, so the decoder reaches
        // only matrices that were computed; the others in the scratch block are uninitialised.
        SkinPrimitiveVertices(map.write, s.stride, mesh->vertexData + prim.vertexOffset, prim,
                              mesh->decls[prim.declIndex], skin, boneCount, part->m_pBoneRemap,
                              part->m_remapCount, palette);
        if (part->m_pWrittenBits != nullptr) part->m_pWrittenBits[i / 32] |= 1u << (i & 31);
    }
    FreeToAllocator(scratch, GetSkinScratchAreaId());
}

}  // namespace varo
