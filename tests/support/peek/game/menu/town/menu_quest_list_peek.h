// Readers of what game/menu/town/menu_quest_list.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/town/menu_quest_list.h"

namespace vesk {

struct MenuQuestListViewPeek {
    // Signed, so a negative index passes through unchanged; check the sign before using it to
    // index a list.
    static int32_t GetLastFilledIndex(const CMenuQuestListView& o) { return o.m_lastFilled; }
    static uint8_t GetGuideMark(const CMenuQuestListView& o) { return o.m_guideMark; }
    static bool IsConfirmPending(const CMenuQuestListView& o) { return o.m_confirmPending; }
    static bool IsClearedLast(const CMenuQuestListView& o) { return o.m_clearedLast; }
    static uint8_t GetPage(const CMenuQuestListView& o) { return o.m_page; }
    static uint8_t GetListType(const CMenuQuestListView& o) { return o.m_listType; }
    static uint8_t GetSlotType(const CMenuQuestListView& o) { return o.m_slotType; }
    // Reads the board type field; the reader's name differs from the member's, so search for both
    // when renaming either.
    static uint8_t GetZaduzoravMenuType(const CMenuQuestListView& o) { return o.m_boardType; }
    static uint8_t GetSortKind(const CMenuQuestListView& o) { return o.m_sortKind; }
    // Refers to the names inside the view itself, so the view must outlive the result, and a later
    // change to them shows through it. Copy the struct to keep the earlier names.
    static const CMenuQuestListView::LayerNames& GetLayerNames(const CMenuQuestListView& o) {
        return o.m_names;
    }
};

}  // namespace vesk
