// The model instance: pose buffers, mesh slots, material buffers and texture-coordinate transforms.
// Every buffer is taken from the model's memory area and given back when replaced or when the
// model goes; a failed allocation leaves the slot as it was.
#include "engine/model/model.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"

namespace varo {
namespace model_detail {

// Position of `hash` in an ascending table, or -1.
int32_t BisectHash(const uint32_t* table, uint32_t count, uint32_t hash) {
    if (table == nullptr) return -1;
    uint32_t lo = 0;
    // Searches the half-open range from lo up to hi for the first entry not below hash. In {10,
    // 20, 30}, looking for 20 moves hi to 1 and then lo to 1, which is the answer.
    uint32_t hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (table[mid] < hash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // The lower bound may lie past the end or on a larger hash, so it still has to be compared.
    // Among equal hashes the first is returned, and an empty table gives -1.
    return (lo < count && table[lo] == hash) ? static_cast<int32_t>(lo) : -1;
}

int32_t FindNodeNumber(const MESH_RES_DATA* data, uint32_t nodeHash) {
    if (data == nullptr || data->nodeNameHashes == nullptr) return -1;
    // A plain scan that needs no sorted table; with duplicate hashes the lowest node wins.
    for (uint16_t i = 0; i < data->nodeCount; ++i) {
        if (data->nodeNameHashes[i] == nodeHash) return i;
    }
    return -1;
}

}  // namespace model_detail

// Inverts the scale, negates the offset and applies the rotation in radians, with v measured from
// the opposite edge: u' = su * (u + ou) and v' = 1 - sv * ((1 - v) + ov) when rotation is 0. With
// scale 2 and offset 0.5 on both axes, the u row gets 0.5 and -0.25, the v row 0.5 and 0.75.
void MakeUvTransform(UV_TRANSFORM* out, float scaleU, float scaleV, float rotation, float offsetU,
                     float offsetV) {
    if (out == nullptr) return;
    // A scale of 0 gives the factor 0 instead of a division by zero, so that axis collapses to a
    // constant coordinate.
    const float su = scaleU != 0.0f ? 1.0f / scaleU : 0.0f;
    const float sv = scaleV != 0.0f ? 1.0f / scaleV : 0.0f;
    const float ou = -offsetU;
    const float ov = -offsetV;
    *out = UV_TRANSFORM{};
    // Both branches agree at angle 0, where c is 1 and s is 0; the second one merely saves the
    // sine and cosine.
    if (rotation != 0.0f) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        out->m[0][0] = c * su;
        out->m[0][1] = -s * su;
        out->m[0][2] = c * su * ou + s * su * ov + s * su;
        out->m[1][0] = s * sv;
        out->m[1][1] = c * sv;
        out->m[1][2] = s * sv * ou - c * sv * ov + 1.0f - c * sv;
    } else {
        out->m[0][0] = su;
        out->m[0][2] = ou * su;
        out->m[1][1] = sv;
        out->m[1][2] = 1.0f - ov * sv - sv;
    }
}

uint8_t CpuSkinningEnabled = 0;

gmdCObjModel::~gmdCObjModel() {
    Release();
}

void* gmdCObjModel::Alloc(uint64_t size) {
    return AllocateFromAllocator(size, m_allocatorId & kAreaIdMask, ALLOC_ALIGN{16, 0});
}

// Null is accepted, so the failure paths below can pass on whichever of their allocations did not
// succeed.
void gmdCObjModel::Free(void* pointer) {
    if (pointer != nullptr) FreeToAllocator(pointer, m_allocatorId);
}

void gmdCObjModel::FreePart(MESH_PART_INFO& part) {
    // The index comes from the distance to m_meshParts, so part must be an element of that array
    // and not a copy of one.
    ReleasePartData(static_cast<uint8_t>(&part - m_meshParts));
    Free(part.m_pMaterialParams);
    Free(part.m_pMaterialBase);
    Free(part.m_pMaterialMatrices);
    Free(part.m_pUvParams);
    Free(part.m_pUvTransforms);
    Free(part.m_pVisibleBits);
    // Resetting the entry clears the freed pointers along with the counts and flags, leaving a
    // slot that can be attached again or freed twice.
    part = MESH_PART_INFO{};
}

// Empties the slot first, even for a null mesh, which makes a null mesh the way to detach one. The
// part count grows to include the index and is not lowered here.
bool gmdCObjModel::AttachMesh(uint8_t part, CResMesh* mesh) {
    if (part >= kMaxMeshParts) return false;
    MESH_PART_INFO& p = m_meshParts[part];
    FreePart(p);
    if (part >= m_meshPartCount) m_meshPartCount = static_cast<uint8_t>(part + 1);
    if (mesh == nullptr) return true;
    p.m_pMesh = mesh;
    // A mesh may have no data at this point. It stays attached, but without visibility bits, so
    // IsMeshVisible answers false for it.
    if (const MESH_RES_DATA* data = mesh->GetMeshData()) {
        p.m_materialCount = data->materialCount;
        p.m_pMaterialInfo = data->materials;
        p.m_nodeCount = data->nodeCount;
        // The bits are indexed by node or by primitive, so the array is sized for the larger
        // count: 40 nodes and 70 primitives take 3 words.
        const uint32_t bits =
            data->nodeCount > data->geometry.primitiveCount ? data->nodeCount : data->geometry.primitiveCount;
        if (bits != 0) {
            const uint32_t words = (bits + 31u) / 32u;
            p.m_pVisibleBits = static_cast<uint32_t*>(Alloc(uint64_t{words} * 4));
            if (p.m_pVisibleBits == nullptr) {
                // The mesh pointer was already stored, so the reset keeps a failed attach from
                // leaving a half-filled slot.
                p = MESH_PART_INFO{};
                return false;
            }
            // Everything starts visible. The spare bits of the last word are set as well, which
            // does no harm because lookups check their index first.
            std::memset(p.m_pVisibleBits, 0xFF, size_t{words} * 4);
        }
    }
    return true;
}

uint16_t gmdCObjModel::FindBoneIndex(uint32_t hash, uint16_t notFound) const {
    if (m_boneCount == 0 || m_pSkeleton == nullptr) return notFound;
    const uint16_t bone = m_pSkeleton->FindBone(hash, notFound);
    // The skeleton may know more bones than this model uses, so an index beyond m_boneCount is
    // also reported as not found.
    return bone < m_boneCount ? bone : notFound;
}

// Applies to every attached part that has a node of this name hash; parts without it are skipped.
void gmdCObjModel::SetMeshVisible(uint32_t nodeHash, bool visible) {
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        MESH_PART_INFO& p = m_meshParts[i];
        if (p.m_pMesh == nullptr || p.m_pVisibleBits == nullptr) continue;
        const int32_t node = model_detail::FindNodeNumber(p.m_pMesh->GetMeshData(), nodeHash);
        // The node count was stored at attach time and the bits were sized from it, so a node past
        // it has no bit to write.
        if (node < 0 || node >= p.m_nodeCount) continue;
        const uint32_t bit = 1u << (node & 31);
        if (visible) {
            p.m_pVisibleBits[node / 32] |= bit;
        } else {
            p.m_pVisibleBits[node / 32] &= ~bit;
        }
    }
}

