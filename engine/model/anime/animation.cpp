// The animation component: life cycle, properties, starting motions and root-motion set-up.
// Scheduling and the per-frame update are in animation_schedule.cpp, the job in
// animation_job.cpp, the list slots in animation_lists.cpp and motion events in
// animation_events.cpp.
#include "engine/model/anime/animation.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/component_type.h"
#include "engine/object/property/property.h"
#include "engine/runtime/job_manager.h"

namespace varo {

using varo::operator""_h;

namespace animation_detail {

// The first entry, in the player's order, with a non-zero m_resolvedKinds; null without a player.
// The three property getters below share it, so that name, hash and rate describe the same motion.
const PLAY_MANAGE_INFO* FirstResolvedEntry(const gmdCAnimation* c) {
    const gmdCObjPlayAnime* player = c->GetPlayer();
    if (player == nullptr) return nullptr;
    for (const PLAY_MANAGE_INFO* e = player->FirstEntry(); e != nullptr; e = player->NextEntry(e)) {
        if (e->m_resolvedKinds != 0) return e;
    }
    return nullptr;
}

bool CopyPlayAnimeNameOut(const PropertyDesc*, const void* object, void* dest, uint32_t length, uint32_t) {
    // A length of 0 skips the size check; any other length has to hold a whole pointer.
    if (dest == nullptr || (length != 0 && length < sizeof(const char*))) return false;
    const PLAY_MANAGE_INFO* e = FirstResolvedEntry(static_cast<const gmdCAnimation*>(object));
    const char* name = e != nullptr ? e->m_pMotionName : nullptr;
    // Copies the pointer, not the characters, so the reader gets no text of its own. The pointer
    // is null when no entry is resolved.
    std::memcpy(dest, &name, sizeof name);
    return true;
}

bool CopyPlayAnimeNameCrcOut(const PropertyDesc*, const void* object, void* dest, uint32_t length, uint32_t) {
    if (dest == nullptr || (length != 0 && length < 4)) return false;
    const PLAY_MANAGE_INFO* e = FirstResolvedEntry(static_cast<const gmdCAnimation*>(object));
    // 0 stands for "no resolved entry".
    const uint32_t hash = e != nullptr ? e->m_motionHash : 0;
    std::memcpy(dest, &hash, 4);
    return true;
}

bool CopyPlayAnimeRateOut(const PropertyDesc*, const void* object, void* dest, uint32_t length, uint32_t) {
    if (dest == nullptr || (length != 0 && length < 4)) return false;
    const PLAY_MANAGE_INFO* e = FirstResolvedEntry(static_cast<const gmdCAnimation*>(object));
    // -1 reports that no entry is resolved, which keeps it apart from 0, the start of a motion.
    // Example: start 10, end 30, frame 15 gives 5 / 20 = 0.25. Equal start and end give 0 instead
    // of a division by zero. The result is not clamped.
    float rate = -1.0f;
    if (e != nullptr) {
        const float range = float(e->m_endFrame) - float(e->m_startFrame);
        rate = range != 0.0f ? (e->m_frame - float(e->m_startFrame)) / range : 0.0f;
    }
    std::memcpy(dest, &rate, 4);
    return true;
}

// Translation of a bone of the model's pose (the skeleton's bind pose without an own pose).
BONE_POSE BonePose(gmdCObjModel& model, uint16_t bone) {
    // The index is not checked here; callers compare it with GetBoneCount first.
    if (BONE_POSE* pose = model.GetLocalPose()) return pose[bone];
    if (CResSkeleton* skeleton = model.GetSkeleton()) return skeleton->GetBindPose(bone);
    return BONE_POSE{};
}

}  // namespace animation_detail

using namespace animation_detail;

// clang-format off
VARO_PROPERTY_TABLE(gmdCAnimation, CComponent::PropertyTable()){
    ::varo::MakePropEntry<const char*>("PlayAnimeName", 0, sizeof(const char*), &CopyPlayAnimeNameOut, nullptr),
    ::varo::MakePropEntry<uint32_t>("PlayAnimeNameCrc", 0, 4, &CopyPlayAnimeNameCrcOut, nullptr),
    ::varo::MakePropEntry<float>("PlayAnimeRate", 0, 4, &CopyPlayAnimeRateOut, nullptr),
    VARO_PROP(m_motionLayerAfterInterp),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* gmdCAnimation::StaticComponentType() {
    static CComponentType s_type("gmdCAnimation", kPhase02);
    return &s_type;
}

gmdCAnimation::gmdCAnimation() {
    m_pContext = GetAnimationContext();
}

gmdCAnimation::~gmdCAnimation() {
    FreeBuffers();
}

gmdCObjModel* gmdCAnimation::Model() const {
    CModelObject* owner = GetOwnerObject();
    return owner != nullptr ? &owner->GetModel() : nullptr;
}

gmdCObjPlayAnime* gmdCAnimation::GetPlayer() const {
    if (m_pPlayer == nullptr || m_pContext == nullptr) return nullptr;
    // Looked up again through the handle: the player is shared and must still be the one with
    // this owner's key.
    gmdCObjPlayAnime* player = GetPlayAnime(m_pContext->m_pPlayers, m_playerHandle);
    // m_pPlayer is known to be non-null here, so a failed lookup already fails the pointer
    // comparison and the key is not read through null.
    return player == m_pPlayer && player->m_key == m_playerKey ? player : nullptr;
}

void* gmdCAnimation::AllocBuffer(uint64_t size) {
    // The area is chosen at the first allocation and kept, because FreeBuffer must give the block
    // back to the same allocator. The model's allocator goes first, then the object's memory
    // handle; 0 means not chosen yet, so the next call looks again.
    if (m_bufferArea == 0) {
        gmdCObjModel* model = Model();
        m_bufferArea = model != nullptr && model->GetAllocatorId() != 0 ? model->GetAllocatorId()
                       : GetObject() != nullptr                          ? GetObject()->GetMemHandle()
                                                                         : 0;
    }
    return AllocateFromAllocator(size, m_bufferArea & kAreaIdMask, ALLOC_ALIGN{16, 0});
}

void gmdCAnimation::FreeBuffer(void* block) {
    // With kAreaNotOwned set the block is left alone; otherwise the masked id selects the
    // allocator that AllocBuffer used.
    if (block != nullptr && (m_bufferArea & kAreaNotOwned) == 0) FreeToAllocator(block, m_bufferArea & kAreaIdMask);
}

// Pointers and counts are cleared together, so no old size outlives its array. That also makes a
// second call harmless, as when the destructor runs after Detach.
void gmdCAnimation::FreeBuffers() {
    FreeBuffer(m_pSnapshot);
    m_pSnapshot = nullptr;
    m_snapshotBones = 0;
    FreeBuffer(m_ppEntries);
    m_ppEntries = nullptr;
    m_entryArrayCapacity = 0;
    m_collectedCount = 0;
}

void gmdCAnimation::Register() {
    CComponent::Register();
    CComponentType* type = StaticComponentType();
    // The type object is shared by all components of this class; each registration stores the same
    // two callbacks again.
    type->SetPreUpdate(&BeginAnimationJobs);
    type->SetPostUpdate(&FinishAnimationPhase);
    if (m_pContext == nullptr) m_pContext = GetAnimationContext();
    CObject* owner = GetObject();
    // The test for a null m_pPlayer keeps a repeated Register from counting this component as a
    // user twice.
    if (owner != nullptr && m_pContext != nullptr && m_pContext->m_pPlayers != nullptr && m_pPlayer == nullptr) {
        // The owner's name hash is the key, so components whose owners have the same name hash
        // share one player.
        const uint32_t key = owner->GetNameCrc().value;
        uint32_t handle = 0;
        if (FindOrAddPlayAnime(m_pContext->m_pPlayers, &handle, key) != 0) {
            m_pPlayer = GetPlayAnime(m_pContext->m_pPlayers, handle);
            if (m_pPlayer != nullptr) {
                // Balanced by the decrement in Detach; handle and key are stored with it because
                // GetPlayer checks both.
                ++m_pPlayer->m_users;
                m_playerHandle = handle;
                m_playerKey = key;
            }
        }
    }
    // 0 counts as "not set", so a layer of 0 does not survive registration: it becomes 128.
    if (m_motionLayerAfterInterp == 0) m_motionLayerAfterInterp = kDefaultLayerAfterInterp;
}

void gmdCAnimation::Detach() {
    // A job still running for this component ends before anything it reads goes.
    if (m_jobQueued != 0) WaitAnimationJobs();
    // The component's own job in the type's controller is separate from the batch joined above. It
    // is waited for before it is deleted.
    if (GetJobId() != 0) {
        if (CComponentType* type = GetType(); type != nullptr && type->GetJobController() != nullptr) {
            type->GetJobController()->Wait(GetJobId(), true);
            type->GetJobController()->DeleteJob(GetJobId());
        }
        SetJobId(0);
    }
    FreeBuffers();
    ReleaseReferenceBinding();
    // GetPlayer gives null when the handle or key no longer matches, so a player that is gone is
    // not touched. With two users the first Detach takes the count from 2 to 1 and the player
    // stays; the second reaches 0 and removes it.
    if (gmdCObjPlayAnime* player = GetPlayer()) {
        if (player->m_users > 0) --player->m_users;
        if (player->m_users == 0) RemovePlayAnime(m_pContext->m_pPlayers, m_playerHandle);
    }
    m_pPlayer = nullptr;
    m_playerHandle = 0;
    gmdCShareObjAnimeListManager& lists = GetShareObjAnimeListManager();
    // A reference count of 1 means this component is the last holder of its own-files list, so the
    // listed resources are unregistered now. This has to come before the loop below releases the
    // handle.
    if (gmdCShareObjAnimeList* own = GetAnimeList(kOwnSlot); own != nullptr && own->GetRefCount() == 1) {
        for (uint16_t n = own->m_head; n != gmdCShareObjAnimeList::kNone; n = own->GetNextNode(n))
            UnregisterListResources(own->GetElementAtNode(n));
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (m_listHandle[slot] != 0) lists.Release(m_listHandle[slot]);
        m_listHandle[slot] = 0;
    }
    m_pendingSlots = 0;
    CComponent::Detach();
}

// ---- playing ----

void gmdCAnimation::FinishPlay(PLAY_MANAGE_INFO* entry, bool restartFade) {
    // Not checked for null: both callers have already got the player and an entry from it.
    gmdCObjPlayAnime* player = GetPlayer();
    const gmdCShareObjAnimeList* own = GetAnimeList(kOwnSlot);
    // While own files are still loading, a kind without a list stays pending instead of being
    // given up.
    const bool ownLoading = own != nullptr && own->m_pendingCount != 0;
    for (uint32_t k = 0; k < 4; ++k) {
        if (const gmdCShareObjAnimeList* list = GetAnimeList(k)) {
            ResolveEntryMotion(entry, list);
        } else if (!ownLoading) {
            // Kind k is both the list slot and the bit. For k = 2 the mask clears bit 4, so
            // pending kinds 0b0111 become 0b0011.
            entry->m_pendingKinds = static_cast<uint8_t>(entry->m_pendingKinds & ~(1u << k));
            entry->UpdateVoid();
        }
    }
    // Without a running blend the snapshot is renewed for every play, even one that does not
    // restart the fade.
    if (!player->IsBlending()) m_refreshSnapshot = 1;
    if (!restartFade) return;
    // Only the elapsed time restarts; the fade length stays as SetBlend left it.
    player->m_fadeElapsed = 0.0f;
    m_refreshSnapshot = 1;
    ResetRootMotion();
}

uint32_t gmdCAnimation::PlayAnime(uint32_t* outHandle, const uint32_t& motionHash, uint32_t flags, uint8_t track,
                                  uint8_t motionSet, const uint32_t& resourceHash) {
    // Cleared first, so each early return below leaves the caller with 0.
    if (outHandle != nullptr) *outHandle = 0;
    gmdCObjPlayAnime* player = GetPlayer();
    if (player == nullptr) return 0;
    // The offset moves the entry to another track: track 1 with offset 4 plays on track 5. It is 0
    // without a bound reference animation and is kept in the entry afterwards.
    const uint8_t offset = IsReferenceBound() ? GetReferenceBankOffset(motionHash, motionSet, track) : 0;
    const uint32_t handle = player->Play(nullptr, motionHash, flags, static_cast<uint8_t>(track + offset), motionSet,
                                         resourceHash);
    PLAY_MANAGE_INFO* entry = player->GetEntry(handle);
    if (entry == nullptr) return 0;
    entry->m_bankOffset = offset;
    // An entry taken by the reference animation skips the kind lists. Fade and root motion then
    // restart on whichever track was asked for, while FinishPlay restarts them for track 0 alone.
    if (IsReferenceBound() && ReferenceTakesEntry(entry)) {
        player->m_fadeElapsed = 0.0f;
        ResetRootMotion();
    } else {
        FinishPlay(entry, track == 0);
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t gmdCAnimation::PlayMotion(uint32_t* outHandle, const uint32_t& motionHash, uint32_t flags,
                                   const uint32_t& entryHandle) {
    if (outHandle != nullptr) *outHandle = 0;
    gmdCObjPlayAnime* player = GetPlayer();
    if (player == nullptr) return 0;
    // Works on the entry behind entryHandle, so track and motion set are not arguments here; the
    // track is read back from the entry for FinishPlay.
    const uint32_t handle = player->Restart(nullptr, motionHash, flags, entryHandle, 0, false);
    PLAY_MANAGE_INFO* entry = player->GetEntry(handle);
    if (entry == nullptr) return 0;
    entry->m_bankOffset = 0;
    if (IsReferenceBound() && ReferenceTakesEntry(entry)) {
        player->m_fadeElapsed = 0.0f;
        ResetRootMotion();
    } else {
        FinishPlay(entry, entry->m_track == 0);
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

// The values go to the shared player, so they apply to each component using it, and the length
// holds for later plays until it is set again.
void gmdCAnimation::SetBlend(float seconds, uint8_t advanceDuringBlend) {
    gmdCObjPlayAnime* player = GetPlayer();
    if (player == nullptr) return;
    player->m_fadeLength = seconds;
    player->m_fadeElapsed = 0.0f;
    player->m_advanceDuringBlend = advanceDuringBlend;
}

// The ramp starts from zero: with rampSeconds 0.5 and 0.125 elapsed, the getters give 0.125 and
// 0.5, a step factor of 0.25. With rampSeconds 0 the base speed is 0, meaning no ramp.
void gmdCAnimation::SetHoldAndRamp(float holdSeconds, float rampSeconds) {
    m_holdTime = holdSeconds;
    m_rampLength = rampSeconds;
    m_rampElapsed = 0.0f;
}

float gmdCAnimation::BoneYaw(const TVector4& q, float zScale) {
    // Dividing by the squared length lets the rotation be unnormalised. Example: a quarter turn
    // about Y, (0, 0.7071, 0, 0.7071), gives r02 = 1 and r22 = 0, so the yaw is pi/2. A positive
    // zScale cancels out in atan2; a negative one turns the result by half a turn.
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated comparison so that NaN also returns 0, not just a zero quaternion.
    if (!(n > 0.0f)) return 0.0f;
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y) / n * zScale;
    const float r22 = (1.0f - 2.0f * (q.x * q.x + q.y * q.y) / n) * zScale;
    return std::atan2(r02, r22);
}

void gmdCAnimation::SetRootBone(const uint32_t& boneHash, uint8_t keepVertical) {
    gmdCObjModel* model = Model();
    // Returns before anything is stored, so a call made while the model has no bones has no effect
    // and must be repeated later.
    if (model == nullptr || model->GetBoneCount() == 0) return;
    m_rootBoneHash = boneHash;
    m_prevRootTranslation = m_curRootTranslation = TVector3{0, 0, 0};
    m_prevYaw = m_curYaw = m_accumulatedYaw = 0.0f;
    m_keepVerticalInPose = keepVertical;
    // Stays 0xFFFF until the bone is found, so HasRootBone is false on both early returns below. A
    // hash of 0 switches root motion off.
    m_rootBoneIndex = 0xFFFF;
    if (boneHash == 0) return;
    const uint16_t bone = model->FindBoneIndex(boneHash, 0xFFFF);
    // The fallback 0xFFFF for an unknown name fails this range check too; the hash is then
    // cleared.
    if (bone >= model->GetBoneCount()) {
        m_rootBoneHash = 0;
        return;
    }
    const BONE_POSE pose = BonePose(*model, bone);
    m_curRootTranslation = {pose.translation.x, keepVertical != 0 ? 0.0f : pose.translation.y, pose.translation.z};
    // Previous equals current, for the yaw as well, so setting the bone produces no movement by
    // itself.
    m_prevRootTranslation = m_curRootTranslation;
    m_prevYaw = m_curYaw = BoneYaw(pose.rotation, pose.scale.z);
    m_rootBoneIndex = bone;
}

void gmdCAnimation::ResetRootMotion() {
    gmdCObjModel* model = Model();
    if (m_rootBoneHash == 0 || model == nullptr || m_rootBoneIndex >= model->GetBoneCount()) return;
    const BONE_POSE pose = BonePose(*model, m_rootBoneIndex);
    m_curRootTranslation = {pose.translation.x, m_keepVerticalInPose != 0 ? 0.0f : pose.translation.y,
                            pose.translation.z};
    // Unlike SetRootBone, the previous values become zero, so current minus previous is the whole
    // offset of the pose. A bone at (3, 1, 2) with the vertical kept in the pose gives current (3,
    // 0, 2) and previous (0, 0, 0).
    m_prevRootTranslation = TVector3{0, 0, 0};
    m_curYaw = BoneYaw(pose.rotation, 1.0f);
    m_prevYaw = 0.0f;
    m_accumulatedYaw = m_curYaw;
}

bool gmdCAnimation::IsLoading() {
    CModelObject* owner = GetOwnerObject();
    gmdCObjModel* model = Model();
    if (owner == nullptr || model == nullptr) return false;
    // An object resource that is not set up yet counts as loading, whatever the list slots say.
    if (model->GetObjectResource() != nullptr && !owner->HasFlag(kObjectResSetUp)) return true;
    // A model with no bones that is not busy has nothing to wait for; this answers false even with
    // slots pending, so it must stay ahead of the next check.
    if (model->GetBoneCount() == 0 && !model->IsBusy()) return false;
    if (m_pendingSlots != 0) return true;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const gmdCShareObjAnimeList* list = GetAnimeList(slot);
        if (list != nullptr && list->m_pendingCount != 0) return true;
    }
    return false;
}

gmdCAnimation* FindAnimation(CObject* object, bool create) {
    if (object == nullptr) return nullptr;
    if (gmdCAnimation* found = FindLinkOfClass<gmdCAnimation>(object->GetFirstProperty())) return found;
    if (!create) return nullptr;
    // The creator returns a general object; the cast turns a failed creation or another class into
    // null.
    return dynamic_cast<gmdCAnimation*>(CreateRegisteredObject(object, 0, "gmdCAnimation"_h));
}

}  // namespace varo
