// Readers of what game/menu/lua_menu_object.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/lua_menu_object.h"

namespace vesk {

struct LuaMenuObjectPeek {
    static bool IsPreloaded(const CLuaMenuObject& o) { return o.m_preload != 0; }
    static bool HasCallbackTimer(const CLuaMenuObject& o) { return o.m_timerFree == 0; }
    static bool IsRequestMarked(const CLuaMenuObject& o) { return o.m_requestMark != 0; }
};

}  // namespace vesk
