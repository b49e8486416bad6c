// The handlers of the "funcLuaArmyBattleCommand" commands, one per command and named after it; the subsystem
// of general, action, battle, camera and effect commands serves them. A handler tests its argument count
// first and answers false when arguments or its target are missing; values it pushes are what the script
// receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_army_battle {

bool CMND_AMRY_GET_SOLDIER_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_AMRY_SET_CMD_POS(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_AMRY_GET_CMD_TRG_POS(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_army_battle
