// Merged batches, slice sprites and the per-frame records of a mesh part. Every read of mesh
// bytes goes through ranges the mesh check accepted; scratch tables come from the frame area and
// a build that cannot finish releases everything it made.
#include "engine/model/primitive_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/res_model_kinds.h"
#include "engine/model/skinning.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace primitive_batch_detail {

// Read both when scratch is taken and when it is given back, so it must not change while a build
// holds a block.
uint8_t g_batchScratchArea = kAreaOneFrame;

// Gives null for an index past the table, for an entry of another kind and for a resource that has
// not finished loading. Callers treat all three as no material: such a primitive is no slice
// sprite and its table entry gets a merge group of its own.
const CResMaterial* MaterialOf(const MESH_PART_INFO& part, uint16_t index) {
    if (index >= part.m_materialTableCount || part.m_pMaterialTable == nullptr) return nullptr;
    const MATERIAL_TABLE_ENTRY& entry = part.m_pMaterialTable[index];
    // The kind has to be tested before the cast below, because the table also holds entries that
    // are not materials.
    if (entry.kind != kMaterialEntryMaterial || entry.resource == nullptr || !entry.resource->IsLoaded())
        return nullptr;
    return static_cast<const CResMaterial*>(entry.resource);
}

bool IsSliceSprite(const MESH_PART_INFO& part, const MESH_PRIMITIVE& prim) {
    const CResMaterial* m = MaterialOf(part, prim.materialIndex);
    return m != nullptr && m->m_sliceSprite != 0;
}

// One component of a vertex element as a float (normalised types scaled to their range).
float ReadComponent(const uint8_t* p, int32_t code, uint32_t i) {
    // The element's bytes are reached with memcpy throughout, since an offset inside a vertex need
    // not be aligned for the component type.
    const uint32_t size = VertexFormatComponentBytes(code);
    p += size * i;
    // Format codes are tested in ascending ranges, so the order of these branches matters. Code 10
    // with byte 51 gives 51 / 255 = 0.2, code 18 with the 16-bit value -32767 gives -1, and code
    // 22 returns the 16-bit number unscaled.
    if (code >= 1 && code <= 4) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (code <= 8) return static_cast<float>(p[0]);
    if (code <= 12) return static_cast<float>(p[0]) / 255.0f;
    if (code <= 28) {
        uint16_t u;
        std::memcpy(&u, p, 2);
        const auto s = static_cast<int16_t>(u);
        if (code <= 16) return static_cast<float>(u) / 65535.0f;
        if (code <= 20) return static_cast<float>(s) / 32767.0f;
        if (code <= 24) return static_cast<float>(u);
        return static_cast<float>(s);
    }
    uint32_t u;
    std::memcpy(&u, p, 4);
    return code <= 32 ? static_cast<float>(u) : static_cast<float>(static_cast<int32_t>(u));
}

// The inverse of ReadComponent, using the same code ranges. Values outside the target's range are
// clamped before the conversion, because converting an out-of-range float to an integer is
// undefined in C++.
void WriteComponent(uint8_t* p, int32_t code, uint32_t i, float v) {
    const uint32_t size = VertexFormatComponentBytes(code);
    p += size * i;
    if (!(v == v)) v = 0.0f;  // NaN writes 0
    if (code >= 1 && code <= 4) {
        std::memcpy(p, &v, 4);
    } else if (code <= 8) {
        // Unscaled integer formats drop the fraction, so 7.9 stores 7, while the normalised ones
        // below round: 0.5 becomes 127.5 and is stored as 128.
        p[0] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    } else if (code <= 12) {
        p[0] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    } else if (code <= 28) {
        uint16_t u = 0;
        if (code <= 16) {
            u = static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
        } else if (code <= 20) {
            u = static_cast<uint16_t>(
                static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
        } else if (code <= 24) {
            u = static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f));
        } else {
            u = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f)));
        }
        std::memcpy(p, &u, 2);
    } else {
        // The upper limits are the largest floats below 2^32 and 2^31. The exact integer maxima
        // are not representable as floats and would round up to a value that no longer fits.
        const uint32_t u =
            code <= 32
                ? static_cast<uint32_t>(std::clamp(v, 0.0f, 4294967040.0f))
                : static_cast<uint32_t>(static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f)));
        std::memcpy(p, &u, 4);
    }
}

// Scratch in the frame area, given back by its destructor.
struct BatchScratch {
    void* block = nullptr;
    explicit BatchScratch(uint64_t bytes) {
        // A failed allocation leaves block null and the caller has to test it. The destructor then
        // frees nothing, so every early return of the build is covered.
        if (bytes != 0) block = AllocateFromAllocator(bytes, g_batchScratchArea, ALLOC_ALIGN{16, 0});
    }
    ~BatchScratch() {
        if (block != nullptr) FreeToAllocator(block, g_batchScratchArea);
    }
    BatchScratch(const BatchScratch&) = delete;
    BatchScratch& operator=(const BatchScratch&) = delete;
};

// One batch to be made. The members of all plans lie back to back in a single scratch array, and
// firstMember is where this plan's run begins.
struct BatchPlan {
    uint32_t firstMember;  // into the member scratch
    uint16_t memberCount;
    uint16_t layoutPrimitive;  // the member whose declaration and stride the batch uses
    uint16_t group;
};

