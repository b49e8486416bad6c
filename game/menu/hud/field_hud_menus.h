// The field info window "rpg_info_window" as the quest marks use it: its minimap (256 marks and
// their count) and its state block. A window that is not open answers null. (The "talk_icon"
// menu the marks post to is talk_icon_menu.h.) Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CResTexture;
}

namespace vesk {

// One mark of the minimap: a quest target's place with its icon and arrow layers.
struct ARMY_MAP_MARK {
    varo::TVector4 position;
    uint32_t iconHash = 0;
    uint32_t arrowHash = 0;
    uint32_t locationId = 0;  // 0 in quest marks of targets
    uint32_t order = 0;  // the table's count when the mark went in
    uint32_t targetId = 0;  // the target's (or NPC's) id
    uint32_t objectHandle = 0;
    uint8_t used = 0;
    uint8_t second = 0;
    // The minimap's own drawing: the numbered variant of the icon (0 none), whether the marker is
    // pulled onto the rim when it lies beyond it, and whether it is freed after one drawn frame.
    int32_t variant = 0;
    uint8_t clampToRim = 0;
    uint8_t oneShot = 0;
};

// The state of the minimap's map picture.
inline constexpr uint8_t kMinimapNoMap = 0;
inline constexpr uint8_t kMinimapLoading = 1;  // the map's picture is being read
inline constexpr uint8_t kMinimapReady = 2;
inline constexpr uint8_t kMinimapNoPicture = 3;  // the map has no picture (or it could not be read)

struct MinimapMarkTable {
    static constexpr uint32_t kCapacity = 256;
    ARMY_MAP_MARK marks[kCapacity];
    uint32_t count = 0;
    uint32_t serial = 0;  // counts the markers ever filed; a clear keeps it running
    // The map part the minimap shows: its area number (the low byte counts) and floor id, and
    // whether another floor of that area can be switched to now.
    uint32_t area = 0;
    int32_t floor = 0;
    uint8_t floorSwitch = 0;
    // The map shown and its picture ("#/menu/minimap/<map>/mmp_<map>_00.q7tx"), held while shown.
    uint32_t mapId = 0;
    uint8_t mapState = kMinimapNoMap;
    varo::CResTexture* picture = nullptr;
    // Whether the minimap draws (a menu over the field with the heads-up in front clears it until
    // the menu ends) and the second value the field's screens hand it.
    uint8_t drawFlag = 1;
    float value2 = 0.0f;
    // The map screen's view of its picture: the world rectangle it covers (origin and extent on x
    // and z), its size in texels, and the map and floor it shows.
    struct MapView {
        float originX = 0.0f, originZ = 0.0f, extentX = 0.0f, extentZ = 0.0f;
        float textureW = 0.0f, textureH = 0.0f;
        uint32_t mapKey = 0;
        uint32_t floor = 0;
    } mapView;
    void Clear() {
        for (ARMY_MAP_MARK& mark : marks) mark = ARMY_MAP_MARK{};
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

// Opens or closes the info window's parts without the menu (closing empties them).
void SetRpgInfoWindowOpen(bool open);
// The window's parts while "rpg_info_window" is open in the menu controller (or opened above),
// else null.
MinimapMarkTable* GetFieldMinimap();
// The minimap's set-map: the map, the shown area and floor taken, and the map's picture asked for
// (`mapCode` names its folder and file; null or empty: no picture). The picture of the map shown
// before is let go. Map 0 shows nothing.
void SetMinimapPictureMap(MinimapMarkTable& minimap, uint32_t mapId, const char* mapCode, uint32_t area,
                          int32_t floor);
// The picture's state, brought up to date: loading until the read ends, then ready or no picture.
uint8_t QueryMinimapState(MinimapMarkTable& minimap);
// True while the picture is being read.
bool IsMinimapPictureLoading(const MinimapMarkTable& minimap);
RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState();
// The two values of the window's minimap; nothing while the window is not open.
void SetRpgInfoMinimapFlag(uint8_t value);
void SetRpgInfoMinimapValue2(float value);

}  // namespace vesk
