// The field environment effects: area effects and emitters of the environment's effect set,
// timed effects at sample points, their fades, tints and flags.
#include "game/map/field_env_effects.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {

using varo::operator""_h;

namespace field_env_detail {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegree = 0.017453292f;

// Turns a ground-plane direction about the y axis, keeping its length and giving height 0. For
// example (0, -1) turned by a quarter circle has s = 1 and c = 0, which gives (-1, 0, 0).
varo::TVector3 TurnY(float x, float z, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return varo::TVector3(x * c + z * s, 0.0f, -x * s + z * c);
}

}  // namespace field_env_detail

using namespace field_env_detail;

// Puts the object in its empty state. Preload and timer ids are only zeroed here, while Reset is
// the call that gives their resources back, so nothing may be reserved yet. In both m_running and
// m_draw bit 1 stands for the spawned (timed) effects and bit 2 for the area effects, so 3 means
// both are on.
void FieldEnvEffects::Construct() {
    for (FieldEnvSlot& slot : m_area) slot.Free();
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    for (uint32_t& id : m_preloads) id = 0;
    for (FieldEnvTimer& timer : m_timers) timer = FieldEnvTimer();
    m_timerCount = 0;
    m_areaRing = m_spawnedRing = 0;
    m_index = -1;
    m_running = 3;
    m_draw = 3;
}

// An injected generator takes precedence over channel 0. With neither, the answer is 0, so every
// "base + Random() * spread" falls back to its base value.
float FieldEnvEffects::Random() {
    varo::IRand* random = m_random != nullptr ? m_random : varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// Null for an index outside the table, which includes the -1 that Construct, Stop and Reset store
// for "no environment".
const FieldEnvRecord* FieldEnvEffects::GetEntry(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= m_source.recordCount || m_source.records == nullptr) return nullptr;
    return m_source.records[index];
}

// Id 0 means "no set" and is never searched for; with duplicate ids the first one wins.
const FieldEnvEffectSet* FieldEnvEffects::FindSet(uint32_t id) const {
    for (uint32_t i = 0; i < m_source.setCount && m_source.sets != nullptr && id != 0; ++i) {
        if (m_source.sets[i].id == id) return &m_source.sets[i];
    }
    return nullptr;
}

// Modes 2 to 4 take the horizontal place from one reference point and the height from another. An
// unknown mode gives a default vector instead of failing.
varo::TVector3 FieldEnvEffects::FollowPosition(uint8_t mode) const {
    const varo::TVector3& p = m_refs.player;
    const varo::TVector3& e = m_refs.eye;
    const varo::TVector3& t = m_refs.target;
    switch (mode) {
        case 0:
            return p;
        case 1:
            return e;
        case 2:
            return varo::TVector3(e.x, p.y, e.z);
        case 3:
            return varo::TVector3(e.x, t.y, e.z);
        case 4:
            return varo::TVector3(t.x, p.y, t.z);
        default:
            return varo::TVector3();
    }
}

varo::CEffectObjComponent* FieldEnvEffects::Play(uint32_t effectId, const varo::TVector3& position,
                                                 const float (&colour)[4], const float (&variation)[4]) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    varo::CEffectObjComponent* effect = GetEffectManager().CreateEffect(request);
    if (effect == nullptr) return nullptr;
    float tint[4];
    // A component without variation draws no random number, so how many numbers are used up
    // depends on the data. With colour 0.5, variation 0.2 and a draw of 0.5 the component becomes
    // 0.6.
    for (int i = 0; i < 4; ++i) tint[i] = variation[i] != 0.0f ? colour[i] + Random() * variation[i] : colour[i];
    if (varo::CObject* particle = effect->GetObject()) particle->SendEvent("setParticleColorCRC32"_h, tint, 1);
    return effect;
}

// Hands out the area slots in turn and frees whatever the slot still held, even a running effect.
// Callers should therefore ask for a slot only once they have something to put in it.
FieldEnvSlot& FieldEnvEffects::NextAreaSlot() {
    FieldEnvSlot& slot = m_area[m_areaRing];
    m_areaRing = (m_areaRing + 1) % kAreaSlots;  // the 17th use overwrites the first slot
    slot.Free();
    return slot;
}

void FieldEnvEffects::ReleasePreloads() {
    for (uint32_t& id : m_preloads) {
        if (id != 0) GetEffectManager().ReleaseEffectResource(id);
        id = 0;
    }
}

// Walks only the first m_timerCount timers, so that count has to cover every timer holding an
// effect id.
void FieldEnvEffects::FreeTimers() {
    for (uint32_t i = 0; i < m_timerCount; ++i) {
        if (m_timers[i].effectId != 0) GetEffectManager().ReleaseEffectResource(m_timers[i].effectId);
        m_timers[i] = FieldEnvTimer();
    }
    m_timerCount = 0;
}

