// The motion-event effect list (see mot_ev_effect_component.h).
#include "game/effect/mot_ev_effect_component.h"

#include <cmath>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"

namespace vesk {
using varo::operator""_h;

// Keeps a fixed array of records for the effect objects an owner's motion has started, and ends or
// releases them as the motion runs on. AddEffect refreshes a matching record or fills a free one;
// Step, run in phase 0x2, then copies hit stop and motion position to the effects and decides
// which records end. Effects are held by search handle and looked up on each use, so one that has
// gone is noticed. m_count rises in AddMotEvSlot and falls in Forget; Step does nothing while it
// is zero.
varo::CComponentType* CMotEvEffectComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMotEvEffectComponent", varo::kPhase02);
    return &s_type;
}

bool CMotEvEffectComponent::OnMessage(uint32_t eventHash, void* argument, int32_t count, const void*) {
    if (eventHash == "CancelMotSyncPerfect"_h) {
        for (MOTEV_EFFECT_INFO& record : m_records) record.motionSync = 0;
        return true;
    }
    if (eventHash == "HitStop"_h) {
        // The argument: `count` values, or one value holding them; time and recovery come first.
        const auto* values = static_cast<const varo::ParamValue*>(argument);
        if (values == nullptr || count < 1) return false;
        float time = 0.0f, recovery = 0.0f;
        // Two layouts are accepted: with count 2 the numbers are values[0] and values[1]; with
        // count 1 both are elements 0 and 1 of values[0]. A single value with one element returns
        // false before any member or effect is changed.
        if (count >= 2) {
            time = values[0].GetFloat();
            recovery = values[1].GetFloat();
        } else if (values[0].m_count >= 2) {
            time = values[0].GetFloat(0);
            recovery = values[0].GetFloat(1);
        } else {
            return false;
        }
        m_hitStopTime = time;
        m_hitStopScale = recovery;
        // Effects added later miss this message; Step hands them the hold while the owner's own
        // animation is still stopped.
        for (MOTEV_EFFECT_INFO& record : m_records) {
            if (record.inUse == 0 || record.followHitStop == 0) continue;
            if (varo::gmdCAnimation* animation = varo::FindAnimation(varo::FindObjectBySearchHandle(record.effectHandle)))
                animation->SetHoldAndRamp(time, recovery);
        }
        return true;
    }
    return true;
}

// The update comes first so that a repeated event does not take a second record. When it succeeds,
// effectHandle is not stored: the record goes on with the effect object it already has.
bool CMotEvEffectComponent::AddEffect(const MOTEV_EFFECT_INFO& info, uint32_t effectHandle, float startTime) {
    if (UpdateMotEvSlot(info, startTime)) return true;
    return AddMotEvSlot(info, effectHandle, startTime) >= 0;
}

bool CMotEvEffectComponent::UpdateMotEvSlot(const MOTEV_EFFECT_INFO& info, float time) {
    const MOTEV_EFFECT_INFO* match = FindMatching(info.effectId, info.matchId);
    if (match == nullptr) return false;
    MOTEV_EFFECT_INFO& record = m_records[match - m_records];
    // Only end modes 0 and 1 let the record be taken over; in the others a match just renews the
    // hold and the skip.
    if (record.effectNameHash != info.effectNameHash && record.endMode <= kEndDelete) {
        // info overwrites the whole record, handle and inUse included. The handle is put back so
        // the record still points at its running effect, and inUse must be 1 again or
        // KeepMotEvSlot would refuse the slot.
        const uint32_t handle = record.effectHandle;
        record = info;
        record.effectHandle = handle;
        record.inUse = 1;
        record.elapsed = time;
    }
    return KeepMotEvSlot(static_cast<uint32_t>(match - m_records));
}

bool CMotEvEffectComponent::KeepMotEvSlot(uint32_t slot) {
    if (slot >= kCapacity || m_records[slot].inUse == 0) return false;
    MOTEV_EFFECT_INFO& record = m_records[slot];
    varo::CObject* effect = varo::FindObjectBySearchHandle(record.effectHandle);
    if (varo::CEffectObjComponent* component = varo::FindEffectObjComponent(effect)) component->SetHold(0.0f);
    // Step uses this up on its next end check, so the effect gets one more step even if its bound
    // play has just ended. A release by end time is tested first and is not put off.
    record.skipOnce = 1;
    return true;
}

