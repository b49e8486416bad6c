// The "funcLuaCameraCommand" table, expanded from its command list: the entries in list order with the CRC-32
// of each name, and the index in hash order, both made by the compiler, so the table is built before the
// program starts.
#include "game/command/camera/lua_command_camera.h"

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/command/camera/lua_command_camera_handlers.h"

namespace vesk {
namespace cmd_camera {

constexpr varo::LuaCommandEntry kEntries[] = {
#define LUA_COMMAND(name, state) {name, varo::ConstCrc32(#name)},
#include "game/command/camera/lua_command_camera.def"
#undef LUA_COMMAND
};
constexpr auto kIndex = varo::MakeLuaCommandIndex(kEntries);
static_assert(kIndex.size() == kFuncLuaCameraCommandCount);
static_assert(varo::LuaCommandIndexAscends(kIndex));
constinit auto gIndex = kIndex;

}  // namespace cmd_camera

const char* const kFuncLuaCameraCommandNames[kFuncLuaCameraCommandCount] = {
#define LUA_COMMAND(name, state) #name,
#include "game/command/camera/lua_command_camera.def"
#undef LUA_COMMAND
};

constinit varo::LuaCommandTable gFuncLuaCameraCommandTable{
    cmd_camera::kEntries,   cmd_camera::gIndex.data(), kFuncLuaCameraCommandCount, true,
    "funcLuaCameraCommand", &CallLuaCameraCommand};

void funcLuaCameraCommand(lua_State* L) {
    varo::RegisterLuaCommandFunction(gFuncLuaCameraCommandTable, L);
}

int CallLuaCameraCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaCameraCommandTable, L);
}

}  // namespace vesk
