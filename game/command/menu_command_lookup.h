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

}  // namespace vesk