bool gmdCObjModel::IsMeshVisible(uint8_t part, uint32_t nodeHash) const {
    if (part >= m_meshPartCount) return false;
    const MESH_PART_INFO& p = m_meshParts[part];
    if (p.m_pMesh == nullptr || p.m_pVisibleBits == nullptr) return false;
    const int32_t node = model_detail::FindNodeNumber(p.m_pMesh->GetMeshData(), nodeHash);
    if (node < 0 || node >= p.m_nodeCount) return false;
    return (p.m_pVisibleBits[node / 32] & (1u << (node & 31))) != 0;
}

// Two steps: the sorted hash table gives a position, and materialIndex turns that position into
// the material number. The position itself is not a material number.
int32_t gmdCObjModel::FindMaterial(uint8_t part, uint32_t hash) const {
    if (part >= m_meshPartCount || m_meshParts[part].m_pMesh == nullptr) return -1;
    const MESH_RES_DATA* data = m_meshParts[part].m_pMesh->GetMeshData();
    if (data == nullptr || data->materialIndex == nullptr) return -1;
    const int32_t pos = model_detail::BisectHash(data->materialNameHashes, data->materialCount, hash);
    if (pos < 0) return -1;
    const uint16_t material = data->materialIndex[pos];
    // Guards the callers, which use the result as an index into the material array.
    return material < data->materialCount ? material : -1;
}

