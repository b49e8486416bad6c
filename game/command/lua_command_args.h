// Argument readers shared by the map gimmick command handlers: handles that fall back on the
// globals the running gimmick publishes, and name hashes given as a number or as a name. They
// never raise a Lua error and never read a stale or missing value: they answer "none".
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace varo {
class CObject;
}

namespace vesk {

class CMapObjectManager;
struct MapObject;

// The handle a gimmick published in the global `name` ("thisCharaHdl", "thisObjHdl"): the 32-bit
// value its light user data points at; 0xFFFF when the global is absent, nil, false, of another
// type or a null pointer.
uint32_t ReadLuaHandleGlobal(const varo::LuaCommandContext* context, const char* name);

// The field object named by argument `position` (from 0) as a handle, or by the gimmick's own
// "thisCharaHdl" when the call has no such argument; null for a handle of 0, a slot of 512 or
// more, or a handle its slot no longer stores.
MapObject* GetLuaCharaHandleArg(const varo::LuaCommandContext* context, uint32_t argc, CMapObjectManager& table,
                                int32_t position);

// The engine object named by argument `position` (from 0) as a search handle, or by the gimmick's
// own "thisObjHdl" when the call has no such argument; null for a handle of 0 or one the object
// search list does not know.
varo::CObject* GetLuaObjectHandleArg(const varo::LuaCommandContext* context, uint32_t argc, int32_t position);

// Argument `position` (from 0) as a name hash: a number gives its low 32 bits (truncated through
// 64 bits), a string the CRC-32 of its bytes (the empty string gives 0), anything else 0. The
// handler tests the argument count first; an argument beyond the count reads 0.
uint32_t GetLuaHashArg(const varo::LuaCommandContext* context, int32_t position);

}  // namespace vesk
