// Map and world-map area name words, and the name texts built from them.
#include "game/data/maps/map_name_text.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/text_queries.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Turns a map id, with an area index and a ride, into a text key such as "map_name_w03", hashes
// the key and looks the hash up as a system text word. GetMapNameText goes through
// GetMapAreaNameWord, which makes an area key for records of the world-map kind and hands other
// maps to GetMapNameWord. The formatters write into the caller's buffer; when they fail, the word
// functions return null without a text lookup.
constexpr uint32_t kMapNameKeyCapacity = 256;
constexpr uint8_t kMapNameWorldMapKind = 3;

// The world map's area numbers by area index 0..30; 0 means the area has no "map_name_wNN".
constexpr uint8_t kWorldAreaNumbers[31] = {0,  1,  2, 3, 4, 5, 6, 7, 8, 0, 10, 11, 0, 0, 21, 1,
                                           3,  4,  5, 10, 21, 3, 5, 5, 6, 8,  0,  8, 7, 7,  9};

// Copies the whole key or nothing, since a shortened key would hash to a different name.
// "map_name_ship" has 13 characters and needs a capacity of 14 for its terminator.
bool CopyMapNameKey(const char* key, char* out, uint32_t capacity) {
    const size_t length = std::strlen(key);
    if (length >= capacity) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, key, length + 1);
    return true;
}

}  // namespace

bool FormatMapNameKey(const char* mapCode, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (mapCode == nullptr) return false;
    const char* cut = std::strchr(mapCode, '_');
    // "w02_03" gives prefix length 3 and the key "map_name_w02"; a code without '_' is used whole.
    const size_t prefix = cut != nullptr ? static_cast<size_t>(cut - mapCode) : std::strlen(mapCode);
    const uint32_t limit = capacity < kMapNameKeyCapacity ? capacity : kMapNameKeyCapacity;
    // Tested before the cast to int, so the precision passed to snprintf stays small and positive.
    if (prefix >= kMapNameKeyCapacity) return false;
    const int written = std::snprintf(out, limit, "map_name_%.*s", static_cast<int>(prefix), mapCode);
    // snprintf returns the length the full key needed, so a result equal to the limit already
    // means a cut key.
    if (written < 0 || static_cast<uint32_t>(written) >= limit) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool FormatMapAreaNameKey(uint32_t areaIndex, uint8_t ride, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (ride == kMapRideShip) return CopyMapNameKey("map_name_ship", out, capacity);
    if (ride == kMapRideAirship) return CopyMapNameKey("map_name_airship", out, capacity);
    if (areaIndex >= 31) return CopyMapNameKey("map_name_worldmap", out, capacity);
    // Areas 9, 13 and 26 hold 0 in the number table, so they have to be answered before it is
    // read.
    if (areaIndex == 9) return CopyMapNameKey("block_name_w02_02", out, capacity);
    if (areaIndex == 13) return CopyMapNameKey("block_name_w07_03", out, capacity);
    if (areaIndex == 26) return CopyMapNameKey("block_name_w08_04", out, capacity);
    // Several areas can share a name: indexes 3, 16 and 21 all hold 3 and give "map_name_w03".
    const uint8_t number = kWorldAreaNumbers[areaIndex];
    if (number == 0) return false;
    const int written = std::snprintf(out, capacity, "map_name_w%02u", static_cast<unsigned>(number));
    if (written < 0 || static_cast<uint32_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

const varo::NounInfoRecord* GetMapNameWord(uint32_t mapId) {
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* record = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    if (record == nullptr) return nullptr;
    char key[kMapNameKeyCapacity];
    if (!FormatMapNameKey(record->code, key, sizeof key)) return nullptr;
    return GetSystemText(varo::CalcNameHash(key));
}

const varo::NounInfoRecord* GetMapAreaNameWord(uint32_t mapId, uint32_t areaIndex, uint8_t ride) {
    const GDSMapConfig* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    const MAP_DATA_INFO* record = maps != nullptr ? maps->FindMapRecord(mapId) : nullptr;
    if (record == nullptr) return nullptr;
    // The map "w21" is named by its own code even when its record has the world-map kind, so area
    // and ride are ignored for it.
    if (record->kind != kMapNameWorldMapKind || mapId == "w21"_h) return GetMapNameWord(mapId);
    char key[kMapNameKeyCapacity];
    if (!FormatMapAreaNameKey(areaIndex, ride, key, sizeof key)) return nullptr;
    return GetSystemText(varo::CalcNameHash(key));
}

const char* GetMapNameText(uint32_t mapId, uint8_t areaIndex, uint8_t ride) {
    const varo::NounInfoRecord* word = GetMapAreaNameWord(mapId, areaIndex, ride);
    return word != nullptr ? word->forms[0] : nullptr;
}

const varo::NounInfoRecord* GetAreaNameWord(uint32_t areaId) {
    return GetSystemText(areaId);
}

}  // namespace vesk