// The index a member emits at position k (before the batch's base is added).
uint32_t MemberIndex(const MESH_GEOMETRY& mesh, const MESH_PRIMITIVE& prim, bool sprite, uint32_t k) {
    // A sprite ignores the mesh's own indices and uses the fixed grid. A primitive without indices
    // emits its vertices in order, which is why MemberIndexCount returns the vertex count for it.
    if (sprite) return kSliceSpriteIndices[k];
    if (prim.indexCount != 0) return mesh.indexData[prim.indexOffset + k];
    return k;
}
uint32_t MemberVertexCount(const MESH_PRIMITIVE& prim, bool sprite) {
    return sprite ? 16u : prim.vertexCount;
}
uint32_t MemberIndexCount(const MESH_PRIMITIVE& prim, bool sprite) {
    if (sprite) return 54u;
    return prim.indexCount != 0 ? prim.indexCount : prim.vertexCount;
}

// Also runs on batches whose buffers were never created, since a failed build releases all the
// batches it planned, including those it had not reached.
void ReleaseBatch(gmdCObjModel& model, MERGED_BATCH& batch) {
    batch.vertices.Release();
    batch.ids.Release();
    batch.indices.Release();
    batch.matrices.Release();
    model.FreeModelBlock(batch.members);
    batch.members = nullptr;
}

// Writes one 48-byte matrix of three rows of four floats. Identity stands in when there is no pose
// or the bone is out of range, so a primitive without a bone stays in place.
void WriteMatrixOrIdentity(uint8_t* out, const TMatrix34* pose, uint32_t boneCount, uint32_t bone) {
    static const float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    if (pose != nullptr && bone < boneCount) {
        std::memcpy(out, pose[bone].m, 48);
    } else {
        std::memcpy(out, kIdentity, 48);
    }
}

// Maps the primitive's bone, which is local to the part, to the model's bone through the remap
// table. The all-ones result is above any usable bone count, so WriteMatrixOrIdentity turns it
// into identity.
uint32_t ModelBoneOf(const MESH_PART_INFO& part, const MESH_PRIMITIVE& prim) {
    if (prim.boneIndex == kMeshIndexNone || prim.boneIndex >= part.m_remapCount ||
        part.m_pBoneRemap == nullptr)
        return 0xFFFFFFFFu;
    return part.m_pBoneRemap[prim.boneIndex];
}

}  // namespace primitive_batch_detail

// Two triangles for each of the nine cells of a 4 x 4 vertex grid numbered row * 4 + column. A
// cell starting at vertex v uses v, v + 1, v + 5 and v, v + 5, v + 4; the middle cell has v = 5
// and gives 5, 6, 10 and 5, 10, 9.
const uint16_t kSliceSpriteIndices[54] = {0, 1, 5,  0, 5,  4,  1, 2,  6,  1, 6,  5,  2,  3,  7,  2,  7,  6,
                                          4, 5, 9,  4, 9,  8,  5, 6,  10, 5, 10, 9,  6,  7,  11, 6,  11, 10,
                                          8, 9, 13, 8, 13, 12, 9, 10, 14, 9, 14, 13, 10, 11, 15, 10, 15, 14};

uint8_t GetBatchScratchAreaId() {
    return primitive_batch_detail::g_batchScratchArea;
}
void SetBatchScratchAreaId(uint8_t areaId) {
    primitive_batch_detail::g_batchScratchArea = areaId;
}

// Returns the part's existing record when there is one, so it can be called repeatedly. Null means
// that the mesh data is not there yet or that an allocation failed; after a failure the part holds
// no record and a later call starts afresh.
MESH_PART_GPU* MakeMeshPartGpu(gmdCObjModel& model, MESH_PART_INFO& part) {
    if (part.m_pGpu != nullptr) return part.m_pGpu;
    const MESH_GEOMETRY* mesh = part.m_pMesh != nullptr && part.m_pMesh->GetMeshData() != nullptr
                                    ? &part.m_pMesh->GetMeshData()->geometry
                                    : nullptr;
    if (mesh == nullptr) return nullptr;
    MESH_PART_GPU* gpu = NewModelArray<MESH_PART_GPU>(model, 1);
    if (gpu == nullptr) return nullptr;
    bool ok = true;
    if (mesh->primitiveCount != 0) {
        gpu->primitives = NewModelArray<PRIMITIVE_GPU>(model, mesh->primitiveCount);
        ok = gpu->primitives != nullptr;
        // The count is set only once the array exists, because the release loop walks
        // primitiveCount entries without testing the pointer.
        if (ok) gpu->primitiveCount = mesh->primitiveCount;
    }
    if (ok && mesh->declCount != 0) {
        gpu->skinPrograms = static_cast<uint16_t*>(model.AllocModelBlock(uint64_t{mesh->declCount} * 2));
        ok = gpu->skinPrograms != nullptr;
        if (ok) {
            std::memset(gpu->skinPrograms, 0, size_t{mesh->declCount} * 2);
            gpu->declCount = mesh->declCount;
        }
    }
    // Attached before the failure test because ReleaseMeshPartGpu finds the record through the
    // part. Left unattached, a half-made record would leak.
    part.m_pGpu = gpu;
    if (!ok) {
        ReleaseMeshPartGpu(model, part);
        return nullptr;
    }
    return gpu;
}

// Clears the pointers and the count after freeing, so a second call finds nothing to release and
// BuildMergedBatches, which looks at batches, may build again.
void ReleaseMergedBatches(gmdCObjModel& model, MESH_PART_GPU& gpu) {
    if (gpu.batches != nullptr) {
        for (uint16_t b = 0; b < gpu.batchCount; ++b)
            primitive_batch_detail::ReleaseBatch(model, gpu.batches[b]);
        DeleteModelArray(model, gpu.batches, gpu.batchCount);
    }
    gpu.batches = nullptr;
    gpu.batchCount = 0;
    model.FreeModelBlock(gpu.assignedBits);
    gpu.assignedBits = nullptr;
}

