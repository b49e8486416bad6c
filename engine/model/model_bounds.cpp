// Model-instance operations around mesh parts: bounds, the visibility box and predicates, the
// per-frame copies, primitive matrices and visibility, the part's own material table, the bind
// pose and UV transforms. Operations on a part whose mesh is missing or not ready do nothing.
#include "engine/model/model_bounds.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/primitive_batch.h"
#include "engine/model/skinning.h"
#include "engine/render/occlusion.h"

namespace varo {
namespace model_bounds_detail {

// Derives bounds, primitive matrices and visibility from a part's mesh and the model's bone
// matrices. GetPartGeometry is the common gate: it gives null until the mesh data has arrived, and
// the part operations built on it then give up. Bounds flow from part to model: UpdatePartBounds
// writes a part's box, UpdateModelBounds joins the boxes, and SubmitVisibilityBox queues the
// result under one of two alternating predication handles. Primitives reach their bones through
// the part's remap table, so that table has to be filled before primitive matrices are copied.
constexpr float kFloatMax = 3.4028235e38f;

// Built on the first call and returned by reference, so it can stand in for a bone matrix without
// a copy. Only the diagonal is set; the other cells rely on TMatrix34 starting as zeros.
const TMatrix34& Identity34() {
    static const TMatrix34 identity = [] {
        TMatrix34 m;
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        return m;
    }();
    return identity;
}

// Goes from the mesh's own bone number to the skeleton's: with boneIndex 3 and m_pBoneRemap[3]
// equal to 17 the result is 17. There are two kinds of miss, 0xFFFFFFFF from here and 0xFFFF
// stored in the table, so callers must test the result against m_boneCount and not against one
// marker.
uint32_t PrimitiveBone(const MESH_PART_INFO& part, const MESH_PRIMITIVE& prim) {
    if (prim.boneIndex == kMeshIndexNone || prim.boneIndex >= part.m_remapCount ||
        part.m_pBoneRemap == nullptr)
        return 0xFFFFFFFFu;
    return part.m_pBoneRemap[prim.boneIndex];
}

}  // namespace model_bounds_detail

// For a box from 2 to 6 on x the scale is 2 and the translation 4, so -1 maps to 2 and +1 to 6.
// Cells not written here rely on the matrix starting as zeros.
TMatrix34 MakeBoundsMatrix(const TVector3& boxMin, const TVector3& boxMax) {
    TMatrix34 m;
    m.m[0][0] = (boxMax.x - boxMin.x) * 0.5f;
    m.m[1][1] = (boxMax.y - boxMin.y) * 0.5f;
    m.m[2][2] = (boxMax.z - boxMin.z) * 0.5f;
    m.m[0][3] = (boxMax.x + boxMin.x) * 0.5f;
    m.m[1][3] = (boxMax.y + boxMin.y) * 0.5f;
    m.m[2][3] = (boxMax.z + boxMin.z) * 0.5f;
    return m;
}

// Derived from the 3x4 form so that the two cannot drift apart. The diagonal carries over
// unchanged and only the translation changes place.
TMatrix44 MakeBoundsMatrix44(const TVector3& boxMin, const TVector3& boxMax) {
    const TMatrix34 c = MakeBoundsMatrix(boxMin, boxMax);
    TMatrix44 m;
    m.m[0][0] = c.m[0][0];
    m.m[1][1] = c.m[1][1];
    m.m[2][2] = c.m[2][2];
    m.m[3][0] = c.m[0][3];
    m.m[3][1] = c.m[1][3];
    m.m[3][2] = c.m[2][3];
    m.m[3][3] = 1.0f;
    return m;
}

TMatrix34& AddMatrix34(TMatrix34& a, const TMatrix34& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) a.m[r][c] += b.m[r][c];
    }
    return a;
}

// The pointer leads into the mesh's own data and is good only as long as the mesh keeps it. A mesh
// with no primitives passes even without vertex data, so code that reads vertices has to test that
// pointer itself.
const MESH_GEOMETRY* gmdCObjModel::GetPartGeometry(uint8_t part) const {
    if (part >= m_meshPartCount) return nullptr;
    const CResMesh* mesh = m_meshParts[part].m_pMesh;
    if (mesh == nullptr || mesh->IsLoadPending() || mesh->GetMeshData() == nullptr) return nullptr;
    // The geometry is there once the vertex data has arrived (a mesh's companion block).
    const MESH_GEOMETRY& geometry = mesh->GetMeshData()->geometry;
    if (geometry.primitiveCount != 0 && geometry.vertexData == nullptr) return nullptr;
    return &geometry;
}

