// Map names (none loaded) and area name words.
#include "game/data/map_name_text.h"

#include "game/data/text_queries.h"

namespace vesk {

const char* GetMapNameText(uint32_t /*mapId*/, uint8_t /*envLow*/, uint8_t /*fieldType*/) {
    return nullptr;
}

const varo::NounInfoRecord* GetAreaNameWord(uint32_t areaId) {
    return GetSystemText(areaId);
}

}  // namespace vesk
