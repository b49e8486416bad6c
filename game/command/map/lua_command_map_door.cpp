// The "funcLuaMapDoorCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/map/lua_command_map_door.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/map/lua_command_map_door_handlers.h"

namespace vesk {
namespace cmd_map_door {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/map/lua_command_map_door.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaMapDoorCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_map_door

const char* const kFuncLuaMapDoorCommandNames[kFuncLuaMapDoorCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/map/lua_command_map_door.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaMapDoorCommandTable{
    cmd_map_door::kEntries,  cmd_map_door::gIndex.data(), kFuncLuaMapDoorCommandCount, true,
    "funcLuaMapDoorCommand", &CallLuaMapDoorCommand};

void funcLuaMapDoorCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaMapDoorCommandTable, L);
}

int CallLuaMapDoorCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMapDoorCommandTable, L);
}

}  // namespace vesk
