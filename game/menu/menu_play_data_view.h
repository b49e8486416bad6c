// CMenuPlayDataMemoryListView: the list view of the play data screen, whose entries recall what
// the player has done; the entry under the cursor can show the play time of the current game,
// refreshed when its layer script asks. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace vesk {

// "H : MM" of a play time in seconds (hours not wrapped); the text written, cut to `capacity`.
void FormatPlayDataTime(uint32_t seconds, char* out, uint32_t capacity);

class CMenuPlayDataMemoryListView : public varo::TAddPropertyCreator<CMenuPlayDataMemoryListView, varo::CMenuListView> {
public:
    // The play data's play time brought up to now (never above 999:59:59) and shown in the
    // current item's "text_count" part (the part and its font style "font_style_num" named by
    // the item layer's naming table). Nothing without a current item, while the play data memory
    // table is not loaded, or without the play data.
    void UpdatePlayTime();

    int32_t m_currentItem = -1;  // the item under the cursor, -1 none
};

}  // namespace vesk
