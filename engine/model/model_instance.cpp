// The model instance's life: creation with its slots and level-of-detail thresholds, skeleton and
// mesh binding with their references, the own pose and flag blocks, release, and the vertex
// attribute codecs of the render side. A slot is built only when its mesh, the mesh's texture and
// the skeleton are ready; anything not ready leaves the slot's missing bit for the set-up poll.
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/file/res_pack.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/res_mesh.h"
#include "engine/render/res_texture.h"

namespace varo {
namespace model_instance_detail {

// The base moves on by a slot's primitive count when the slot is built, and the 16-bit cast in
// SetMesh lets it wrap past 65535.
uint16_t g_instanceCounter = 0;  // running base of the slots' instance numbers (main thread)

// A null pointer counts as not ready, so callers can pass an unset skeleton without testing it
// first.
bool IsResourceReady(const CResBase* resource) {
    return resource != nullptr && resource->IsLoaded() && !resource->IsLoadPending();
}

// Adding 31 and clearing the low five bits rounds up to a multiple of 32: 40 becomes 64, 64 stays
// 64 and 0 stays 0.
uint64_t Round32(uint64_t bytes) {
    return (bytes + 31u) & ~uint64_t{31};
}

// Levels the mesh's primitives name in their level masks (highest bit + 1).
uint8_t MeshLodCount(const MESH_GEOMETRY& mesh) {
    uint8_t levels = 0;
    for (uint32_t i = 0; i < mesh.primitiveCount; ++i) {
        const uint8_t mask = mesh.primitives[i].levelMask;
        // The scan runs from the top bit down and stops at the best level found so far, so a later
        // primitive can only raise the result. Masks 0x01 and 0x05 give 1 and then 3; with no
        // primitives, or only empty masks, the result is 0.
        for (uint8_t b = 8; b > levels; --b) {
            if ((mask & (1u << (b - 1))) != 0) {
                levels = b;
                break;
            }
        }
    }
    return levels;
}

}  // namespace model_instance_detail

bool gmdCObjModel::Create(uint8_t allocatorId, uint8_t bufferAllocatorId, uint8_t slotCount,
                          CResSkeleton* skeleton, CResPack* objectResource, uint32_t lodCount,
                          const MODEL_BOX* box) {
    // A second Create on a live instance first gives back the references and blocks of the earlier
    // one; the pointers are overwritten below.
    if (m_created != 0) Release();
    if (slotCount == 0) slotCount = 1;
    if (slotCount > kMaxMeshParts) slotCount = kMaxMeshParts;
    m_allocatorId = allocatorId;
    m_bufferAllocatorId = bufferAllocatorId;
    // The first pair of areas is recorded only while both ids are zero. Release keeps the pair, so
    // a later Create with other areas does not replace it.
    if (m_firstAllocatorId == 0 && m_firstBufferAllocatorId == 0) {
        m_firstAllocatorId = allocatorId;
        m_firstBufferAllocatorId = bufferAllocatorId;
    }
    m_meshPartCount = slotCount;
    m_created = 1;
    // Switching between n levels takes n - 1 distances, at most 7. A lodCount of 4 gives 10, 20
    // and 30 with the rest at zero, and m_lodLevelCount then holds 3, the number of thresholds and
    // not of levels.
    const uint32_t thresholds = lodCount == 0 ? 0 : (lodCount - 1 < 7 ? lodCount - 1 : 7);
    for (uint32_t i = 0; i < kMaxLodLevels; ++i)
        m_lodDistances[i] = i < thresholds ? static_cast<float>(i + 1) * 10.0f : 0.0f;
    m_lodLevelCount = static_cast<uint8_t>(thresholds);
    if (objectResource != nullptr) {
        objectResource->AddRef();
        m_pObjectResource = objectResource;
        // IsBusy answers true for as long as this flag is set, whatever the load state of the
        // resources.
        m_setupPending = 1;
    }
    if (box != nullptr) {
        m_extraCentre = box->centre;
        m_extraSize = box->size;
    }
    return SetSkeleton(skeleton);
}

bool gmdCObjModel::SetSkeleton(CResSkeleton* skeleton) {
    using model_instance_detail::IsResourceReady;
    // Passing the skeleton that is already bound takes no new reference but reads its bone count
    // again. This is how a skeleton bound while still loading gets its bones: the count goes from
    // 0 to the real number, and pose blocks sized for the old count are dropped.
    if (skeleton == m_pSkeleton) {
        const uint16_t bones = IsResourceReady(skeleton) ? skeleton->GetBoneCount() : 0;
        if (bones != m_boneCount) {
            ReleasePoseBlocks();
            m_boneCount = bones;
        }
        return true;
    }
    // The pose arrays are sized by bone count alone, so they fit the new skeleton too. This path
    // needs the new skeleton to be ready, since its count cannot be compared before that.
    if (skeleton != nullptr && m_pSkeleton != nullptr && IsResourceReady(skeleton) && m_boneCount != 0 &&
        skeleton->GetBoneCount() == m_boneCount) {
        // Same bone count: the own pose block and its contents stay.
        skeleton->AddRef();
        m_pSkeleton->DecRef();
        m_pSkeleton = skeleton;
        return true;
    }
    ReleasePoseBlocks();
    if (m_pSkeleton != nullptr) m_pSkeleton->DecRef();
    m_pSkeleton = skeleton;
    // With a skeleton that is not ready the count stays 0, so the bone calls below fail until
    // SetSkeleton is called again once it has loaded.
    m_boneCount = 0;
    if (skeleton != nullptr) {
        skeleton->AddRef();
        if (IsResourceReady(skeleton)) m_boneCount = skeleton->GetBoneCount();
    }
    return true;
}

// The instance's own matrices win over the skeleton's bind matrices, so a model that was never
// posed still answers. On false, `out` is left untouched.
bool gmdCObjModel::GetBoneModelMatrix(uint16_t bone, TMatrix34& out) const {
    if (bone >= m_boneCount) return false;
    if (m_pBoneMatrices != nullptr) {
        out = m_pBoneMatrices[bone];
        return true;
    }
    // m_boneCount is a copy taken when the skeleton was bound, so the index is checked against the
    // skeleton's present count as well.
    if (!model_instance_detail::IsResourceReady(m_pSkeleton) || bone >= m_pSkeleton->GetBoneCount()) return false;
    out = m_pSkeleton->GetBindMatrix(bone);
    return true;
}

// Bit 1 of m_poseFlags says the pose block is owned and bit 2 says the same for the flag block.
// Each block is freed through the pointer to its start, m_pLocalPose and m_pBoneFlags; the other
// pointers lead into the same two blocks, so they are cleared and must not be freed on their own.
void gmdCObjModel::ReleasePoseBlocks() {
    if ((m_poseFlags & 1) != 0) Free(m_pLocalPose);
    if ((m_poseFlags & 2) != 0) Free(m_pBoneFlags);
    m_pLocalPose = m_pSecondPose = nullptr;
    m_pBoneMatrices = m_pPrevBoneMatrices = nullptr;
    m_pWeights = nullptr;
    m_pBoneFlags = m_pPrevBoneFlags = nullptr;
    m_poseFlags = 0;
}

// Puts the pose back to the skeleton's bind pose, allocating the block on first use. It fails
// without changing anything when there are no bones or the skeleton's count no longer matches the
// one the arrays are sized by.
bool gmdCObjModel::ResetPose(uint32_t withSecondPose) {
    using model_instance_detail::Round32;
    if (m_boneCount == 0 || m_pSkeleton == nullptr || m_pSkeleton->GetBoneCount() != m_boneCount)
        return false;
    const uint64_t n = m_boneCount;
    const bool second = withSecondPose != 0;
    // A new block is made the first time, or when a second pose is wanted and the present block
    // has none. A block that already has a second pose is kept even if this call does not ask for
    // one.
    if ((m_poseFlags & 1) == 0 || (second && m_pSecondPose == nullptr)) {
        // One block, 32-byte aligned, every array on a 32-byte boundary.
        const uint64_t pose = Round32(n * sizeof(BONE_POSE));
        const uint64_t matrices = Round32(n * sizeof(TMatrix34));
        const uint64_t weights = Round32(n * sizeof(float));
        // The order in the block is local pose, optional second pose, current matrices, previous
        // matrices, weights. Each part is rounded up by itself, so the next one starts aligned: 10
        // weights take 40 bytes and occupy 64.
        const uint64_t total = pose * (second ? 2 : 1) + 2 * matrices + weights;
        auto* block = static_cast<uint8_t*>(
            AllocateFromAllocator(total, m_allocatorId & kAreaIdMask, ALLOC_ALIGN{32, 0}));
        if (block == nullptr) return false;
        // The old block goes only after the new one was obtained, so a failed allocation leaves
        // the present pose usable. Its contents are not copied, because everything is filled again
        // below.
        if ((m_poseFlags & 1) != 0) Free(m_pLocalPose);
        uint64_t at = 0;
        m_pLocalPose = reinterpret_cast<BONE_POSE*>(block);
        at += pose;
        m_pSecondPose = second ? reinterpret_cast<BONE_POSE*>(block + at) : nullptr;
        if (second) at += pose;
        m_pBoneMatrices = reinterpret_cast<TMatrix34*>(block + at);
        at += matrices;
        m_pPrevBoneMatrices = reinterpret_cast<TMatrix34*>(block + at);
        at += matrices;
        m_pWeights = reinterpret_cast<float*>(block + at);
        m_poseFlags |= 1;
    }
    m_pSkeleton->CopyBindPose(m_pLocalPose);
    if (m_pSecondPose != nullptr) m_pSkeleton->CopyBindPose(m_pSecondPose);
    m_pSkeleton->CopyBindMatrices(m_pBoneMatrices);
    // Previous and current matrices start out equal, so comparing them right after a reset shows
    // no movement.
    std::memcpy(static_cast<void*>(m_pPrevBoneMatrices), m_pBoneMatrices, size_t(n) * sizeof(TMatrix34));
    std::memset(m_pWeights, 0, size_t(n) * sizeof(float));
    return true;
}

bool gmdCObjModel::SetBoneLocalTranslation(uint16_t bone, const TVector3& translation) {
    // The bone is checked first, so a bad index does not allocate a pose. When no pose is ready,
    // one is made from the bind pose, and the other bones keep their bind values.
    if (bone >= m_boneCount || (!IsPoseReady() && !ResetPose(0))) return false;
    m_pLocalPose[bone].translation = TVector4(translation.x, translation.y, translation.z, 0.0f);
    // Bone 0 recomputes every bone, any other bone its own branch.
    m_pSkeleton->UpdateWorldMatrices(m_pBoneMatrices, m_pLocalPose, bone);
    return true;
}

bool gmdCObjModel::SetBoneLocalRotation(uint16_t bone, const TVector4& rotation) {
    if (bone >= m_boneCount || (!IsPoseReady() && !ResetPose(0))) return false;
    // The rotation is stored as given, without normalising, and the matrices are brought up to
    // date at once.
    m_pLocalPose[bone].rotation = rotation;
    m_pSkeleton->UpdateWorldMatrices(m_pBoneMatrices, m_pLocalPose, bone);
    return true;
}

bool gmdCObjModel::ResetBoneFlags() {
    if (m_boneCount == 0 || m_pSkeleton == nullptr || m_pSkeleton->GetBoneCount() != m_boneCount)
        return false;
    if ((m_poseFlags & 2) == 0) {
        // One allocation holds two byte arrays, current flags and then previous flags: 10 bones
        // take 20 bytes, with the previous ones starting at byte 10. Later calls reuse it until
        // ReleasePoseBlocks.
        auto* block = static_cast<uint8_t*>(Alloc(uint64_t{m_boneCount} * 2));
        if (block == nullptr) return false;
        m_pBoneFlags = block;
        m_pPrevBoneFlags = block + m_boneCount;
        m_poseFlags |= 2;
    }
    for (uint16_t i = 0; i < m_boneCount; ++i)
        m_pBoneFlags[i] = m_pPrevBoneFlags[i] = m_pSkeleton->GetBoneFlags(i);
    return true;
}

bool gmdCObjModel::ResetMeshPose(uint8_t slot) {
    if (slot >= SlotLimit() || !IsSlotBuilt(slot)) return false;
    return MakeMaterialBuffers(slot);
}

bool gmdCObjModel::ResetMeshMaterialParams(uint8_t slot) {
    if (slot >= SlotLimit() || m_meshParts[slot].m_pMesh == nullptr) return false;
    return PrepareTransformArrays(slot);
}

// The result alone does not tell whether the slot was built: true is also returned while the mesh
// or its vertex data is still loading. The slot's bit in m_missingMask is what shows that it is
// waiting, and calling again with the same mesh tries the build again.
bool gmdCObjModel::SetMesh(uint8_t slot, CResMesh* mesh) {
    if (slot >= SlotLimit()) return false;
    const uint8_t bit = static_cast<uint8_t>(1u << slot);
    MESH_PART_INFO& part = m_meshParts[slot];
    // The old mesh and its reference bit are read before the detach and the mask changes below;
    // afterwards they could no longer be relied on to drop the right reference.
    CResMesh* old = part.m_pMesh;
    const bool heldOld = (m_meshRefMask & bit) != 0;
    if (mesh != nullptr) mesh->AddRef();  // first, in case it is the same mesh
    AttachMesh(slot, nullptr);
    if (old != nullptr && heldOld) old->DecRef();
    // All three bits are cleared first, so an emptied slot has nothing pending, and each later
    // exit that has to wait sets the missing bit again. Slot 3 uses bit 0x08.
    m_meshRefMask = static_cast<uint8_t>(m_meshRefMask & ~bit);
    m_missingMask = static_cast<uint8_t>(m_missingMask & ~bit);
    m_mergePending = static_cast<uint8_t>(m_mergePending & ~bit);
    if (mesh == nullptr) return true;
    // The reference taken at the top now belongs to the slot. Marking it before the early exits
    // lets ReleaseMeshes drop it even if the slot is never built.
    m_meshRefMask = static_cast<uint8_t>(m_meshRefMask | bit);
    part.m_pMesh = mesh;
    if (mesh->IsLoadPending() || mesh->GetMeshData() == nullptr) {
        m_missingMask = static_cast<uint8_t>(m_missingMask | bit);
        return true;
    }
    if (mesh->IsLoaded()) {
        // A model without a texture adopts the mesh's pack and holds a reference of its own, which
        // Release or SetTexture gives back. A texture that was already set stays.
        if (m_pTexture == nullptr && mesh->GetTexturePack() != nullptr) {
            m_pTexture = mesh->GetTexturePack();
            m_pTexture->AddRef();
        }
        if (!mesh->AreTexturesBound()) {
            // Only a texture still on its way is waited for: one whose load failed leaves the
            // mesh untextured, or the slot would stay missing and the model busy for good.
            CResTexture* texture = mesh->GetTexturePack() != nullptr ? mesh->GetTexturePack() : m_pTexture;
            if (texture != nullptr && texture->IsLoadPending()) {
                m_missingMask = static_cast<uint8_t>(m_missingMask | bit);
                return false;
            }
            // Binding changes the mesh resource and not just this instance, so it is done under
            // the draw lock of the default model list. The guard lets go at the end of this block,
            // before the skeleton is bound.
            std::lock_guard<std::mutex> lock(DefaultModelListDrawLock());
            mesh->BindTextures(texture);
        }
        if (!mesh->IsSkeletonBound()) mesh->BindSkeleton(m_pSkeleton);
        // Only a mesh that has bones needs the skeleton. One with no bones goes on unbound, while
        // a skinned one waits.
        if (!mesh->IsSkeletonBound() && mesh->GetBoneCount() != 0) {
            m_missingMask = static_cast<uint8_t>(m_missingMask | bit);
            return false;
        }
    }
    if (GetPartGeometry(slot) == nullptr) {  // the vertex data has not arrived yet
        m_missingMask = static_cast<uint8_t>(m_missingMask | bit);
        return true;
    }
    // The slot takes the present base and the counter then skips its primitives: from 40, a mesh
    // of 12 primitives gets 40 to 51 and the next slot starts at 52. If the build fails below,
    // those numbers stay skipped.
    part.m_instanceBase = model_instance_detail::g_instanceCounter;
    model_instance_detail::g_instanceCounter = static_cast<uint16_t>(
        model_instance_detail::g_instanceCounter + GetPartGeometry(slot)->primitiveCount);
    // The part itself; the merged batches may wait for textures (the rebuild bit).
    AttachMesh(slot, mesh);
    m_mergePending = static_cast<uint8_t>(m_mergePending | bit);
    BindMeshPart(slot, mesh);
    // A null m_pGpu after BindMeshPart is the sign of failure. The missing bit is set again so the
    // slot counts as waiting, and the mesh's reference bit stays set.
    if (part.m_pGpu == nullptr) {
        // Refused or out of memory: the half-built part goes, the slot waits.
        ReleasePartData(slot);
        m_mergePending = static_cast<uint8_t>(m_mergePending & ~bit);
        m_missingMask = static_cast<uint8_t>(m_missingMask | bit);
        return false;
    }
    FinishSlotBuild(slot);
    return true;
}

// Last step of a successful build: it needs the part's materials and geometry in place and derives
// the values that depend on them.
void gmdCObjModel::FinishSlotBuild(uint8_t slot) {
    MESH_PART_INFO& part = m_meshParts[slot];
    const MESH_GEOMETRY* geometry = GetPartGeometry(slot);
    part.m_materialBitMask = 0;
    if (part.m_pMaterialInfo != nullptr) {
        // Buckets share 64 bits, so buckets 3 and 67 both set bit 3. A clear bit proves that no
        // material uses the bucket, while a set bit only says that one may.
        for (uint16_t i = 0; i < part.m_materialCount; ++i)
            part.m_materialBitMask |= uint64_t{1} << (part.m_pMaterialInfo[i].bucket % 64u);
    }
    if (geometry != nullptr) {
        const uint8_t meshLevels = model_instance_detail::MeshLodCount(*geometry);
        // The smaller of the model's threshold count and the mesh's level count is used: 3
        // thresholds and a mesh with 2 levels give 2. Across slots the largest value stays, and
        // replacing a mesh does not lower it; only Release sets it back to 0.
        const uint8_t levels = m_lodLevelCount < meshLevels ? m_lodLevelCount : meshLevels;
        if (levels > m_lodLevelsInUse) m_lodLevelsInUse = levels;
    }
    // One past the last bone index, so it matches no bone of the skeleton.
    part.m_centreBone = m_boneCount;
    // From here on IsBusy no longer waits for this slot.
    m_missingMask = static_cast<uint8_t>(m_missingMask & ~(1u << slot));
    CreateTextureAnimeStates(*this, slot);
    m_slotBuilt = 1;
}

void gmdCObjModel::ReleaseMeshes() {
    // The loop covers the slots up to m_meshPartCount, so this has to run before that count is
    // reset. The mesh pointer and its bit are read before FreePart gets the part to clear, and the
    // mesh is let go only after the part's own data.
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        CResMesh* mesh = m_meshParts[i].m_pMesh;
        const bool held = (m_meshRefMask & (1u << i)) != 0;
        FreePart(m_meshParts[i]);
        if (mesh != nullptr && held) mesh->DecRef();
    }
    m_meshRefMask = 0;
    m_missingMask = 0;
    m_mergePending = 0;
    m_cpuSkinned = 0;
    m_hasBatches = 0;
}

