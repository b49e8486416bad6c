// State pieces the per-type handlers of world entities and companion creatures keep: a typed
// value list with pointer entries, a band classifier with hysteresis, a motion tracker, a small
// key/value table, randomised state timers and countdowns. Plain records with fixed capacities;
// no battle rule of their own.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// A typed value list over caller storage: {value, type, pointer} entries; type 11 is a pointer.
struct WORLD_TYPED_VALUE {
    uint32_t value = 0;
    uint32_t type = 0;
    void* pointer = nullptr;
};
struct WORLD_TYPED_VALUE_LIST {
    uint32_t capacity = 0;
    uint32_t count = 0;
    WORLD_TYPED_VALUE* entries = nullptr;
};
inline constexpr uint32_t kWorldValuePointer = 11;
// Appends {value, 11, pointer}; false when full or the next entry is already taken.
bool AppendPointerValue(WORLD_TYPED_VALUE_LIST& list, uint32_t value, void* pointer);

// Bands 1-4 from thresholds t1 < t2 < t3; the threshold just above the current band uses its
// primed value so that a value hovering at it does not flip the band each frame. Band 5 stays;
// forced gives band 1; when not detailed, bands 1-3 read as 3.
struct WORLD_BAND_STATE {
    float t1 = 0.0f, t1Primed = 0.0f, t2 = 0.0f, t2Primed = 0.0f, t3 = 0.0f, t3Primed = 0.0f;
    uint32_t band = 0;
    uint32_t previousBand = 0;
    uint8_t forced = 0;
};
void ClassifyBand(WORLD_BAND_STATE& state, float x, bool detailed);

// Running averages of speed and movement between the current and previous positions.
struct WORLD_MOTION_TRACKER {
    varo::TVector3 current;
    varo::TVector3 previous;
    float averageSpeed = 0.0f;
    float averageMovement = 0.0f;
};
void UpdateMotionTracker(WORLD_MOTION_TRACKER& tracker, float speed);
bool IsStopped(const WORLD_MOTION_TRACKER& tracker);
bool IsBlocked(const WORLD_MOTION_TRACKER& tracker);

// Up to 16 {key, value} pairs in entry order.
struct WORLD_KEY_TABLE {
    static constexpr uint16_t kCapacity = 16;
    uint8_t values[kCapacity] = {};
    uint16_t keys[kCapacity] = {};
    uint16_t count = 0;
};
uint16_t PickRandom(const WORLD_KEY_TABLE& table);
// The first entry's value of the key, else the value of the last key-1 entry, else 0.
uint8_t FindValue(const WORLD_KEY_TABLE& table, uint16_t key);
bool RemoveKey(WORLD_KEY_TABLE& table, uint16_t key);
bool AddKey(WORLD_KEY_TABLE& table, uint16_t key, uint8_t value);

// A state number with its timer.
struct WORLD_TIMED_STATE {
    uint32_t state = 0;
    float timer = 0.0f;
};
void EnterState7(WORLD_TIMED_STATE& s);  // 4.0 to 6.0 s
void EnterState6(WORLD_TIMED_STATE& s);  // 4.0 to 6.0 s
void EnterState5(WORLD_TIMED_STATE& s);  // 0.2 to 1.0 s
void SetTimer10(WORLD_TIMED_STATE& s);
// A positive timer counts down; true when it reaches 0 or below in this call.
bool Countdown(float& timer, float dt);

}  // namespace vesk
