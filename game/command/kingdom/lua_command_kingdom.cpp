// The "funcLuaKingdomCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/kingdom/lua_command_kingdom.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/kingdom/lua_command_kingdom_handlers.h"

namespace vesk {
namespace cmd_kingdom {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/kingdom/lua_command_kingdom.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaKingdomCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_kingdom

const char* const kFuncLuaKingdomCommandNames[kFuncLuaKingdomCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/kingdom/lua_command_kingdom.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaKingdomCommandTable{
    cmd_kingdom::kEntries,   cmd_kingdom::gIndex.data(), kFuncLuaKingdomCommandCount, true,
    "funcLuaKingdomCommand", &CallLuaKingdomCommand};

void funcLuaKingdomCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaKingdomCommandTable, L);
}

int CallLuaKingdomCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaKingdomCommandTable, L);
}

}  // namespace vesk
