// Map zones: every block of the current map carries the key of its zone, and the world map's
// layout data holds one zone per key: the entries of its first environment group, sorted by key,
// each naming its environment row. When the party leader walks into another zone, the sky takes
// the zone's model and light scale, the block point lights follow the zone, and every zone light
// fades to its inside value (the zone the leader is in) or its outside value (all others). The
// current zone's position in the group is the world's area index. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/light/sky_sphere.h"
#include "game/world/map/block_light_set.h"

namespace vesk {

class CScnGameWorld;
struct MapEnvEntry;
struct MapFadePointLight;

// The zone keys and block lights of the current field map, held by the world, with the map block
// whose zone the map frame took last and the sky that follows the camera.
struct FieldMapState {
    static constexpr uint16_t kNoLightBlock = 1024;
    uint32_t zoneKey = 0;  // 0: no zone
    uint32_t previousZoneKey = 0;
    uint8_t lightFollow = 0;
    uint16_t lightBlock = kNoLightBlock;
    BlockLightSet blockLights;
    CSkySphere sky;
};

// What a zone's environment row gives the zone switch and the zone lookups.
struct MapZoneRow {
    static uint32_t StageHash(const MapEnvEntry& row);
    static float LightScale(const MapEnvEntry& row);
    static uint32_t SoundId(const MapEnvEntry& row);
    static uint32_t AreaId(const MapEnvEntry& row);
    static const char* SkyModel(const MapEnvEntry& row);
    // The zone's point light: the owner's name hash and the inside, outside and fade values.
    static const MapFadePointLight* Light(const MapEnvEntry& row);
    static uint32_t LightOwner(const MapFadePointLight& light);
    static float LightInside(const MapFadePointLight& light);
    static float LightOutside(const MapFadePointLight& light);
    static float LightFadeTime(const MapFadePointLight& light);
};

// Applies the current zone key: the sky message and the zone lights' fades (the fade time 0 when
// `instant`), then the block light set reset, selected and applied.
void FadeBlockPointLights(CScnGameWorld& world, bool instant);
// The previous key := the current one, the current := `key`, then the fade (instant when the
// previous key was 0).
void SetZoneKey(CScnGameWorld& world, uint32_t key);
// The current zone's row (the world's area record): null without world map data, its
// configuration set or a current zone.
const MapEnvEntry* GetCurrentZoneRecord(const CScnGameWorld& world);
uint32_t GetCurrentZoneAreaId(const CScnGameWorld& world);
uint32_t GetCurrentZoneSoundId(const CScnGameWorld& world);
// The block light set reset and applied again, the selected zone kept.
void RefreshBlockLightSet(CScnGameWorld& world);

}  // namespace vesk
