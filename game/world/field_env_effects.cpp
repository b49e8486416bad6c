// The field environment effects: area effects and emitters of the environment's effect set,
// timed effects at sample points, their fades, tints and flags.
#include "game/world/field_env_effects.h"

#include <cmath>
#include <new>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/data/effects/eff_map_env_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/save/access/effect_queries.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_position.h"

namespace vesk {

using varo::operator""_h;

namespace field_env_detail {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegree = 0.017453292f;
constexpr float kAreaLightSearch = 30.0f;
constexpr float kTimedSubtractSteps = 64.0f;

// Rotates the horizontal vector (x, z) about the Y axis and sets the height to 0. Length is kept,
// so a unit vector stays one: (0, -1) turned by angle a gives (-sin a, 0, -cos a).
varo::TVector3 TurnY(float x, float z, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return varo::TVector3(x * c + z * s, 0.0f, -x * s + z * c);
}

// The fields of an environment effect set entry, in the order the set gives them.
bool IsEmitter(const EnvChaseEntry& e) {
    return e.active == kFieldEnvKindEmitter;
}
uint32_t EffectOf(const EnvChaseEntry& e) {
    return static_cast<uint32_t>(e.value1);
}
// The second number is a width, not an end: start 2 and span 3 with r = 0.5 give 3.5.
float Ranged(const EnvChaseRange& range, float r) {
    return range.start + r * range.span;
}
// Indices into an entry's ranges array, so their order has to match the data.
enum EntryRange : uint32_t { kInterval, kDistance, kHeight, kLifetime };

// The current effect controller (the game's effect manager once the game runs).
varo::IEffectController& Effects() {
    // The pointer is not tested, so a controller must be current whenever effects are played,
    // reserved or released. That includes destroying a FieldEnvEffects that still holds timers
    // with effect ids.
    return *varo::GetEffectController();
}

const MapPointEffEntries* TimedOf(const MapEnvEntry* record) {
    return record != nullptr && record->pointEffect != nullptr ? &record->pointEffect->entries : nullptr;
}

}  // namespace field_env_detail

using namespace field_env_detail;

// The row's values by number, as the environment data lays them out: value 3 (a float, also the
// zone's light scale in map_zones.cpp), value 4 (the reference the set-up resolves against the
// effect sets, also the zone's sound), value 7 (the point effect) and value 10 (default -1).
float GetEnvFadeOutTime(const MapEnvEntry& record) {
    // Used at both ends: StartFieldEnvEffects hands it to the slot's fade timer, and
    // StopFieldEnvEffects writes it as the particle's fade-out time.
    return record.value3;
}
uint32_t GetEnvEffectSetId(const MapEnvEntry& record) {
    return static_cast<uint32_t>(record.value4);
}
bool HasEnvTimedEffects(const MapEnvEntry& record) {
    return record.pointEffectId != 0;
}
float GetEnvTimedMinDistance(const MapEnvEntry& record) {
    // Zero or less, which includes the default -1, turns the distance test in UpdateTimed off.
    return record.value10;
}

FieldEnvReferences GetFieldEnvReferences() {
    FieldEnvReferences refs;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (MapObject* leader = FindControlledMember(*world)) {
            // Its model's anchor while it has one, else the record's own position.
            const varo::TVector3* at = GetMapObjectPosition(*leader);
            refs.player = at != nullptr ? *at : leader->position;
        }
    }
    if (const varo::CCamera* camera = varo::GetCurrentCamera()) {
        refs.eye = camera->GetEye();
        refs.target = camera->GetRef();
    }
    return refs;
}

