// The kingdom commands that lead the player out of the kingdom screen: the yes/no window that
// offers the jump to a building, and whether the return takes the party to the kingdom room.
#include <cstdint>

#include "game/command/kingdom/lua_command_kingdom_handlers.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/world/game_world.h"

namespace vesk::cmd_kingdom {

bool CMND_KG_SHOW_BUILDING_JUMP_WINDOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) {
        context->PushInt(0);
        return false;
    }
    ShowKingdomBuildingJumpWindow(context->GetNumber(1), context->GetNumber(0));
    return true;
}

bool CMND_KG_IS_ENABLE_RETURN_KINGDOM_ROOM(varo::LuaCommandContext* context, uint32_t) {
    const CScnGameWorld* world = GetScnGameWorld();
    return context->PushInt(world != nullptr && world->IsReturnKingdomRoomEnabled() ? 1 : 0);
}

}  // namespace vesk::cmd_kingdom