// Each resource pointer is cleared once its reference is dropped, so a repeated call does not drop
// it twice. After the references, the remaining state goes back to its defaults, ready for another
// Create.
void gmdCObjModel::Release() {
    if (m_pTexture != nullptr) m_pTexture->DecRef();
    m_pTexture = nullptr;
    ClearMaterialTextureOverrides();
    ReleasePoseBlocks();
    if (m_pSkeleton != nullptr) m_pSkeleton->DecRef();
    m_pSkeleton = nullptr;
    ReleaseMeshes();
    if (m_pObjectResource != nullptr) m_pObjectResource->DecRef();
    m_pObjectResource = nullptr;
    ReleaseMatrixCacheSlots();

    // These three ids outlive the reset, unlike m_bufferAllocatorId, which goes to 0.
    const uint8_t firstAllocatorId = m_firstAllocatorId;
    const uint8_t firstBufferAllocatorId = m_firstBufferAllocatorId;
    const uint8_t allocatorId = m_allocatorId;
    m_worldMatrix = m_prevWorldMatrix = TMatrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    m_boxMin = TVector3(-1, -1, -1);
    m_boxMax = TVector3(1, 1, 1);
    m_extraCentre = m_extraSize = TVector3(0, 0, 0);
    m_colour = TVector4(1, 1, 1, 1);
    m_prevColour = TVector4(0, 0, 0, 0);
    std::memset(m_colourBytes, 0, sizeof m_colourBytes);
    m_alpha = m_prevAlpha = 1.0f;
    m_pParentModel = nullptr;
    m_pInstanceSource = nullptr;
    m_nameHook = nullptr;
    m_pNameHookContext = nullptr;
    m_lodDistance = 0.0f;
    std::memset(m_lodDistances, 0, sizeof m_lodDistances);
    m_lodLevelCount = m_lodLevel = m_lodLevelsInUse = 0;
    m_lodEnabled = 1;
    m_prevValid = m_drawn = 0;
    m_setupPending = 0;
    m_boxCulling = 1;
    m_castShadow = 1;
    m_levelBit = 1;
    // Safe to zero only now, because ReleaseMeshes above loops over this count.
    m_meshPartCount = 0;
    m_created = 0;
    m_slotBuilt = 0;
    m_bufferAllocatorId = 0;
    m_allocatorId = allocatorId;  // the object's own area stays for stand-alone use
    m_firstAllocatorId = firstAllocatorId;
    m_firstBufferAllocatorId = firstBufferAllocatorId;
}