// Contents go before their containers: skin buffers and bone blocks before the primitive array,
// batches and data blocks before the record that holds them. The part's pointer is cleared last,
// which makes a repeated call harmless.
void ReleaseMeshPartGpu(gmdCObjModel& model, MESH_PART_INFO& part) {
    MESH_PART_GPU* gpu = part.m_pGpu;
    if (gpu == nullptr) return;
    for (uint32_t i = 0; i < gpu->primitiveCount; ++i) {
        for (CVertexBuffer& b : gpu->primitives[i].skin.buffers) b.Release();
        ReleaseBoneMatrixBlocks(&gpu->primitives[i].bones);
    }
    DeleteModelArray(model, gpu->primitives, gpu->primitiveCount);
    model.FreeModelBlock(gpu->skinPrograms);
    ReleaseMergedBatches(model, *gpu);
    for (CUniformBlock& block : gpu->primitiveData.blocks) block.Release();
    DeleteModelArray(model, gpu, 1);
    part.m_pGpu = nullptr;
}

// Gives each material table entry a group number and counts the primitives in each group. The
// three output arrays must have room for one entry per material, since in the worst case no two
// materials share a group. Materials with merge keys 5, 0, 5 and the same effect get groups 0, 1,
// 0; primitives using materials 0, 2, 2, 1 then give the counts 3 and 1.
bool GroupMergeMaterials(const gmdCObjModel& model, uint8_t partIndex, MERGE_GROUPS* out) {
    // The part accessors are called through a non-const reference; nothing in the model is written
    // here.
    auto& m = const_cast<gmdCObjModel&>(model);
    const MESH_PART_INFO* part = m.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = m.GetPartGeometry(partIndex);
    if (out == nullptr || part == nullptr || mesh == nullptr || out->keys == nullptr ||
        out->groupOfMaterial == nullptr || out->primitivesPerGroup == nullptr) {
        return false;
    }
    const uint16_t n = part->m_materialTableCount;
    uint16_t groups = 0;
    for (uint16_t i = 0; i < n; ++i) {
        const CResMaterial* material = primitive_batch_detail::MaterialOf(*part, i);
        uint32_t key;
        bool shared = false;
        // Merging needs a loaded material with a non-zero merge key that is not a slice sprite.
        // The effect index is mixed into the key, as a batch is drawn with a single program.
        if (material != nullptr && material->m_mergeKey != 0 && material->m_sliceSprite == 0) {
            // The top bit is masked off here and set in the keys of single-material groups, so a
            // shared key can never equal one of those.
            key = ((material->m_mergeKey * 2654435761u) ^ material->m_effectIndex) & 0x7FFFFFFFu;
            shared = true;
        } else {
            key = 0x80000000u | i;  // a group of its own
        }
        // Starting from the next free number means that g still equals groups after the search
        // exactly when no earlier group had the key, and a new group is then opened.
        uint16_t g = groups;
        if (shared) {
            for (uint16_t k = 0; k < groups; ++k) {
                if (out->keys[k] == key) {
                    g = k;
                    break;
                }
            }
        }
        if (g == groups) {
            out->keys[groups] = key;
            out->primitivesPerGroup[groups] = 0;
            ++groups;
        }
        out->groupOfMaterial[i] = g;
    }
    for (uint32_t p = 0; p < mesh->primitiveCount; ++p) {
        const uint16_t material = mesh->primitives[p].materialIndex;
        // A primitive whose material index lies outside the table belongs to no group and is not
        // counted.
        if (material < n) ++out->primitivesPerGroup[out->groupOfMaterial[material]];
    }
    out->groupCount = groups;
    return true;
}

