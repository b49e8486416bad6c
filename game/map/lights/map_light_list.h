// The current map's light list as the lighting code reads it: one record per light the map's
// arrangement registered (its global light first, then each block's local light, then the extra
// lights), each with the name hash of its light object and whether it has light data of its own.
// No current map, or a map that is not arranged, lists no lights. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct MAP_LIGHT_RECORD {
    uint32_t nameHash = 0;
    uint8_t hasLightData = 0;
};

uint32_t GetMapLightCount();
// False past the count.
bool GetMapLightRecord(uint32_t index, MAP_LIGHT_RECORD* out);

}  // namespace vesk
