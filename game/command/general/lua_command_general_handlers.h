// The handlers of the "funcLuaCommand" commands, declared from its command list: each is named after its
// command, and a NotBuilt one is the shared handler that answers false. The subsystem of general, action,
// battle, camera and effect commands serves them. A handler tests its argument count first and answers false
// when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/script/command_table.h"

namespace vesk {
struct MapObject;
}

namespace vesk::cmd_general {

#define LUA_COMMAND(name, state) VARO_DECLARE_HANDLER(varo::LuaCommandHandler, name, state)
#include "game/command/general/lua_command_general.def"
#undef LUA_COMMAND

// The field character that speaks as `hash`: the first object table slot whose name or id hash is
// it, else the running event's talker of that id; null for hash 0, without the object table or
// when none is found.
MapObject* FindScriptSpeaker(uint32_t hash);

}  // namespace vesk::cmd_general
