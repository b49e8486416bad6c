// The villagers' talk commands of "funcLuaCommand": the current talk list recomputed for the story
// as it stands. Without the game data nothing changes and the script still gets true.
#include <cstdint>

#include "game/command/general/lua_command_general_handlers.h"
#include "game/save/game_data_container.h"
#include "game/save/npc_state_lists.h"

namespace vesk::cmd_general {

bool CMND_UPDATE_NPC_TALK(varo::LuaCommandContext*, uint32_t) {
    if (GameDataTableSet* data = GetGameDataContainer()) UpdateCurrentNpcTalks(data->npcLists);
    return true;
}

}  // namespace vesk::cmd_general
