// Map names: none loaded.
#include "game/menu/map_name_text.h"

namespace vesk {

const char* GetMapNameText(uint32_t /*mapId*/, uint8_t /*envLow*/, uint8_t /*fieldType*/) {
    return nullptr;
}

}  // namespace vesk
