// Map kinds and the small map queries over the root's map tables.
#include "game/world/map/map_queries.h"

#include "engine/foundation/hash.h"
#include "game/data/game_system_global_param.h"
#include "game/data/loaded_table.h"
#include "game/world/game_world.h"
#include "game/save/game_data_container.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/events/event_condition.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/maps/map_caption_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/world/game_world.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {
namespace map_queries_detail {

using varo::operator""_h;

// The layout of a spot: its last id names a "TeleSpotLayoutConfig" point.
bool SpotLayout(const TELE_SPOT_INFO* spot, float (&outPosition)[3], float& outValue) {
    // The null test lets GetTeleSpotLayout hand the result of its spot lookup straight in. A
    // layout id of 0 counts as no layout and fails before the table is fetched.
    if (spot == nullptr || spot->seventhName == 0) return false;
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::TeleSpotLayoutConfig);
    const LayoutPoint* point = layouts != nullptr ? layouts->FindLayoutRecord(spot->seventhName) : nullptr;
    // The outputs are written below this last check, so a failed try leaves them as they were and
    // the group search can go on to its next spot.
    if (point == nullptr) return false;
    outPosition[0] = point->x;
    outPosition[1] = point->y;
    outPosition[2] = point->z;
    outValue = point->yaw;  // the word after the position
    return true;
}

// The caption entry of the pair: the map's caption run, the entry keyed by the area (a plain
// entry for area 0). Whether the caption was shown before plays no part.
const MapCaptionEntry* FindMapCaption(const GDSMapCaptionConfig& captions, uint32_t areaId, uint32_t mapId) {
    const MapCaptionRecord* record = captions.FindCaptionConfig(mapId);
    if (record == nullptr) return nullptr;
    for (uint32_t i = 0; i < record->count; ++i) {
        // A run is a stretch of consecutive entries: first 10 and count 3 read entries 10, 11 and
        // 12. An entry that can't be fetched is skipped and doesn't end the run.
        const MapCaptionEntry* entry = captions.m_entries.At16(static_cast<uint16_t>(record->first + i));
        if (entry == nullptr) continue;
        // A nonzero area accepts just an entry keyed by that very area. Without one the answer is
        // null, with no fall back to the map's plain caption. The first fit in run order wins.
        const bool fits = areaId != 0 ? entry->mode == MapCaptionEntry::kKeyed && static_cast<uint32_t>(entry->value) == areaId
                                      : entry->mode == MapCaptionEntry::kPlain;
        if (fits) return entry;
    }
    return nullptr;
}

}  // namespace map_queries_detail

// The record is looked up first, so a map without one gives 0 even if the history holds an entry
// for it. With a record of kind 2 and a history entry of kind 4 the answer is 4; with a history
// entry of kind 0 it stays 2.
uint8_t GetMapKind(const uint32_t& mapId) {
    const auto* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* map = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    if (map == nullptr) return 0;
    uint8_t kind = map->kind;
    if (const GameDataTableSet* data = GetGameDataContainer()) {
        const VisitedMap* entry = data->phaseStatus.FindVisitedMap(mapId);
        if (entry != nullptr && entry->mapKind != 0) kind = entry->mapKind;
    }
    // A map that has a record never answers 0, which lets callers tell an unknown map (0) from one
    // with an unset kind (1).
    return kind == 0 ? 1 : kind;
}

bool IsMapKindOf367(const uint32_t& mapId) {
    const uint8_t k = GetMapKind(mapId);
    return k == 3 || k == 6 || k == 7;
}
// A world map id without a record has kind 0, which is outside the 3, 6, 7 set, so it takes the
// rpg rate.
float GetFieldListenerRate(const CScnGameWorld& world) {
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    return IsMapKindOf367(world.GetWorldMapId()) ? p.listener_rate_field : p.listener_rate_rpg;
}
bool IsMapKindOf248(const uint32_t& mapId) {
    const uint8_t k = GetMapKind(mapId);
    return k == 2 || k == 4 || k == 8;
}
// Being a negative test, this also holds for kind 0, so a map without a record passes. Callers
// that need a known map must check that separately.
bool IsMapKindNotOf468(const uint32_t& mapId) {
    const uint8_t k = GetMapKind(mapId);
    return k != 4 && k != 6 && k != 8;
}
bool IsMapKind7(const uint32_t& mapId) {
    return GetMapKind(mapId) == 7;
}
// This is the 2, 4, 8 set plus kind 3. Kinds 6 and 7 are left out, although they share the field
// listener rate with 3.
bool IsMapKindField(const uint32_t& mapId) {
    const uint8_t k = GetMapKind(mapId);
    return k == 2 || k == 3 || k == 4 || k == 8;
}
// True for a map without a record as well, since its kind is 0.
bool IsMapKindNot5(const uint32_t& mapId) {
    return GetMapKind(mapId) != 5;
}

