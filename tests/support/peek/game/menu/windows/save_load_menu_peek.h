// Readers of what game/menu/windows/save_load_menu.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/save_load_menu.h"

namespace vesk {

struct MenuSaveLoadListViewPeek {
    static uint32_t GetProgressIconCount(const CMenuSaveLoadListView& o) { return o.m_progressCount; }
};

}  // namespace vesk

namespace vesk {

struct SaveLoadMenuHostPeek {
    static uint32_t GetWindowCount(const CSaveLoadMenuHost& o) { return o.m_windowCount; }
};

}  // namespace vesk

namespace vesk {

struct MenuSaveLoadPeek {
    static CMenuSaveLoadListView* GetListView(const CMenuSaveLoad& o) { return o.m_pListView; }
};

}  // namespace vesk