// Modes 2 to 4 mix two points, taking x and z from the camera and the height from elsewhere. With
// the eye at (1, 9, 2) and the player at (5, 0, 7), mode 2 gives (1, 0, 2).
varo::TVector3 FieldEnvFollowPosition(uint8_t mode, const FieldEnvReferences& refs) {
    const varo::TVector3& p = refs.player;
    const varo::TVector3& e = refs.eye;
    const varo::TVector3& t = refs.target;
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

// The constructor's body calls this after the member initializers have run, so the timer pointer
// is already null there and nothing is freed. The random source set by SetRandom is left as it is.
void FieldEnvEffects::ConstructFieldEnvEffects() {
    FreeFieldEnvTimers();
    for (FieldEnvSlot& slot : m_area) slot.Free();
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    for (uint32_t& id : m_preloads) id = 0;
    m_areaRing = m_spawnedRing = 0;
    m_index = -1;
    m_running = 3;
    m_draw = 3;
}

float FieldEnvEffects::Random() {
    varo::IRand* random = m_random != nullptr ? m_random : varo::GetRandomChannel(0);
    // Without a random source each draw is 0, so ranged values fall back to their start.
    return random != nullptr ? random->RandFloat() : 0.0f;
}

const MapEnvEntry* FieldEnvEffects::GetFieldEnvEntry(int32_t index) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapLayoutSet* data = world != nullptr ? world->GetSecondaryMapData() : nullptr;
    // The sign is tested before the cast, because -1 as an unsigned number would be huge. The
    // index must lie within both the loaded count and the fixed size of the group.
    if (data == nullptr || index < 0 || static_cast<uint32_t>(index) >= data->envCount[0] ||
        static_cast<uint32_t>(index) >= MapLayoutSet::kEnvPerGroup)
        return nullptr;
    return data->env[0][index].row;
}

// Creates the effect and sends its colour to the particle object. Returns null when no effect was
// made, so callers test the result before they take a slot. An effect without an object is still
// returned, untinted.
varo::CEffectObjComponent* FieldEnvEffects::Play(uint32_t effectId, const varo::TVector3& position,
                                                 const float (&colour)[4], const float (&variation)[4]) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    varo::CEffectObjComponent* effect = Effects().CreateEffect(request);
    if (effect == nullptr) return nullptr;
    float tint[4];
    // Each component gets its own draw, and only where its variation is not 0, so the number of
    // draws depends on the data. Colour 0.5 with variation 0.2 and a draw of 0.5 gives 0.6.
    for (int i = 0; i < 4; ++i) tint[i] = variation[i] != 0.0f ? colour[i] + Random() * variation[i] : colour[i];
    if (varo::CObject* particle = effect->GetObject()) particle->SendEvent("setParticleColorCRC32"_h, tint, 1);
    return effect;
}

FieldEnvSlot& FieldEnvEffects::NextAreaSlot() {
    FieldEnvSlot& slot = m_area[m_areaRing];
    m_areaRing = (m_areaRing + 1) % kAreaSlots;  // the 17th use overwrites the first slot
    // Free only puts the slot's fields back to their defaults; it calls nothing on the effect the
    // slot pointed to.
    slot.Free();
    return slot;
}

// Gives back one reservation per stored id, so an effect named by two entries is released twice,
// just as it was reserved twice. The ids are zeroed on the way, which makes a second call do
// nothing.
void FieldEnvEffects::ReleaseFieldEnvPreloads() {
    for (uint32_t& id : m_preloads) {
        if (id != 0) Effects().ReleaseEffectResource(id);
        id = 0;
    }
}

// Releases each timer's effect before the block that holds the ids is freed. The block must go
// back to the same memory area it came from. Pointer and count are cleared, so repeated calls from
// stop, reset and the destructor do nothing more.
void FieldEnvEffects::FreeFieldEnvTimers() {
    if (m_timers != nullptr) {
        for (uint32_t i = 0; i < m_timerCount; ++i) {
            if (m_timers[i].effectId != 0) Effects().ReleaseEffectResource(m_timers[i].effectId);
        }
        varo::FreeToAllocator(m_timers, kTimerArea);
    }
    m_timers = nullptr;
    m_timerCount = 0;
}

