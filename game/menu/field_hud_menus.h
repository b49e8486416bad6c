// The field info window "rpg_info_window" as the quest marks use it: its minimap (256 marks and
// their count) and its state block. A window that is not open answers null. (The "talk_icon"
// menu the marks post to is talk_icon_menu.h.) Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// One mark of the minimap: a quest target's place with its icon and arrow layers.
struct MINIMAP_MARK {
    varo::TVector4 position;
    uint32_t iconHash = 0;
    uint32_t arrowHash = 0;
    uint32_t locationId = 0;  // 0 in quest marks of targets
    uint32_t order = 0;  // the table's count when the mark went in
    uint32_t targetId = 0;  // the target's (or NPC's) id
    uint32_t objectHandle = 0;
    uint8_t used = 0;
    uint8_t second = 0;
};

struct MinimapMarkTable {
    static constexpr uint32_t kCapacity = 256;
    MINIMAP_MARK marks[kCapacity];
    uint32_t count = 0;
    uint32_t serial = 0;  // counts the markers ever filed; a clear keeps it running
    // The map part the minimap shows: its area number (the low byte counts) and floor id, and
    // whether another floor of that area can be switched to now.
    uint32_t area = 0;
    int32_t floor = 0;
    uint8_t floorSwitch = 0;
    void Clear() {
        for (MINIMAP_MARK& mark : marks) mark = MINIMAP_MARK{};
        count = 0;
    }
};

struct RPG_INFO_WINDOW_STATE {
    uint8_t refresh = 0;
    uint8_t captionVisible = 0;
    char noticeText[256] = {};
    char title[256] = {};
    char purpose[256] = {};
};

// Opens or closes the info window; closing empties it.
void SetRpgInfoWindowOpen(bool open);
// The open window's parts, else null.
MinimapMarkTable* GetFieldMinimap();
RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState();

}  // namespace vesk
