// The calling screen and its layers for the menu commands (see the header).
#include "game/command/menu_command_lookup.h"

#include <lua.hpp>

#include "engine/menu/menu_object.h"

namespace vesk {

// Finds the screen a script runs for from the number in its global menuObj, and layers through
// that screen. The id is read anew on each call, so a layer lookup gives null once the screen is
// gone.
varo::CMenuObject* GetCallingMenu(const varo::LuaCommandContext* context) {
    if (context == nullptr || context->L == nullptr) return nullptr;
    lua_getglobal(context->L, "menuObj");
    uint32_t id = 0;
    if (lua_type(context->L, -1) == LUA_TNUMBER) {
        // The signed 64-bit step lets a negative number wrap: -1 becomes 4294967295.
        id = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(context->L, -1)));
    }
    lua_pop(context->L, 1);
    return varo::GetMenuObject(id);
}

varo::CMenuLayerObject* FindCallingLayer(const varo::LuaCommandContext* context, uint32_t layerHash, uint32_t offset) {
    varo::CMenuObject* menu = GetCallingMenu(context);
    return menu != nullptr ? menu->FindLayerObject(layerHash, offset) : nullptr;
}

}  // namespace vesk
