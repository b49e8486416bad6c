// The event menu's skip request: the running event's player skips at its next frame.
#include <cstdint>

#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/event/event_player.h"

namespace vesk::cmd_menu {

// True in any case; without an event player there is nothing to skip.
bool CMND_EVENT_SKIP(varo::LuaCommandContext*, uint32_t) {
    if (CEventPlayer* player = GetEventPlayer()) player->RequestSkip();
    return true;
}

}  // namespace vesk::cmd_menu