// Size of one output vertex of BuildSlicedVertices. A position counts 16 bytes whatever its
// format, so a 12-byte position with a 4-byte and an 8-byte element gives 16 + 4 + 8 = 28. Zero
// means there is no such declaration, or one without elements, and the caller treats it as
// failure.
uint32_t gmdCObjModel::SlicedVertexStride(const MESH_GEOMETRY& geometry, uint16_t declIndex) {
    if (geometry.decls == nullptr || declIndex >= geometry.declCount) return 0;
    const MESH_VERTEX_DECL& decl = geometry.decls[declIndex];
    const uint32_t count = decl.header.elementCount < kMaxDeclElements ? decl.header.elementCount : kMaxDeclElements;
    uint32_t stride = 0;
    for (uint32_t e = 0; e < count; ++e) {
        const MD4_VERTEX_DECL& element = decl.elements[e];
        stride += element.semantic == mesh_semantic::kPosition ? 16u : VertexFormatBytes(element.format);
    }
    return stride;
}

// Repacks one primitive's vertices tightly, in declaration order, into the caller's buffer. All
// size checks come before the first write, so the result is either the full byte count or 0 with
// the buffer untouched.
uint32_t gmdCObjModel::BuildSlicedVertices(uint8_t part, void* buffer, uint32_t capacity, uint32_t primitive) const {
    const MESH_GEOMETRY* geometry = GetPartGeometry(part);
    if (geometry == nullptr || buffer == nullptr || primitive >= geometry->primitiveCount ||
        geometry->primitives == nullptr || geometry->vertexData == nullptr)
        return 0;
    const MESH_PRIMITIVE& p = geometry->primitives[primitive];
    const uint32_t stride = SlicedVertexStride(*geometry, p.declIndex);
    if (stride == 0 || p.vertexCount == 0) return 0;
    // The products are taken in 64 bits so that a huge count fails the test below instead of
    // wrapping to a small size. Output and source have different strides: 100 vertices may need
    // 2800 bytes in the buffer and 2400 in the mesh.
    const uint64_t bytes = uint64_t{p.vertexCount} * stride;
    const uint64_t sourceEnd = uint64_t{p.vertexOffset} + uint64_t{p.vertexCount} * p.vertexStride;
    if (bytes > capacity || sourceEnd > geometry->vertexDataSize) return 0;
    const MESH_VERTEX_DECL& decl = geometry->decls[p.declIndex];
    // This must be the same limit as in SlicedVertexStride; otherwise the bytes written per vertex
    // would no longer match the size checked against capacity.
    const uint32_t count = decl.header.elementCount < kMaxDeclElements ? decl.header.elementCount : kMaxDeclElements;
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
        const uint8_t* in = geometry->vertexData + p.vertexOffset + uint64_t{v} * p.vertexStride;
        for (uint32_t e = 0; e < count; ++e) {
            const MD4_VERTEX_DECL& element = decl.elements[e];
            const uint32_t size = VertexFormatBytes(element.format);
            // An element reaching past its vertex is written as zeros rather than read.
            const bool inside = uint32_t{element.offset} + size <= p.vertexStride;
            if (element.semantic == mesh_semantic::kPosition) {
                // Float positions widen to (x, y, z, 1); other encodings keep their bytes, zero-padded.
                float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                // A position that is not inside keeps the initial (0, 0, 0, 1), whatever its
                // format.
                if (inside) {
                    // Two floats give (x, y, 0, 1). Of four floats only the first three are taken,
                    // so w stays 1.
                    const uint32_t copied = size < 12u ? size : 12u;
                    if (VertexFormatComponentBytes(element.format) == 4) {
                        std::memcpy(position, in + element.offset, copied);
                    } else {
                        // Clears the preset 1 in w, which would otherwise remain behind the raw
                        // bytes of a shorter encoding.
                        std::memset(position, 0, sizeof position);
                        std::memcpy(position, in + element.offset, size < 16u ? size : 16u);
                    }
                }
                std::memcpy(out, position, sizeof position);
                out += sizeof position;
                continue;
            }
            if (inside) {
                std::memcpy(out, in + element.offset, size);
            } else {
                std::memset(out, 0, size);
            }
            out += size;
        }
    }
    return static_cast<uint32_t>(bytes);
}