// Creates the arrays on first use, then stores the parameters and rebuilds the matrix at once, so
// the two stay in step without MakeUvTransforms.
bool gmdCObjModel::SetUvTransform(uint8_t part, uint16_t index, const TexTransform& parameters) {
    MESH_PART_INFO* p = GetPart(part);
    if (p == nullptr) return false;
    if (p->m_pUvParams == nullptr && !PrepareTransformArrays(part)) return false;
    // Preparing succeeds without making arrays when the mesh has no transforms, so the pointer is
    // tested again.
    if (p->m_pUvParams == nullptr || index >= p->m_uvTransformCount) return false;
    p->m_pUvParams[index] = parameters;
    if (p->m_pUvTransforms != nullptr) MakeUvTransform(&p->m_pUvTransforms[index], parameters);
    return true;
}

uint16_t gmdCObjModel::FindMaterialUvTransform(uint8_t part, uint32_t materialHash) const {
    const int32_t material = FindMaterial(part, materialHash);
    // A material number of 0 or more proves that the part index and its mesh passed FindMaterial's
    // checks, so the mesh can be read here without testing them again.
    const MESH_RES_DATA* data = material >= 0 ? m_meshParts[part].m_pMesh->GetMeshData() : nullptr;
    if (data == nullptr || data->materials == nullptr) return 0xFFFF;
    const MESH_MATERIAL_INFO& info = data->materials[material];
    // Gives the material's first transform only; 0xFFFF means that it has none or that its index
    // is outside the mesh's table.
    return info.uvTransformCount != 0 && info.firstUvTransform < data->uvTransformCount ? info.firstUvTransform
                                                                                         : uint16_t{0xFFFF};
}

bool gmdCObjModel::FindMaterialFloat(uint8_t part, uint32_t materialHash, uint32_t nameHash, float* value) const {
    const int32_t material = FindMaterial(part, materialHash);
    const MESH_RES_DATA* data = material >= 0 ? m_meshParts[part].m_pMesh->GetMeshData() : nullptr;
    return data != nullptr && varo::FindMaterialFloat(*data, static_cast<uint16_t>(material), nameHash, value);
}

uint16_t gmdCObjModel::FindNamedUvTransform(uint8_t part, uint32_t nameHash) const {
    if (part >= m_meshPartCount || m_meshParts[part].m_pMesh == nullptr || !m_meshParts[part].m_pMesh->IsLoaded())
        return 0xFFFF;
    const CResMesh& mesh = *m_meshParts[part].m_pMesh;
    const uint16_t index = mesh.FindUvTransform(nameHash);
    return index < mesh.GetUvTransformCount() ? index : uint16_t{0xFFFF};
}

