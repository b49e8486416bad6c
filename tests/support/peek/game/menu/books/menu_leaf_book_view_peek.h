// Readers of what game/menu/books/menu_leaf_book_view.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/books/menu_leaf_book_view.h"

namespace vesk {

struct MenuLeafBookViewPeek {
    static uint8_t GetRefine(const CMenuLeafBookView& o) { return o.m_refine; }
};

}  // namespace vesk
