// The "funcLuaMenuTutorialCommand" table, expanded from its command list: the entries in list order with the
// CRC-32 of each name, and the index in hash order, both made by the compiler, so the table is built before
// the program starts.
#include "game/command/mainmenu/lua_command_menu_tutorial.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/mainmenu/lua_command_menu_tutorial_handlers.h"

namespace vesk {
namespace cmd_menu_tutorial {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/mainmenu/lua_command_menu_tutorial.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaMenuTutorialCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_menu_tutorial

const char* const kFuncLuaMenuTutorialCommandNames[kFuncLuaMenuTutorialCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/mainmenu/lua_command_menu_tutorial.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaMenuTutorialCommandTable{
    cmd_menu_tutorial::kEntries,  cmd_menu_tutorial::gIndex.data(), kFuncLuaMenuTutorialCommandCount, true,
    "funcLuaMenuTutorialCommand", &CallLuaMenuTutorialCommand};

void funcLuaMenuTutorialCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaMenuTutorialCommandTable, L);
}

int CallLuaMenuTutorialCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMenuTutorialCommandTable, L);
}

}  // namespace vesk
