// gmdCAnimation, the component that makes a model object move. It keeps the owner's animation
// resources in six shared-list slots and tracks their loading, starts and cross-fades motions
// through the owner's animation player, advances time once per frame (phase 0x2), tells the
// owner when motions start or stop, sends motion events, and hands the playing entries to a job
// that samples them into the model's pose (on the "gmdCAnimationJob" workers, or inline). The job
// writes only this component's model and root-motion fields; the main thread reads them only
// after the animation join.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/bone_pose.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/ref_anime_bind.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace varo {

struct ANIME_CONTEXT;
struct ANIME_LAYER_INFO;
struct MOT_EVENT;
class CResBase;
class CResMotEvent;
class gmdCShareObjAnimeList;

// Final: FindAnimation tells an animation by its exact type (FindLinkOfClass).
class gmdCAnimation final
    : public TAddPropertyCreator<gmdCAnimation, TObjectInterface<CModelObject, TComponent<gmdCAnimation>>> {
public:
    static constexpr uint32_t kSlotCount = 6;  // "Q7MT", "Q7MA", "Q7TP", "Q7VS", own files, motion events
    static constexpr uint32_t kOwnSlot = 4;
    static constexpr uint32_t kEventSlot = 5;
    static constexpr uint8_t kDefaultLayerAfterInterp = 128;

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    gmdCAnimation();
    ~gmdCAnimation() override;

    void Register() override;
    // Frees the buffers, lets go of the player and the six lists; see the file comment.
    void Detach() override;
    // Every event is ignored.
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override { Update(); }
    bool BuildStep() override { return IsReady(); }

    // ---- playing ----
    // Starts `motionHash` on (track, motion set); `resourceHash` restricts the search to one
    // animation resource (0: any). The entry handle, 0 on failure.
    uint32_t PlayAnime(uint32_t* outHandle, const uint32_t& motionHash, uint32_t flags, uint8_t track,
                       uint8_t motionSet, const uint32_t& resourceHash);
    // Gives the entry of the handle the motion (restarting it); 0 when the handle is stale.
    uint32_t PlayMotion(uint32_t* outHandle, const uint32_t& motionHash, uint32_t flags, const uint32_t& entryHandle);
    void SetBlend(float seconds, uint8_t advanceDuringBlend);
    void SetRootBone(const uint32_t& boneHash, uint8_t keepVertical);
    void SetHoldAndRamp(float holdSeconds, float rampSeconds);
    // Above 0 while the hold keeps the motions from advancing.
    float GetHoldTime() const { return m_holdTime; }
    // While the motions ramp back up after a hold: the speed reached so far and the full speed
    // it ramps to (the factor of this frame's step is their ratio); the base is 0 once no ramp runs.
    float GetRampSpeed() const { return m_rampElapsed < m_rampLength ? m_rampElapsed : m_rampLength; }
    float GetRampBaseSpeed() const { return m_rampElapsed < m_rampLength ? m_rampLength : 0.0f; }
    bool IsLoading();
    bool IsReady();
    // The player (null without one: no owner, the list full, or the shared player gone).
    gmdCObjPlayAnime* GetPlayer() const;

    // ---- per frame (animation_schedule.cpp) ----
    void Update();
    void Tick();
    // The job body: samples the collected entries into the model (animation_job.cpp).
    static void RunJob(gmdCAnimation* component);

    // ---- list slots (animation_lists.cpp) ----
    uint32_t AcquireAnimeList(uint32_t slot, uint8_t meshSlot);
    bool RegisterAnimeResource(uint32_t slot, CResBase* part, uint8_t meshSlot, const uint32_t& nameHash);
    bool AddAnimationResource(CResBase* resource, const uint32_t& nameHash);
    void RemoveAnimationResource(uint32_t slot, const uint32_t& nameHash);
    void UnregisterListResources(void* ownListEntry);
    gmdCShareObjAnimeList* GetAnimeList(uint32_t slot) const;
    void GetKindLists(gmdCShareObjAnimeList* out[4]) const;
    uint32_t FindTrackMotion(uint32_t* outHandle, uint32_t slot, const uint32_t& motionHash) const;
    void RegisterPendingResources();
    void BindReferenceAnimes();
    uint32_t GetModelKey();

    // ---- motion events (animation_events.cpp) ----
    bool AddMotionEventResource(CResBase* part);
    void DispatchMotionEvents(PLAY_MANAGE_INFO* const* entries, uint32_t count);
    uint16_t GetMotionEvents(const MOT_EVENT** out, uint16_t capacity, const uint32_t& motionHash,
                             const uint32_t& eventHash) const;
    const MOT_EVENT* FindFirstMotionEvent(const uint32_t& motionHash, const uint32_t& eventHash) const;
    bool SeekToMotionEvent(const uint32_t& entryHandle, const uint32_t& eventHash, float fraction);

    // ---- the reference animation (animation_ref.cpp) ----
    bool IsReferenceBound() const { return m_refBind.IsBound(); }
    // Bank offset of a motion on (motion set, track): 0 without a bound reference animation.
    uint8_t GetReferenceBankOffset(uint32_t motionHash, uint8_t motionSet, uint8_t track) const;
    // The bound reference animation's track count (the distance from a track to its second-bank
    // partner); 0 without one.
    uint32_t GetReferenceTrackCount() const;
    // Whether the bound reference animation takes the entry's channels.
    bool ReferenceTakesEntry(PLAY_MANAGE_INFO* entry);
    // For an entry whose channels come from the bound reference animation and whose motion set
    // and track lie within that resource's counts: the motion set's first word and the track's
    // word of the resource (the two extra values of its motion-change event).
    bool GetReferenceEventWords(const PLAY_MANAGE_INFO* entry, uint32_t out[2]) const;
    void BindReferenceAnime(CResBase* part);
    void ReleaseReferenceBinding();
    void ApplyPose();
    void Evaluate();

    void ResetRootMotion();
    // A root bone is set and was found in the model (SetRootBone).
    bool HasRootBone() const { return m_rootBoneHash != 0 && m_rootBoneIndex != 0xFFFF; }
    // The root bone's yaw from its rotation (atan2 of the rotated Z axis's X and Z).
    static float BoneYaw(const TVector4& rotation, float zScale);

    // Root motion, read directly by callers after the animation join.
    TVector3 m_prevRootTranslation{0, 0, 0};
    TVector3 m_curRootTranslation{0, 0, 0};
    float m_prevYaw = 0.0f;
    float m_curYaw = 0.0f;
    float m_accumulatedYaw = 0.0f;
    float m_stepOverride = -1.0f;  // >= 0: the next update advances by this instead of dt

    uint8_t m_motionLayerAfterInterp = 0;
    uint8_t m_keepPoseCopy = 0;
    uint8_t m_kindZeroLevel = 0;

    // What the last update did (read by tests and tools).
    uint32_t GetCollectedKinds() const { return m_collectedKinds; }
    uint8_t GetPendingSlots() const { return m_pendingSlots; }
    uint32_t GetListHandle(uint32_t slot) const { return slot < kSlotCount ? m_listHandle[slot] : 0; }
    void ClearJobQueued() { m_jobQueued = 0; }

private:
    friend struct AnimationJobAccess;
    gmdCObjModel* Model() const;
    // Finishes a play: resolves the entry in the kind lists and restarts the cross-fade.
    void FinishPlay(PLAY_MANAGE_INFO* entry, bool restartFade);
    void SendChangeEvents(gmdCObjPlayAnime& player);
    void PrepareModelBuffers(gmdCObjModel& model);
    void HandOverJob();
    void FreeBuffers();
    void* AllocBuffer(uint64_t size);
    void FreeBuffer(void* block);
    void RunJobBody();

    gmdCObjPlayAnime* m_pPlayer = nullptr;
    ANIME_CONTEXT* m_pContext = nullptr;
    PLAY_MANAGE_INFO** m_ppEntries = nullptr;
    REF_ANIME_BIND m_refBind;
    BONE_POSE* m_pSnapshot = nullptr;
    uint16_t m_snapshotBones = 0;
    uint32_t m_playerHandle = 0;
    uint32_t m_playerKey = 0;
    uint32_t m_listHandle[kSlotCount] = {};
    uint32_t m_modelKey = 0;
    uint8_t m_pendingSlots = 0;
    uint16_t m_collectedCount = 0;
    uint16_t m_entryArrayCapacity = 0;
    uint32_t m_collectedKinds = 0;
    uint8_t m_bufferArea = 0;
    uint8_t m_refreshSnapshot = 0;
    uint8_t m_refPending = 0;
    uint8_t m_evaluatePending = 0;
    uint8_t m_updatedThisFrame = 0;
    uint8_t m_runJobInline = 0;
    uint8_t m_lastRunInline = 0;
    uint8_t m_jobQueued = 0;  // handed to a worker this frame (the join waits for it)
    uint32_t m_rootBoneHash = 0;
    uint16_t m_rootBoneIndex = 0xFFFF;
    uint8_t m_keepVerticalInPose = 0;
    uint8_t m_texParamChanged = 0;
    float m_holdTime = 0.0f;
    float m_rampLength = 0.0f;
    float m_rampElapsed = 0.0f;
    friend struct gmdCAnimationPeek;  // read accessors only tests use
};