void FieldEnvEffects::SetFieldEnvEffects(int32_t environmentIndex) {
    // Stored even when the index has no record; StartFieldEnvEffects and UpdateTimed look the
    // record up again and do nothing then.
    m_index = environmentIndex;
    const MapEnvEntry* record = GetFieldEnvEntry(environmentIndex);
    if (record == nullptr) return;
    if (const EnvChaseRecord* set = FindEnvEffectSet(GetEnvEffectSetId(*record))) {
        // The previous set's reservations go only once a new set is found. Stopping an area does
        // not release them, so they last through areas without a set until the next set or a
        // reset.
        ReleaseFieldEnvPreloads();
        const uint32_t count = set->entries.GetCount();
        if (count > kPreloads) {
            varo::ReportBadData({"FieldEnvEffects", varo::kNoDataOffset, nullptr, set->key},
                                "an effect set of %u entries; the first %u are reserved", count, kPreloads);
        }
        // The limit covers reservations only: StartFieldEnvEffects still goes through every entry
        // of a larger set.
        for (uint32_t i = 0; i < count && i < kPreloads; ++i) {
            const EnvChaseEntry* entry = set->entries.At(static_cast<int32_t>(i));
            if (entry == nullptr) continue;
            Effects().PreBuildById(EffectOf(*entry));
            m_preloads[i] = EffectOf(*entry);
        }
    }
    if (HasEnvTimedEffects(*record)) {
        FreeFieldEnvTimers();
        const MapPointEffEntries* timed = TimedOf(record);
        // A record can name a point effect whose list is missing or empty; the count is then 0 and
        // no timers are made.
        const uint32_t n = timed != nullptr && timed->records != nullptr ? timed->count : 0;
        if (n == 0) return;
        void* block = varo::AllocateZeroedFromAllocator(uint64_t{n} * sizeof(FieldEnvTimer), kTimerArea, {16});
        if (block == nullptr) return;
        m_timers = static_cast<FieldEnvTimer*>(block);
        for (uint32_t i = 0; i < n; ++i) {
            ::new (&m_timers[i]) FieldEnvTimer();
            const uint32_t id = static_cast<uint32_t>(timed->records[i].value1);
            if (id != 0) Effects().PreBuildById(id);
            // Every record gets a timer at its own index, even one with effect id 0, because
            // UpdateTimed reads both arrays with the same index. Elapsed starts at 0, so a
            // positive interval has to pass before the first effect.
            m_timers[i].effectId = id;
        }
        m_timerCount = n;
    }
}

// Works on the index stored by SetFieldEnvEffects, which must therefore run first. Follow effects
// are played at once, while emitters only take a slot and wait for UpdateAreaSlot.
void FieldEnvEffects::StartFieldEnvEffects() {
    const MapEnvEntry* record = GetFieldEnvEntry(m_index);
    if (record == nullptr || GetEnvEffectSetId(*record) == 0 || GetScnGameWorld() == nullptr) return;
    const EnvChaseRecord* set = FindEnvEffectSet(GetEnvEffectSetId(*record));
    if (set == nullptr) return;
    const FieldEnvReferences refs = GetFieldEnvReferences();
    for (uint32_t i = 0; i < set->entries.GetCount(); ++i) {
        const EnvChaseEntry* entry = set->entries.At(static_cast<int32_t>(i));
        if (entry == nullptr) continue;
        if (IsEmitter(*entry)) {
            FieldEnvSlot& slot = NextAreaSlot();
            slot.kind = kFieldEnvKindEmitter;
            slot.followMode = entry->value2;
            // An emitter remembers the set's key and the entry's position rather than a pointer,
            // and the entry is looked up anew at each update.
            slot.setId = set->key;
            slot.setPosition = static_cast<uint16_t>(FindEnvEffectSetPosition(set->key));
            slot.entryPosition = static_cast<uint16_t>(i);
            // The freed slot has elapsed 0, so the first spawn comes after one random interval,
            // not immediately.
            slot.interval = Ranged(entry->ranges[kInterval], Random());
            continue;
        }
        const varo::TVector3 position = FieldEnvFollowPosition(entry->value2, refs);
        varo::CEffectObjComponent* effect = Play(EffectOf(*entry), position, entry->vectors[0], entry->vectors[1]);
        if (effect == nullptr) continue;
        effect->SetHold(0.0f);
        // The slot is taken only after the effect exists, so a failed play does not cost the ring
        // its oldest slot.
        FieldEnvSlot& slot = NextAreaSlot();
        slot.fade.Init(0, GetEnvFadeOutTime(*record), 0.0f);
        slot.position = position;
        slot.effect = effect;
        slot.effectId = EffectOf(*entry);
        // The handle is kept beside the pointer so that later updates can find out whether the
        // particle object still exists.
        slot.particleObject = effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
        slot.drop = entry->flag3;
        slot.followMode = entry->value2;
        slot.state = kFieldEnvFadingIn;
        // A draw switch only reaches objects that exist at that moment, so a new one has to pick
        // up the current setting here. Bit 2 of the flags belongs to area effects, bit 1 to timed
        // ones.
        if (varo::CObject* particle = effect->GetObject()) particle->SetFlag(varo::kObjectDisplay, (m_draw & 2) != 0);
    }
}