// Only the model's pointer and reference change; textures that SetMesh already bound into a mesh
// stay as they are. The new reference is taken before the old one is dropped.
void gmdCObjModel::SetTexture(CResTexture* texture) {
    if (texture == m_pTexture) return;
    if (texture != nullptr) texture->AddRef();
    if (m_pTexture != nullptr) m_pTexture->DecRef();
    m_pTexture = texture;
}

// Only entries that took a reference give one back. Clearing holdsPack guards against a second
// drop, but `pack` keeps its old value, so the caller must overwrite or remove the entry.
void gmdCObjModel::DropOverridePack(MATERIAL_TEXTURE_OVERRIDE& entry) {
    if (entry.holdsPack != 0 && entry.pack != nullptr) const_cast<CResTexture*>(entry.pack)->DecRef();
    entry.holdsPack = 0;
}

// Sets, replaces or, with a null pack, removes the override of one material. Removing an override
// that does not exist also counts as success.
bool gmdCObjModel::SetTextureOverrideAt(uint8_t part, uint16_t material, const CResTexture* pack, uint16_t index,
                                        bool holdPack) {
    // The new pack's reference first: the entry may already hold the same pack.
    if (pack != nullptr && holdPack) const_cast<CResTexture*>(pack)->AddRef();
    for (uint32_t i = 0; i < m_textureOverrideCount; ++i) {
        MATERIAL_TEXTURE_OVERRIDE& entry = m_textureOverrides[i];
        // Part and material together are the key. Because a match is updated in place, the table
        // holds at most one entry for each pair.
        if (entry.part != part || entry.material != material) continue;
        DropOverridePack(entry);
        if (pack != nullptr) {
            entry.pack = pack;
            entry.index = index;
            entry.holdsPack = holdPack ? 1 : 0;
        } else {
            // The last entry fills the gap: removing entry 0 of 3 moves entry 2 to the front and
            // leaves 2. Its holdsPack moves along, so no reference count changes, and the order of
            // entries carries no meaning.
            entry = m_textureOverrides[--m_textureOverrideCount];
        }
        return true;
    }
    if (pack == nullptr) return true;
    // Replacing an entry still works when the table is full, since the search comes first. Only a
    // new entry is refused, and the reference taken at the top is given back.
    if (m_textureOverrideCount >= kMaxTextureOverrides) {
        if (holdPack) const_cast<CResTexture*>(pack)->DecRef();
        return false;
    }
    m_textureOverrides[m_textureOverrideCount++] = {pack, index, material, part, static_cast<uint8_t>(holdPack ? 1 : 0)};
    return true;
}

