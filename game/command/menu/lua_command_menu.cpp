// The "funcLuaMenuCommand" table, expanded from its command list: the entries in list order with the CRC-32
// of each name, and the index in hash order, both made by the compiler, so the table is built before the
// program starts.
#include "game/command/menu/lua_command_menu.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/menu/lua_command_menu_handlers.h"

namespace vesk {
namespace cmd_menu {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/menu/lua_command_menu.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaMenuCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_menu

const char* const kFuncLuaMenuCommandNames[kFuncLuaMenuCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/menu/lua_command_menu.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaMenuCommandTable{cmd_menu::kEntries,       cmd_menu::gIndex.data(),
                                                         kFuncLuaMenuCommandCount, true,
                                                         "funcLuaMenuCommand",     &CallLuaMenuCommand};

void funcLuaMenuCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaMenuCommandTable, L);
}

int CallLuaMenuCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMenuCommandTable, L);
}

}  // namespace vesk
