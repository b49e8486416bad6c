// FieldEnvEffects: the ambient particle effects of the current map area, owned by the field
// world: effects that follow the player or the camera, emitters that spawn short-lived effects
// around the player at random intervals, and timed effects that appear at random sample points.
// Which effects play comes from the area's environment record (an effect set and a timed list),
// which the owner hands over as plain records; the reference points are given each frame. Every
// effect started here is tinted through "setParticleColorCRC32". At most 17 set entries are
// reserved (the rest are reported); the rings of 16 and 24 slots overwrite their oldest slot.
// Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/input/ease_timer.h"

namespace varo {
class CEffectObjComponent;
class CObject;
class IRand;
}  // namespace varo

namespace vesk {

inline constexpr uint32_t kFieldEnvKindEmitter = 1;

struct FieldEnvEffectSetEntry {
    uint32_t kind = 0;  // 1 emitter, else an effect
    uint32_t effectId = 0;
    uint8_t followMode = 0;
    uint8_t drop = 0;
    float interval[2] = {0, 0};  // base, range
    float distance[2] = {0, 0};
    float height[2] = {0, 0};
    float lifetime[2] = {0, 0};
    uint8_t towardLight = 0;
    float colour[4] = {1, 1, 1, 1};
    float variation[4] = {0, 0, 0, 0};
};

struct FieldEnvEffectSet {
    uint32_t id = 0;
    const FieldEnvEffectSetEntry* entries = nullptr;
    uint32_t count = 0;
};

struct FieldEnvSample {
    float position[3] = {0, 0, 0};
    float scatter = 0.0f;
};

struct FieldEnvTimedEffect {
    uint32_t effectId = 0;
    float interval = 0.0f;
    float colour[4] = {1, 1, 1, 1};
    float variation[4] = {0, 0, 0, 0};
    const FieldEnvSample* samples = nullptr;
    uint32_t sampleCount = 0;
};

struct FieldEnvRecord {
    float fadeOutTime = 0.0f;
    uint32_t effectSetId = 0;
    uint32_t hasTimedEffects = 0;
    float minDistance = 0.0f;  // from the camera target; 0 or less: none
    const FieldEnvTimedEffect* timed = nullptr;
    uint32_t timedCount = 0;
};

// What the owner gives: the environment records of the map data (by position) and the effect
// sets of the game data.
struct FieldEnvSource {
    const FieldEnvRecord* const* records = nullptr;
    uint32_t recordCount = 0;
    const FieldEnvEffectSet* sets = nullptr;
    uint32_t setCount = 0;
};

// The points effects follow, taken each frame: the party leader, the camera eye and target, and
// the horizontal direction of the area light at the player (zero when none).
struct FieldEnvReferences {
    varo::TVector3 player;
    varo::TVector3 eye;
    varo::TVector3 target;
    float lightDirection[2] = {0, 0};
};

inline constexpr uint8_t kFieldEnvSteady = 0;
inline constexpr uint8_t kFieldEnvFadingIn = 1;
inline constexpr uint8_t kFieldEnvFadingOut = 2;

struct FieldEnvSlot {
    uint32_t kind = 0;
    varo::EaseTimer fade{0.0f, 0.0f, 0xFFFF, 0, 2.0f};
    varo::TVector3 position;
    varo::CEffectObjComponent* effect = nullptr;
    uint32_t effectId = 0;
    uint32_t particleObject = 0;
    uint8_t state = kFieldEnvSteady;
    uint8_t followMode = 0xFF;  // 0xFF with state 0: free
    uint8_t drop = 0;
    uint32_t setId = 0;
    uint16_t setPosition = 0;
    uint16_t entryPosition = 0;
    float interval = 0.0f;
    float elapsed = 0.0f;
    float fadeValue = 0.0f;  // the particle's fade, progress / 65535

    bool IsFree() const { return state == kFieldEnvSteady && followMode == 0xFF && effect == nullptr && kind == 0; }
    void Free() { *this = FieldEnvSlot(); }
};

struct FieldEnvTimer {
    uint32_t effectId = 0;
    float elapsed = 0.0f;
};

class FieldEnvEffects {
public:
    static constexpr uint32_t kAreaSlots = 16;
    static constexpr uint32_t kSpawnedSlots = 24;
    static constexpr uint32_t kPreloads = 17;
    static constexpr uint32_t kTimerCapacity = 64;

    FieldEnvEffects() { Construct(); }
    // All slots free, index -1, running and draw flags 3.
    void Construct();
    void SetSource(const FieldEnvSource& source) { m_source = source; }
    void SetReferences(const FieldEnvReferences& refs) { m_refs = refs; }
    // The random source of the draws (null: the engine's channel 0).
    void SetRandom(varo::IRand* random) { m_random = random; }

    void Set(int32_t environmentIndex);
    void Start();
    void Update(float dt);
    void Stop();
    void Reset();
    void ReleasePreloads();
    void FreeTimers();
    void SetDraw(bool on, uint8_t which);
    void SetRunning(bool on, uint8_t which);
    void SetObjectFlags(uint16_t mask, bool on, uint8_t which);
    const FieldEnvRecord* GetEntry(int32_t index) const;

    int32_t GetIndex() const { return m_index; }
    const FieldEnvSlot& GetAreaSlot(uint32_t i) const { return m_area[i % kAreaSlots]; }
    const FieldEnvSlot& GetSpawnedSlot(uint32_t i) const { return m_spawned[i % kSpawnedSlots]; }
    uint32_t GetPreload(uint32_t i) const { return i < kPreloads ? m_preloads[i] : 0; }
    uint32_t GetTimerCount() const { return m_timerCount; }
    const FieldEnvTimer& GetTimer(uint32_t i) const { return m_timers[i % kTimerCapacity]; }
    uint8_t GetRunningFlags() const { return m_running; }
    uint8_t GetDrawFlags() const { return m_draw; }
    uint32_t GetAreaRing() const { return m_areaRing; }

private:
    float Random();
    const FieldEnvEffectSet* FindSet(uint32_t id) const;
    varo::TVector3 FollowPosition(uint8_t mode) const;
    varo::CEffectObjComponent* Play(uint32_t effectId, const varo::TVector3& position, const float (&colour)[4],
                                    const float (&variation)[4]);
    FieldEnvSlot& NextAreaSlot();
    void UpdateTimed(float dt);
    void SpawnFromEmitter(FieldEnvSlot& slot, const FieldEnvEffectSetEntry& entry);

    FieldEnvSlot m_area[kAreaSlots];
    uint32_t m_areaRing = 0;
    FieldEnvSlot m_spawned[kSpawnedSlots];
    uint32_t m_spawnedRing = 0;
    uint32_t m_preloads[kPreloads] = {};
    int32_t m_index = -1;
    FieldEnvTimer m_timers[kTimerCapacity];
    uint32_t m_timerCount = 0;
    uint8_t m_running = 3;
    uint8_t m_draw = 3;
    FieldEnvSource m_source;
    FieldEnvReferences m_refs;
    varo::IRand* m_random = nullptr;
};

// Sets or clears `mask` in the flags of `node` (when its flag bit 0 is set) and of every child
// below it, depth first.
void SetNodeFlagsRecursive(uint16_t mask, bool on, varo::CObject* node);

}  // namespace vesk
