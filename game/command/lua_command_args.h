// Argument readers shared by the map gimmick command handlers: handles that fall back on the
// globals the running gimmick publishes, and name hashes given as a number or as a name. They
// never raise a Lua error and never read a stale or missing value: they answer "none".
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

// The handle a gimmick published in the global `name` ("thisCharaHdl", "thisObjHdl"): the 32-bit
// value its light user data points at; 0xFFFF when the global is absent, nil, false, of another
// type or a null pointer.
uint32_t ReadLuaHandleGlobal(const varo::LuaCommandContext* context, const char* name);

// Argument `position` (from 0) as a name hash: a number gives its low 32 bits (truncated through
// 64 bits), a string the CRC-32 of its bytes (the empty string gives 0), anything else 0. The
// handler tests the argument count first; an argument beyond the count reads 0.
uint32_t GetLuaHashArg(const varo::LuaCommandContext* context, int32_t position);

}  // namespace vesk
