// The effect component: its resource reference, the frame's stages, hold, attach time, distance
// fade and load limit, the warp, and its class registration.
#include "engine/effect/effect_obj_component.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/file/res_effect_base.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {
namespace effect_obj_component_detail {

constexpr uint32_t kPlayToEnd = 0x10;  // the play flag of a motion that plays once, no loop
// The stage walk judges a stage by the kind stored in it, not by its index, so the hold and cut
// rules follow whatever kind SetStage put in a slot.
constexpr uint8_t kLoopStage = 1;
constexpr uint8_t kStartStage = 0;

}  // namespace effect_obj_component_detail

namespace eoc = effect_obj_component_detail;

CComponentType* CEffectObjComponent::StaticComponentType() {
    static CComponentType s_type("CEffectObjComponent", kPhase02);
    return &s_type;
}

// An effect counts as waiting until Step first latches m_setUp. The owner and flag tests mirror
// Step's own early return, so an effect whose wait is not being counted down does not keep a
// caller waiting.
bool CEffectObjComponent::IsAnyWaitingToSetUp() {
    for (CComponent* c = StaticComponentType()->GetFirst(); c != nullptr; c = c->GetNextComponent()) {
        const auto* effect = static_cast<const CEffectObjComponent*>(c);
        CObject* owner = effect->GetObject();
        if (effect->m_setUp == 0 && effect->GetEnable() && owner != nullptr && IsFlaggedUpChain2(owner)) return true;
    }
    return false;
}

// Clearing the pointer after the drop keeps the reference from being given back twice if Detach
// runs again.
void CEffectObjComponent::Detach() {
    CComponent::Detach();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
    m_pAnimation = nullptr;
}

void CEffectObjComponent::SetResource(CResEffectBase* resource) {
    if (m_pResource != nullptr && m_pResource != resource) m_pResource->DecRef();
    m_pResource = resource;
}

void CEffectObjComponent::Register() {
    TComponent<CEffectObjComponent>::Register();
    m_receivesMessages = 1;
    m_modelReady = ModelReady() ? 1 : 0;
    Animation();
    // The owner is only ever hidden here; Step turns the display on in the frame the set-up
    // completes.
    if (CObject* owner = GetObject(); owner != nullptr && !OwnerReady()) owner->SetFlag(kObjectDisplay, false);
}

// Looked up each time: a cached pointer would outlive an animation removed from the owner.
gmdCAnimation* CEffectObjComponent::Animation() {
    m_pAnimation = FindAnimation(GetObject());
    return m_pAnimation;
}

// Gates set-up and display. An animation that is enabled and done loading is required, while a
// model is optional: with no model, or one without a resource, there is nothing more to wait for.
bool CEffectObjComponent::OwnerReady() {
    CObject* owner = GetObject();
    gmdCAnimation* animation = Animation();
    if (owner == nullptr || animation == nullptr || !animation->GetEnable() || animation->IsLoading()) return false;
    const gmdCObjModel* model = GetObjectModel(owner);
    return model == nullptr || model->GetObjectResource() == nullptr || owner->HasFlag(kObjectResSetUp);
}

// Stricter about the model than OwnerReady (bones present, no mesh slot missing), but it holds
// back neither the stages nor the display. Step repeats it until it first succeeds and then keeps
// the answer.
bool CEffectObjComponent::ModelReady() {
    CObject* owner = GetObject();
    const gmdCObjModel* model = GetObjectModel(owner);
    if (owner == nullptr || (model != nullptr && model->GetBoneCount() == 0)) return false;
    const gmdCAnimation* animation = Animation();
    if (animation == nullptr || !animation->GetEnable() || !owner->HasFlag(kObjectEnabled)) return false;
    // Every mesh slot assigned must be built before the model shows.
    return model == nullptr || model->m_missingMask == 0;
}

void CEffectObjComponent::DetachInPlace() {
    if (CObject* owner = GetObject()) owner->DropAttachment(true);
    m_attachTime = 0.0f;
}

bool CEffectObjComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    using varo::operator""_h;
    // Only the warp is answered: other components of an effect object (a command bullet's hit
    // test among them) answer their own events, and a blanket yes would speak for them.
    if (hash != "MSG_EFFECT_WARP"_h) return false;
    // A warp that cannot be applied is still reported as handled. Values after the third are
    // ignored.
    if (m_warpDisabled != 0 || count < 3 || argument == nullptr) return true;
    CObject* owner = GetObject();
    // An owner that follows an attach target keeps its place.
    if (owner == nullptr || owner->GetAttachTargetCrc() != 0) return true;
    float offset[3];
    std::memcpy(offset, argument, sizeof offset);
    const TVector3& p = owner->GetLocalPos();
    owner->SetLocalPos(TVector3(p.x + offset[0], p.y + offset[1], p.z + offset[2]));
    return true;
}

uint32_t CEffectObjComponent::CountStageEvents(uint32_t eventHash) {
    return GetStageEvents(nullptr, 0, eventHash);
}

