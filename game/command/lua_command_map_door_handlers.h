// The handlers of the "funcLuaMapDoorCommand" commands, one per command and named after it; the subsystem of
// kingdom, map gimmick and menu commands serves them. A handler tests its argument count first and answers
// false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_map_door {

bool CMND_MAP_DOOR_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_ONLY_MAP_DOOR_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MAP_DOOR_CLOSE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_MAP_DOOR_CHARA_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_MAP_DOOR_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_TARGET_MAP_DOOR_ID(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_GET_MAP_DOOR_IS_LOCKED(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_SET_DOOR_LOCK_MESSAGE(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_map_door