bool gmdCObjModel::SetMaterialTextureOverride(uint8_t part, uint32_t materialHash, const CResTexture* pack,
                                              uint16_t index) {
    const int32_t material = FindMaterial(part, materialHash);
    if (material < 0) return false;
    // No reference is taken on this path, so the caller must keep the pack alive until the
    // override is replaced or cleared.
    return SetTextureOverrideAt(part, static_cast<uint16_t>(material), pack, index, false);
}

void gmdCObjModel::ClearMaterialTextureOverrides() {
    for (uint32_t i = 0; i < m_textureOverrideCount; ++i) DropOverridePack(m_textureOverrides[i]);
    m_textureOverrideCount = 0;
}

uint32_t gmdCObjModel::ReplaceTextureByName(uint32_t textureName, CResTexture* pack, uint16_t index) {
    // Overrides set by name hold a reference to the pack. The index is checked against the pack
    // here, so the pack must have finished loading.
    if (pack == nullptr || !pack->IsLoaded() || index >= pack->GetTextureCount()) return 0;
    return SetTextureByName(textureName, pack, index);
}

uint32_t gmdCObjModel::RestoreTextureByName(uint32_t textureName) {
    // The null pack turns the shared routine into a removal. The count returned is of the matching
    // materials, including those that had no override.
    return SetTextureByName(textureName, nullptr, 0);
}