// With a null `out` the stages' counts are simply added and `capacity` is ignored. Two stages
// sharing a motion contribute its events twice.
uint32_t CEffectObjComponent::GetStageEvents(const MOT_EVENT** out, uint32_t capacity, uint32_t eventHash) {
    const gmdCAnimation* animation = Animation();
    if (animation == nullptr) return 0;
    uint32_t total = 0;
    for (const EFFECT_MOTION_STAGE& stage : m_stages) {
        if (stage.motionHash == 0) continue;
        if (out == nullptr) {
            total += animation->GetMotionEvents(nullptr, 0, stage.motionHash, eventHash);
            continue;
        }
        // What is left of the buffer: with capacity 10 and 4 events written by the first stage,
        // the next may write 6. The request is also capped at 0xFFFF because it is passed as 16
        // bits.
        const uint32_t room = capacity > total ? capacity - total : 0;
        if (room == 0) break;
        const uint16_t asked = static_cast<uint16_t>(room < 0xFFFFu ? room : 0xFFFFu);
        const uint32_t found = animation->GetMotionEvents(out + total, asked, stage.motionHash, eventHash);
        // The returned count may exceed what was asked for, so it is clamped; otherwise `out +
        // total` could run past the buffer on the next stage.
        total += found < asked ? found : asked;
    }
    return total;
}

void CEffectObjComponent::RestartAtStage(uint8_t stage) {
    SetCurrentStage(stage);
    // A request still pending would make the next stage walk leave the stage started here.
    m_advanceRequest = 0;
    PlayAnimeOnObject(this);
}

void CEffectObjComponent::Stop() {
    // At 0 the countdown in Step no longer runs, so the life limit cannot stop the effect a second
    // time.
    m_life = 0.0f;
    m_stopped = 1;
    CObject* owner = GetObject();
    if (owner == nullptr) return;
    const CEffectObjFadeProperty* fade = FindComponent<CEffectObjFadeProperty>(owner);
    if (fade != nullptr && fade->IsStarted() && !fade->IsFinished()) return;  // the fade ends it
    owner->RequestDelete();
}

// The order matters: life and hold run down even while loading, the readiness test then ends the
// frame early, and the stages must see the hold flag before it is cleared. Nothing counts, not
// even the load limit, while the owner is missing or not flagged up the chain.
void CEffectObjComponent::Step(float frameTime) {
    CObject* owner = GetObject();
    if (owner == nullptr || !IsFlaggedUpChain2(owner)) return;
    if (m_life > 0.0f) {
        m_life -= frameTime;
        if (m_life <= 0.0f) Stop();
    }
    // A running hold time raises the flag again each step. With 0.1 s left and steps of 0.04 s,
    // two steps are held (0.06, then 0.02 left) and the third goes below zero and releases the
    // hold.
    if (m_holdTime > 0.0f) {
        m_holdTime -= frameTime;
        m_holdFlag = 1;
        if (m_holdTime < 0.0f) {
            m_holdTime = 0.0f;
            m_holdFlag = 0;
        }
    }
    // An effect without a resource has nothing to load. Once m_setUp is latched the owner is not
    // tested again.
    bool ready = m_pResource == nullptr || m_pResource->IsLoaded();
    if (ready && m_setUp == 0) {
        ready = OwnerReady();
        if (ready) m_setUp = 1;
        owner->SetFlag(kObjectDisplay, ready);
    }
    if (!ready) {
        // The limit is never refilled, so it bounds the total time spent waiting.
        m_loadLimit -= frameTime;
        if (m_loadLimit <= 0.0f) owner->RequestDelete();
        return;
    }
    if (m_attachTime > 0.0f) {
        m_attachTime -= frameTime;
        if (m_attachTime <= 0.0f) DetachInPlace();
    }
    if (m_detachAtHoldEnd != 0 && m_holdFlag == 0) DetachInPlace();
    StepStages();
    if (m_modelReady == 0) m_modelReady = ModelReady() ? 1 : 0;
    // A hold lasts one step unless renewed by SetHold or by remaining hold time. The early return
    // above skips this line, so a hold set before loading finishes, including the initial one, is
    // still there for the first ready step.
    m_holdFlag = 0;
    if (m_fadeInTime > 0.0f) {
        if (m_fadeFlag != 0) m_fadeInElapsed += frameTime;
        const float factor = GetFadeInFactor();
        // With alpha 0.8 and 0.5 s elapsed of a 2 s fade-in, the factor is 0.25 and the model gets
        // 0.2.
        if (gmdCObjModel* model = GetObjectModel(owner)) model->m_alpha = m_alpha * factor;
        if (factor >= 1.0f) m_fadeInTime = 0.0f;  // over: the effect keeps the alpha it reached
    }
    if (m_distanceFade != 0) {
        if (CCamera* camera = GetCurrentCamera()) {
            const TVector3& a = owner->GetLocalPos();
            const TVector3& b = camera->GetLocalPos();
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float range = m_fadeFar - m_fadeNear;
            float f = 1.0f;
            // Equal near and far distances would divide by zero; the factor then stays 1.
            if (range != 0.0f) {
                // With near 20 and far 100, a distance of 40 gives 1 - 20 / 80 = 0.75; the clamp
                // covers distances outside the range.
                f = 1.0f - (d - m_fadeNear) / range;
                f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
            }
            if (gmdCObjModel* model = GetObjectModel(owner))
                model->m_alpha = (m_alphaScale - m_alphaOffset) * f * GetFadeInFactor();
        }
    }
    m_lastFrameTime = frameTime;
}

