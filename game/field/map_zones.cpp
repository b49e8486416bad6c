// The zone switch: sky, zone light fades and the block light set.
#include "game/field/map_zones.h"

#include "engine/object/map_controller.h"
#include "game/field/game_world.h"
#include "game/map/map_entry_table.h"
#include "game/map/map_events.h"

namespace vesk {

// Gives the zone data only while mapActor indexes a used entry of the map table; the range test
// must come before entries[] is read. The result can still be null when mapData itself is.
const SECONDARY_MAP_DATA* GetSecondaryMapData(CScnGameWorld& world) {
    const FieldMapState& zones = world.GetFieldMap();
    if (zones.mapActor < 0 || zones.mapActor >= static_cast<int32_t>(kMapEntryCount)) return nullptr;
    if (!world.GetMapTables().entries[zones.mapActor].IsUsed()) return nullptr;
    return zones.mapData;
}

namespace map_zones_detail {

// False both without a map controller and when SendMapEvent returns 0, so a caller can fall back
// on either.
bool SendToMap(uint32_t index, uint32_t hash, void** args, uint32_t count) {
    varo::IMapController* maps = varo::GetMapController();
    return maps != nullptr && maps->SendMapEvent(index, &hash, args, count, 1) != 0;
}

bool IsValidActor(const CScnGameWorld& world, int32_t actor) {
    (void)world;
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t invalid = maps != nullptr ? maps->GetInvalidMapIndex() : varo::kInvalidMapIndex;
    return actor >= 0 && static_cast<uint32_t>(actor) != invalid;
}

}  // namespace map_zones_detail

using map_zones_detail::SendToMap;
using map_zones_detail::IsValidActor;

// Applies zones.zoneKey, which the caller has stored beforehand. Key 0 means no zone and returns
// early; otherwise the sky goes out first, then each light's fade, then the block light set.
void FadeBlockPointLights(CScnGameWorld& world, bool instant) {
    FieldMapState& zones = world.GetFieldMap();
    if (zones.zoneKey == 0) {
        zones.zoneIndex = -1;
        // Event arguments are passed by address, so "no sky" is a pointer to a null pointer, not a
        // null argument.
        const void* noSky = nullptr;
        float scale = 1.0f;
        void* args[2] = {&noSky, &scale};
        const bool delivered = IsValidActor(world, zones.mapActor) &&
                               SendToMap(static_cast<uint32_t>(zones.mapActor), map_event::kOnSetSkyModelInfo, args, 2);
        // The blend is reset here only when no map took the event.
        if (!delivered) zones.lightBlend.Reset(0.0f);
        zones.blockLights.Reset();
        return;
    }
    const SECONDARY_MAP_DATA* data = GetSecondaryMapData(world);
    zones.zoneIndex = data != nullptr ? FindZoneIndex(data->zones, zones.zoneKey) : -1;
    // A null data always leaves zoneIndex at -1, so this test also guards the data->zones access
    // below.
    if (zones.zoneIndex != -1 && IsValidActor(world, zones.mapActor)) {
        const MAP_ZONE_LIST& list = data->zones;
        const MAP_ZONE_RECORD* current = list.entries[zones.zoneIndex].record;
        const uint64_t* sky = current != nullptr ? &current->skyModel : nullptr;
        float scale = current != nullptr ? current->lightScale : 1.0f;
        void* skyArgs[2] = {&sky, &scale};
        SendToMap(static_cast<uint32_t>(zones.mapActor), map_event::kOnSetSkyModelInfo, skyArgs, 2);
        varo::IMapController* maps = varo::GetMapController();
        for (uint32_t i = 0; i < list.count; ++i) {
            const MAP_ZONE_ENTRY& entry = list.entries[i];
            if (entry.record == nullptr || entry.record->light == nullptr || entry.enabled == 0) continue;
            const MAP_ZONE_LIGHT& light = *entry.record->light;
            uint32_t owner = light.ownerHash;
            // Every enabled light gets a target, not just the current zone's: on a switch from key
            // 5 to key 7, entry 7 goes to its inside value and entry 5 to its outside value.
            float target = entry.key == zones.zoneKey ? light.inside : light.outside;
            float time = instant ? 0.0f : light.fadeTime;
            // The fade goes to the map found by the light's owner hash, which need not be
            // mapActor.
            const uint32_t actor = maps != nullptr ? maps->FindMapByName(&owner) : varo::kInvalidMapIndex;
            void* args[3] = {&owner, &target, &time};
            SendToMap(actor, map_event::kOnFadeBlockPointLight, args, 3);
        }
    }
    // Runs even when the key matched no zone; Select then receives -1.
    zones.blockLights.Reset();
    zones.blockLights.Select(zones.zoneIndex);
    zones.blockLights.Apply();
    zones.lightFollow = 0;
}

void SetZoneKey(CScnGameWorld& world, uint32_t key) {
    FieldMapState& zones = world.GetFieldMap();
    zones.previousZoneKey = zones.zoneKey;
    zones.zoneKey = key;
    // Coming from key 0 the lights jump: 0 to 7 uses time 0, while 7 to 9 uses each light's
    // fadeTime.
    FadeBlockPointLights(world, zones.previousZoneKey == 0);
}

const MAP_ZONE_RECORD* GetCurrentZoneRecord(CScnGameWorld& world) {
    const FieldMapState& zones = world.GetFieldMap();
    const SECONDARY_MAP_DATA* data = GetSecondaryMapData(world);
    // zoneIndex dates from the last switch while the data is fetched now, so the index is checked
    // against the present count again.
    if (data == nullptr || zones.zoneIndex < 0 || data->zones.loaded == 0 ||
        static_cast<uint32_t>(zones.zoneIndex) >= data->zones.count) {
        return nullptr;
    }
    return data->zones.entries[zones.zoneIndex].record;
}

// 0 stands for no current zone as well as for a record whose areaId is 0.
uint32_t GetCurrentZoneAreaId(CScnGameWorld& world) {
    const MAP_ZONE_RECORD* record = GetCurrentZoneRecord(world);
    return record != nullptr ? record->areaId : 0;
}

uint32_t GetCurrentZoneSoundId(CScnGameWorld& world) {
    const MAP_ZONE_RECORD* record = GetCurrentZoneRecord(world);
    return record != nullptr ? record->soundId : 0;
}

// Selects no zone between Reset and Apply, unlike the zone switch, and leaves zoneIndex and the
// zone keys as they are.
void RefreshBlockLightSet(CScnGameWorld& world) {
    FieldMapState& zones = world.GetFieldMap();
    zones.blockLights.Reset();
    zones.blockLights.Apply();
}

}  // namespace vesk
