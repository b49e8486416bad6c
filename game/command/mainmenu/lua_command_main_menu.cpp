// The "funcLuaMainMenuCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/mainmenu/lua_command_main_menu.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/mainmenu/lua_command_main_menu_handlers.h"

namespace vesk {
namespace cmd_main_menu {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/mainmenu/lua_command_main_menu.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaMainMenuCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_main_menu

const char* const kFuncLuaMainMenuCommandNames[kFuncLuaMainMenuCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/mainmenu/lua_command_main_menu.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaMainMenuCommandTable{
    cmd_main_menu::kEntries,  cmd_main_menu::gIndex.data(), kFuncLuaMainMenuCommandCount, true,
    "funcLuaMainMenuCommand", &CallLuaMainMenuCommand};

void funcLuaMainMenuCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaMainMenuCommandTable, L);
}

int CallLuaMainMenuCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMainMenuCommandTable, L);
}

}  // namespace vesk
