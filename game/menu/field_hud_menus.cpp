// The field info window with its minimap marks.
#include "game/menu/field_hud_menus.h"

namespace vesk {
namespace field_hud_menus_detail {

struct Menus {
    bool infoOpen = false;
    MinimapMarkTable minimap;
    RPG_INFO_WINDOW_STATE window;
};

Menus& Get() {
    static Menus s_menus;
    return s_menus;
}

}  // namespace field_hud_menus_detail

// Opening and closing both wipe the marks and the texts, so opening a window that is already open
// empties it too. The minimap's serial, area, floor and floorSwitch survive, because Clear touches
// the marks and count alone.
void SetRpgInfoWindowOpen(bool open) {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    menus.infoOpen = open;
    menus.minimap.Clear();
    menus.window = RPG_INFO_WINDOW_STATE{};
}

// The pointer leads into the static block and does not turn null by itself when the window closes,
// so ask again for each use.
MinimapMarkTable* GetFieldMinimap() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.infoOpen ? &menus.minimap : nullptr;
}

RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.infoOpen ? &menus.window : nullptr;
}

}  // namespace vesk
