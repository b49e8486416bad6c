// The zones of a field map as its loaded data gives them: a list of {zone record, key, enabled}
// sorted by key and searched by bisection, each record naming the battle stage, the light scale
// of the block point lights, the sound, the area shown, the sky model and the zone's point light;
// and the world's block light set, which releases, selects and creates the block point lights of
// one zone on the current map. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MAP_ZONE_LIGHT {
    uint32_t ownerHash = 0;  // the map actor that owns the zone's point light
    float inside = 0.0f;
    float outside = 0.0f;
    float fadeTime = 0.0f;  // seconds
};

struct MAP_ZONE_RECORD {
    uint32_t stageHash = 0;
    float lightScale = 1.0f;
    uint32_t soundId = 0;
    uint32_t areaId = 0;
    uint64_t skyModel = 0;
    const MAP_ZONE_LIGHT* light = nullptr;  // may be null
};

struct MAP_ZONE_ENTRY {
    const MAP_ZONE_RECORD* record = nullptr;
    uint32_t key = 0;
    uint8_t enabled = 1;
};

struct MAP_ZONE_LIST {
    const MAP_ZONE_ENTRY* entries = nullptr;  // ascending keys
    uint32_t count = 0;
    uint8_t loaded = 0;
};

// The loaded data of the current map that the field reads besides its tables.
struct SECONDARY_MAP_DATA {
    MAP_ZONE_LIST zones;
};

// Position of the key in the sorted list, or -1 (also for a list that is not loaded).
int32_t FindZoneIndex(const MAP_ZONE_LIST& list, uint32_t key);

// The block point lights of the current map: Reset releases them ("OnReleaseBlockLight"),
// Select names the zone whose lights Apply creates and applies ("OnCreateBlockLight",
// "OnApplyLight"). -1 selects none.
class BlockLightSet {
public:
    void Reset();
    void Select(int32_t zoneIndex) { m_selected = zoneIndex; }
    void Apply();
    int32_t GetSelected() const { return m_selected; }
    bool IsApplied() const { return m_applied != 0; }

private:
    int32_t m_selected = -1;
    uint8_t m_applied = 0;
};

}  // namespace vesk
