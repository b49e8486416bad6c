// Readers of what game/menu/windows/rpg_info_window.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/rpg_info_window.h"

namespace vesk {

struct MenuRpgInfoPeek {
    static const RPG_INFO_ITEM_LINE& GetItemLine(const CMenuRpgInfo& o) { return o.m_itemLine; }
    static bool GetMenuFlag(const CMenuRpgInfo& o) { return o.m_frameFlags[1] != 0; }
    static uint8_t GetBannerState(const CMenuRpgInfo& o) { return o.m_bannerState; }
    static int16_t GetCurrentBanner(const CMenuRpgInfo& o) { return o.m_currentBanner; }
};

}  // namespace vesk
