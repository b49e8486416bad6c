/*
 * Turns the play data's count of seconds into text and writes it to the current list item's layer.
 * UpdatePlayTime advances the count before it looks for the item's layer and names, so the play
 * time moves on even when there is no part to show it in.
 */
#include "game/menu/menu_play_data_view.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/data/loaded_table.h"
#include "game/data/menu_tables.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"

namespace vesk {

using varo::operator""_h;

void FormatPlayDataTime(uint32_t seconds, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return;
    // The leftover seconds are dropped: 3725 gives 1 hour and 62 % 60 = 2 minutes, so "1 : 02".
    std::snprintf(out, capacity, "%d : %02d", static_cast<int32_t>(seconds / 3600), static_cast<int32_t>(seconds / 60 % 60));
}

void CMenuPlayDataMemoryListView::UpdatePlayTime() {
    if (m_currentItem < 0 || LoadedGameTable<GDSPlayDataMemoryConfig>(GameDataSlot::PlayDataMemoryConfig) == nullptr)
        return;
    CGDDPlayData* play = GetPlayData();
    if (play == nullptr) return;
    char text[24];
    FormatPlayDataTime(play->UpdatePlayTime(), text, sizeof text);
    varo::CMenuLayerObject* item = GetItemLayerObject(varo::ListSlotOf(m_scroll, m_currentItem));
    const varo::CMenuNamingSetting* naming = item != nullptr ? GetNamingSetting(*item) : nullptr;
    if (naming == nullptr) return;
    const uint32_t part = naming->GetName("text_count"_h, 0);
    if (part == 0) return;
    varo::SetMenuLayerText(*item, part, text);
    if (const uint32_t font = naming->GetName("font_style_num"_h, 0); font != 0) varo::SetMenuLayerTextFont(*item, part, font);
}

}  // namespace vesk