// Plays one effect around the player and restarts the emitter's wait. The effect gets no slot, so
// it neither follows anything nor receives later flag changes. The draws come in a fixed order
// (distance, angle, height, tint, lifetime, interval); reordering them changes the results for a
// given random source.
void FieldEnvEffects::SpawnFromEmitter(FieldEnvSlot& slot, const EnvChaseEntry& entry, const varo::TVector3& player) {
    const float distance = Ranged(entry.ranges[kDistance], Random());
    varo::TVector3 direction;
    if (entry.flag21 != 0) {
        varo::TVector3 light;
        if (varo::FindAreaLightData(&light, player, kAreaLightSearch)) {
            const float length = std::sqrt(light.x * light.x + light.z * light.z);
            // Only the horizontal direction counts. A purely vertical one has length 0, and the
            // zero vector avoids the division; the effect then appears at the player's own x and z
            // whatever the distance.
            light = length > 0.0f ? varo::TVector3(light.x / length, 0.0f, light.z / length) : varo::TVector3();
        }
        // Spreads the direction up to 60 degrees to either side: a draw of 0.25 gives 30 - 60 =
        // -30 degrees.
        direction = TurnY(light.x, light.z, Random() * 120.0f * field_env_detail::kDegree - 60.0f * field_env_detail::kDegree);
    } else {
        direction = TurnY(0.0f, -1.0f, Random() * kTwoPi);
    }
    varo::TVector3 position(player.x + direction.x * distance, player.y, player.z + direction.z * distance);
    position.y += Ranged(entry.ranges[kHeight], Random());
    if (varo::CEffectObjComponent* effect = Play(EffectOf(entry), position, entry.vectors[0], entry.vectors[1]))
        effect->SetHold(Ranged(entry.ranges[kLifetime], Random()));
    // Done even when nothing could be played, so a failed spawn waits a full new interval. Time
    // beyond the interval is dropped: with interval 2, an elapsed time of 2.4 restarts at 0, not
    // 0.4.
    slot.elapsed = 0.0f;
    slot.interval = Ranged(entry.ranges[kInterval], Random());
}

void FieldEnvEffects::UpdateAreaSlot(FieldEnvSlot& slot, const FieldEnvReferences& refs, float dt) {
    // Tested first because an emitter slot has no effect pointer and would be taken for an idle
    // slot below.
    if (slot.kind == kFieldEnvKindEmitter) {
        const EnvChaseRecord* set = FindEnvEffectSet(slot.setId);
        const EnvChaseEntry* entry = set != nullptr ? set->entries.At(slot.entryPosition) : nullptr;
        if (entry == nullptr) return;
        slot.elapsed += dt;
        if (slot.elapsed < slot.interval) return;
        SpawnFromEmitter(slot, *entry, refs.player);
        if (slot.state == kFieldEnvFadingOut) slot.Free();
        return;
    }
    if (slot.effect == nullptr) return;
    // The lookup comes before any use of slot.effect: when the object is gone the slot is
    // forgotten and the stored pointer is not followed.
    varo::CObject* particle = varo::FindObjectBySearchHandle(slot.particleObject);
    if (particle == nullptr) {
        slot.Free();
        return;
    }
    const varo::TVector3 at = FieldEnvFollowPosition(slot.followMode, refs);
    if (at.x != slot.position.x || at.y != slot.position.y || at.z != slot.position.z) {
        slot.position = at;
        particle->SetLocalPos(at);
    }
    slot.effect->SetHold(0.0f);
    if (slot.state == kFieldEnvFadingIn) {
        // The change to steady comes one update after the timer reaches its end, and that update
        // still writes the final alpha below.
        if (slot.fade.duration == slot.fade.elapsed) {
            slot.state = kFieldEnvSteady;
        } else if (slot.effect->GetFadeFlag()) {
            // With bit 2 of the running flags clear the fade advances by 0 and so holds its value,
            // while the position above is still followed.
            slot.fade.Advance((m_running & 2) != 0 ? dt : 0.0f);
        }
        // Progress is a 16-bit fraction: 65535 gives 1, and 32768 about 0.5.
        slot.fadeValue = static_cast<float>(slot.fade.progress) / 65535.0f;
        slot.effect->SetAlpha(slot.fadeValue);
    } else if (slot.state == kFieldEnvFadingOut) {
        const varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(particle, true);
        // Until the fade has finished, the slot keeps following and being held even though its
        // area has been left.
        if (fade != nullptr && fade->IsFinished() && slot.effectId != 0) slot.Free();
    }
}

