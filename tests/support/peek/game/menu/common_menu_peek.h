// Readers of what game/menu/common_menu.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/common_menu.h"

namespace vesk {

struct CommonMenuPeek {
    static const CCommonMenu::BACKGROUND_ENTRY& GetBackground(const CCommonMenu& o, uint32_t i) {
        return o.m_backgrounds[i < CCommonMenu::kBackgroundCapacity ? i : 0];
    }
    static uint32_t GetBackgroundCount(const CCommonMenu& o) { return o.m_backgroundCount; }
    static const CCommonMenu::NEW_MARK_REQUEST& GetNewMarkRequest(const CCommonMenu& o) {
        return o.m_newMark;
    }
};

}  // namespace vesk