// Computes the part's box and its cube-to-box matrix from the mesh box, and returns false when the
// geometry is not ready. The result is in model space: SubmitVisibilityBox applies m_worldMatrix
// later, to the joined box.
bool gmdCObjModel::UpdatePartBounds(uint8_t partIndex) {
    const MESH_GEOMETRY* mesh = GetPartGeometry(partIndex);
    if (mesh == nullptr) return false;
    MESH_PART_INFO& part = m_meshParts[partIndex];
    const float scale = part.m_scale > 0.0f ? part.m_scale : 1.0f;
    TMatrix34 box = MakeBoundsMatrix(mesh->boxMin, mesh->boxMax);
    // Only the half-extents are scaled, so the box grows about its own centre: 2 to 6 with a scale
    // of 1.3 becomes 1.4 to 6.6.
    box.m[0][0] *= scale;
    box.m[1][1] *= scale;
    box.m[2][2] *= scale;
    TMatrix34 world = box;
    // Skinned slots follow their centre bone: W (last frame's world matrix of the bone, just
    // refreshed by the pre-update) x B (the skeleton's matrix table B) x the box.
    const uint16_t d = part.m_centreBone;
    // A centre bone outside the model's bones leaves the box where the mesh has it. The bone
    // counts must agree because d indexes both the model's matrices and the skeleton's tables.
    if (d < m_boneCount && m_pSkeleton != nullptr && m_pSkeleton->GetBoneCount() == m_boneCount) {
        const TMatrix34 w = m_pPrevBoneMatrices != nullptr ? m_pPrevBoneMatrices[d] : m_pSkeleton->GetBindMatrix(d);
        TMatrix34 wb;
        MulMatrix34(wb, w, m_pSkeleton->GetMatrixB(d));
        MulMatrix34(world, wb, box);
    }
    // The stored matrix includes the half-extents, so it maps the unit cube straight onto the
    // oriented box.
    part.m_world = TMatrix44{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) part.m_world.m[r][c] = world.m[r][c];
    }
    part.m_world.m[3][3] = 1.0f;
    float centre[3];
    float half[3];
    for (int r = 0; r < 3; ++r) {
        centre[r] = world.m[r][3];
        // Summing absolute values over a row gives the furthest reach of the turned box along that
        // axis. With half-extents 2 and 1 turned by 45 degrees, 1.41 + 0.71 gives 2.12.
        half[r] = std::fabs(world.m[r][0]) + std::fabs(world.m[r][1]) + std::fabs(world.m[r][2]);
    }
    part.m_boxMin = TVector3(centre[0] - half[0], centre[1] - half[1], centre[2] - half[2]);
    part.m_boxMax = TVector3(centre[0] + half[0], centre[1] + half[1], centre[2] + half[2]);
    return true;
}

void gmdCObjModel::UpdateModelBounds() {
    using model_bounds_detail::kFloatMax;
    // Starting with the limits inverted lets the first box replace them without a special case.
    float lo[3] = {kFloatMax, kFloatMax, kFloatMax};
    float hi[3] = {-kFloatMax, -kFloatMax, -kFloatMax};
    const auto include = [&](const TVector3& a, const TVector3& b) {
        const float mn[3] = {a.x, a.y, a.z};
        const float mx[3] = {b.x, b.y, b.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::fmin(lo[i], mn[i]);
            hi[i] = std::fmax(hi[i], mx[i]);
        }
    };
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        if (UpdatePartBounds(i)) include(m_meshParts[i].m_boxMin, m_meshParts[i].m_boxMax);
    }
    // One non-zero axis is enough for the extra box to count, even if it is flat on the others.
    // Centre 5 and size 2 cover 4 to 6.
    if (m_extraSize.x != 0.0f || m_extraSize.y != 0.0f || m_extraSize.z != 0.0f) {
        const TVector3 h(m_extraSize.x * 0.5f, m_extraSize.y * 0.5f, m_extraSize.z * 0.5f);
        include(TVector3(m_extraCentre.x - h.x, m_extraCentre.y - h.y, m_extraCentre.z - h.z),
                TVector3(m_extraCentre.x + h.x, m_extraCentre.y + h.y, m_extraCentre.z + h.z));
    }
    // If nothing was included the limits still hold their start values, and the model keeps its
    // last box. Testing the first axis is enough because include updates all three together.
    if (lo[0] < kFloatMax) m_boxMin = TVector3(lo[0], lo[1], lo[2]);
    if (hi[0] > -kFloatMax) m_boxMax = TVector3(hi[0], hi[1], hi[2]);
}