// Writes a slice sprite as a 4 x 4 grid in the caller's vertex layout and returns the bytes
// written, 16 * stride, which out must have room for. Each return of 0 happens before the first
// write, so out is then unchanged and the caller has to fill it.
uint32_t BuildSliceSpriteVertices(gmdCObjModel& model, uint8_t partIndex, uint8_t* out, uint32_t primitive,
                                  const MESH_VERTEX_DECL& decl, uint16_t stride) {
    using namespace primitive_batch_detail;
    MESH_PART_INFO* part = model.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    if (out == nullptr || part == nullptr || mesh == nullptr || primitive >= mesh->primitiveCount) return 0;
    const MESH_PRIMITIVE& prim = mesh->primitives[primitive];
    const CResMaterial* material = MaterialOf(*part, prim.materialIndex);
    if (material == nullptr || material->m_sliceSprite == 0) return 0;
    const SLICE_SPRITE_RECT& r = material->m_slice;
    float sw = 0.0f;
    float sh = 0.0f;
    if (!model.GetSpriteSize(partIndex, primitive, &sw, &sh)) return 0;
    const float W = r.textureWidth;
    const float H = r.textureHeight;
    // A zero texture or sprite size would divide by zero: such a sprite draws nothing.
    if (!(W > 0.0f) || !(H > 0.0f) || !(sw > 0.0f) || !(sh > 0.0f)) return 0;
    // The source size replaces the texture size only when both of its sides are positive. A slice
    // line at 20 in a 200 wide texture with a source width of 100 gives a border of 100 * 20 / 200
    // = 10.
    const bool source = r.sourceWidth > 0.0f && r.sourceHeight > 0.0f;
    const float w = source ? r.sourceWidth : W;
    const float h = source ? r.sourceHeight : H;

    // Widths of the two side borders in the sprite's units. If they do not fit, each gives up half
    // of the excess: 20 and 30 in a sprite 40 wide become 15 and 25, which leaves the middle
    // column no width.
    float a = w * r.x1 / W;
    float b = w * (W - r.x2) / W;
    if (a + b > sw) {
        const float d = (a + b - sw) / 2.0f;
        a -= d;
        b -= d;
    }
    float c = h * r.y1 / H;
    float dd = h * (H - r.y2) / H;
    if (c + dd > sh) {
        const float d = (c + dd - sh) / 2.0f;
        c -= d;
        dd -= d;
    }
    // Columns run from x = 1 down to x = 0 in units of the sprite's width. Borders 20 and 30 in a
    // sprite 200 wide give 1, 0.85, 0.1, 0, so the borders keep their size while the middle
    // stretches.
    const float posCols[4] = {1.0f, 1.0f - b / sw, a / sw, 0.0f};
    const float posRows[4] = {0.0f, -dd / sh, -(1.0f - c / sh), -1.0f};

    // Corner values from the sprite's own first and last vertices.
    const MESH_VERTEX_DECL& own = mesh->decls[prim.declIndex];
    const uint8_t* first = mesh->vertexData + prim.vertexOffset;
    // With no vertices the subtraction would wrap around to a huge offset, so last falls back to
    // first, and corner then reads neither of them.
    const uint8_t* last =
        prim.vertexCount != 0 ? first + uint64_t{prim.vertexStride} * (prim.vertexCount - 1) : first;
    const auto corner = [&](uint8_t semantic, const uint8_t* vertex, uint32_t component) {
        // Looked up in the sprite's own declaration, not in the target layout that decl describes.
        // A missing element or component reads as 0, so the vertex is never read past the
        // element's own size.
        const MD4_VERTEX_DECL* el = FindDeclElement(own, semantic);
        if (el == nullptr || prim.vertexCount == 0 || component >= VertexFormatComponents(el->format))
            return 0.0f;
        return ReadComponent(vertex + el->offset, el->format, component);
    };
    // The outer columns take the texture coordinates of the sprite's first and last vertices, the
    // inner ones the slice lines as fractions of the texture width. The order matches posCols,
    // with column 0 at x = 1.
    const float uCols[4] = {corner(mesh_semantic::kTexCoord, first, 0), r.x2 / W, r.x1 / W,
                            corner(mesh_semantic::kTexCoord, last, 0)};
    const float vRows[4] = {corner(mesh_semantic::kTexCoord, first, 1), r.y1 / H, r.y2 / H,
                            corner(mesh_semantic::kTexCoord, last, 1)};
    // Normals are not blended across the grid: the two columns next to each corner vertex repeat
    // that vertex's value.
    const float nCols[4] = {corner(mesh_semantic::kNormal, first, 0),
                            corner(mesh_semantic::kNormal, first, 0), corner(mesh_semantic::kNormal, last, 0),
                            corner(mesh_semantic::kNormal, last, 0)};
    const float nRows[4] = {corner(mesh_semantic::kNormal, first, 1),
                            corner(mesh_semantic::kNormal, first, 1), corner(mesh_semantic::kNormal, last, 1),
                            corner(mesh_semantic::kNormal, last, 1)};

    // Elements other than position, texture coordinate and normal are skipped below and keep these
    // zero bytes.
    std::memset(out, 0, size_t{stride} * 16);
    // Bounded so that a larger count in the header cannot run past the fixed element array.
    const uint32_t count = std::min<uint32_t>(decl.header.elementCount, kMaxDeclElements);
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t col = 0; col < 4; ++col) {
            uint8_t* vertex = out + size_t{stride} * (row * 4 + col);
            for (uint32_t e = 0; e < count; ++e) {
                const MD4_VERTEX_DECL& el = decl.elements[e];
                const uint32_t comps = VertexFormatComponents(el.format);
                float values[4] = {0, 0, 0, 0};
                if (el.semantic == mesh_semantic::kPosition) {
                    values[0] = posCols[col];
                    values[1] = posRows[row];
                    values[3] = 1.0f;
                } else if (el.semantic == mesh_semantic::kTexCoord) {
                    values[0] = uCols[col];
                    values[1] = vRows[row];
                } else if (el.semantic == mesh_semantic::kNormal) {
                    values[0] = nCols[col];
                    values[1] = nRows[row];
                    values[2] = corner(mesh_semantic::kNormal, first, 2);
                } else {
                    continue;
                }
                // Writes only as many components as the target format has; the fourth position
                // value of 1 therefore lands only in a four-component position.
                for (uint32_t k = 0; k < comps; ++k)
                    WriteComponent(vertex + el.offset, el.format, k, values[k]);
            }
        }
    }
    return uint32_t{stride} * 16;
}

// Needs the record from MakeMeshPartGpu with at least one primitive. Existing blocks are kept and
// count as success. The size is given in 16-byte units, kPrimitiveDataBytes / 16 for each
// primitive.
bool CreatePrimitiveDataBlocks(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || part->m_pGpu == nullptr || part->m_pGpu->primitiveCount == 0) return false;
    if (part->m_pGpu->primitiveData.current != nullptr) return true;
    return CreateDoubleBuffer(&part->m_pGpu->primitiveData, model.GetAllocatorId(),
                              part->m_pGpu->primitiveCount * (kPrimitiveDataBytes / 16),
                              CUniformBlock::kKindShaderResource, 16);
}

