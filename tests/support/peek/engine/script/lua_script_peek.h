// Readers of what engine/script/lua_script.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/script/lua_script.h"

namespace varo {

struct LuaScriptPeek {
    static lua_State* GetThread(const CLuaScript& o) { return o.m_pThread; }
    static uint32_t GetThreadNameHash(const CLuaScript& o) { return o.m_threadNameHash; }
};

}  // namespace varo
