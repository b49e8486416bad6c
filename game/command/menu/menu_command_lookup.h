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
// The screen opened (a screen already there takes the new start group and is set up from it
// again) or, with `buildOnly`, a new one made whose start group waits for its first set-up. False
// without the controller, for id 0, or when the screen cannot be made.
bool CreateMenuScreen(uint32_t menuId, uint32_t startGroup, bool buildOnly);
// The item selection's answer (the main menu calls it once with the decided item): the screen
// whose menu id `user` holds gets "OnInventorySelectDone"(inventory handle, item id) in the
// script of its current layer group; nothing when that screen, group or function is missing.
void OnInventorySelectDone(const uint32_t* itemHandle, const uint32_t* itemId, void* user);
// Takes a one-shot value another script left in the global property values: its first element as
// an int (a float toward zero), and the value removed. 0 when the name holds none (nothing changes).
int32_t TakePropValue(const char* valueName);

}  // namespace vesk
