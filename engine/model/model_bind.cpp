// Binding a mesh part: the instance tables (bit sets, bone remap, primitive matrices, material
// table), then CPU skinning or bone-matrix blocks, bounds, the per-primitive data pair and merged
// batches. A mesh whose geometry fails its check is refused, so nothing later reads outside it.
#include <cstring>

#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/primitive_batch.h"
#include "engine/model/skinning.h"

namespace varo {

// Brings a mesh part to a drawable state and takes it back. Binding is polled: while the geometry,
// skeleton or materials are not ready it returns false, and a later call with the same mesh tries
// again. A non-null m_pGpu marks the tables as built, so further calls only deal with pending
// batches. Each failure after the first allocation goes through the release function, which frees
// the tables, clears their pointers and counts and drops the part's CPU-skinning and batch bits,
// so a retry starts from empty tables.
void gmdCObjModel::ReleasePartData(uint8_t partIndex) {
    if (partIndex >= kMaxMeshParts) return;
    MESH_PART_INFO& part = m_meshParts[partIndex];
    ReleaseSlotBuffers(*this, part);
    ReleaseMeshPartGpu(*this, part);
    // Gives back the one reference per entry that CopyPartMaterials took. This has to happen
    // before the table is freed, because the resource pointers live in it.
    if (part.m_pMaterialTable != nullptr) {
        for (uint16_t i = 0; i < part.m_materialTableCount; ++i) {
            if (part.m_pMaterialTable[i].resource != nullptr) part.m_pMaterialTable[i].resource->DecRef();
        }
    }
    Free(part.m_pMaterialTable);
    Free(part.m_pPrevVisibleBits);
    Free(part.m_pWrittenBits);
    Free(part.m_pPrevWrittenBits);
    Free(part.m_pBoneRemap);
    Free(part.m_pPrimitiveMatrices);
    Free(part.m_pPrevUvTransforms);
    // CopyPartMaterials takes a non-null table as already made, so a pointer left here would make
    // the next bind skip its copy.
    part.m_pMaterialTable = nullptr;
    part.m_materialTableCount = 0;
    part.m_pPrevVisibleBits = part.m_pWrittenBits = part.m_pPrevWrittenBits = nullptr;
    part.m_pBoneRemap = nullptr;
    part.m_remapCount = 0;
    part.m_pPrimitiveMatrices = nullptr;
    part.m_pPrevUvTransforms = nullptr;
    part.m_primitiveCount = 0;
    part.m_bitWords = 0;
    const uint8_t keep = static_cast<uint8_t>(~(1u << partIndex));
    m_cpuSkinned &= keep;
    m_hasBatches &= keep;
}

bool gmdCObjModel::BindMeshPart(uint8_t partIndex, CResMesh* mesh) {
    if (partIndex >= kMaxMeshParts) return false;
    const uint8_t bit = static_cast<uint8_t>(1u << partIndex);
    // The pending bit is set only once a new mesh is attached. Repeated calls with the same mesh
    // skip this block and leave the bit as earlier calls left it.
    if (partIndex >= m_meshPartCount || m_meshParts[partIndex].m_pMesh != mesh) {
        if (!AttachMesh(partIndex, mesh)) return false;
        m_mergePending = static_cast<uint8_t>(m_mergePending | bit);
    }
    MESH_PART_INFO& part = m_meshParts[partIndex];
    if (mesh == nullptr) {
        m_mergePending = static_cast<uint8_t>(m_mergePending & ~bit);
        return false;
    }
    if (part.m_pGpu != nullptr) {  // bound already: only the batches may be pending
        if ((m_mergePending & bit) == 0) return true;
        return BuildMergedBatches(*this, partIndex) == kBatchBuilt;
    }
    const MESH_GEOMETRY* geometry = GetPartGeometry(partIndex);
    // Having no skeleton at all counts as ready; one that is attached must be loaded and have
    // given the model its bones.
    const bool skeletonReady = m_pSkeleton == nullptr || (m_pSkeleton->IsLoaded() && m_boneCount != 0);
    if (geometry == nullptr || !skeletonReady || part.m_materialCount == 0 ||
        part.m_pMaterialInfo == nullptr) {
        return false;  // not ready: the pending bit stays
    }
    // Unlike the not-ready return above, a refusal clears the pending bit, so polling on that bit
    // stops. The second argument is four per material, for example 12 for 3 materials.
    if (ValidateMeshGeometry(*geometry, uint32_t{part.m_materialCount} * 4u) != kMeshOk) {
        ReleasePartData(partIndex);
        m_mergePending = static_cast<uint8_t>(m_mergePending & ~bit);
        return false;
    }

    // Instance tables.
    const uint32_t count = geometry->primitiveCount;
    // Rounds up to whole 32-bit words: 32 primitives need 1 word, 33 need 2.
    const uint32_t words = (count + 31u) / 32u;
    bool ok = true;
    if (count != 0) {
        part.m_pPrevVisibleBits = static_cast<uint32_t*>(Alloc(uint64_t{words} * 4));
        part.m_pWrittenBits = static_cast<uint32_t*>(Alloc(uint64_t{words} * 4));
        part.m_pPrevWrittenBits = static_cast<uint32_t*>(Alloc(uint64_t{words} * 4));
        part.m_pPrimitiveMatrices = static_cast<TMatrix34*>(Alloc(uint64_t{count} * sizeof(TMatrix34)));
        // One test covers all four allocations, since the failure path releases those that
        // succeeded. The visibility bits are not allocated here but must exist, or
        // InitPrimitiveVisibility would return without setting anything.
        ok = part.m_pPrevVisibleBits != nullptr && part.m_pWrittenBits != nullptr &&
             part.m_pPrevWrittenBits != nullptr && part.m_pPrimitiveMatrices != nullptr &&
             part.m_pVisibleBits != nullptr;
        if (ok) {
            std::memset(part.m_pPrevVisibleBits, 0, size_t{words} * 4);
            std::memset(part.m_pWrittenBits, 0, size_t{words} * 4);
            std::memset(part.m_pPrevWrittenBits, 0, size_t{words} * 4);
        }
    }
    if (ok && geometry->boneCount != 0) {
        part.m_pBoneRemap = static_cast<uint16_t*>(Alloc(uint64_t{geometry->boneCount} * 2));
        ok = part.m_pBoneRemap != nullptr;
        if (ok) {
            // A bone name the skeleton lacks is stored as 0xFFFF. The users of the table compare
            // the index with m_boneCount and so treat it as no bone.
            for (uint16_t b = 0; b < geometry->boneCount; ++b)
                part.m_pBoneRemap[b] = FindBoneIndex(geometry->boneNameHashes[b], 0xFFFF);
            part.m_remapCount = geometry->boneCount;
        }
    }
    if (ok && part.m_uvTransformCount != 0) {
        part.m_pPrevUvTransforms =
            static_cast<UV_TRANSFORM*>(Alloc(uint64_t{part.m_uvTransformCount} * sizeof(UV_TRANSFORM)));
        ok = part.m_pPrevUvTransforms != nullptr;
    }
    // Set before the steps below because InitPrimitiveVisibility and CopyPrimitiveMatrices limit
    // their loops to this count; at 0 they would fill nothing.
    part.m_primitiveCount = count;
    part.m_bitWords = words;
    if (ok && geometry->materialTableCount != 0) ok = CopyPartMaterials(partIndex);
    // A null GPU record is accepted only for a mesh without primitives.
    if (ok) ok = MakeMeshPartGpu(*this, part) != nullptr || count == 0;
    if (!ok) {
        ReleasePartData(partIndex);
        return false;
    }
    InitPrimitiveVisibility(partIndex);

    const bool cpu = CpuSkinningEnabled != 0 && geometry->cpuSkinning != 0 && count != 0;
    if (cpu) {
        ok = PrepareCpuSkinning(*this, partIndex);
    } else {
        for (uint32_t i = 0; i < count && ok; ++i) {
            const MESH_PRIMITIVE& prim = geometry->primitives[i];
            if (prim.paletteCount == 0) continue;
            // A palette of 10 bones takes 30 rows, or 60 when bit 0 of blockFlags is set.
            const uint32_t rows = ((prim.blockFlags & 1u) != 0 ? 6u : 3u) * prim.paletteCount;
            ok = CreateBoneMatrixBlocks(&part.m_pGpu->primitives[i].bones, m_allocatorId, rows);
        }
    }
    if (ok && count != 0) ok = CreatePrimitiveDataBlocks(*this, partIndex);
    if (!ok) {
        ReleasePartData(partIndex);
        return false;
    }
    // Written as a negated comparison so that NaN is replaced along with zero and negative values.
    // It must come before UpdatePartBounds, which scales the box by it: the default for a
    // CPU-skinned part enlarges the box by 30 percent.
    if (!(part.m_scale > 0.0f)) part.m_scale = cpu ? 1.3f : 1.0f;
    CopyPrimitiveMatrices(partIndex);
    UpdatePartBounds(partIndex);

    // Only kBatchFailed tears the part down. With any other result short of kBatchBuilt the part
    // stays bound but false is returned, and the next call goes through the m_pGpu branch above.
    const BatchBuild batches = BuildMergedBatches(*this, partIndex);
    if (batches == kBatchFailed) {
        ReleasePartData(partIndex);
        return false;
    }
    return batches == kBatchBuilt;
}

}  // namespace varo