// Works on part 0 only. It finds the first texture slot with this name, then overrides each
// material whose first sampler uses that slot, and returns how many were changed.
uint32_t gmdCObjModel::SetTextureByName(uint32_t textureName, CResTexture* pack, uint16_t index) {
    if (m_meshPartCount == 0) return 0;
    const CResMesh* mesh = m_meshParts[0].m_pMesh;
    if (mesh == nullptr || !mesh->IsLoaded()) return 0;
    // The slot count itself stands for "not found", as no valid index reaches it.
    uint32_t slot = mesh->GetTextureSlotCount();
    for (uint32_t i = 0; i < mesh->GetTextureSlotCount(); ++i) {
        if (mesh->GetTextureSlotName(i) == textureName) {
            slot = i;
            break;
        }
    }
    if (slot == mesh->GetTextureSlotCount()) return 0;
    uint32_t changed = 0;
    for (uint32_t m = 0; m < mesh->GetMaterialCount(); ++m) {
        const MESH_MATERIAL_INFO& material = mesh->GetMaterial(m);
        if (material.uvTransformCount == 0 || mesh->GetSamplerGroup(material.firstSamplerGroup)[0] != slot) continue;
        if (SetTextureOverrideAt(0, static_cast<uint16_t>(m), pack, index, true)) ++changed;
    }
    return changed;
}

