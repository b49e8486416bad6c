// Map zones: every block of the current map carries the key of its zone, and the map's data holds
// one zone record per key. When the party leader walks into another zone, the sky takes the
// zone's model and light scale, the block point lights follow the zone, and every zone light
// fades to its inside value (the zone the leader is in) or its outside value (all others). The
// zone state lives in the field world. Main thread only.
#pragma once

#include <cstdint>

#include "game/light/map_light_blend.h"
#include "game/map/map_zone_data.h"

namespace varo {
class vrqCSequence_Res;
}

namespace vesk {

class CScnGameWorld;

struct FieldMapState {
    int32_t mapActor = -1;  // the current map's entry in the map controller; -1: none
    const SECONDARY_MAP_DATA* mapData = nullptr;  // its loaded data
    varo::vrqCSequence_Res* triggerSequence = nullptr;  // "MapTriggerSequence" of the map
    uint32_t zoneKey = 0;  // 0: no zone
    uint32_t previousZoneKey = 0;
    int32_t zoneIndex = -1;  // position of the key in the zone list
    uint8_t lightFollow = 0;
    MapLightBlend lightBlend;
    BlockLightSet blockLights;
};

// The loaded data of the current map while its map entry (0-1023) is in use, else null.
const SECONDARY_MAP_DATA* GetSecondaryMapData(CScnGameWorld& world);
// Applies the current zone key: the sky message and the zone lights' fades (the fade time 0 when
// `instant`), then the block light set reset, selected and applied.
void FadeBlockPointLights(CScnGameWorld& world, bool instant);
// The previous key := the current one, the current := `key`, then the fade (instant when the
// previous key was 0).
void SetZoneKey(CScnGameWorld& world, uint32_t key);
// Null without a current map entry, map data, zone index or loaded zone list.
const MAP_ZONE_RECORD* GetCurrentZoneRecord(CScnGameWorld& world);
uint32_t GetCurrentZoneAreaId(CScnGameWorld& world);
uint32_t GetCurrentZoneSoundId(CScnGameWorld& world);
// The block light set reset and applied again, the selected zone kept.
void RefreshBlockLightSet(CScnGameWorld& world);

}  // namespace vesk