// Reserves the resources of an environment; Start is what plays them. The index is stored even
// when it has no record. Preloads are swapped only when the record's set is found, and timers only
// when hasTimedEffects is set; otherwise the earlier ones stay.
void FieldEnvEffects::Set(int32_t environmentIndex) {
    m_index = environmentIndex;
    const FieldEnvRecord* record = GetEntry(environmentIndex);
    if (record == nullptr) return;
    if (const FieldEnvEffectSet* set = FindSet(record->effectSetId)) {
        ReleasePreloads();
        if (set->count > kPreloads) {
            varo::ReportBadData({"FieldEnvEffects", varo::kNoDataOffset, nullptr, set->id},
                                "an effect set of %u entries; the first %u are reserved", set->count, kPreloads);
        }
        // The limit concerns reserving only: Start goes through every entry of the set, including
        // those past the preload capacity.
        for (uint32_t i = 0; i < set->count && i < kPreloads; ++i) {
            GetEffectManager().PreBuildById(set->entries[i].effectId);
            m_preloads[i] = set->entries[i].effectId;
        }
    }
    if (record->hasTimedEffects != 0) {
        FreeTimers();
        uint32_t n = record->timed != nullptr ? record->timedCount : 0;
        if (n > kTimerCapacity) {
            varo::ReportBadData({"FieldEnvEffects", varo::kNoDataOffset, nullptr, record->effectSetId},
                                "%u timed effects; the first %u run", n, kTimerCapacity);
            n = kTimerCapacity;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t id = record->timed[i].effectId;
            if (id != 0) GetEffectManager().PreBuildById(id);
            // An id of 0 still takes up its timer, because UpdateTimed pairs timer i with
            // record->timed[i] and skipping one would shift all that follow.
            m_timers[i].effectId = id;
            m_timers[i].elapsed = 0.0f;
        }
        m_timerCount = n;
    }
}

// Starts the effect set of the environment chosen by Set. Emitter entries only get a slot that
// Update counts down; the other entries play at once and then follow their reference point.
void FieldEnvEffects::Start() {
    const FieldEnvRecord* record = GetEntry(m_index);
    const FieldEnvEffectSet* set = record != nullptr ? FindSet(record->effectSetId) : nullptr;
    if (set == nullptr) return;
    for (uint32_t i = 0; i < set->count; ++i) {
        const FieldEnvEffectSetEntry& entry = set->entries[i];
        if (entry.kind == kFieldEnvKindEmitter) {
            FieldEnvSlot& slot = NextAreaSlot();
            slot.kind = kFieldEnvKindEmitter;
            slot.followMode = entry.followMode;
            // Update looks the set up again by this id and checks entryPosition against its count,
            // so the slot holds no pointer into the table.
            slot.setId = set->id;
            slot.setPosition = static_cast<uint16_t>(set - m_source.sets);
            slot.entryPosition = static_cast<uint16_t>(i);
            // The wait before the first spawn. An interval pair of 2 and 3 with a draw of 0.5
            // waits 3.5.
            slot.interval = entry.interval[0] + Random() * entry.interval[1];
            continue;
        }
        const varo::TVector3 position = FollowPosition(entry.followMode);
        varo::CEffectObjComponent* effect = Play(entry.effectId, position, entry.colour, entry.variation);
        // Tested before a slot is taken, so a failed effect does not push an older one out of the
        // ring.
        if (effect == nullptr) continue;
        effect->SetHold(0.0f);
        FieldEnvSlot& slot = NextAreaSlot();
        // The record's fadeOutTime is also the length of the fade-in.
        slot.fade.Init(0, record->fadeOutTime, 0.0f);
        slot.position = position;
        slot.effect = effect;
        slot.effectId = entry.effectId;
        // The handle is kept so that later calls can find out whether the object still exists
        // before they touch the effect.
        slot.particleObject = effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
        slot.drop = entry.drop;
        slot.followMode = entry.followMode;
        slot.state = kFieldEnvFadingIn;
        // An effect started while area drawing is off must stay hidden, as SetDraw only reaches
        // effects that already exist.
        if (varo::CObject* particle = effect->GetObject()) particle->SetFlag(varo::kObjectDisplay, (m_draw & 2) != 0);
    }
}