// Moves to the next stage when every playing entry has reached its end, when the out mode cuts the
// stage short, or on request. Expects a non-null owner, which Step has checked.
void CEffectObjComponent::StepStages() {
    CObject* owner = GetObject();
    gmdCAnimation* animation = Animation();
    if (animation == nullptr) {
        if (m_holdFlag == 0) owner->RequestDelete();
        return;
    }
    if (!animation->GetEnable() || !owner->IsActiveInHierarchy()) return;
    const bool held = m_holdFlag != 0 && GetStage(m_currentStage).kind == eoc::kLoopStage;
    // Stays true when nothing is playing, so a stage without a running motion is left at once.
    bool allEnded = true;
    gmdCObjPlayAnime* player = animation->GetPlayer();
    for (PLAY_MANAGE_INFO* e = player != nullptr ? player->FirstEntry() : nullptr; e != nullptr;
         e = player->NextEntry(e)) {
        if (e->m_reachedEnd == 0) allEnded = false;
        // A held loop must not stop at its end; without the hold, the current pass becomes the
        // last one.
        e->m_playFlags = held ? (e->m_playFlags & ~eoc::kPlayToEnd) : (e->m_playFlags | eoc::kPlayToEnd);
    }
    // Leaving here keeps a pending advance request until the hold is over.
    if (held) return;
    bool advance = false;
    float leadTime = 0.0f;
    const uint8_t kind = GetStage(m_currentStage).kind;
    // Without a hold, mode 1 cuts a loop stage and mode 2 cuts both start and loop. The cut
    // happens mid-motion, so the next motion is moved on by the last completed step's time.
    if (m_outAnimMode != 0 && m_holdFlag == 0) {
        advance = (kind == eoc::kLoopStage && (m_outAnimMode == 1 || m_outAnimMode == 2)) ||
                  (kind == eoc::kStartStage && m_outAnimMode == 2);
        if (advance) leadTime = m_lastFrameTime;
    }
    if (m_advanceRequest != 0) {
        advance = true;
        m_advanceRequest = 0;
    }
    if (!advance && !allEnded) return;
    while (++m_currentStage < 3) {
        const uint8_t next = GetStage(m_currentStage).kind;
        // Stages that would be cut at once are not started: in mode 2, leaving a start stage skips
        // an unheld loop and goes to the end stage.
        if (m_holdFlag == 0 && ((next == eoc::kLoopStage && (m_outAnimMode == 1 || m_outAnimMode == 2)) ||
                                (next == eoc::kStartStage && m_outAnimMode == 2))) {
            continue;
        }
        // A stage whose motion does not start is passed over in the same step.
        if (PlayAnimeOnObject(this) == 0) continue;
        player = animation->GetPlayer();
        for (PLAY_MANAGE_INFO* e = player != nullptr ? player->FirstEntry() : nullptr; e != nullptr;
             e = player->NextEntry(e)) {
            // With start frame 0, rate 30 and a lead of 0.5, the motion begins at frame 15, or at
            // its end frame if that comes first. Without a cut the lead is 0.
            const float frame = static_cast<float>(e->m_startFrame) + leadTime * e->m_frameRate;
            const float end = static_cast<float>(e->m_endFrame);
            e->m_frame = frame < end ? frame : end;
        }
        return;
    }
    // The walk ran off the end at 3; going back to 2 keeps the index valid, since GetStage would
    // answer 3 with stage 0.
    m_currentStage = 2;
    owner->RequestDelete();
}

CEffectObjComponent* FindEffectObjComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // The cast also accepts classes derived from the effect component.
        if (auto* component = dynamic_cast<CEffectObjComponent*>(link)) return component;
    }
    return nullptr;
}

namespace effect_obj_component_detail {

void CompleteEffectObjComponentClass() {
    using varo::operator""_h;
    constexpr uint32_t kHash = "CEffectObjComponent"_h;
    // The class is bound to its registration record only if completing the registration succeeded.
    if (CompleteClassRegistration(kHash, &CEffectObjComponent::Create,
                                  static_cast<uint32_t>(sizeof(CEffectObjComponent)))) {
        CEffectObjComponent::BindRegistration(FindClassRegistration(kHash));
    }
}

VARO_STARTUP_RECORD(kEffectObjComponentRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteEffectObjComponentClass, nullptr, nullptr);

}  // namespace effect_obj_component_detail

}  // namespace varo
