// Readers of what engine/script/obj_lua.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/script/obj_lua.h"

namespace varo {

struct ObjLuaPeek {
    static uint8_t GetStateAreaId(const CObjLua& o) { return o.m_stateAreaId; }
    static uint32_t GetMemoryBaseline(const CObjLua& o) { return o.m_memoryBaseline; }
};

}  // namespace varo