// Plays one effect around the player and draws the wait for the next one.
void FieldEnvEffects::SpawnFromEmitter(FieldEnvSlot& slot, const FieldEnvEffectSetEntry& entry) {
    const float distance = entry.distance[0] + Random() * entry.distance[1];
    varo::TVector3 direction;
    if (entry.towardLight != 0) {
        // Spreads the direction up to 60 degrees to either side of the light: draws of 0, 0.5 and
        // 1 give -60, 0 and +60 degrees. TurnY keeps the length, so the length of lightDirection
        // scales the distance.
        direction = TurnY(m_refs.lightDirection[0], m_refs.lightDirection[1], Random() * 120.0f * kDegree - 60.0f * kDegree);
    } else {
        direction = TurnY(0.0f, -1.0f, Random() * kTwoPi);
    }
    varo::TVector3 position(m_refs.player.x + direction.x * distance, m_refs.player.y,
                            m_refs.player.z + direction.z * distance);
    position.y += entry.height[0] + Random() * entry.height[1];
    if (varo::CEffectObjComponent* effect = Play(entry.effectId, position, entry.colour, entry.variation))
        effect->SetHold(entry.lifetime[0] + Random() * entry.lifetime[1]);
    // The wait restarts even when no effect could be made, so a failing effect is tried again only
    // after the next interval.
    slot.elapsed = 0.0f;
    slot.interval = entry.interval[0] + Random() * entry.interval[1];
}

void FieldEnvEffects::Update(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    // Bit 1 holds the timed effects' clocks and bit 2 the fade-in below. Emitters and fade-outs go
    // on whatever m_running says.
    if ((m_running & 1) != 0) {
        for (uint32_t i = 0; i < m_timerCount; ++i) m_timers[i].elapsed += dt;
    }
    for (FieldEnvSlot& slot : m_area) {
        if (slot.kind == kFieldEnvKindEmitter) {
            const FieldEnvEffectSet* set = FindSet(slot.setId);
            if (set == nullptr || slot.entryPosition >= set->count) continue;
            slot.elapsed += dt;
            // At most one spawn per update: a long step covering several intervals does not catch
            // up, since the spawn sets elapsed back to 0.
            if (slot.elapsed >= slot.interval) {
                SpawnFromEmitter(slot, set->entries[slot.entryPosition]);
                if (slot.state == kFieldEnvFadingOut) slot.Free();
            }
            continue;
        }
        if (slot.effect == nullptr) continue;
        varo::CObject* particle = varo::FindObjectBySearchHandle(slot.particleObject);
        // The object can end by itself; the slot is then given back before slot.effect is used.
        if (particle == nullptr) {
            slot.Free();
            continue;
        }
        const varo::TVector3 at = FollowPosition(slot.followMode);
        if (at.x != slot.position.x || at.y != slot.position.y || at.z != slot.position.z) {
            slot.position = at;
            particle->SetLocalPos(at);
        }
        if (slot.state != kFieldEnvFadingOut) slot.effect->SetHold(0.0f);
        if (slot.state == kFieldEnvFadingIn) {
            // The end is tested before advancing, so the slot turns steady on an update after the
            // one that completed the fade.
            if (slot.fade.duration == slot.fade.elapsed) {
                slot.state = kFieldEnvSteady;
            } else {
                slot.fade.Advance((m_running & 2) != 0 ? dt : 0.0f);
            }
            // Progress is a 16-bit fraction, 65535 being a full 1.0.
            slot.fadeValue = static_cast<float>(slot.fade.progress) / 65535.0f;
        } else if (slot.state == kFieldEnvFadingOut) {
            // Takes the plain dt, so a stopped effect still finishes and frees its slot while the
            // area effects are paused.
            if (slot.fade.Advance(dt) && slot.effectId != 0) slot.Free();
        }
    }
    UpdateTimed(dt);
}

// The step is unused because Update has already advanced the timers. The loop is bounded by both
// counts, as m_timerCount may be smaller than the record's list.
void FieldEnvEffects::UpdateTimed(float) {
    const FieldEnvRecord* record = GetEntry(m_index);
    if (record == nullptr || record->timed == nullptr) return;
    for (uint32_t i = 0; i < m_timerCount && i < record->timedCount; ++i) {
        const FieldEnvTimedEffect& timed = record->timed[i];
        FieldEnvTimer& timer = m_timers[i];
        if (timed.effectId == 0 || timed.samples == nullptr || timed.sampleCount == 0) continue;
        // With an interval of 2 and 5 elapsed, one effect is fired and 1 stays on the timer. An
        // interval of 0 or less is due at every update.
        if (timer.elapsed < timed.interval) continue;
        // Fires once; the rest above the interval is kept.
        if (timed.interval > 0.0f) {
            while (timer.elapsed > timed.interval) timer.elapsed -= timed.interval;
        } else {
            timer.elapsed = 0.0f;
        }
        const uint32_t pick = static_cast<uint32_t>(Random() * static_cast<float>(timed.sampleCount));
        // With 4 samples a draw of 0.6 picks sample 2. A draw of exactly 1.0 would give 4, past
        // the end, so it is held to the last sample.
        const FieldEnvSample& sample = timed.samples[pick < timed.sampleCount ? pick : timed.sampleCount - 1];
        // s lies within plus or minus scatter, and turning (s, s) gives an offset of length |s|
        // times the square root of 2. Scatter 2 with a draw of 0.75 gives s = 1, about 1.41 away
        // from the sample.
        const float s = Random() * 2.0f * sample.scatter - sample.scatter;
        const varo::TVector3 offset = TurnY(s, s, Random() * kTwoPi);
        const varo::TVector3 position(sample.position[0] + offset.x, sample.position[1], sample.position[2] + offset.z);
        // A place too near the target is dropped, not drawn again; the timer has already been
        // lowered, so this firing is lost. Squares are compared to avoid a root.
        if (record->minDistance > 0.0f) {
            const float dx = position.x - m_refs.target.x;
            const float dy = position.y - m_refs.target.y;
            const float dz = position.z - m_refs.target.z;
            if (dx * dx + dy * dy + dz * dz < record->minDistance * record->minDistance) continue;
        }
        varo::CEffectObjComponent* effect = Play(timed.effectId, position, timed.colour, timed.variation);
        if (effect == nullptr) continue;
        FieldEnvSlot& slot = m_spawned[m_spawnedRing];
        m_spawnedRing = (m_spawnedRing + 1) % kSpawnedSlots;
        slot.Free();
        slot.position = position;
        slot.effect = effect;
        slot.effectId = timed.effectId;
        slot.particleObject = effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
        if (varo::CObject* particle = effect->GetObject()) particle->SetFlag(varo::kObjectDisplay, (m_draw & 1) != 0);
    }
}

