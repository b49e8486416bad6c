// Readers of what game/menu/books/menu_special_monster_view.h holds, for tests (the program has no use for
// them).
#pragma once

#include "game/menu/books/menu_special_monster_view.h"

namespace vesk {

struct MenuSpecialMonsterViewPeek {
    static uint16_t GetCompletedCount(const CMenuSpecialMonsterView& o) { return o.m_completedCount; }
    static const NUMBER_PRIMITIVE_INFO& GetCompletedDigits(const CMenuSpecialMonsterView& o) {
        return o.m_completedDigits;
    }
};

}  // namespace vesk
