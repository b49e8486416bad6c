// Readers of what game/menu/books/menu_pictorial_books.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/books/menu_pictorial_books.h"

namespace vesk {

struct MenuTalentPictorialBookPeek {
    static uint16_t GetRecruitedCount(const CMenuTalentPictorialBook& o) { return o.m_book.knownCount; }
};

}  // namespace vesk