// Rewrites the matrices of the part's batches, one for each member. Slot k belongs to members[k],
// and the id stream written by the build carries the same k in each vertex, so the member order
// must not change after the build.
void UpdateBatchMatrices(gmdCObjModel& model, uint8_t partIndex, const TMatrix34* pose, uint32_t boneCount) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    if (part == nullptr || mesh == nullptr || part->m_pGpu == nullptr) return;
    MESH_PART_GPU& gpu = *part->m_pGpu;
    for (uint16_t b = 0; b < gpu.batchCount; ++b) {
        MERGED_BATCH& batch = gpu.batches[b];
        MapBufferScope map(&batch.matrices, nullptr);
        // A batch that cannot be mapped is passed over and the remaining ones are still updated.
        if (!MapBufferWriteDiscard(&map)) continue;
        for (uint16_t k = 0; k < batch.memberCount; ++k) {
            const MESH_PRIMITIVE& prim = mesh->primitives[batch.members[k]];
            primitive_batch_detail::WriteMatrixOrIdentity(map.write + 48u * k, pose, boneCount,
                                                          primitive_batch_detail::ModelBoneOf(*part, prim));
        }
    }
}

// Fills one record of kPrimitiveDataBytes for each primitive: a float at byte 12, the matrix at
// 16, parameter blocks from 64 and texture rectangles from 256. It does nothing until
// CreatePrimitiveDataBlocks has made the buffers.
void UpdatePrimitiveData(gmdCObjModel& model, uint8_t partIndex) {
    MESH_PART_INFO* part = model.GetPart(partIndex);
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    if (part == nullptr || mesh == nullptr || part->m_pGpu == nullptr || mesh->primitiveCount == 0) return;
    MESH_PART_GPU& gpu = *part->m_pGpu;
    if (gpu.primitiveData.current == nullptr) return;
    // Switches buffers before writing, so this update does not overwrite the block filled by the
    // previous one.
    gpu.primitiveData.Flip();
    MapBufferScope map(gpu.primitiveData.current, nullptr);
    if (!MapBufferWriteDiscard(&map)) return;
    const TMatrix34* pose = model.GetBoneMatrices();
    const uint32_t boneCount = model.GetBoneCount();
    // The buffer was sized from the record's count, so the smaller of the two counts keeps the
    // writes inside it.
    const uint32_t count = std::min(mesh->primitiveCount, gpu.primitiveCount);
    for (uint32_t i = 0; i < count; ++i) {
        const MESH_PRIMITIVE& prim = mesh->primitives[i];
        uint8_t* record = map.write + uint64_t{kPrimitiveDataBytes} * i;
        const float inv510 = 0.0019607844f;
        std::memcpy(record + 12, &inv510, 4);
        // Override matrices are indexed by primitive, not by bone, and take the place of the pose
        // for the whole part.
        if (part->m_pOverrideMatrices != nullptr) {
            std::memcpy(record + 16, part->m_pOverrideMatrices[i].m, 48);
        } else {
            primitive_batch_detail::WriteMatrixOrIdentity(record + 16, pose, boneCount,
                                                          primitive_batch_detail::ModelBoneOf(*part, prim));
        }
        // Blocks are 32 bytes each, so more than six of them from byte 64 would run into the
        // rectangles at 256.
        const uint32_t blocks = std::min<uint32_t>(prim.paramBlockCount, kPrimitiveTextureSlots);
        if (blocks != 0 && part->m_pMaterialParams != nullptr &&
            uint32_t{prim.firstParamBlock} + blocks <= uint32_t{part->m_materialCount} * 4u) {
            std::memcpy(
                record + 64,
                reinterpret_cast<const uint8_t*>(part->m_pMaterialParams) + 32u * prim.firstParamBlock,
                32u * blocks);
        }
        const uint32_t textures = std::min<uint32_t>(prim.textureCount, kPrimitiveTextureSlots);
        for (uint32_t k = 0; k < textures; ++k) {
            const uint16_t entry = prim.textures[k];
            if (entry >= part->m_materialTableCount || part->m_pMaterialTable == nullptr ||
                part->m_pMaterialTable[entry].resource == nullptr || mesh->textureRects == nullptr ||
                entry >= mesh->materialTableCount) {
                continue;
            }
            const MESH_TEXTURE_RECT& t = mesh->textureRects[entry];
            // An empty rectangle size would divide by zero below. Otherwise the corners become
            // fractions of the size: x = 64 and x2 = 192 at a width of 256 give 0.25 and 0.75.
            if (t.width == 0 || t.height == 0) continue;
            const float w = static_cast<float>(t.width);
            const float h = static_cast<float>(t.height);
            const float uv[4] = {t.x / w, t.y / h, t.x2 / w, t.y2 / h};
            std::memcpy(record + 256 + 16 * k, uv, 16);
        }
    }
}

