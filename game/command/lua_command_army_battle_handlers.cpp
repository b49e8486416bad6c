// Handlers of the "funcLuaArmyBattleCommand" commands. A handler whose subsystem is not built yet answers
// false (the script receives false); the subsystem completes it here in place, or moves its definition to its
// own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_army_battle_handlers.h"

namespace vesk::cmd_army_battle {

bool CMND_AMRY_GET_SOLDIER_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_AMRY_SET_CMD_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_AMRY_GET_CMD_TRG_POS(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_army_battle
