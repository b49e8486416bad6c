// The "funcLuaMapDoorCommand" table: 8 entries in declaration order, each a handler and the CRC-32 of its
// name computed by the compiler; the pointer index is sorted at the first registration.
#include "game/command/lua_command_map_door.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_map_door_handlers.h"

namespace vesk {
using varo::operator""_h;

namespace cmd_map_door {

// Each handler must stand beside its own name. All eight have the same type, so the compiler would
// accept a swapped pair and a script would then reach the wrong handler.
constexpr varo::LuaCommandEntry kEntries[] = {
    {CMND_MAP_DOOR_OPEN, "CMND_MAP_DOOR_OPEN"_h},
    {CMND_ONLY_MAP_DOOR_OPEN, "CMND_ONLY_MAP_DOOR_OPEN"_h},
    {CMND_MAP_DOOR_CLOSE, "CMND_MAP_DOOR_CLOSE"_h},
    {CMND_GET_MAP_DOOR_CHARA_STATUS, "CMND_GET_MAP_DOOR_CHARA_STATUS"_h},
    {CMND_GET_MAP_DOOR_STATUS, "CMND_GET_MAP_DOOR_STATUS"_h},
    {CMND_GET_TARGET_MAP_DOOR_ID, "CMND_GET_TARGET_MAP_DOOR_ID"_h},
    {CMND_GET_MAP_DOOR_IS_LOCKED, "CMND_GET_MAP_DOOR_IS_LOCKED"_h},
    {CMND_SET_DOOR_LOCK_MESSAGE, "CMND_SET_DOOR_LOCK_MESSAGE"_h},
};
// The index, the name list and the table all use this constant. A ninth entry without raising it
// from 8 stops the build here.
static_assert(std::size(kEntries) == kFuncLuaMapDoorCommandCount);
// A lookup by hash can't separate two names with equal CRC-32 values, so a collision or a repeated
// entry is rejected at compile time.
static_assert(varo::LuaCommandHashesDistinct(kEntries));

// The pointers start as null and can be changed, while the entries they point to are const.
// Sorting therefore moves pointers and leaves kEntries in its declared order.
constinit const varo::LuaCommandEntry* gIndex[kFuncLuaMapDoorCommandCount] = {};

}  // namespace cmd_map_door

// The order follows kEntries, so position 3 is CMND_GET_MAP_DOOR_CHARA_STATUS in both. The asserts
// above look only at kEntries, so change the two lists together.
const char* const kFuncLuaMapDoorCommandNames[kFuncLuaMapDoorCommandCount] = {
    "CMND_MAP_DOOR_OPEN",          "CMND_ONLY_MAP_DOOR_OPEN",
    "CMND_MAP_DOOR_CLOSE",         "CMND_GET_MAP_DOOR_CHARA_STATUS",
    "CMND_GET_MAP_DOOR_STATUS",    "CMND_GET_TARGET_MAP_DOOR_ID",
    "CMND_GET_MAP_DOOR_IS_LOCKED", "CMND_SET_DOOR_LOCK_MESSAGE"};

// `constinit` guarantees that the table is ready before any dynamic initialisation, yet it is not
// const, so registration can still change it.
constinit varo::LuaCommandTable gFuncLuaMapDoorCommandTable{
    cmd_map_door::kEntries,  cmd_map_door::gIndex,  kFuncLuaMapDoorCommandCount, false,
    "funcLuaMapDoorCommand", &CallLuaMapDoorCommand};

// Call this for a Lua state before its scripts use the commands. The table is shared by all
// states, not copied for each.
void funcLuaMapDoorCommand(lua_State* L) {
    varo::RegisterLuaCommandTable(gFuncLuaMapDoorCommandTable, L);
}

// The int follows Lua's convention for C functions: it is the number of results left on the stack
// for the script.
int CallLuaMapDoorCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaMapDoorCommandTable, L);
}

}  // namespace vesk
