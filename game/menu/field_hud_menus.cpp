// The field's heads-up menus: the info window with its minimap marks and the talk icons.
#include "game/menu/field_hud_menus.h"

namespace vesk {
namespace field_hud_menus_detail {

struct Menus {
    bool infoOpen = false;
    bool talkOpen = false;
    MinimapMarkTable minimap;
    RPG_INFO_WINDOW_STATE window;
    TalkIconMenu talk;
};

Menus& Get() {
    static Menus s_menus;
    return s_menus;
}

}  // namespace field_hud_menus_detail

bool TalkIconMenu::Post(const TALK_ICON_REQUEST& request) {
    if (acceptsRequests == 0 || requestCount >= kRequestCapacity) return false;
    requests[requestCount++] = request;
    return true;
}

bool TalkIconMenu::SetIcon(uint32_t id, uint32_t kind, float scale) {
    if (id == 0) return false;
    TALK_ICON_RECORD* free = nullptr;
    for (TALK_ICON_RECORD& icon : icons) {
        if (icon.id == id) {
            icon.kind = kind;
            icon.scale = scale;
            return true;
        }
        if (icon.id == 0 && free == nullptr) free = &icon;
    }
    if (free == nullptr) return false;
    *free = TALK_ICON_RECORD{id, kind, scale};
    return true;
}

void TalkIconMenu::RemoveIcon(uint32_t id) {
    for (TALK_ICON_RECORD& icon : icons) {
        if (icon.id == id) icon = TALK_ICON_RECORD{};
    }
}

void SetRpgInfoWindowOpen(bool open) {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    menus.infoOpen = open;
    menus.minimap.Clear();
    menus.window = RPG_INFO_WINDOW_STATE{};
}

void SetTalkIconMenuOpen(bool open) {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    menus.talkOpen = open;
    menus.talk = TalkIconMenu{};
}

MinimapMarkTable* GetFieldMinimap() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.infoOpen ? &menus.minimap : nullptr;
}

RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.infoOpen ? &menus.window : nullptr;
}

TalkIconMenu* GetTalkIconMenu() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.talkOpen ? &menus.talk : nullptr;
}

}  // namespace vesk