bool gmdCObjModel::GetNodeSliceInfo(uint8_t part, uint16_t node, TEXTURE_SLICE_INFO* out) const {
    if (out == nullptr || part >= m_meshPartCount) return false;
    const CResMesh* mesh = m_meshParts[part].m_pMesh;
    if (mesh == nullptr || !mesh->IsLoaded()) return false;
    for (uint32_t p = 0; p < mesh->GetPrimitiveCount(); ++p) {
        const MESH_FILE_PRIMITIVE& primitive = mesh->GetPrimitive(p);
        // The first primitive on this node decides the answer, and later ones are not tried even
        // if it yields no slice.
        if (primitive.nodeBone != node) continue;
        // A replaced texture is the one drawn.
        for (uint32_t i = 0; i < m_textureOverrideCount; ++i) {
            const MATERIAL_TEXTURE_OVERRIDE& entry = m_textureOverrides[i];
            if (entry.part == part && entry.material == primitive.material && entry.pack != nullptr)
                return entry.pack->GetSliceInfo(entry.index, out);
        }
        if (primitive.material >= mesh->GetMaterialCount()) return false;
        const MESH_MATERIAL_INFO& material = mesh->GetMaterial(primitive.material);
        if (material.uvTransformCount == 0) return false;
        const uint8_t slot = mesh->GetSamplerGroup(material.firstSamplerGroup)[0];
        if (slot >= mesh->GetTextureSlotCount()) return false;
        const MESH_TEXTURE_SLOT& bound = mesh->GetTextureSlot(slot);
        return bound.texture != nullptr && bound.texture->GetSliceInfo(bound.lookup, out);
    }
    return false;
}