// Fills three new buffers before it frees the old ones, so a failure keeps the previous set.
// Success puts the mesh's own values back, which drops changes made to the old buffers.
bool gmdCObjModel::MakeMaterialBuffers(uint8_t part) {
    MESH_PART_INFO* p = GetPart(part);
    if (p == nullptr || p->m_pMesh == nullptr || p->m_materialCount == 0 || p->m_pMaterialInfo == nullptr)
        return false;
    const MESH_RES_DATA* data = p->m_pMesh->GetMeshData();
    if (data == nullptr) return false;
    const uint64_t bytes = uint64_t{p->m_materialCount} * kMaterialParamVectors * sizeof(TVector4);
    auto* params = static_cast<TVector4*>(Alloc(bytes));
    auto* base = static_cast<TVector4*>(Alloc(bytes));
    auto* matrices = static_cast<TMatrix34*>(Alloc(uint64_t{p->m_materialCount} * sizeof(TMatrix34)));
    if (params == nullptr || base == nullptr || matrices == nullptr) {
        Free(params);
        Free(base);
        Free(matrices);
        return false;
    }
    // The material matrices material motions animate: the mesh's own, else identity rows.
    for (uint16_t i = 0; i < p->m_materialCount; ++i) {
        matrices[i] = TMatrix34{};
        matrices[i].m[0][0] = matrices[i].m[1][1] = matrices[i].m[2][2] = 1.0f;
    }
    // The array has room for m_materialCount matrices, so the mesh's own are copied only when its
    // count is the same; otherwise the identities stay.
    if (p->m_pMesh->IsLoaded() && p->m_pMesh->GetMaterialCount() == p->m_materialCount)
        p->m_pMesh->CopyMaterialMatrices(matrices, nullptr);
    if (data->materialValues != nullptr) {
        std::memcpy(base, data->materialValues, bytes);
    } else {
        std::memset(static_cast<void*>(base), 0, bytes);
    }
    // The live parameters start equal to the base, which keeps the unchanged values.
    std::memcpy(static_cast<void*>(params), base, bytes);
    Free(p->m_pMaterialParams);
    Free(p->m_pMaterialBase);
    Free(p->m_pMaterialMatrices);
    p->m_pMaterialParams = params;
    p->m_pMaterialBase = base;
    p->m_pMaterialMatrices = matrices;
    return true;
}

// Loads the parameters from the mesh data and builds a matrix from each. Calling it again discards
// what SetUvTransform stored, since the arrays are replaced.
bool gmdCObjModel::PrepareTransformArrays(uint8_t part) {
    MESH_PART_INFO* p = GetPart(part);
    if (p == nullptr || p->m_pMesh == nullptr || p->m_materialCount == 0 || p->m_pMaterialInfo == nullptr)
        return false;
    const MESH_RES_DATA* data = p->m_pMesh->GetMeshData();
    if (data == nullptr) return false;
    const uint16_t n = data->uvTransformCount;
    TexTransform* base = nullptr;
    UV_TRANSFORM* live = nullptr;
    if (n != 0) {
        base = static_cast<TexTransform*>(Alloc(uint64_t{n} * sizeof(TexTransform)));
        live = static_cast<UV_TRANSFORM*>(Alloc(uint64_t{n} * sizeof(UV_TRANSFORM)));
        if (base == nullptr || live == nullptr) {
            Free(base);
            Free(live);
            return false;
        }
        for (uint16_t i = 0; i < n; ++i) {
            base[i] = data->uvTransforms != nullptr ? data->uvTransforms[i] : TexTransform{};
            MakeUvTransform(&live[i], base[i].scaleU, base[i].scaleV, base[i].rotation, base[i].offsetU,
                            base[i].offsetV);
        }
    }
    Free(p->m_pUvParams);
    Free(p->m_pUvTransforms);
    p->m_pUvParams = base;
    p->m_pUvTransforms = live;
    // With no transforms, both pointers are null and the count is 0, yet the part is still flagged
    // as ready.
    p->m_uvTransformCount = n;
    p->m_flags |= kPartUvTransformsReady;
    return true;
}

uint8_t gmdCObjModel::SetLodDistances(const void* distances, uint32_t count) {
    // The count can only shrink: with 5 levels, passing 3 distances leaves 3, and passing 8 still
    // leaves 5. Null distances leave 0.
    uint32_t n = count < m_lodLevelCount ? count : m_lodLevelCount;
    if (n > kMaxLodLevels) n = kMaxLodLevels;
    if (distances == nullptr) n = 0;
    if (n != 0) std::memcpy(m_lodDistances, distances, n * sizeof(float));
    m_lodLevelCount = static_cast<uint8_t>(n);
    // The current level may equal the count but not exceed it: level 4 becomes 3 when 3 distances
    // remain.
    if (m_lodLevel > m_lodLevelCount) m_lodLevel = m_lodLevelCount;
    return m_lodLevelCount;
}

}  // namespace varo
