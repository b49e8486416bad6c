// The control-text commands whose work the control-text component does by itself (the scripts
// still call them, so they answer true), and the menu type a script left for the next screen.
#include <cstdint>

#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {

bool CMND_MENU_CTRL_TEXT_REGISTER(varo::LuaCommandContext*, uint32_t) { return true; }
bool CMND_MENU_CTRL_TEXT_REGISTER_CMD(varo::LuaCommandContext*, uint32_t) { return true; }
bool CMND_MENU_CTRL_TEXT_REPLACE_INDEX(varo::LuaCommandContext*, uint32_t) { return true; }
bool CMND_MENU_CTRL_TEXT_REPLACE_CMD_INDEX(varo::LuaCommandContext*, uint32_t) { return true; }
bool CMND_MENU_CTRL_TEXT_SET_INPUTCMD_TEXT(varo::LuaCommandContext*, uint32_t) { return true; }

// "MenuType" of the value list, taken out (0 when absent).
bool CMND_GET_MENUTYPE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(static_cast<uint32_t>(TakePropValue("MenuType")));
}

}  // namespace vesk::cmd_menu