bool gmdCObjModel::GetNodeScale(uint8_t part, float* x, float* y, uint16_t node) const {
    if (part >= m_meshPartCount) return false;
    const MESH_PART_INFO& info = m_meshParts[part];
    if (info.m_pMesh == nullptr || !info.m_pMesh->IsLoaded()) return false;
    // The mesh may number its bones differently from the skeleton. With a remap of {5, 9}, node 1
    // becomes bone 9, while node 2 lies outside the table and is used as it is.
    const uint16_t bone = info.m_pBoneRemap != nullptr && node < info.m_remapCount ? info.m_pBoneRemap[node] : node;
    if (bone >= m_boneCount) return false;
    TVector4 scale;
    // The instance's own pose comes first and the bind pose stands in when there is none. Either
    // output pointer may be null.
    if (m_pLocalPose != nullptr) {
        scale = m_pLocalPose[bone].scale;
    } else if (model_instance_detail::IsResourceReady(m_pSkeleton) && bone < m_pSkeleton->GetBoneCount()) {
        scale = m_pSkeleton->GetBindPose(bone).scale;
    } else {
        return false;
    }
    if (x != nullptr) *x = scale.x;
    if (y != nullptr) *y = scale.y;
    return true;
}

const CTextureView* gmdCObjModel::FindMaterialTextureOverride(uint8_t part, uint32_t primitive) const {
    // An empty table ends the search before the mesh is looked at. Null means that no replacement
    // is set for this primitive's material.
    if (m_textureOverrideCount == 0 || part >= m_meshPartCount) return nullptr;
    const CResMesh* mesh = m_meshParts[part].m_pMesh;
    if (mesh == nullptr || !mesh->IsLoaded() || primitive >= mesh->GetPrimitiveCount()) return nullptr;
    const uint16_t material = mesh->GetPrimitive(primitive).material;
    for (uint32_t i = 0; i < m_textureOverrideCount; ++i) {
        const MATERIAL_TEXTURE_OVERRIDE& entry = m_textureOverrides[i];
        if (entry.part == part && entry.material == material && entry.pack != nullptr)
            return entry.pack->GetTexture(entry.index);
    }
    return nullptr;
}

// Only loads still pending count as busy. A resource whose load has failed does not hold the model
// back here, though a slot's missing bit does.
bool gmdCObjModel::IsBusy() const {
    if (m_setupPending != 0 || m_missingMask != 0) return true;
    if (m_pObjectResource != nullptr && m_pObjectResource->IsLoadPending()) return true;
    if (m_pSkeleton != nullptr && m_pSkeleton->IsLoadPending()) return true;
    if (m_pTexture != nullptr && m_pTexture->IsLoadPending()) return true;
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        if (m_meshParts[i].m_pMesh != nullptr && m_meshParts[i].m_pMesh->IsLoadPending()) return true;
    }
    return false;
}

