// The "funcLuaCommand" table, expanded from its command list: the entries in list order with the CRC-32 of
// each name, and the index in hash order, both made by the compiler, so the table is built before the program
// starts.
#include "game/command/general/lua_command_general.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/general/lua_command_general_handlers.h"

namespace vesk {
namespace cmd_general {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/general/lua_command_general.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_general

const char* const kFuncLuaCommandNames[kFuncLuaCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/general/lua_command_general.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaCommandTable{cmd_general::kEntries, cmd_general::gIndex.data(),
                                                     kFuncLuaCommandCount,  true,
                                                     "funcLuaCommand",      &CallLuaCommand};

void funcLuaCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaCommandTable, L);
}

int CallLuaCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaCommandTable, L);
}

}  // namespace vesk
