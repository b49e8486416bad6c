// The field's heads-up menus as the quest marks use them: the field info window
// "rpg_info_window" with its minimap (256 marks and their count) and its state block, and the
// "talk_icon" menu with its 12 icon records (two groups of 6) and the icon requests posted to it.
// A menu that is not open answers null; an icon request to a menu that takes none is dropped.
// Main thread only.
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

struct TALK_ICON_REQUEST {
    uint32_t id = 0;
    uint32_t objectHandle = 0;  // 0: at the position
    varo::TVector3 position;
    uint32_t kind = 0;
    uint32_t mode = 0;
    float scale = 1.0f;
    uint32_t iconType = 0;
};

struct TALK_ICON_RECORD {
    uint32_t id = 0;  // 0: free
    uint32_t kind = 0;
    float scale = 1.0f;
};

struct TalkIconMenu {
    static constexpr uint32_t kIconCount = 12;
    static constexpr uint32_t kRequestCapacity = 64;
    TALK_ICON_RECORD icons[kIconCount];
    TALK_ICON_REQUEST requests[kRequestCapacity];
    uint32_t requestCount = 0;
    uint8_t acceptsRequests = 1;

    // False when the menu takes no requests or is full.
    bool Post(const TALK_ICON_REQUEST& request);
    // The quest icon of an id: its record updated, or the first free one taken; false when full.
    bool SetIcon(uint32_t id, uint32_t kind, float scale);
    void RemoveIcon(uint32_t id);
};

// Opens or closes the menus (the menu controller's); closing empties them.
void SetRpgInfoWindowOpen(bool open);
void SetTalkIconMenuOpen(bool open);
// The open menus' parts, else null.
MinimapMarkTable* GetFieldMinimap();
RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState();
TalkIconMenu* GetTalkIconMenu();

}  // namespace vesk
