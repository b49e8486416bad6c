// FieldEnvEffects: the ambient particle effects of the current map area, two of which the field
// world owns: effects that follow the player or the camera, emitters that spawn short-lived
// effects around the player at random intervals, and timed effects that appear at random sample
// points. The area's environment record (a row of the world map's environment data) names an
// environment effect set of the game data and a list of timed effects; the reference points
// (party leader, camera eye and target) are taken from the world and the camera each time they
// are needed. Every effect started here is tinted through "setParticleColorCRC32". At most 17
// set entries are reserved (the rest are reported); the rings of 16 and 24 slots overwrite their
// oldest slot; the timers come from memory area 19. Main thread.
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

struct EnvChaseEntry;
struct EnvChaseRecord;
struct MapEnvEntry;

inline constexpr uint32_t kFieldEnvKindEmitter = 1;

// The points effects follow: the party leader's position, the camera's eye and target (each
// the zero vector when missing).
struct FieldEnvReferences {
    varo::TVector3 player;
    varo::TVector3 eye;
    varo::TVector3 target;
};
FieldEnvReferences GetFieldEnvReferences();
// The position of an area effect of `mode` (0-4; others the zero vector).
varo::TVector3 FieldEnvFollowPosition(uint8_t mode, const FieldEnvReferences& refs);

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
    static constexpr uint8_t kTimerArea = 19;

    FieldEnvEffects() { ConstructFieldEnvEffects(); }
    ~FieldEnvEffects() { FreeFieldEnvTimers(); }
    FieldEnvEffects(const FieldEnvEffects&) = delete;
    FieldEnvEffects& operator=(const FieldEnvEffects&) = delete;

    // All slots free, index -1, running and draw flags 3 (timers freed first).
    void ConstructFieldEnvEffects();
    // The random source of the draws (null: the engine's channel 0).
    void SetRandom(varo::IRand* random) { m_random = random; }

    void SetFieldEnvEffects(int32_t environmentIndex);
    void StartFieldEnvEffects();
    void UpdateFieldEnvEffects(float dt);
    void StopFieldEnvEffects();
    void ResetFieldEnvEffects();
    void ReleaseFieldEnvPreloads();
    void FreeFieldEnvTimers();
    void SetFieldEnvEffectsDraw(bool on, uint8_t which);
    void SetFieldEnvEffectsRunning(bool on, uint8_t which);
    void SetFieldEnvEffectObjectFlags(uint16_t mask, bool on, uint8_t which);
    // The environment record at `index` of the world map's first environment group; null for -1,
    // an index past the group, or without world map data.
    static const MapEnvEntry* GetFieldEnvEntry(int32_t index);

    int32_t GetIndex() const { return m_index; }
    const FieldEnvSlot& GetAreaSlot(uint32_t i) const { return m_area[i % kAreaSlots]; }
    const FieldEnvSlot& GetSpawnedSlot(uint32_t i) const { return m_spawned[i % kSpawnedSlots]; }
    uint32_t GetPreload(uint32_t i) const { return i < kPreloads ? m_preloads[i] : 0; }
    uint32_t GetTimerCount() const { return m_timerCount; }
    const FieldEnvTimer* GetTimer(uint32_t i) const { return i < m_timerCount ? &m_timers[i] : nullptr; }
    uint8_t GetRunningFlags() const { return m_running; }
    uint8_t GetDrawFlags() const { return m_draw; }

private:
    float Random();
    varo::CEffectObjComponent* Play(uint32_t effectId, const varo::TVector3& position, const float (&colour)[4],
                                    const float (&variation)[4]);
    FieldEnvSlot& NextAreaSlot();
    void UpdateAreaSlot(FieldEnvSlot& slot, const FieldEnvReferences& refs, float dt);
    void UpdateTimed(const FieldEnvReferences& refs);
    void SpawnFromEmitter(FieldEnvSlot& slot, const EnvChaseEntry& entry, const varo::TVector3& player);

    FieldEnvSlot m_area[kAreaSlots];
    uint32_t m_areaRing = 0;
    FieldEnvSlot m_spawned[kSpawnedSlots];
    uint32_t m_spawnedRing = 0;
    uint32_t m_preloads[kPreloads] = {};
    int32_t m_index = -1;
    FieldEnvTimer* m_timers = nullptr;  // memory area 19
    uint32_t m_timerCount = 0;
    uint8_t m_running = 3;
    uint8_t m_draw = 3;
    varo::IRand* m_random = nullptr;
    friend struct FieldEnvEffectsPeek;  // read accessors only tests use
};

// The player enters the area of environment record `index` (-1: no area): the first player's
// effects of the area left fade out, and those of the new area are selected and started. The
// same index again changes nothing.
void EnterFieldEnvArea(FieldEnvEffects& player, int32_t index);

// Sets or clears `mask` in the flags of `node` (when its flag bit 0 is set) and of every child
// below it, depth first.
void SetNodeFlagsRecursive(uint16_t mask, bool on, varo::CObject* node);

// What an environment record gives the players (fields of a "MapEnvDataConfig" row): the fade-out
// time, the environment effect set, whether it has timed effects (its point effect) and their
// smallest distance from the camera target.
float GetEnvFadeOutTime(const MapEnvEntry& record);
uint32_t GetEnvEffectSetId(const MapEnvEntry& record);
bool HasEnvTimedEffects(const MapEnvEntry& record);
float GetEnvTimedMinDistance(const MapEnvEntry& record);

}  // namespace vesk
