// The calling screen and its layers for the menu commands (see the header).
#include "game/command/menu/menu_command_lookup.h"

#include <lua.hpp>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"

namespace vesk {

// Turns what a menu script holds, its own screen id and some hashes, into live menu objects. Layer
// lookups on the calling screen go through GetCallingMenu, while the named ones ask by hash
// directly. No result is cached, so a screen that has gone shows up as null on the next call.
// CreateMenuScreen and TakePropValue also change state.
varo::CMenuObject* GetCallingMenu(const varo::LuaCommandContext* context) {
    if (context == nullptr || context->L == nullptr) return nullptr;
    lua_getglobal(context->L, "menuObj");
    uint32_t id = 0;
    // The type is tested first because lua_tonumber would also convert a numeric string; with any
    // other type the id stays 0.
    if (lua_type(context->L, -1) == LUA_TNUMBER) {
        id = varo::TruncToU32(lua_tonumber(context->L, -1));  // NaN and infinities: no screen
    }
    // Balances lua_getglobal, which pushes a value (nil) even when the global is missing.
    lua_pop(context->L, 1);
    return varo::GetMenuObject(id);
}

varo::CMenuLayerObject* FindCallingLayer(const varo::LuaCommandContext* context, uint32_t layerHash, uint32_t offset) {
    varo::CMenuObject* menu = GetCallingMenu(context);
    return menu != nullptr ? menu->FindLayerObject(layerHash, offset) : nullptr;
}

varo::CMenuObject* FindNamedMenu(const char* menuName) {
    return menuName != nullptr ? varo::GetMenuObject(varo::CalcNameHash(menuName)) : nullptr;
}

varo::CMenuLayerObject* FindNamedLayer(uint32_t menuHash, uint32_t layerHash, uint32_t offset) {
    return FindMenuLayerObject(menuHash, layerHash, offset);
}

bool CreateMenuScreen(uint32_t menuId, uint32_t startGroup, bool buildOnly) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || menuId == 0) return false;
    varo::CMenuObject* existing = varo::GetMenuObject(menuId);
    if (existing != nullptr && !buildOnly) {
        existing->SetStartGroup(startGroup);
        // The group is stored before the event so that the set-up can use it. A screen whose data
        // is not loaded yet gets only the group, and the answer is true all the same.
        if (existing->IsMenuDataLoaded()) existing->NotifyEvent(varo::kMevSetupMenu, 0, 0, 0);
        return true;
    }
    if (!controller->OpenScreen(menuId, 1)) return false;
    if (varo::CMenuObject* screen = varo::GetMenuObject(menuId)) screen->SetStartGroup(startGroup);
    return true;
}

int32_t TakePropValue(const char* valueName) {
    if (valueName == nullptr) return 0;
    const uint32_t nameHash = varo::CalcNameHash(valueName);
    const PROPERTY_VALUE* element = PropertyValues::Get(nameHash);
    if (element == nullptr) return 0;
    // Read out before Remove, since the element belongs to the entry being removed.
    const int32_t value = ParamValueAsInt(element->m_value);
    PropertyValues::Remove(nameHash);
    return value;
}

}  // namespace vesk
