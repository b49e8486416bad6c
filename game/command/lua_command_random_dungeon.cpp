// The random dungeon's "funcLuaCommand" commands: the special treasure box's orb flight.
#include "game/command/lua_command_general_handlers.h"
#include "game/map/tbox_sp_effect.h"

namespace vesk::cmd_general {

// (treasure-box id) -> the effect id, 0 when nothing started.
bool CMND_RD_ALL_ORB_TBOX_EV_RUN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = RunAllOrbTBoxEvent(context->GetNumber(0));
    context->PushUnsigned(id);
    return id != 0;
}

// (effect id) -> whether it still runs.
bool CMND_RD_ALL_ORB_TBOX_EV_IS_PLAYING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    context->PushBool(IsAllOrbTBoxEventPlaying(context->GetNumber(0)));
    return true;
}

// (effect id): the effect removed and its resources given back.
bool CMND_RD_ALL_ORB_TBOX_EV_STOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    StopAllOrbTBoxEvent(context->GetNumber(0));
    return true;
}

}  // namespace vesk::cmd_general
