// CMenuRateAnimeCtrl: the gauges of a menu layer's model. A gauge (an entry, found by its id)
// poses up to three animations of the model by a rate between 0 and 1: each track keeps a paused
// "loop" play of its animation whose frame lies at that share between the first and last frame.
// A rate is set at once or moved to a target over time, at a fixed speed or eased over a
// duration. The entry table comes from one allocator and never grows; track numbers outside 0-2
// (3: every track, where the call allows it) are refused. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CObject;

class CMenuRateAnimeCtrl : public TAddPropertyCreator<CMenuRateAnimeCtrl, TComponent<CMenuRateAnimeCtrl>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase02;
    static constexpr int32_t kTrackCount = 3;
    static constexpr int32_t kAllTracks = 3;
    enum MoveMode : uint32_t { kModeSpeed = 0, kModeEaseOut = 1, kModeEaseIn = 2 };

    struct RateTrack {
        uint32_t nameHash = 0;  // 0: not used
        float from = 0.0f;
        float to = 0.0f;
        float rate = 0.0f;  // the last rate shown
        float delay = 0.0f;  // frames of 1/60 s still to wait
        float elapsed = 0.0f;  // seconds of an eased move
        uint8_t motionIndex = 0;
        uint8_t layer = 0;
        uint8_t active = 0;
        uint32_t playHandle = 0;
    };
    struct alignas(16) RateAnimeEntry {
        RateTrack tracks[kTrackCount];
        float speed = 0.02f;
        uint32_t id = 0;
        float duration = 0.0f;
        uint32_t mode = kModeSpeed;
        float minimum = 0.0f;
        float maximum = 1.0f;
    };

    static CComponentType* StaticComponentType();

    CMenuRateAnimeCtrl() = default;
    ~CMenuRateAnimeCtrl() override;
    void Detach() override;
    void UpdatePhase02() override;

    // False for a count of 0 or when memory runs out (no table then). An existing table is freed.
    bool CreateEntries(uint8_t allocatorId, uint32_t count);
    // The next entry (speed 0.02, range 0-1) with its id and track names; false when full.
    bool AddEntry(uint32_t id, uint32_t name0, uint32_t name1, uint32_t name2);
    RateAnimeEntry* FindEntry(uint32_t id);
    // Starts the used tracks at rate 1 on the animation layer.
    void Setup(RateAnimeEntry* entry, uint8_t layer);
    bool SetRate(RateAnimeEntry* entry, int32_t track, float rate);
    bool SetRateById(uint32_t id, int32_t track, float rate);
    void StartRateMove(RateAnimeEntry* entry, int32_t track, float from, float to, float delay);
    void RetargetTrack0(RateAnimeEntry* entry, float to);
    float GetTrackRate(const RateAnimeEntry* entry, int32_t track);
    void StopTracks(RateAnimeEntry* entry, int32_t track);
    bool IsTrackActive(const RateAnimeEntry* entry, int32_t track) const;

    uint32_t GetEntryCount() const { return m_count; }
    RateAnimeEntry* GetEntry(uint32_t i) { return i < m_count ? &m_entries[i] : nullptr; }

private:
    void FreeEntries();
    void SpeedStep(RateAnimeEntry& entry, int32_t track, float steps);
    void EasedStep(RateAnimeEntry& entry, int32_t track);

    RateAnimeEntry* m_entries = nullptr;
    uint8_t m_allocatorId = 0;  // bit 7: not owned
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
};

// The gauges the layout model's "MenuRateSetting" names (its first entry with lists): one per
// list, keyed by the list's key, posing the animations of its first three values; the model's
// gauge component is made when it has none. The number of gauges made (0 without a setting).
uint32_t BuildMenuRateGauges(CObject* model, uint8_t allocatorId);

}  // namespace varo