// Ends the environment softly: area effects fade out under later Update calls, spawned ones are
// freed at once. The fade time has to be read before m_index is cleared. Preloads stay reserved
// until Reset or a Set that finds a new effect set, and m_areaRing stays because area slots may
// still be fading.
void FieldEnvEffects::Stop() {
    const FieldEnvRecord* record = GetEntry(m_index);
    const float fade = record != nullptr ? record->fadeOutTime : 1.0f;
    for (FieldEnvSlot& slot : m_area) {
        if (slot.effect != nullptr && slot.effectId != 0 && varo::FindObjectBySearchHandle(slot.particleObject) != nullptr) {
            GetEffectManager().SetFadeOut(slot.effect->GetPlayHandle(), fade);
            slot.fade.Init(0, fade, 0.0f);
            slot.state = kFieldEnvFadingOut;
        }
        // Entries marked drop skip the fade and lose their slot immediately.
        if (slot.drop != 0) slot.Free();
    }
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    m_index = -1;
    m_spawnedRing = 0;
    FreeTimers();
}

// Ends everything at once without fades, and gives back the preloads that Stop keeps. The draw and
// running masks are left as they are.
void FieldEnvEffects::Reset() {
    ReleasePreloads();
    FreeTimers();
    for (FieldEnvSlot& slot : m_area) slot.Free();
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    m_index = -1;
    m_areaRing = m_spawnedRing = 0;
}

// Remembers the choice for effects made later and applies it to the current ones. With m_draw 3,
// switching off 2 leaves 1: area effects are hidden, spawned ones still show.
void FieldEnvEffects::SetDraw(bool on, uint8_t which) {
    m_draw = on ? static_cast<uint8_t>(m_draw | which) : static_cast<uint8_t>(m_draw & ~which);
    SetObjectFlags(varo::kObjectDisplay, on, which);
}

void FieldEnvEffects::SetRunning(bool on, uint8_t which) {
    m_running = on ? static_cast<uint8_t>(m_running | which) : static_cast<uint8_t>(m_running & ~which);
    SetObjectFlags(0x2, on, which);
}

void FieldEnvEffects::SetObjectFlags(uint16_t mask, bool on, uint8_t which) {
    auto apply = [&](FieldEnvSlot& slot) {
        if (slot.effect == nullptr) return;
        varo::CObject* particle = varo::FindObjectBySearchHandle(slot.particleObject);
        if (particle == nullptr) {
            slot.Free();
            return;
        }
        // The effect's own object takes the flag unconditionally; its descendants take it only if
        // they carry flag 0x1.
        particle->SetFlag(mask, on);
        for (varo::CObject* child = particle->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            SetNodeFlagsRecursive(mask, on, child);
    };
    if ((which & 2) != 0) {
        for (FieldEnvSlot& slot : m_area) apply(slot);
    }
    if ((which & 1) != 0) {
        for (FieldEnvSlot& slot : m_spawned) apply(slot);
    }
}

void SetNodeFlagsRecursive(uint16_t mask, bool on, varo::CObject* node) {
    if (node == nullptr) return;
    // A node without flag 0x1 is left alone, but its children are still visited.
    if (node->HasFlag(0x1)) node->SetFlag(mask, on);
    for (varo::CObject* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        SetNodeFlagsRecursive(mask, on, child);
}

}  // namespace vesk