int32_t CMotEvEffectComponent::AddMotEvSlot(const MOTEV_EFFECT_INFO& info, uint32_t effectHandle, float time) {
    // kCapacity stands for no slot found, and any other value ends both loops. The search runs
    // from m_nextSlot to the end and then wraps: with m_nextSlot 14 and records 14 and 15 in use,
    // the second loop tries 0 to 13.
    uint32_t slot = kCapacity;
    for (uint32_t i = m_nextSlot; i < kCapacity && slot == kCapacity; ++i)
        if (m_records[i].inUse == 0) slot = i;
    for (uint32_t i = 0; i < m_nextSlot && i < kCapacity && slot == kCapacity; ++i)
        if (m_records[i].inUse == 0) slot = i;
    if (slot == kCapacity) return -1;
    MOTEV_EFFECT_INFO& record = m_records[slot];
    record = info;
    record.effectHandle = effectHandle;
    record.inUse = 1;
    record.skipOnce = 1;
    record.elapsed += time;
    m_nextSlot = slot + 1 < kCapacity ? slot + 1 : 0;
    ++m_count;
    return static_cast<int32_t>(slot);
}

bool CMotEvEffectComponent::FindMotEvSlot(uint32_t effectId, int32_t matchId, MOTEV_EFFECT_INFO* out) const {
    const MOTEV_EFFECT_INFO* match = FindMatching(effectId, matchId);
    if (match == nullptr) return false;
    if (out != nullptr) *out = *match;
    return true;
}

const MOTEV_EFFECT_INFO* CMotEvEffectComponent::FindMatching(uint32_t effectId, int32_t matchId) const {
    // The default match id of -1 never matches, so events without one each get their own record.
    if (matchId < 0) return nullptr;
    for (const MOTEV_EFFECT_INFO& record : m_records)
        if (record.inUse != 0 && record.effectId == effectId && record.matchId == matchId) return &record;
    return nullptr;
}

const MOTEV_EFFECT_INFO* CMotEvEffectComponent::FindByEffect(uint32_t effectHandle) const {
    if (effectHandle == 0) return nullptr;
    for (const MOTEV_EFFECT_INFO& record : m_records)
        if (record.inUse != 0 && record.effectHandle == effectHandle) return &record;
    return nullptr;
}

// An owner without an animation counts as ended, even for a record bound to no play. With an
// animation, handle 0 never ends this way, and any other handle has ended once the player has no
// entry for it.
bool CMotEvEffectComponent::PlayEnded(const MOTEV_EFFECT_INFO& record) const {
    varo::CObject* owner = GetObject();
    auto* animation = owner != nullptr
                          ? dynamic_cast<varo::gmdCAnimation*>(owner->FindProperty("gmdCAnimation"_h, false))
                          : nullptr;
    if (animation == nullptr) return true;
    if (record.boundPlayHandle == 0) return false;
    const varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    return player == nullptr || player->GetEntry(record.boundPlayHandle) == nullptr;
}

void CMotEvEffectComponent::Forget(MOTEV_EFFECT_INFO& record) {
    record.Reset();
    if (m_count > 0) --m_count;
}

void SyncMotEvEffectFrame(const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO& character,
                          varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO& effect) {
    const float characterLength = float(character.m_endFrame) - float(character.m_startFrame);
    // A motion of no length has no position to follow.
    if (characterLength == 0.0f) return;
    // Character frames 10 to 50 at frame 30 give 0.5, which puts an effect of frames 0 to 20 at
    // frame 10. At character frame 60 the position is 1.25, and the result of 25 is cut to 20.
    const float position = (character.m_frame - float(character.m_startFrame)) / characterLength;
    const float effectLength = float(effect.m_endFrame) - float(effect.m_startFrame);
    effect.m_frame = std::fmin(position * effectLength + float(effect.m_startFrame), float(effect.m_endFrame));
}