void FieldEnvEffects::UpdateFieldEnvEffects(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    // Bit 1 only stops the timers from growing; the area slots are updated either way.
    if ((m_running & 1) != 0) {
        for (uint32_t i = 0; i < m_timerCount; ++i) m_timers[i].elapsed += dt;
    }
    // Taken once, so all slots of this update work from the same points.
    const FieldEnvReferences refs = GetFieldEnvReferences();
    for (FieldEnvSlot& slot : m_area) UpdateAreaSlot(slot, refs, dt);
    UpdateTimed(refs);
}

void FieldEnvEffects::UpdateTimed(const FieldEnvReferences& refs) {
    const MapEnvEntry* record = GetFieldEnvEntry(m_index);
    const MapPointEffEntries* list = TimedOf(record);
    if (list == nullptr || list->records == nullptr) return;
    const float minDistance = GetEnvTimedMinDistance(*record);
    // Bounded by both counts, as the timers were sized when the area was set and the list is read
    // afresh from the record.
    for (uint32_t i = 0; i < m_timerCount && i < list->count; ++i) {
        const MapPointEffEntry& timed = list->records[i];
        FieldEnvTimer& timer = m_timers[i];
        const MapPointEffRange* samples = timed.range;
        const float interval = timed.value3;
        if (timed.value1 == 0 || samples == nullptr || samples->points == nullptr || samples->pointCount <= 0) continue;
        if (timer.elapsed < interval) continue;
        // Fires once; the rest above the interval is kept.
        if (interval > 0.0f) {
            // An interval far below the timer (a long pause, or one below the timer's precision,
            // where subtracting changes nothing) is reduced in one step, so the loop is short.
            if (timer.elapsed > kTimedSubtractSteps * interval) timer.elapsed = std::fmod(timer.elapsed, interval);
            while (timer.elapsed > interval) timer.elapsed -= interval;
        } else {
            // With an interval of zero or less the subtraction above would never end, so the timer
            // is simply cleared; such an entry is due at every update.
            timer.elapsed = 0.0f;
        }
        const uint32_t count = static_cast<uint32_t>(samples->pointCount);
        // A draw of exactly 1 would give an index one past the end, so the next line limits it.
        // With 4 points, 0.6 picks index 2, and 1.0 gives 4, which becomes 3.
        const uint32_t pick = static_cast<uint32_t>(Random() * static_cast<float>(count));
        const float* sample = samples->points[pick < count ? pick : count - 1].values;
        // The sample's fourth value spreads the point around it: with 2 and a draw of 0.75, s is
        // 1. Since s is used for both x and z, the offset is about 1.41 long in that case. The
        // height stays the sample's.
        const float s = Random() * 2.0f * sample[3] - sample[3];
        const varo::TVector3 offset = TurnY(s, s, Random() * kTwoPi);
        const varo::TVector3 position(sample[0] + offset.x, sample[1], sample[2] + offset.z);
        if (minDistance > 0.0f) {
            const float dx = position.x - refs.target.x;
            const float dy = position.y - refs.target.y;
            const float dz = position.z - refs.target.z;
            // Squared lengths are compared to avoid a root. The timer has already been lowered, so
            // a point too near the camera target loses this firing rather than being drawn again.
            if (dx * dx + dy * dy + dz * dz < minDistance * minDistance) continue;
        }
        const uint32_t effectId = static_cast<uint32_t>(timed.value1);
        varo::CEffectObjComponent* effect = Play(effectId, position, timed.first, timed.second);
        if (effect == nullptr) continue;
        // Timed effects do not follow anything and are not visited by later updates; the slot
        // exists so that flag changes can still reach the particle object.
        FieldEnvSlot& slot = m_spawned[m_spawnedRing];
        m_spawnedRing = (m_spawnedRing + 1) % kSpawnedSlots;
        slot.Free();
        slot.position = position;
        slot.effect = effect;
        slot.effectId = effectId;
        slot.particleObject = effect->GetObject() != nullptr ? effect->GetObject()->GetSearchHandle() : 0;
        if (varo::CObject* particle = effect->GetObject()) particle->SetFlag(varo::kObjectDisplay, (m_draw & 1) != 0);
    }
}