void gmdCObjModel::SubmitVisibilityBox(uint8_t passIndex) {
    // Flipped before the early returns, so the slot alternates on each call even when its handle
    // turns out to be empty.
    m_predicationToggle ^= 1u;
    const uint32_t handle = m_predication[m_predicationToggle & 1u];
    if (handle == 0) return;
    OcclusionQueryEntry* entry = GetPredicationList().Get(OcclusionHandle{handle});
    if (entry == nullptr) return;
    // One primitive with a current bone block, in a part whose geometry is ready, is enough; the
    // search stops there.
    bool drawable = false;
    for (uint8_t i = 0; i < m_meshPartCount && !drawable; ++i) {
        const MESH_PART_GPU* gpu = m_meshParts[i].m_pGpu;
        if (GetPartGeometry(i) == nullptr || gpu == nullptr) continue;
        for (uint32_t p = 0; p < gpu->primitiveCount && !drawable; ++p)
            drawable = gpu->primitives[p].bones.current != nullptr;
    }
    TMatrix34 world;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] = m_worldMatrix.m[r][c];
    }
    TMatrix34 box;
    MulMatrix34(box, world, MakeBoundsMatrix(m_boxMin, m_boxMax));
    // The occluder passes take rows (row-vector convention): axis j is column j, translation last.
    TMatrix44 rows;
    // Transposes the 3x4 matrix: the translation in box.m[0][3] ends up in rows.m[3][0].
    for (int j = 0; j < 4; ++j) {
        for (int r = 0; r < 3; ++r) rows.m[j][r] = box.m[r][j];
    }
    rows.m[3][3] = 1.0f;
    OCCLUDER_PASSES& passes = GetOccluderPasses();
    OCCLUDER_DESC desc;
    desc.shape = OccluderShape::kCube;
    desc.setup = &ScaleOccluderToScreen;
    // This points at a local matrix, which exists only until this function returns.
    desc.matrix = &rows;
    desc.query = entry;
    desc.passIndex = passIndex;
    const uint8_t passType = passIndex < kOccluderPassCount ? passes.passes[passIndex].passType : 0;
    QueueOccluder(&passes, desc, passType);
    // The box is queued in either case; the flag records whether the model has something to draw.
    entry->enabled = drawable ? 1 : 0;
}

// Replaces both handles with new entries made for the given key. A handle of 0 means there is no
// entry to give back.
void gmdCObjModel::ReacquireMatrixCache(uint32_t key) {
    OcclusionQueryPool& list = GetPredicationList();
    for (uint32_t& handle : m_predication) {
        // The list frees the entry one sweep after it sees the request, once the frame in flight
        // no longer uses it.
        if (handle != 0) list.RequestRelease(OcclusionHandle{handle});
        handle = list.Create(key, m_predicateValue, kOcclusionPredicate).value;
    }
    // The next submit flips this first and therefore uses the second handle.
    m_predicationToggle = 0;
}

// Zeroing the handles makes a repeated call return at once, and SubmitVisibilityBox then queues
// nothing until new ones are acquired.
void gmdCObjModel::ReleaseMatrixCacheSlots() {
    if (m_predication[0] == 0 && m_predication[1] == 0) return;
    OcclusionQueryPool& list = GetPredicationList();
    for (uint32_t& handle : m_predication) {
        if (handle != 0) list.RequestRelease(OcclusionHandle{handle});
        handle = 0;
    }
    m_predicationToggle = 0;
}

