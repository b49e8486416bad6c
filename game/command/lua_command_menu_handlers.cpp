// The built handlers of the "funcLuaMenuCommand" commands; every other command of the list answers
// false through the shared not-built handler until its subsystem writes it here (or in a file of its
// own) and marks its line Built.
#include "game/command/lua_command_menu_handlers.h"

#include "game/command/lua_command_kingdom.h"

namespace vesk::cmd_menu {

bool CMND_ADD_KINGDOM_COMMAND(varo::LuaCommandContext* context, uint32_t) {
    // Gives the calling script the kingdom commands; no other script state changes.
    funcLuaKingdomCommand(context->L);
    return true;
}

}  // namespace vesk::cmd_menu
