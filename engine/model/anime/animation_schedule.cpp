// The animation component's frame: the phase 0x2 update (time, change events, collection, the
// hand-over of the sampling job), the tick that follows every update, and the scheduling of the
// jobs on the "gmdCAnimationJob" batch: opened before the type's walk, closed after it, and joined
// at the end of the type's phase or, when the "gmdCAnimationAsync" type runs later in the same
// phase, at that type's turn. Without the batch each component posts its own job; a job that is
// neither queued nor posted runs inline in the tick.
#include <cstring>

#include "engine/model/anime/animation.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/job_manager.h"

namespace varo {

using varo::operator""_h;

namespace animation_schedule_detail {

bool g_batchEnabled = true;
bool g_postsEnabled = true;
bool g_batchOpen = false;  // the batch took items this frame and is not joined yet

// Bit `bit` set and 0x8 clear here and up to an object with 0x80.
bool FlagUpChain(const CObject* object, uint16_t bit) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(bit) || o->HasFlag(kObjectPendingDelete)) return false;
        if (o->HasFlag(kObjectRoot)) return true;
    }
    return true;
}

ParallelJobQueue* Batch() {
    ParallelJobQueue& queue = GetAnimationJobQueue();
    return g_batchEnabled && queue.IsCreated() ? &queue : nullptr;
}

bool AsyncJoin(uint32_t, float) {
    WaitAnimationJobs();
    return true;
}

// Whether the "gmdCAnimationAsync" type takes part in `phase` after `type`.
bool AsyncTypeFollows(CComponentType* type, uint32_t phase) {
    for (ILinkListNode* n = type != nullptr ? type->GetNext() : nullptr; n != nullptr; n = n->GetNext()) {
        auto* t = static_cast<CComponentType*>(n);
        if (t->GetNameHash() == "gmdCAnimationAsync"_h) return t->TakesPart(phase);
    }
    return false;
}

}  // namespace animation_schedule_detail

using namespace animation_schedule_detail;

void RunAnimationJobItem(void* component, uint32_t) {
    gmdCAnimation::RunJob(static_cast<gmdCAnimation*>(static_cast<CComponent*>(component)));
}

void SetAnimationBatchEnabled(bool enabled) {
    g_batchEnabled = enabled;
}

void SetAnimationJobPostsEnabled(bool enabled) {
    g_postsEnabled = enabled;
}

bool BeginAnimationJobs(CComponentType*, uint32_t) {
    // Installed every frame: the start-up (or a test) may have made the queue again since.
    GetAnimationJobQueue().SetHandler(&RunAnimationJobItem);
    SetManagerWork(ManagerType::kAnimationAsync, &AsyncJoin);
    WaitAnimationJobs();  // a join left over from an earlier frame
    if (ParallelJobQueue* batch = Batch()) {
        FlushComponentJobQueue(batch);
        g_batchOpen = true;
    }
    return true;
}

void FinishAnimationPhase(CComponentType* type, uint32_t phase) {
    UpdateAnimationComponents(type);
    if (!AsyncTypeFollows(type, phase)) WaitAnimationJobs();
}

bool WaitAnimationJobs() {
    CComponentType* type = gmdCAnimation::StaticComponentType();
    if (g_batchOpen) {
        GetAnimationJobQueue().Join();
        g_batchOpen = false;
    }
    WaitComponentChainJobs(type->GetFirst());
    for (CComponent* c = type->GetFirst(); c != nullptr; c = c->GetNextComponent())
        static_cast<gmdCAnimation*>(c)->ClearJobQueued();
    return true;
}

void UpdateAnimationComponents(CComponentType* type) {
    if (type == nullptr) return;
    const float typeScale = GetGlobalTimeScale() * type->GetTimeScale();
    for (CComponent* c = type->GetFirst(); c != nullptr;) {
        CComponent* next = c->GetNextComponent();
        CObject* owner = c->GetObject();
        const bool enabled = c->GetEnable() && owner != nullptr && FlagUpChain(owner, kObjectEnabled);
        if (enabled != c->GetActiveSeen()) {
            c->SetActiveSeen(enabled);
            c->OnEnableChanged(enabled);
        }
        if (enabled) {
            const float scale = owner->GetStepScale() * (owner->HasFlag(kObjectTimeIndependent) ? 1.0f : typeScale);
            c->SetTimes(GetFrameTime() * scale, scale);
            static_cast<gmdCAnimation*>(c)->Tick();
        }
        c = next;
    }
}