// Plans the batches in scratch memory, then creates and fills their buffers, and attaches them to
// the part only when all of them exist. Retry means that the mesh or the material resources are
// not there yet; built is also the answer when there turns out to be nothing to merge.
BatchBuild BuildMergedBatches(gmdCObjModel& model, uint8_t partIndex) {
    using namespace primitive_batch_detail;
    MESH_PART_INFO* part = model.GetPart(partIndex);
    if (part == nullptr || part->m_pMesh == nullptr) return kBatchRetry;
    bool anyMaterial = false;
    bool sprites = false;
    for (uint16_t i = 0; i < part->m_materialTableCount; ++i) {
        const MATERIAL_TABLE_ENTRY& e = part->m_pMaterialTable[i];
        if (e.resource != nullptr) anyMaterial = true;
        const CResMaterial* m = MaterialOf(*part, i);
        if (m != nullptr && m->m_sliceSprite != 0) sprites = true;
    }
    const MESH_GEOMETRY* mesh = model.GetPartGeometry(partIndex);
    if (mesh == nullptr || !anyMaterial) return kBatchRetry;
    // Cleared only past the retry checks, so a part that is still waiting for its resources keeps
    // its pending bit, while one that fails later does not.
    model.m_mergePending = static_cast<uint8_t>(model.m_mergePending & ~(1u << partIndex));
    MESH_PART_GPU* gpu = MakeMeshPartGpu(model, *part);
    if (gpu == nullptr) return kBatchFailed;
    if (gpu->batches != nullptr) return kBatchBuilt;  // built once

    const uint32_t prims = mesh->primitiveCount;
    const uint16_t materials = part->m_materialTableCount;
    // Member lists and plans store primitive numbers in 16 bits, so larger meshes are left without
    // batches.
    if (prims == 0 || prims > 0xFFFF) return kBatchBuilt;
    const uint32_t bitWords = (prims + 31u) / 32u;
    // Frame-area scratch: group tables, assigned bits, member list and batch plans.
    const uint64_t bytes = uint64_t{materials} * (4 + 2 + 2) + uint64_t{bitWords} * 4 + uint64_t{prims} * 2 +
                           uint64_t{prims} * sizeof(BatchPlan) + 64;
    BatchScratch scratch(bytes);
    if (scratch.block == nullptr) return kBatchFailed;
    uint8_t* cursor = static_cast<uint8_t*>(scratch.block);
    const auto take = [&cursor](uint64_t size) {
        uint8_t* p = cursor;
        // Rounding to 8 keeps the next table aligned: 6 bytes of group numbers for three materials
        // move the cursor by 8.
        cursor += (size + 7u) & ~uint64_t{7};
        return p;
    };
    auto* plans = reinterpret_cast<BatchPlan*>(take(uint64_t{prims} * sizeof(BatchPlan)));
    MERGE_GROUPS groups;
    groups.keys = reinterpret_cast<uint32_t*>(take(uint64_t{materials} * 4));
    groups.groupOfMaterial = reinterpret_cast<uint16_t*>(take(uint64_t{materials} * 2));
    groups.primitivesPerGroup = reinterpret_cast<uint16_t*>(take(uint64_t{materials} * 2));
    auto* assigned = reinterpret_cast<uint32_t*>(take(uint64_t{bitWords} * 4));
    auto* members = reinterpret_cast<uint16_t*>(take(uint64_t{prims} * 2));
    std::memset(assigned, 0, size_t{bitWords} * 4);
    if (materials != 0 && !GroupMergeMaterials(model, partIndex, &groups)) return kBatchFailed;
    // With at least as many groups as primitives no merging is tried. A part with slice sprites
    // goes on regardless, since a sprite gets a batch even when it is alone.
    if (!sprites && groups.groupCount >= prims) return kBatchBuilt;

    const auto groupOf = [&](const MESH_PRIMITIVE& p) -> uint16_t {
        return p.materialIndex < materials ? groups.groupOfMaterial[p.materialIndex] : 0xFFFF;
    };
    const auto isAssigned = [&](uint32_t i) { return (assigned[i / 32] & (1u << (i & 31))) != 0; };
    const auto setAssigned = [&](uint32_t i, bool on) {
        if (on) {
            assigned[i / 32] |= 1u << (i & 31);
        } else {
            assigned[i / 32] &= ~(1u << (i & 31));
        }
    };
    uint32_t planCount = 0;
    uint32_t memberTotal = 0;
    // Primitives are taken in mesh order. Each one not yet assigned may open a plan and then
    // collects all later ones that match, so the members of a plan are in ascending order.
    for (uint32_t i = 0; i < prims; ++i) {
        if (isAssigned(i)) continue;
        const MESH_PRIMITIVE& first = mesh->primitives[i];
        const uint16_t g = groupOf(first);
        const bool sprite = IsSliceSprite(*part, first);
        // A sprite always opens a plan. Its material has a group of its own and other sprites are
        // not collected, so that plan keeps a single member. Any other primitive needs company in
        // its group and must allow merging.
        const bool starts = sprite || (g != 0xFFFF && groups.primitivesPerGroup[g] > 1 && first.noMerge == 0);
        if (!starts) continue;
        BatchPlan plan{memberTotal, 0, static_cast<uint16_t>(i), g};
        members[memberTotal + plan.memberCount++] = static_cast<uint16_t>(i);
        setAssigned(i, true);
        for (uint32_t j = i + 1; j < prims && g != 0xFFFF; ++j) {
            const MESH_PRIMITIVE& other = mesh->primitives[j];
            if (isAssigned(j) || groupOf(other) != g || other.noMerge != 0 || IsSliceSprite(*part, other))
                continue;
            if (groups.keys[groupOf(other)] != groups.keys[g]) continue;
            members[memberTotal + plan.memberCount++] = static_cast<uint16_t>(j);
            setAssigned(j, true);
            // The smallest stride decides the layout and a tie keeps the earlier member: strides
            // 32, 24, 24 select the second. Members with another stride are converted to that
            // layout when they are copied.
            if (other.vertexStride < mesh->primitives[plan.layoutPrimitive].vertexStride)
                plan.layoutPrimitive = static_cast<uint16_t>(j);
        }
        // Happens when the rest of the group may not merge. memberTotal is not advanced, so the
        // next plan overwrites this member entry.
        if (plan.memberCount == 1 && !sprite) {
            setAssigned(i, false);  // a lone member draws on its own
            continue;
        }
        memberTotal += plan.memberCount;
        plans[planCount++] = plan;
    }
    if (planCount == 0) return kBatchBuilt;

    MERGED_BATCH* batches = NewModelArray<MERGED_BATCH>(model, planCount);
    uint32_t* ownBits = static_cast<uint32_t*>(model.AllocModelBlock(uint64_t{bitWords} * 4));
    // Undoes everything made so far. It also drops the per-primitive data blocks and clears
    // current, so that UpdatePrimitiveData returns early and CreatePrimitiveDataBlocks can make
    // them again.
    const auto fail = [&] {
        if (batches != nullptr) {
            for (uint32_t b = 0; b < planCount; ++b) ReleaseBatch(model, batches[b]);
            DeleteModelArray(model, batches, planCount);
        }
        model.FreeModelBlock(ownBits);
        for (CUniformBlock& block : gpu->primitiveData.blocks) block.Release();
        gpu->primitiveData.current = nullptr;
        return kBatchFailed;
    };
    if (batches == nullptr || ownBits == nullptr) return fail();
    const uint8_t allocatorId = model.GetAllocatorId();

    for (uint32_t b = 0; b < planCount; ++b) {
        const BatchPlan& plan = plans[b];
        MERGED_BATCH& batch = batches[b];
        const uint16_t* list = members + plan.firstMember;
        const MESH_PRIMITIVE& layoutPrim = mesh->primitives[plan.layoutPrimitive];
        const MESH_VERTEX_DECL& layout = mesh->decls[layoutPrim.declIndex];
        const uint16_t stride = layoutPrim.vertexStride;
        uint64_t vertexTotal = 0;
        uint64_t indexTotal = 0;
        // Stays true while the joined index list counts 0, 1, 2 and so on. Unindexed members of 3
        // and 6 vertices give 0 to 8 and pass; a slice sprite starts with 0, 1, 5 and fails at its
        // third index.
        bool sequential = true;
        for (uint16_t k = 0; k < plan.memberCount; ++k) {
            const MESH_PRIMITIVE& p = mesh->primitives[list[k]];
            const bool sprite = IsSliceSprite(*part, p);
            const uint32_t n = MemberIndexCount(p, sprite);
            for (uint32_t x = 0; x < n && sequential; ++x) {
                sequential = MemberIndex(*mesh, p, sprite, x) + vertexTotal == indexTotal + x;
            }
            vertexTotal += MemberVertexCount(p, sprite);
            indexTotal += n;
        }
        if (vertexTotal == 0 || vertexTotal > 0xFFFFFFFFu || indexTotal > 0xFFFFFFFFu) return fail();
        // The loop alone would accept a last member with 4 vertices and the indices 0, 1, 2.
        // Comparing the totals, 3 against 4, catches it, since drawing without indices would use
        // all the vertices.
        sequential = sequential && indexTotal == vertexTotal;
        const auto N = static_cast<uint32_t>(vertexTotal);
        const auto I = static_cast<uint32_t>(indexTotal);
        // Up to 65535 vertices the highest joined index is 65534, so 16 bits are enough as long as
        // each member's indices stay below its vertex count.
        const bool wide = N >= 65536u;
        batch.vertexCount = N;
        batch.indexCount = I;
        batch.memberCount = plan.memberCount;
        // Counts all primitives of the group, including those that may not merge, so it can be
        // larger than memberCount.
        batch.firstGroupCount = plan.group != 0xFFFF ? groups.primitivesPerGroup[plan.group] : 1;
        batch.members = static_cast<uint16_t*>(model.AllocModelBlock(uint64_t{plan.memberCount} * 2));
        // Creation stops at the first buffer that fails. Each member takes three 16-byte rows in
        // the matrix block, the 48 bytes that UpdateBatchMatrices writes for it.
        if (batch.members == nullptr || !batch.vertices.Create(allocatorId, nullptr, stride, N) ||
            !batch.ids.Create(allocatorId, nullptr, 4, N) ||
            !batch.matrices.Create(allocatorId, uint32_t{plan.memberCount} * 3u, CUniformBlock::kKindConstant,
                                   nullptr, 16)) {
            return fail();
        }
        // Indices exactly 0 .. N - 1 draw as well without an index buffer; any others need one.
        if (!sequential &&
            !batch.indices.Create(allocatorId, nullptr, I,
                                  wide ? plat::gfx::Format::kR32Uint : plat::gfx::Format::kR16Uint)) {
            return fail();
        }
        std::memcpy(batch.members, list, size_t{plan.memberCount} * 2);

        MapBufferScope vmap(&batch.vertices, nullptr);
        MapBufferScope imap(&batch.ids, nullptr);
        MapBufferScope xmap(&batch.indices, nullptr);
        const bool vertices = MapBufferWriteDiscard(&vmap) && MapBufferWriteDiscard(&imap);
        // A sequential batch has no index buffer, so there is nothing to map and xmap stays
        // unused.
        const bool indices = sequential || MapBufferWriteDiscard(&xmap);
        uint32_t base = 0;
        uint32_t indexCursor = 0;
        for (uint16_t k = 0; k < plan.memberCount && vertices && indices; ++k) {
            const MESH_PRIMITIVE& p = mesh->primitives[list[k]];
            const bool sprite = IsSliceSprite(*part, p);
            const uint32_t nv = MemberVertexCount(p, sprite);
            uint8_t* out = vmap.write + uint64_t{stride} * base;
            const uint8_t* src = mesh->vertexData + p.vertexOffset;
            if (sprite) {
                // A sprite that cannot be built still fills its 16 vertices, with zeros. All its
                // triangles collapse to one point and draw nothing, while the vertex and index
                // totals counted earlier stay right.
                if (BuildSliceSpriteVertices(model, partIndex, out, list[k], layout, stride) == 0)
                    std::memset(out, 0, size_t{stride} * 16);
            } else if (p.vertexStride == stride) {
                std::memcpy(out, src, size_t{stride} * nv);
            } else {
                const MESH_VERTEX_DECL& own = mesh->decls[p.declIndex];
                // Layout elements that the member lacks keep this filler. The loops below copy an
                // element only where both semantic and format agree, so no value is converted, and
                // elements unknown to the layout are dropped.
                std::memset(out, 0x55, size_t{stride} * nv);
                for (uint32_t v = 0; v < nv; ++v) {
                    for (uint32_t e = 0; e < own.header.elementCount; ++e) {
                        const MD4_VERTEX_DECL& el = own.elements[e];
                        for (uint32_t t = 0; t < layout.header.elementCount; ++t) {
                            const MD4_VERTEX_DECL& target = layout.elements[t];
                            if (target.semantic != el.semantic || target.format != el.format) continue;
                            std::memcpy(out + size_t{stride} * v + target.offset,
                                        src + size_t{p.vertexStride} * v + el.offset,
                                        VertexFormatBytes(el.format));
                            break;
                        }
                    }
                }
            }
            const uint16_t material = p.materialIndex;
            for (uint32_t v = 0; v < nv; ++v) {
                // Each vertex carries the low byte of its material index and its member's position
                // k, which is also the slot of the member's matrix in the batch.
                const uint16_t id[2] = {static_cast<uint16_t>(material & 0xFF), k};
                std::memcpy(imap.write + 4u * (uint64_t{base} + v), id, 4);
            }
            if (!sequential) {
                const uint32_t ni = MemberIndexCount(p, sprite);
                for (uint32_t x = 0; x < ni; ++x) {
                    // Member indices count from the member's own first vertex, so the vertices
                    // already written are added: 0, 1, 2, 0, 2, 3 after a member with 4 vertices
                    // becomes 4, 5, 6, 4, 6, 7.
                    const uint32_t value = MemberIndex(*mesh, p, sprite, x) + base;
                    if (wide) {
                        std::memcpy(xmap.write + 4u * uint64_t{indexCursor}, &value, 4);
                    } else {
                        const auto v16 = static_cast<uint16_t>(value);
                        std::memcpy(xmap.write + 2u * uint64_t{indexCursor}, &v16, 2);
                    }
                    ++indexCursor;
                }
            }
            base += nv;
        }

        // The batch program: the layout with packed offsets (position as four floats) and the id
        // stream as one more element in the next input slot.
        VERTEX_DECL_ELEMENT program[kMaxDeclElements + 1];
        MD4_VERTEX_DECL converted[kMaxDeclElements];
        const uint32_t n = ConvertVertexDecl(converted, layout);
        uint32_t offset = 0;
        for (uint32_t e = 0; e < n; ++e) {
            program[e].semantic = converted[e].semantic;
            program[e].inputSlot = converted[e].inputSlot;
            // Offsets are a running sum. Position takes 16 bytes, so an 8-byte element after it
            // starts at 16 and the next one at 24. The sum is stored in one byte and must stay
            // below 256.
            program[e].offset = static_cast<uint8_t>(offset);
            if (converted[e].semantic == mesh_semantic::kPosition) {
                program[e].format = 2;
                offset += 16;
            } else {
                program[e].format = static_cast<uint32_t>(converted[e].format);
                offset += VertexFormatBytes(layout.elements[e].format);
            }
        }
        program[n] = VERTEX_DECL_ELEMENT{mesh_semantic::kBlendIndex, 0, static_cast<uint16_t>(n), 36};
        batch.layoutCount = static_cast<uint16_t>(n + 1);
        // The first member's material decides the program for the whole batch. Without a loaded
        // material, or with effect index 0, the program id is 0.
        const CResMaterial* material = MaterialOf(*part, mesh->primitives[list[0]].materialIndex);
        batch.programId = material != nullptr && material->m_effectIndex != 0
                              ? GetShaderProgramIndex(material->m_effectIndex, program, n + 1)
                              : 0;
    }

    // The assigned bits were gathered in scratch memory, which is given back on return, so the
    // part keeps its own copy.
    std::memcpy(ownBits, assigned, size_t{bitWords} * 4);
    // No step after this point calls fail, so the part never refers to batches that a failed build
    // has released.
    gpu->batches = batches;
    gpu->batchCount = static_cast<uint16_t>(planCount);
    gpu->assignedBits = ownBits;
    model.m_hasBatches = static_cast<uint8_t>(model.m_hasBatches | (1u << partIndex));
    // The matrix blocks were created without data and need their first contents now. The call
    // after it has an effect only when the per-primitive blocks already exist.
    UpdateBatchMatrices(model, partIndex, model.GetBoneMatrices(), model.GetBoneCount());
    UpdatePrimitiveData(model, partIndex);
    return kBatchBuilt;
}

}  // namespace varo
