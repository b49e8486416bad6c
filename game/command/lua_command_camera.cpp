// The "funcLuaCameraCommand" table: 38 entries in declaration order, each a handler and the CRC-32 of its
// name computed by the compiler; the pointer index is sorted at the first registration.
#include "game/command/lua_command_camera.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_camera_handlers.h"

namespace vesk {
using varo::operator""_h;

namespace cmd_camera {

// Ties each camera command name to its C++ handler and gives the Lua side one way in and one way
// back. funcLuaCameraCommand hands the table and a Lua state to the shared registration code, and
// script calls come back through CallLuaCameraCommand, which runs the matching entry of the same
// table. The entries are compile-time constants, while the pointer index and the table object are
// writable state shared by both functions. The index starts out empty, so registration has to come
// before the first call.
constexpr varo::LuaCommandEntry kEntries[] = {
    {CMND_CAM_USER_ENABLE, "CMND_CAM_USER_ENABLE"_h},
    {CMND_CAM_WARP, "CMND_CAM_WARP"_h},
    {CMND_CAM_RECALC, "CMND_CAM_RECALC"_h},
    {CMND_CAM_GET_CAM_POS, "CMND_CAM_GET_CAM_POS"_h},
    {CMND_CAM_GET_CAM_REF, "CMND_CAM_GET_CAM_REF"_h},
    {CMND_CAM_GET_CAM_FOV, "CMND_CAM_GET_CAM_FOV"_h},
    {CMND_CAM_GET_CAM_ROLL, "CMND_CAM_GET_CAM_ROLL"_h},
    {CMND_CAM_SET_CAM_POS, "CMND_CAM_SET_CAM_POS"_h},
    {CMND_CAM_SET_CAM_REF, "CMND_CAM_SET_CAM_REF"_h},
    {CMND_CAM_SET_CAM_FOV, "CMND_CAM_SET_CAM_FOV"_h},
    {CMND_CAM_SET_CAM_ROLL, "CMND_CAM_SET_CAM_ROLL"_h},
    {CMND_CAM_CTRL_IS_REGISTERED, "CMND_CAM_CTRL_IS_REGISTERED"_h},
    {CMND_CAM_CTRL_REGIST, "CMND_CAM_CTRL_REGIST"_h},
    {CMND_CAM_CTRL_UNREGIST, "CMND_CAM_CTRL_UNREGIST"_h},
    {CMND_CAM_CTRL_SET_ENABLE, "CMND_CAM_CTRL_SET_ENABLE"_h},
    {CMND_CAM_CTRL_GET_ENABLE, "CMND_CAM_CTRL_GET_ENABLE"_h},
    {CMND_CAM_CTRL_SET_PRIORITY, "CMND_CAM_CTRL_SET_PRIORITY"_h},
    {CMND_CAM_CTRL_SET_RES_PROP, "CMND_CAM_CTRL_SET_RES_PROP"_h},
    {CMND_CHASE_CAM_RESET, "CMND_CHASE_CAM_RESET"_h},
    {CMND_BATTLE_CAM_SET_REF_LENGTH, "CMND_BATTLE_CAM_SET_REF_LENGTH"_h},
    {CMND_BATTLE_CAM_SET_LIMIT_ROT_X, "CMND_BATTLE_CAM_SET_LIMIT_ROT_X"_h},
    {CMND_BATTLE_CAM_SET_REF_PARAM, "CMND_BATTLE_CAM_SET_REF_PARAM"_h},
    {CMND_EVENT_CAM_SET_POS, "CMND_EVENT_CAM_SET_POS"_h},
    {CMND_EVENT_CAM_SET_REF, "CMND_EVENT_CAM_SET_REF"_h},
    {CMND_EVENT_CAM_SET_ROLL, "CMND_EVENT_CAM_SET_ROLL"_h},
    {CMND_EVENT_CAM_SET_FOV, "CMND_EVENT_CAM_SET_FOV"_h},
    {CMND_PICKUP_CAM_PLAY, "CMND_PICKUP_CAM_PLAY"_h},
    {CMND_PICKUP_CAM_STOP, "CMND_PICKUP_CAM_STOP"_h},
    {CMND_PICKUP_CAM_END, "CMND_PICKUP_CAM_END"_h},
    {CMND_OFFSET_CAM_PLAY, "CMND_OFFSET_CAM_PLAY"_h},
    {CMND_OFFSET_CAM_HOLD, "CMND_OFFSET_CAM_HOLD"_h},
    {CMND_PLAY_SLOW, "CMND_PLAY_SLOW"_h},
    {CMND_SAIYA_CAM_BEGIN, "CMND_SAIYA_CAM_BEGIN"_h},
    {CMND_SAIYA_CAM_PARAM, "CMND_SAIYA_CAM_PARAM"_h},
    {CMND_SAIYA_CAM_END, "CMND_SAIYA_CAM_END"_h},
    {CMND_SAIYA_CAM_BTL_CTRL_STOP, "CMND_SAIYA_CAM_BTL_CTRL_STOP"_h},
    {CMND_CAM_RAIL_CAMERA_SETTING, "CMND_CAM_RAIL_CAMERA_SETTING"_h},
    {CMND_CAM_RAIL_CAMERA_DISABLE_FLAG, "CMND_CAM_RAIL_CAMERA_DISABLE_FLAG"_h},
};
// The index, the name list and the table's count use the same constant, so a new row here without
// a raised constant stops the build instead of leaving a command outside the index.
static_assert(std::size(kEntries) == kFuncLuaCameraCommandCount);
// A command is identified by hash alone, so two equal hashes would make one handler unreachable. A
// row pasted twice fails here too, but a row that pairs a name with the wrong handler still
// compiles.
static_assert(varo::LuaCommandHashesDistinct(kEntries));

// The pointers can be reordered while the entries they point to stay constant and in declaration
// order.
constinit const varo::LuaCommandEntry* gIndex[kFuncLuaCameraCommandCount] = {};

}  // namespace cmd_camera

// Position i names entry i: 0 is CMND_CAM_USER_ENABLE, 37 is CMND_CAM_RAIL_CAMERA_DISABLE_FLAG.
// Too many strings fail to compile, but a forgotten one compiles and leaves a null pointer at the
// end.
const char* const kFuncLuaCameraCommandNames[kFuncLuaCameraCommandCount] = {
    "CMND_CAM_USER_ENABLE",
    "CMND_CAM_WARP",
    "CMND_CAM_RECALC",
    "CMND_CAM_GET_CAM_POS",
    "CMND_CAM_GET_CAM_REF",
    "CMND_CAM_GET_CAM_FOV",
    "CMND_CAM_GET_CAM_ROLL",
    "CMND_CAM_SET_CAM_POS",
    "CMND_CAM_SET_CAM_REF",
    "CMND_CAM_SET_CAM_FOV",
    "CMND_CAM_SET_CAM_ROLL",
    "CMND_CAM_CTRL_IS_REGISTERED",
    "CMND_CAM_CTRL_REGIST",
    "CMND_CAM_CTRL_UNREGIST",
    "CMND_CAM_CTRL_SET_ENABLE",
    "CMND_CAM_CTRL_GET_ENABLE",
    "CMND_CAM_CTRL_SET_PRIORITY",
    "CMND_CAM_CTRL_SET_RES_PROP",
    "CMND_CHASE_CAM_RESET",
    "CMND_BATTLE_CAM_SET_REF_LENGTH",
    "CMND_BATTLE_CAM_SET_LIMIT_ROT_X",
    "CMND_BATTLE_CAM_SET_REF_PARAM",
    "CMND_EVENT_CAM_SET_POS",
    "CMND_EVENT_CAM_SET_REF",
    "CMND_EVENT_CAM_SET_ROLL",
    "CMND_EVENT_CAM_SET_FOV",
    "CMND_PICKUP_CAM_PLAY",
    "CMND_PICKUP_CAM_STOP",
    "CMND_PICKUP_CAM_END",
    "CMND_OFFSET_CAM_PLAY",
    "CMND_OFFSET_CAM_HOLD",
    "CMND_PLAY_SLOW",
    "CMND_SAIYA_CAM_BEGIN",
    "CMND_SAIYA_CAM_PARAM",
    "CMND_SAIYA_CAM_END",
    "CMND_SAIYA_CAM_BTL_CTRL_STOP",
    "CMND_CAM_RAIL_CAMERA_SETTING",
    "CMND_CAM_RAIL_CAMERA_DISABLE_FLAG"};

// The table holds the address of CallLuaCameraCommand, which in turn reads the table. Constant
// initialization makes it complete before any dynamic initializer runs.
constinit varo::LuaCommandTable gFuncLuaCameraCommandTable{cmd_camera::kEntries,       cmd_camera::gIndex,
                                                           kFuncLuaCameraCommandCount, false,
                                                           "funcLuaCameraCommand",     &CallLuaCameraCommand};

void funcLuaCameraCommand(lua_State* L) {
    varo::RegisterLuaCommandTable(gFuncLuaCameraCommandTable, L);
}

// Has the signature of a Lua C function, whose int result tells Lua how many values were returned,
// so the runner's result must be passed on unchanged.
int CallLuaCameraCommand(lua_State* L) {
    return varo::RunLuaCommandEntry(gFuncLuaCameraCommandTable, L);
}

}  // namespace vesk
