// The world entity state pieces. Random draws come from random channel 0; without it every draw
// is 0 (the shortest timer, the first entry).
#include "game/battle/btl_services_world.h"

#include <cmath>

#include "engine/runtime/random_channels.h"

namespace vesk {
namespace btl_services_world_detail {

uint32_t WorldRand(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n > 0 ? random->Rand(n) : 0u;
}

}  // namespace btl_services_world_detail

// The slot after the last entry must also be blank, with type 0 and a null pointer; a leftover
// value there refuses the append and leaves the count alone. Only the pointer is stored.
bool AppendPointerValue(WORLD_TYPED_VALUE_LIST& list, uint32_t value, void* pointer) {
    if (list.entries == nullptr || list.count >= list.capacity) return false;
    WORLD_TYPED_VALUE& entry = list.entries[list.count];
    if (entry.type != 0 || entry.pointer != nullptr) return false;
    entry = WORLD_TYPED_VALUE{value, kWorldValuePointer, pointer};
    ++list.count;
    return true;
}

// Sorts x into bands 1 to 4 by rising thresholds. The band held now uses its primed threshold, so
// the limit for leaving can differ from the one for entering: with t1 10 and t1Primed 12, an x of
// 11 stays in band 1 but does not enter it from band 2.
void ClassifyBand(WORLD_BAND_STATE& s, float x, bool detailed) {
    s.previousBand = s.band;
    if (s.forced != 0) {
        s.band = 1;
        return;
    }
    // Band 5 is never reached from x and holds until `forced` replaces it with 1.
    if (s.band == 5) return;
    const float t1 = s.band == 1 ? s.t1Primed : s.t1;
    const float t2 = s.band == 2 ? s.t2Primed : s.t2;
    const float t3 = s.band == 3 ? s.t3Primed : s.t3;
    uint32_t band = 4;
    if (x < t1) {
        band = 1;
    } else if (x < t2) {
        band = 2;
    } else if (x < t3) {
        band = 3;
    }
    // Without detail, bands 1 and 2 are reported as 3, which also makes t3Primed the threshold in
    // use next time.
    if (!detailed && band <= 3) band = 3;
    s.band = band;
}

// Each call keeps nine tenths of the old averages. Movement is distance per call, not per second,
// and `previous` is left for the caller to advance.
void UpdateMotionTracker(WORLD_MOTION_TRACKER& t, float speed) {
    const float dx = t.current.x - t.previous.x;
    const float dy = t.current.y - t.previous.y;
    const float dz = t.current.z - t.previous.z;
    t.averageSpeed = 0.9f * t.averageSpeed + 0.1f * speed;
    t.averageMovement = 0.9f * t.averageMovement + 0.1f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// After an average of 1, standing still takes 44 calls to get down to this limit.
bool IsStopped(const WORLD_MOTION_TRACKER& t) {
    return t.averageMovement <= 0.01f;
}

// Moving less than a fifth of the asked speed: at an average speed of 2, blocked means movement
// below 0.4. The strict test keeps a tracker with both averages 0 from counting as blocked.
bool IsBlocked(const WORLD_MOTION_TRACKER& t) {
    return t.averageSpeed * 0.2f > t.averageMovement;
}

// An empty table answers whatever its first slot holds. A key stored twice is twice as likely.
uint16_t PickRandom(const WORLD_KEY_TABLE& table) {
    if (table.count < 2) return table.keys[0];
    const uint16_t count = table.count < WORLD_KEY_TABLE::kCapacity ? table.count : WORLD_KEY_TABLE::kCapacity;
    return table.keys[btl_services_world_detail::WorldRand(count)];
}

// Key 1 is the default entry: with keys 5 and 1 holding 7 and 3, key 5 gives 7 and key 9 gives 3.
// Without a key 1 the answer is 0.
uint8_t FindValue(const WORLD_KEY_TABLE& table, uint16_t key) {
    const uint16_t count = table.count < WORLD_KEY_TABLE::kCapacity ? table.count : WORLD_KEY_TABLE::kCapacity;
    uint8_t fallback = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (table.keys[i] == key) return table.values[i];
        if (table.keys[i] == 1) fallback = table.values[i];
    }
    return fallback;
}

// Removes the first match only and moves the last entry into its place, so the order of entries is
// not kept.
bool RemoveKey(WORLD_KEY_TABLE& table, uint16_t key) {
    const uint16_t count = table.count < WORLD_KEY_TABLE::kCapacity ? table.count : WORLD_KEY_TABLE::kCapacity;
    for (uint16_t i = 0; i < count; ++i) {
        if (table.keys[i] != key) continue;
        table.keys[i] = table.keys[count - 1];
        table.values[i] = table.values[count - 1];
        table.count = static_cast<uint16_t>(count - 1);
        return true;
    }
    return false;
}

// Duplicates are not looked for; FindValue and RemoveKey then see the earlier one first.
bool AddKey(WORLD_KEY_TABLE& table, uint16_t key, uint8_t value) {
    if (table.count >= WORLD_KEY_TABLE::kCapacity) return false;
    table.keys[table.count] = key;
    table.values[table.count] = value;
    ++table.count;
    return true;
}

// Draws 40 to 60 tenths, a timer of 4.0 to 6.0 in steps of 0.1.
void EnterState7(WORLD_TIMED_STATE& s) {
    s.state = 7;
    s.timer = static_cast<float>(btl_services_world_detail::WorldRand(21) + 40) * 0.1f;
}

void EnterState6(WORLD_TIMED_STATE& s) {
    s.state = 6;
    s.timer = static_cast<float>(btl_services_world_detail::WorldRand(21) + 40) * 0.1f;
}

// A much shorter stay: 2 to 10 tenths, so 0.2 to 1.0.
void EnterState5(WORLD_TIMED_STATE& s) {
    s.state = 5;
    s.timer = static_cast<float>(btl_services_world_detail::WorldRand(9) + 2) * 0.1f;
}

// The state is kept; only its remaining time changes.
void SetTimer10(WORLD_TIMED_STATE& s) {
    s.timer = 10.0f;
}

// Answers true only in the step that crosses 0, so a caller must act on it at once.
bool Countdown(float& timer, float dt) {
    if (!(timer > 0.0f)) return false;
    timer -= dt;
    return timer <= 0.0f;
}

}  // namespace vesk