// Gives each primitive the current matrix of its bone, or identity when it has no bone, when its
// bone is unknown to the skeleton, or when the model has no pose yet.
void gmdCObjModel::CopyPrimitiveMatrices(uint8_t partIndex) {
    const MESH_GEOMETRY* mesh = GetPartGeometry(partIndex);
    if (mesh == nullptr) return;
    MESH_PART_INFO& part = m_meshParts[partIndex];
    if (part.m_pPrimitiveMatrices == nullptr) return;
    // Bounded by both counts: the mesh supplies the primitives, while the table was allocated for
    // m_primitiveCount entries.
    for (uint32_t i = 0; i < mesh->primitiveCount && i < part.m_primitiveCount; ++i) {
        const uint32_t bone = model_bounds_detail::PrimitiveBone(part, mesh->primitives[i]);
        part.m_pPrimitiveMatrices[i] = bone < m_boneCount && m_pBoneMatrices != nullptr
                                           ? m_pBoneMatrices[bone]
                                           : model_bounds_detail::Identity34();
    }
}

// Saves the current UV transforms and visibility bits of each part, and the model's bone matrices,
// as the previous ones. Values changed after this call therefore differ from the saved copies
// until the next one.
void gmdCObjModel::RefreshModelFrame(uint8_t frameAreaId) {
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        MESH_PART_INFO& part = m_meshParts[i];
        bool copied = false;
        if (part.m_pPrevUvTransforms != nullptr && part.m_pUvTransforms != nullptr &&
            part.m_uvTransformCount != 0) {
            // BindMeshPart sizes the target with sizeof(UV_TRANSFORM), so the 32 here has to stay
            // equal to that size.
            std::memcpy(part.m_pPrevUvTransforms, part.m_pUvTransforms, size_t{part.m_uvTransformCount} * 32);
            copied = true;
        }
        if (part.m_pPrevVisibleBits != nullptr && part.m_pVisibleBits != nullptr && part.m_bitWords != 0) {
            std::memcpy(part.m_pPrevVisibleBits, part.m_pVisibleBits, size_t{part.m_bitWords} * 4);
            copied = true;
        }
        // An area id of 0 skips this copy, for callers that have no frame memory to offer.
        if (frameAreaId != 0 && part.m_pExtraVectors != nullptr && part.m_extraVectorCount != 0) {
            const uint64_t bytes = uint64_t{part.m_extraVectorCount} * sizeof(TVector4);
            auto* copy =
                static_cast<TVector4*>(AllocateFromAllocator(bytes, frameAreaId, ALLOC_ALIGN{16, 0}));
            if (copy != nullptr) {
                std::memcpy(static_cast<void*>(copy), part.m_pExtraVectors, bytes);
                part.m_pFrameExtraVectors = copy;  // frame memory: the area's flip takes it back
                copied = true;
            }
        }
        // The primitive data is rewritten only if something was copied for this part and its block
        // exists.
        if (copied && part.m_pGpu != nullptr && part.m_pGpu->primitiveData.current != nullptr)
            UpdatePrimitiveData(*this, i);
    }
    if (m_pBoneMatrices != nullptr && m_pPrevBoneMatrices != nullptr) {
        std::memcpy(static_cast<void*>(m_pPrevBoneMatrices), m_pBoneMatrices,
                    size_t{m_boneCount} * sizeof(TMatrix34));
    }
}

// Brings parts with merged batches up to the current pose. The primitive matrices are copied first
// so that they belong to the same pose as the bone matrices passed on here.
void gmdCObjModel::RefreshBatchFrame() {
    if (m_useMergedMesh == 0) return;
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        if ((m_hasBatches & (1u << i)) == 0) continue;
        CopyPrimitiveMatrices(i);
        UpdateBatchMatrices(*this, i, m_pBoneMatrices, m_boneCount);
    }
}

// Takes the starting visibility from the mesh's primitive flags. Bits are cleared as well as set,
// so the old contents of the covered bits do not matter.
void gmdCObjModel::InitPrimitiveVisibility(uint8_t partIndex) {
    const MESH_GEOMETRY* mesh = GetPartGeometry(partIndex);
    if (mesh == nullptr) return;
    MESH_PART_INFO& part = m_meshParts[partIndex];
    if (part.m_pVisibleBits == nullptr) return;
    const uint32_t count =
        mesh->primitiveCount < part.m_primitiveCount ? mesh->primitiveCount : part.m_primitiveCount;
    for (uint32_t i = 0; i < count; ++i) {
        // Primitive 37 is bit 5 of word 1.
        const uint32_t bit = 1u << (i & 31);
        if ((mesh->primitives[i].flags & kPrimitiveVisible) != 0) {
            part.m_pVisibleBits[i / 32] |= bit;
        } else {
            part.m_pVisibleBits[i / 32] &= ~bit;
        }
    }
}