void CMotEvEffectComponent::Step(float seconds) {
    // Written as a negated comparison so that a NaN time is turned away as well.
    if (!(seconds > 0.0f) || m_count == 0) return;
    // The character's hit stop while it has just begun (its recovery not yet under way).
    const varo::gmdCAnimation* own = varo::FindAnimation(GetObject());
    const bool stopped = own != nullptr && own->GetHoldTime() > 0.0f && !(own->GetRampSpeed() > 0.0f);
    const float stopTime = stopped ? own->GetHoldTime() : 0.0f;
    const float recovery = stopped ? own->GetRampBaseSpeed() : 0.0f;
    for (MOTEV_EFFECT_INFO& record : m_records) {
        if (record.inUse == 0) continue;
        varo::CObject* effect = varo::FindObjectBySearchHandle(record.effectHandle);
        if (effect == nullptr) {
            Forget(record);
            continue;
        }
        if (record.followHitStop != 0 && stopTime > 0.0f) {
            if (varo::gmdCAnimation* animation = varo::FindAnimation(effect)) animation->SetHoldAndRamp(stopTime, recovery);
        }
        if (record.motionSync != 0 && own != nullptr) {
            const varo::gmdCObjPlayAnime* ownPlayer = own->GetPlayer();
            const varo::gmdCAnimation* effectAnimation = varo::FindAnimation(effect);
            const varo::gmdCObjPlayAnime* effectPlayer = effectAnimation != nullptr ? effectAnimation->GetPlayer() : nullptr;
            const auto* ownEntry = ownPlayer != nullptr ? ownPlayer->FirstEntry() : nullptr;
            auto* effectEntry = effectPlayer != nullptr ? effectPlayer->FirstEntry() : nullptr;
            if (ownEntry != nullptr && effectEntry != nullptr) SyncMotEvEffectFrame(*ownEntry, *effectEntry);
        }
        record.elapsed += seconds;
        // Elapsed time includes what had already passed when the record was made: with an end time
        // of 1.0, a start at 0.75 and steps of 0.25, the first step releases.
        bool release = record.endTime >= 0.0f && record.elapsed >= record.endTime;
        if (!release) {
            if (record.skipOnce != 0) {
                record.skipOnce = 0;
                continue;
            }
            if (!PlayEnded(record)) continue;
            // Each continue here goes on to the next record; only the two release modes leave the
            // switch by break and reach DropAttachment below.
            switch (record.endMode) {
                case kEndDelete:
                case kEndDeleteToo:
                    effect->RequestDelete();
                    Forget(record);
                    continue;
                case kEndForget:
                    Forget(record);
                    continue;
                case kEndRelease:
                case kEndReleaseToo:
                    release = true;
                    break;
                default:
                    // Runs on until its end time, no longer bound to a play.
                    record.effectNameHash = 0;
                    // With no play bound, PlayEnded stays false while the owner has an animation,
                    // so what is left to end the record is its end time or the loss of the effect
                    // object.
                    record.boundPlayHandle = 0;
                    continue;
            }
        }
        // Released: the effect plays out where it is now.
        effect->DropAttachment(true);
        // A kept record stays in use, so it can still be matched; it is freed once its effect
        // object has gone.
        if (record.keep == 0) Forget(record);
    }
}

CMotEvEffectComponent* FindOrAddMotEvEffectComponent(varo::CObject* object, bool create) {
    if (object == nullptr) return nullptr;
    if (auto* found =
            dynamic_cast<CMotEvEffectComponent*>(object->FindProperty("CMotEvEffectComponent"_h, false)))
        return found;
    if (!create) return nullptr;
    return dynamic_cast<CMotEvEffectComponent*>(
        varo::CreateRegisteredObject(object, 0, "CMotEvEffectComponent"_h));
}

namespace mot_ev_effect_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CMotEvEffectComponent>("CMotEvEffectComponent"_h);
}
VARO_STARTUP_RECORD(kMotEvEffectRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace mot_ev_effect_detail

}  // namespace vesk