void FieldEnvEffects::StopFieldEnvEffects() {
    const MapEnvEntry* record = GetFieldEnvEntry(m_index);
    // Read through the index of the area being left, so this must happen before m_index is cleared
    // below.
    const float fadeTime = record != nullptr ? GetEnvFadeOutTime(*record) : 1.0f;
    for (FieldEnvSlot& slot : m_area) {
        varo::CObject* particle = varo::FindObjectBySearchHandle(slot.particleObject);
        if (slot.effect != nullptr && slot.effectId != 0 && particle != nullptr) {
            if (varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(particle, true)) {
                fade->m_fadeOutTime = fadeTime;
                varo::StartEffectFade(*fade);
            }
            // From here UpdateAreaSlot watches the fade and frees the slot when it ends, so
            // updates have to go on after a stop.
            slot.state = kFieldEnvFadingOut;
        }
        // Comes after the fade was started: an effect whose entry has flag3 set begins to fade but
        // is no longer followed or held.
        if (slot.drop != 0) slot.Free();
    }
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    m_index = -1;
    // Only this ring restarts, since its slots were all just freed. The area ring goes on, so the
    // next area's effects first take the slots after the ones still fading.
    m_spawnedRing = 0;
    FreeFieldEnvTimers();
}

// Clears everything at once, without fades, and gives back the reservations that a stop keeps. The
// draw and running flags and the random source stay as set.
void FieldEnvEffects::ResetFieldEnvEffects() {
    ReleaseFieldEnvPreloads();
    FreeFieldEnvTimers();
    for (FieldEnvSlot& slot : m_area) slot.Free();
    for (FieldEnvSlot& slot : m_spawned) slot.Free();
    m_index = -1;
    m_areaRing = m_spawnedRing = 0;
}

void FieldEnvEffects::SetFieldEnvEffectsDraw(bool on, uint8_t which) {
    // The stored flags serve effects created later, the call below those that exist now. From 3,
    // switching off 2 leaves 1: timed effects shown, area effects hidden.
    m_draw = on ? static_cast<uint8_t>(m_draw | which) : static_cast<uint8_t>(m_draw & ~which);
    SetFieldEnvEffectObjectFlags(varo::kObjectDisplay, on, which);
}

void FieldEnvEffects::SetFieldEnvEffectsRunning(bool on, uint8_t which) {
    m_running = on ? static_cast<uint8_t>(m_running | which) : static_cast<uint8_t>(m_running & ~which);
    SetFieldEnvEffectObjectFlags(0x2, on, which);
}

void FieldEnvEffects::SetFieldEnvEffectObjectFlags(uint16_t mask, bool on, uint8_t which) {
    auto apply = [&](FieldEnvSlot& slot) {
        // Skips unused slots and emitters, which have no particle object of their own.
        if (slot.effect == nullptr) return;
        varo::CObject* particle = varo::FindObjectBySearchHandle(slot.particleObject);
        if (particle == nullptr) {
            slot.Free();
            return;
        }
        // The particle object itself takes the change unconditionally; the nodes below it only
        // when their flag bit 0 is set.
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

void EnterFieldEnvArea(FieldEnvEffects& player, int32_t index) {
    if (index == player.GetIndex()) return;
    // The stop has to come first, because it takes the fade time from the old index, which the
    // next steps replace.
    if (player.GetIndex() != -1) player.StopFieldEnvEffects();
    if (index == -1) return;
    player.SetFieldEnvEffects(index);
    player.StartFieldEnvEffects();
}

void SetNodeFlagsRecursive(uint16_t mask, bool on, varo::CObject* node) {
    if (node == nullptr) return;
    // A node without the bit keeps its flags, but its children are still visited, so it does not
    // shield them.
    if (node->HasFlag(0x1)) node->SetFlag(mask, on);
    for (varo::CObject* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        SetNodeFlagsRecursive(mask, on, child);
}

}  // namespace vesk
