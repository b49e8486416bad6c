// The lookups the menu commands share: the screen whose layer script runs the command (its menu id
// in the script global "menuObj") and a layer of it by {layer-name hash, offset}. Scripts that do
// not belong to a screen have none; nothing here keeps a pointer beyond the command.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace varo {
class CMenuObject;
class CMenuLayerObject;
}  // namespace varo

namespace vesk {

// The calling screen, or null (no "menuObj", or a screen that is not live). The script's stack is
// left as it was.
varo::CMenuObject* GetCallingMenu(const varo::LuaCommandContext* context);
// Layer `offset` copies after the first one named `layerHash` on the calling screen, or null.
varo::CMenuLayerObject* FindCallingLayer(const varo::LuaCommandContext* context, uint32_t layerHash, uint32_t offset);
// A screen of the menu controller by its name ("main_menu"), or null; nothing is created.
varo::CMenuObject* FindNamedMenu(const char* menuName);
// Layer `offset` copies after the first one named `layerHash` on the screen `menuHash`, or null.
varo::CMenuLayerObject* FindNamedLayer(uint32_t menuHash, uint32_t layerHash, uint32_t offset);
// Takes a one-shot value another script left in the global property values: its first element as
// an int (a float toward zero), and the value removed. 0 when the name holds none (nothing changes).
int32_t TakePropValue(const char* valueName);

}  // namespace vesk