// The component of an object (created with `create` when it has none), or null.
gmdCAnimation* FindAnimation(CObject* object, bool create = false);

// The job's steps: the sorted contributions of one kind (at most 32) and the blend of a bone
// toward a target pose (animation_job.cpp).
uint32_t GatherAnimeLayers(ANIME_LAYER_INFO out[32], uint32_t exclusionFlag, PLAY_MANAGE_INFO* const* entries,
                           uint32_t count, const gmdCShareObjAnimeList* list);
void BlendBonePose(BONE_POSE& bone, const BONE_POSE& target, float weight);

// The item callback of the "gmdCAnimationJob" batch: one queued component's job.
void RunAnimationJobItem(void* component, uint32_t pass);

// Phase callbacks of the animation type and the join (animation_schedule.cpp).
bool BeginAnimationJobs(CComponentType* type, uint32_t phase);
void FinishAnimationPhase(CComponentType* type, uint32_t phase);
bool WaitAnimationJobs();
void UpdateAnimationComponents(CComponentType* type);

// Test and tool switches of the scheduling: whether the batch is used (it is when the start-up
// made it) and whether component jobs may be posted (off: every job runs inline).
void SetAnimationBatchEnabled(bool enabled);
void SetAnimationJobPostsEnabled(bool enabled);

}  // namespace varo
