// The army battle's answers among the "funcLuaMenuCommand" commands.
#include "game/army/army_battle_manager.h"
#include "game/army/army_mission_groups.h"
#include "game/command/menu/lua_command_menu_handlers.h"

namespace vesk::cmd_menu {

// The number of the player's own group's units still on the field; 0 between battles.
bool CMND_ARMY_GET_ENABLE_PLAYER_GROUP_NUM(varo::LuaCommandContext* context, uint32_t) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    return context->PushInt(data != nullptr ? static_cast<int32_t>(CountArmyPlayerGroupUnits(*data)) : 0);
}

}  // namespace vesk::cmd_menu
