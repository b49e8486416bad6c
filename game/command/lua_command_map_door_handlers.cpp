// Handlers of the "funcLuaMapDoorCommand" commands. A handler whose subsystem is not built yet answers false
// (the script receives false); the subsystem completes it here in place, or moves its definition
// to its own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_map_door_handlers.h"

namespace vesk::cmd_map_door {

bool CMND_MAP_DOOR_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_ONLY_MAP_DOOR_OPEN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MAP_DOOR_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MAP_DOOR_CHARA_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MAP_DOOR_STATUS(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_TARGET_MAP_DOOR_ID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_GET_MAP_DOOR_IS_LOCKED(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_SET_DOOR_LOCK_MESSAGE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_map_door