// Gives the part its own table, so entries can be swapped without changing the shared mesh. An
// empty source table is a failure here, which is why BindMeshPart calls this only for a non-zero
// count.
bool gmdCObjModel::CopyPartMaterials(uint8_t partIndex) {
    const MESH_GEOMETRY* mesh = GetPartGeometry(partIndex);
    if (mesh == nullptr) return false;
    MESH_PART_INFO& part = m_meshParts[partIndex];
    // Copying again would lose the existing table along with the references it holds.
    if (part.m_pMaterialTable != nullptr) return true;  // made once
    const uint16_t count = mesh->materialTableCount;
    if (count == 0 || mesh->materialTable == nullptr) return false;
    auto* table = static_cast<MATERIAL_TABLE_ENTRY*>(Alloc(uint64_t{count} * sizeof(MATERIAL_TABLE_ENTRY)));
    if (table == nullptr) return false;
    std::memcpy(static_cast<void*>(table), mesh->materialTable, size_t{count} * sizeof(MATERIAL_TABLE_ENTRY));
    // The byte copy duplicates the resource pointers without counting them, so each one needs its
    // own reference, which ReleasePartData gives back.
    for (uint16_t i = 0; i < count; ++i) {
        if (table[i].resource != nullptr) table[i].resource->AddRef();
    }
    part.m_pMaterialTable = table;
    part.m_materialTableCount = count;
    return true;
}

// CopyBindPose is told no size, so the skeleton's bone count must equal the model's before it may
// write. Only the local pose changes; the bone matrices stay as they are until they are next
// computed.
bool gmdCObjModel::ResetPoseToBind() {
    if (m_pLocalPose == nullptr || m_pSkeleton == nullptr || !m_pSkeleton->IsLoaded() ||
        m_pSkeleton->GetBoneCount() != m_boneCount)
        return false;
    m_pSkeleton->CopyBindPose(m_pLocalPose);
    return true;
}

// Reads width and height as the lengths of the first two axes of the primitive's bone matrix, so
// scaling the bone resizes the sprite. On failure the outputs are left untouched.
bool gmdCObjModel::GetSpriteSize(uint8_t partIndex, uint32_t primitive, float* outWidth,
                                 float* outHeight) const {
    const MESH_GEOMETRY* mesh = GetPartGeometry(partIndex);
    if (mesh == nullptr || primitive >= mesh->primitiveCount || outWidth == nullptr || outHeight == nullptr)
        return false;
    const uint32_t bone =
        model_bounds_detail::PrimitiveBone(m_meshParts[partIndex], mesh->primitives[primitive]);
    // There is no identity fallback here as in CopyPrimitiveMatrices: a primitive without a bone
    // has no size to report.
    if (bone >= m_boneCount || m_pBoneMatrices == nullptr) return false;
    const TMatrix34& m = m_pBoneMatrices[bone];
    *outWidth = GetMatrixAxisLength(m, 0);
    *outHeight = GetMatrixAxisLength(m, 1);
    return true;
}

// Rebuilds the current transforms from their parameters. The previous ones are not touched;
// RefreshModelFrame fills those.
void gmdCObjModel::UpdateUvTransforms() {
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        MESH_PART_INFO& part = m_meshParts[i];
        if (part.m_pUvParams == nullptr || part.m_pUvTransforms == nullptr) continue;
        for (uint16_t k = 0; k < part.m_uvTransformCount; ++k) {
            const TexTransform& t = part.m_pUvParams[k];
            MakeUvTransform(&part.m_pUvTransforms[k], t.scaleU, t.scaleV, t.rotation, t.offsetU, t.offsetV);
        }
    }
}

// Reads the bone matrices as they stand, so it has to run after the pose update whose result the
// primitives should follow.
void gmdCObjModel::RefreshPartData() {
    // The part record's per-primitive parameters from its mesh: the primitive matrices for now.
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        if (GetPartGeometry(i) != nullptr) CopyPrimitiveMatrices(i);
    }
}

}  // namespace varo
