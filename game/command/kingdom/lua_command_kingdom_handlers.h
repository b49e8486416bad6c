// The handlers of the "funcLuaKingdomCommand" commands, declared from its command list: each is named after
// its command, and a NotBuilt one is the shared handler that answers false. The subsystem of kingdom, map
// gimmick and menu commands serves them. A handler tests its argument count first and answers false when
// arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/script/command_table.h"

namespace vesk::cmd_kingdom {

#define LUA_COMMAND(name, state) VARO_DECLARE_HANDLER(varo::LuaCommandHandler, name, state)
#include "game/command/kingdom/lua_command_kingdom.def"
#undef LUA_COMMAND

}  // namespace vesk::cmd_kingdom
