// Readers of what game/menu/books/menu_help_list_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/books/menu_help_list_view.h"

namespace vesk {

struct MenuHelpListViewPeek {
    static uint8_t GetPageState(const CMenuHelpListView& o) { return o.m_pageState; }
};

}  // namespace vesk