// ---- the component's frame ----

void gmdCAnimation::SendChangeEvents(gmdCObjPlayAnime& player) {
    CObject* owner = GetObject();
    // Handles first: a receiver may start, change or stop entries while the events go out.
    uint32_t handles[256];
    uint32_t count = 0;
    player.WalkEntries([&](PLAY_MANAGE_INFO* e) {
        if (count >= 256) return false;
        if (e->m_void == 0 && e->m_changed != 0) handles[count++] = player.GetHandle(e);
        return true;
    });
    for (uint32_t i = 0; i < count && owner != nullptr; ++i) {
        PLAY_MANAGE_INFO* e = player.GetEntry(handles[i]);
        if (e == nullptr || e->m_changed == 0) continue;
        e->m_changed = 0;
        uint16_t track = e->m_track;
        if (e->m_active != 0 && e->m_motionHash != 0) {
            uint32_t motion = e->m_motionHash;
            float seconds = e->m_frameRate > 0.0f ? (e->m_frame - float(e->m_startFrame)) / e->m_frameRate : 0.0f;
            uint8_t loops = e->m_loopCount;
            uint32_t words[2] = {};
            void* args[6] = {&motion, &track, &seconds, &loops, &words[0], &words[1]};
            const bool fromReference = e->m_fromRefAnime != 0 && GetReferenceEventWords(e, words);
            owner->SendEvent("gmdCObjectOnMotion"_h, args, fromReference ? 6 : 4, 0);
        } else {
            void* args[1] = {&track};
            owner->SendEvent("gmdCObjectExitMotion"_h, args, 1, 0);
        }
    }
}

void gmdCAnimation::PrepareModelBuffers(gmdCObjModel& model) {
    for (uint32_t k = 0; k < 4; ++k) {
        if ((m_collectedKinds & (1u << k)) == 0 || GetAnimeList(k) == nullptr) continue;
        switch (k) {
            case 0:
                if (!model.IsPoseReady()) model.ResetPose(m_keepPoseCopy);
                break;
            case 1:
                for (uint8_t s = 0; s < model.GetSlotCount(); ++s) {
                    if (model.GetPart(s)->m_pMaterialParams == nullptr && !model.ResetMeshPose(s)) break;
                }
                break;
            case 2:
                for (uint8_t s = 0; s < model.GetSlotCount(); ++s) {
                    if ((model.GetPart(s)->m_flags & kPartUvTransformsReady) == 0 && !model.ResetMeshMaterialParams(s))
                        break;
                }
                break;
            default:
                if (!model.HasOwnBoneFlags()) model.ResetBoneFlags();
                break;
        }
    }
}

void gmdCAnimation::HandOverJob() {
    if (m_runJobInline != 0) return;
    if (ParallelJobQueue* batch = Batch()) {
        if (g_batchOpen && EnqueueComponent(batch, this)) {
            m_jobQueued = 1;
        } else {
            m_runJobInline = 1;
        }
        return;
    }
    CComponentType* type = GetType();
    IJobController* controller = type != nullptr ? type->GetJobController() : nullptr;
    if (!g_postsEnabled || controller == nullptr || (GetJobId() == 0 && !CreateJob())) {
        m_runJobInline = 1;
        return;
    }
    SetJobCall(static_cast<ComponentPhaseCall>(&gmdCAnimation::RunJobBody));
    if (!controller->Post(GetJobId(), this, 0)) m_runJobInline = 1;
}

