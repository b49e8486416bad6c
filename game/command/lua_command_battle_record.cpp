// The battle outcome reads of "funcLuaCommand": the two ids the battle outcome record keeps for the
// scripts, the current miasma battle's id and its special monster (miasma parameter) id. Without
// the game data both read 0.
#include <cstdint>

#include "game/command/lua_command_general_handlers.h"
#include "game/save/game_data_container.h"

namespace vesk::cmd_general {

bool CMND_GET_BTLID_MIASMA_PARAMID(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t battleId = data != nullptr ? data->battleOutcome.scriptIds[0] : 0;
    const uint32_t paramId = data != nullptr ? data->battleOutcome.scriptIds[1] : 0;
    return context->PushUnsigned(battleId) && context->PushUnsigned(paramId);
}

}  // namespace vesk::cmd_general