bool gmdCObjModel::IsMeshVisible(uint32_t primitiveHash, uint16_t slot) const {
    // 0xFFFF asks all parts. Other values from 0x100 up are refused before the cast, which would
    // otherwise turn 0x102 into slot 2.
    if (slot != 0xFFFF) return slot < 0x100 && IsMeshVisible(static_cast<uint8_t>(slot), primitiveHash);
    bool answer = false;
    for (uint8_t i = 0; i < m_meshPartCount; ++i) {
        const MESH_PART_INFO& p = m_meshParts[i];
        if (p.m_pMesh == nullptr || p.m_pMesh->GetMeshData() == nullptr) continue;
        const MESH_RES_DATA* data = p.m_pMesh->GetMeshData();
        bool has = false;
        for (uint16_t n = 0; n < data->nodeCount && data->nodeNameHashes != nullptr; ++n)
            has = has || data->nodeNameHashes[n] == primitiveHash;
        // The last part that has the node wins: if parts 0 and 2 both have it, part 2 gives the
        // answer. With no such part the answer is false.
        if (has) answer = IsMeshVisible(i, primitiveHash);
    }
    return answer;
}

// Counts the thresholds reached from the front, so they must be in ascending order. With 10, 20
// and 30 in use, depth 5 gives 0, 10 gives 1, 25 gives 2 and 30 or more gives 3.
uint8_t gmdCObjModel::ChooseLodIndex(float depth) const {
    uint8_t index = 0;
    while (index < m_lodLevelsInUse && index < kMaxLodLevels && depth >= m_lodDistances[index]) ++index;
    return index;
}

// Formats come in groups of four: 1-4 floats, 5-8 plain bytes, 9-12 bytes scaled to 0..1, 13-16
// unsigned and 17-20 signed 16-bit values scaled likewise. Four components are read whatever the
// format, so the source must hold 16, 4 or 8 bytes. Other formats leave `out` untouched.
void DecodeVertexAttribute(float out[4], const void* source, uint32_t format) {
    if (out == nullptr || source == nullptr || format == 0 || format > 20) return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < 4; ++i) {
        if (format <= 4) {
            std::memcpy(&out[i], bytes + 4 * i, 4);
        } else if (format <= 8) {
            out[i] = static_cast<float>(bytes[i]);
        } else if (format <= 12) {
            out[i] = static_cast<float>(bytes[i]) * (1.0f / 255.0f);
        } else if (format <= 16) {
            uint16_t v;
            // Copied bytewise because the source need not be aligned for 16-bit access.
            std::memcpy(&v, bytes + 2 * i, 2);
            out[i] = static_cast<float>(v) * (1.0f / 65535.0f);
        } else {
            int16_t v;
            std::memcpy(&v, bytes + 2 * i, 2);
            // -32767 gives -1 exactly, and -32768 falls slightly below it.
            out[i] = static_cast<float>(v) * (1.0f / 32767.0f);
        }
    }
}

// The reverse of the decoder, with byteCount as the limit: only components that fit whole are
// written. Six bytes in a 16-bit format take three components, and the rest of the destination is
// left alone.
void EncodeVertexAttribute(void* destination, const float value[4], uint32_t format, uint32_t byteCount) {
    if (destination == nullptr || value == nullptr || format == 0 || format > 20) return;
    auto* bytes = static_cast<uint8_t*>(destination);
    // A float outside the target's range truncates to its nearest end (never undefined).
    const auto clampTo = [](float v, float lo, float hi) {
        // Written as a negated test because any comparison with NaN is false, which sends NaN to
        // the low end.
        if (!(v >= lo)) return lo;  // NaN too
        return v > hi ? hi : v;
    };
    if (format <= 4) {
        const uint32_t n = byteCount / 4 < 4 ? byteCount / 4 : 4;
        std::memcpy(bytes, value, size_t{n} * 4);
        return;
    }
    if (format <= 12) {
        const float scale = format <= 8 ? 1.0f : 255.0f;
        for (uint32_t i = 0; i < 4 && i < byteCount; ++i)
            bytes[i] = static_cast<uint8_t>(clampTo(value[i] * scale, 0.0f, 255.0f));
        return;
    }
    for (uint32_t i = 0; i < 4 && 2 * i + 2 <= byteCount; ++i) {
        if (format <= 16) {
            const uint16_t v = static_cast<uint16_t>(clampTo(value[i] * 65535.0f, 0.0f, 65535.0f));
            std::memcpy(bytes + 2 * i, &v, 2);
        } else {
            // 0.5 is stored as 16383, and -2.0 is clamped to -32768.
            const int16_t v = static_cast<int16_t>(clampTo(value[i] * 32767.0f, -32768.0f, 32767.0f));
            std::memcpy(bytes + 2 * i, &v, 2);
        }
    }
}

}  // namespace varo