void gmdCAnimation::Update() {
    m_evaluatePending = 0;
    m_collectedCount = 0;
    m_updatedThisFrame = 1;
    gmdCObjPlayAnime* player = GetPlayer();
    CModelObject* owner = GetOwnerObject();
    if (player == nullptr || owner == nullptr || !FlagUpChain(owner, kObjectEnable2)) return;
    gmdCObjModel& model = owner->GetModel();
    const uint16_t bones = model.GetBoneCount();
    // 2. The pose a cross-fade starts from.
    if (player->IsBlending() && bones != 0) {
        if (m_pSnapshot == nullptr || m_snapshotBones != bones) {
            FreeBuffer(m_pSnapshot);
            m_pSnapshot = static_cast<BONE_POSE*>(AllocBuffer(uint64_t{bones} * sizeof(BONE_POSE)));
            m_snapshotBones = m_pSnapshot != nullptr ? bones : 0;
            m_refreshSnapshot = 1;
            m_prevRootTranslation = m_curRootTranslation = TVector3{0, 0, 0};
            m_prevYaw = m_curYaw = m_accumulatedYaw = 0.0f;
        }
        if (m_refreshSnapshot != 0 && m_pSnapshot != nullptr) {
            const BONE_POSE* source =
                m_keepPoseCopy != 0 && model.GetSecondPose() != nullptr ? model.GetSecondPose() : model.GetLocalPose();
            if (source != nullptr) {
                std::memcpy(static_cast<void*>(m_pSnapshot), source, size_t{bones} * sizeof(BONE_POSE));
            } else if (model.GetSkeleton() != nullptr && model.GetSkeleton()->GetBoneCount() == bones) {
                model.GetSkeleton()->CopyBindPose(m_pSnapshot);
            }
        }
    }
    m_refreshSnapshot = 0;
    // 3. The step: an override, a hold, then a ramp from standstill.
    float step = GetDeltaTime();
    if (m_stepOverride >= 0.0f) {
        step = m_stepOverride;
        m_stepOverride = -1.0f;
    }
    if (m_holdTime > 0.0f) {
        m_holdTime -= step;
        step = 0.0f;
    } else if (m_rampElapsed < m_rampLength) {
        m_rampElapsed += step;
        step *= m_rampElapsed / m_rampLength;
    }
    // 4-5. Time and the change events.
    player->Update(step, GetUnclampedFrameTime() * GetTimeFactor(), m_motionLayerAfterInterp);
    SendChangeEvents(*player);
    player = GetPlayer();  // a receiver may have let go of the owner
    if (player == nullptr || bones == 0 || model.GetBoneCount() != bones) return;
    m_evaluatePending = 1;
    // 7. The entries to sample, in a buffer the component keeps.
    const uint16_t wanted = player->m_entryCount;
    if (wanted > m_entryArrayCapacity) {
        FreeBuffer(m_ppEntries);
        m_entryArrayCapacity = 0;
        m_ppEntries = static_cast<PLAY_MANAGE_INFO**>(AllocBuffer(uint64_t{wanted} * sizeof(PLAY_MANAGE_INFO*)));
        if (m_ppEntries == nullptr) return;
        m_entryArrayCapacity = wanted;
    }
    m_collectedKinds = 0;
    m_collectedCount = static_cast<uint16_t>(
        player->CollectBoundEntries(m_ppEntries, m_entryArrayCapacity, &m_collectedKinds));
    // 8-10. Buffers for what the entries drive, the snapshot's end, the job.
    PrepareModelBuffers(model);
    if (!player->IsBlending()) {
        FreeBuffer(m_pSnapshot);
        m_pSnapshot = nullptr;
        m_snapshotBones = 0;
    }
    if (m_collectedCount != 0) HandOverJob();
}

void gmdCAnimation::Tick() {
    if (m_updatedThisFrame == 0) {
        m_runJobInline = 1;
        if (GetEnable() && GetEnableBuildStep() && IsReady()) SetEnableBuildStep(false);
        Update();
    }
    m_updatedThisFrame = 0;
    if (m_evaluatePending != 0) {
        if (IsReferenceBound()) {
            ApplyPose();
            Evaluate();
        }
        if (m_collectedCount != 0) {
            if (GetAnimeList(kEventSlot) != nullptr) DispatchMotionEvents(m_ppEntries, m_collectedCount);
            if (m_runJobInline != 0) RunJob(this);
        }
    }
    m_lastRunInline = m_runJobInline;
    m_runJobInline = 0;
}

void gmdCAnimation::RunJobBody() {
    RunJob(this);
}

}  // namespace varo