bool IsMapT01(uint32_t mapId) {
    using varo::operator""_h;
    return mapId == "t01"_h;
}

void GetDoorModelName(uint32_t& outNameHash, uint8_t doorModelKind) {
    using varo::operator""_h;
    static constexpr uint32_t kNames[4] = {0, "door_j01"_h, "door_j02"_h, "door_j03"_h};
    // The range test comes before the index, so kind 4 and above give 0 and never read past the
    // four names.
    outNameHash = doorModelKind < 4 ? kNames[doorModelKind] : 0;
}

const MAP_DATA_INFO* FindMapConfigData(uint32_t mapId) {
    const auto* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    return maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
}

const char* TakeMapCaption(uint32_t areaId, uint32_t mapId) {
    const auto* captions = LoadedGameTable<GDSMapCaptionConfig>(GameDataSlot::MapCaptionConfig);
    const MapCaptionEntry* entry =
        captions != nullptr ? map_queries_detail::FindMapCaption(*captions, areaId, mapId) : nullptr;
    if (entry == nullptr) return nullptr;
    // The flag is set on every successful call, and a call that finds no entry sets nothing.
    // Asking again for the same pair returns the same caption, because the search doesn't look at
    // the flag.
    const uint32_t flag = static_cast<uint32_t>(entry->flagNameHash);
    SetGlobalBitFlag(&flag, 1);
    return entry->caption;
}

bool GetTeleSpotLayout(float (&outPosition)[3], float& outValue, uint32_t spotId) {
    const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    return spots != nullptr && map_queries_detail::SpotLayout(spots->FindTeleSpot(spotId), outPosition, outValue);
}

bool GetTeleSpotLayoutByGroup(float (&outPosition)[3], float& outValue, uint32_t groupId) {
    const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    if (spots == nullptr) return false;
    for (uint32_t i = 0; i < spots->m_spots.GetCount(); ++i) {
        const TELE_SPOT_INFO* spot = spots->m_spots.At(static_cast<int32_t>(i));
        // A spot of the group whose layout is missing doesn't end the search; the scan goes on to
        // the next spot with the same first name.
        if (spot->names[0] == groupId && map_queries_detail::SpotLayout(spot, outPosition, outValue)) return true;
    }
    return false;
}

int32_t FindLayoutIndex(uint32_t value) {
    // This reads the LayoutConfig table, not the TeleSpotLayoutConfig table behind the teleport
    // spots, though both have the same type. The index is good for LayoutConfig alone.
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    if (layouts == nullptr) return -1;
    for (uint32_t i = 0; i < layouts->m_points.GetCount(); ++i) {
        if (layouts->m_points.At(static_cast<int32_t>(i))->id == value) return static_cast<int32_t>(i);
    }
    return -1;
}

const NpcBaseRecord* FindNpcRecord(uint32_t npcId) {
    const auto* npcs = LoadedGameTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
    return npcs != nullptr ? npcs->FindNpcBase(npcId) : nullptr;
}

const MapMinimapInfo* FindSecondaryMapEntry(uint8_t key) {
    const CScnGameWorld* world = GetScnGameWorld();
    const MapLayoutSet* data = world != nullptr ? world->GetSecondaryMapData() : nullptr;
    // Key 0 is refused before the minimap table is asked, so it gives null even when a map is
    // loaded.
    if (data == nullptr || data->config == nullptr || key == 0) return nullptr;
    return data->config->minimap.FindMapMinimapInfo(key);
}

uint8_t CountOpenSkillLearnEntries() {
    const auto* learn = LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    if (learn == nullptr) return 0;
    uint8_t count = 0;
    const uint32_t n = learn->m_lists.skillCfgs.GetCount();
    // Conditions are evaluated afresh on each call and nothing is cached. The scan ends after
    // 32,768 entries, even in a longer table.
    for (uint32_t i = 0; i < n && i < 32768; ++i) {
        if (EvaluateCondition(learn->m_lists.skillCfgs.At(static_cast<int32_t>(i))->condition)) ++count;
    }
    return count;
}

}  // namespace vesk
