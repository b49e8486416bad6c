// The zone switch: sky, zone light fades and the block light set.
#include "game/world/map/map_zones.h"

#include "engine/object/map_controller.h"
#include "game/data/game_system_global_param.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/world/field_env_effects.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {

// The zone record's fields in the environment row's order: stage, light scale, sound, area; the
// row's name is the sky model; its fading point light the zone light (owner, then its three
// values inside, outside and fade time). The row is one "MAP_ENV_INFO_DATA" record read by
// value number; the area effects read the same values 3 and 4 as their fade-out time and effect
// set (field_env_effects.cpp), so one row serves both and neither reader moves a field.
uint32_t MapZoneRow::StageHash(const MapEnvEntry& row) { return static_cast<uint32_t>(row.value2); }
float MapZoneRow::LightScale(const MapEnvEntry& row) { return row.value3; }
uint32_t MapZoneRow::SoundId(const MapEnvEntry& row) { return static_cast<uint32_t>(row.value4); }
uint32_t MapZoneRow::AreaId(const MapEnvEntry& row) { return static_cast<uint32_t>(row.value5); }
const char* MapZoneRow::SkyModel(const MapEnvEntry& row) { return row.name; }
const MapFadePointLight* MapZoneRow::Light(const MapEnvEntry& row) { return row.fadeLight; }
uint32_t MapZoneRow::LightOwner(const MapFadePointLight& light) { return light.secondName; }
float MapZoneRow::LightInside(const MapFadePointLight& light) { return light.values[0]; }
float MapZoneRow::LightOutside(const MapFadePointLight& light) { return light.values[1]; }
float MapZoneRow::LightFadeTime(const MapFadePointLight& light) { return light.values[2]; }

namespace map_zones_detail {

bool SendToMap(uint32_t index, uint32_t hash, void** args, uint32_t count) {
    varo::IMapController* maps = varo::GetMapController();
    return maps != nullptr && maps->SendMapEvent(index, &hash, args, count, 1) != 0;
}

bool IsValidMapIndex(uint32_t index) {
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t invalid = maps != nullptr ? maps->GetInvalidMapIndex() : varo::kInvalidMapIndex;
    return index != invalid;
}

}  // namespace map_zones_detail

using map_zones_detail::IsValidMapIndex;
using map_zones_detail::SendToMap;

void FadeBlockPointLights(CScnGameWorld& world, bool instant) {
    FieldMapState& zones = world.GetFieldMap();
    const uint32_t mapIndex = world.GetWorldMapIndex();
    if (zones.zoneKey == 0) {
        world.SetAreaIndex(-1);
        EnterFieldEnvArea(world.GetEnvEffects(0), -1);
        float scale = 1.0f;
        void* args[2] = {nullptr, &scale};
        const bool delivered = IsValidMapIndex(mapIndex) && SendToMap(mapIndex, map_event::kOnSetSkyModelInfo, args, 2);
        if (!delivered) zones.sky.FadeOutSky(0.0f);
        zones.blockLights.Reset();
        // Out of every zone (a map change among others): the next map frame takes the leader's
        // block afresh, whatever block it saw before.
        zones.lightBlock = FieldMapState::kNoLightBlock;
        return;
    }
    const MapLayoutSet* data = world.GetSecondaryMapData();
    const int32_t zone = data != nullptr ? FindEnvEntry(*data, zones.zoneKey) : -1;
    world.SetAreaIndex(zone);
    EnterFieldEnvArea(world.GetEnvEffects(0), zone);
    if (zone != -1 && IsValidMapIndex(mapIndex)) {
        const MapEnvEntry* current = data->env[0][zone].row;
        const char* sky = current != nullptr ? MapZoneRow::SkyModel(*current) : nullptr;
        float scale = current != nullptr ? MapZoneRow::LightScale(*current) : 1.0f;
        void* skyArgs[2] = {const_cast<char*>(sky), &scale};
        SendToMap(mapIndex, map_event::kOnSetSkyModelInfo, skyArgs, 2);
        varo::IMapController* maps = varo::GetMapController();
        const uint32_t count = data->envCount[0] < MapLayoutSet::kEnvPerGroup ? data->envCount[0] : MapLayoutSet::kEnvPerGroup;
        for (uint32_t i = 0; i < count; ++i) {
            const MapEnvSlot& entry = data->env[0][i];
            const MapFadePointLight* light = entry.row != nullptr ? MapZoneRow::Light(*entry.row) : nullptr;
            if (light == nullptr || entry.enabled == 0) continue;
            uint32_t owner = MapZoneRow::LightOwner(*light);
            float target = entry.id == zones.zoneKey ? MapZoneRow::LightInside(*light) : MapZoneRow::LightOutside(*light);
            float time = instant ? 0.0f : MapZoneRow::LightFadeTime(*light);
            const uint32_t actor = maps != nullptr ? maps->FindMapByName(&owner) : varo::kInvalidMapIndex;
            void* args[3] = {&owner, &target, &time};
            SendToMap(actor, map_event::kOnFadeBlockPointLight, args, 3);
        }
    }
    zones.blockLights.Reset();
    zones.blockLights.Select(zone);
    zones.blockLights.Apply();
    zones.lightFollow = 0;
}

void SetZoneKey(CScnGameWorld& world, uint32_t key) {
    FieldMapState& zones = world.GetFieldMap();
    zones.previousZoneKey = zones.zoneKey;
    zones.zoneKey = key;
    FadeBlockPointLights(world, zones.previousZoneKey == 0);
}

const MapEnvEntry* GetCurrentZoneRecord(const CScnGameWorld& world) {
    return world.GetAreaRecord();
}

uint32_t GetCurrentZoneAreaId(const CScnGameWorld& world) {
    const MapEnvEntry* record = GetCurrentZoneRecord(world);
    return record != nullptr ? MapZoneRow::AreaId(*record) : 0;
}

uint32_t GetCurrentZoneSoundId(const CScnGameWorld& world) {
    const MapEnvEntry* record = GetCurrentZoneRecord(world);
    return record != nullptr ? MapZoneRow::SoundId(*record) : 0;
}

void RefreshBlockLightSet(CScnGameWorld& world) {
    FieldMapState& zones = world.GetFieldMap();
    zones.blockLights.Reset();
    zones.blockLights.Apply();
}

}  // namespace vesk
