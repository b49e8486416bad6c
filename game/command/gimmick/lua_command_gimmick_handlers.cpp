// The built handlers of the "funcLuaMapGimmickCommand" commands; every other command of the list
// answers false through the shared not-built handler until its subsystem writes it here (or in a file
// of its own) and marks its line Built.
#include "game/command/gimmick/lua_command_gimmick_handlers.h"

#include "game/command/lua_command_args.h"

namespace vesk::cmd_gimmick {

bool GimGetCharaHdl(varo::LuaCommandContext* context, uint32_t) {
    // The character handle the running gimmick published; 0xFFFF when it published none.
    return context->PushUnsigned(ReadLuaHandleGlobal(context, "thisCharaHdl"));
}

}  // namespace vesk::cmd_gimmick
