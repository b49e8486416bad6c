// CResSkeleton: the skeleton resource over one "Q7SK" image read in place: bones with parents
// (each before its children), name hashes with a sorted name order, bind pose, bind matrices,
// matrix table B and per-bone flags; and the world-matrix pass every posed object runs: plain
// products, the no-shear composition under non-uniform scale, partial recomputation from a dirty
// set, and camera-facing bones. A loaded image has passed every range, parent and order check,
// so accessors index it freely below the bone count; an empty skeleton reads as 0 bones.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/asset_header.h"
#include "engine/model/bone_pose.h"

namespace varo {

class CResSkeleton : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 64;
    static constexpr uint32_t kMaxDirtyWords = (0xFFFFu + 31u) / 32u;

    explicit CResSkeleton(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResSkeleton() override { Release(); }

    // Loads an image (owned from area `allocatorId` unless bit 7 is set or it is 0). A version
    // above 103 is refused and the block given back to an owning area (ids 1..127; `*givenBack`
    // says so). A tag other than "Q7SK" or any table outside the image, a parent not before its
    // bone or a name order entry past the bone count refuses the image untouched (false; the
    // caller keeps the bytes). An image in the other byte order is converted in place.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size, bool* givenBack = nullptr);

    void Release() override;
    bool IsLoaded() const override { return m_pData != s_defaultImage.bytes; }
    uint32_t GetHeaderWord() const override { return LoadU32(m_pData); }
    uint32_t GetDataSize() const override;

    uint16_t GetBoneCount() const { return m_boneCount; }
    uint8_t GetSkeletonFlags() const { return m_pData[0x22]; }
    const uint8_t* GetData() const { return m_pData; }

    // Bone of `nameHash` by bisection through the name order; `notFound` when absent.
    uint16_t FindBone(uint32_t nameHash, uint16_t notFound = 0xFFFF) const;
    void FindBoneIndices(const uint32_t* nameHashes, uint32_t count, uint16_t* out, uint16_t notFound) const;
    // out[i] = bit 0 of bone i's flags; returns the bone count.
    uint16_t CopyBoneMarkers(uint8_t* out) const;

    // Per-bone reads (the bone below the bone count).
    uint32_t GetBoneNameHash(uint16_t bone) const { return LoadU32(m_pNameHashes + 4u * bone); }
    uint16_t GetParent(uint16_t bone) const { return bone == 0 ? 0xFFFF : LoadU16(m_pParents + 2u * bone); }
    uint8_t GetBoneFlags(uint16_t bone) const { return m_pBoneFlags[bone]; }
    uint8_t GetCameraFacingKind(uint16_t bone) const { return (m_pBoneFlags[bone] >> 1) & 15u; }
    // The node names of a skeleton that carries them (header field 0x3A): one zero-terminated
    // name per bone, back to back in bone order, checked at load; null when the file has none.
    const char* GetNodeNameBlock() const { return m_pNodeNames; }
    BONE_POSE GetBindPose(uint16_t bone) const;
    TMatrix34 GetBindMatrix(uint16_t bone) const;  // model-space bind pose
    TMatrix34 GetMatrixB(uint16_t bone) const;
    // Copies the bind pose of every bone into out[bone count].
    void CopyBindPose(BONE_POSE* out) const;
    void CopyBindMatrices(TMatrix34* out) const;

    // World matrices from local poses, all bones.
    void UpdateAllWorldMatrices(TMatrix34* world, const BONE_POSE* local, const TMatrix34* camera = nullptr) const;
    // Bone 0: all bones; any other: that bone and its descendants.
    void UpdateWorldMatrices(TMatrix34* world, const BONE_POSE* local, uint16_t bone,
                             const TMatrix34* camera = nullptr) const;
    // Bones from `start` whose own or parent's dirty bit is set are recomputed and marked; bones
    // before `start` are taken as up to date. `dirty` holds (bone count + 31) / 32 words.
    void UpdateWorldMatricesPartial(TMatrix34* world, const BONE_POSE* local, uint16_t start, uint32_t* dirty,
                                    const TMatrix34* camera = nullptr) const;

private:
    void PointAtImage(const uint8_t* image);

    static inline AssetDefaultImage<kHeaderSize> s_defaultImage{kTagQ7SK};

    uint8_t* m_pData = s_defaultImage.bytes;
    uint16_t m_boneCount = 0;
    const uint8_t* m_pBindMatrices = nullptr;
    const uint8_t* m_pMatrixB = nullptr;
    const uint8_t* m_pBindPose = nullptr;
    const uint8_t* m_pNameHashes = nullptr;
    const uint8_t* m_pParents = nullptr;
    const uint8_t* m_pNameOrder = nullptr;
    const uint8_t* m_pBoneFlags = nullptr;
    const char* m_pNodeNames = nullptr;
};

// The matrix of a pose: R(q) with its columns scaled by scale x, y, z, translation in column 3.
TMatrix34 MakeBoneMatrix(const BONE_POSE& pose);
// The child matrix of parent P and local pose L without shear: the child's axes take the lengths
// of P's columns of the same index.
TMatrix34 ComposeNoShear(const TMatrix34& parent, const BONE_POSE& local);
// Turns a bone's world matrix toward the camera by camera-facing kind (1-15).
void FaceCamera(TMatrix34& world, const BONE_POSE& local, const TMatrix34& camera, uint8_t kind);

}  // namespace varo
