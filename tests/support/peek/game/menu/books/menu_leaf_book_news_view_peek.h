// Readers of what game/menu/books/menu_leaf_book_news_view.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/menu/books/menu_leaf_book_news_view.h"

namespace vesk {

struct MenuLeafBookNewsViewPeek {
    static float GetKnobRestY(const CMenuLeafBookNewsView& o) { return o.m_knobRestY; }
};

}  // namespace vesk
