// The field info window with its minimap marks.
#include "game/menu/hud/field_hud_menus.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/menu/menu_access.h"
#include "game/menu/map/menu_map.h"

namespace vesk {
using varo::operator""_h;
namespace field_hud_menus_detail {

// One static instance holds the marks, the map picture and the text block. The getters hand out
// pointers into it, so closing the window resets what they point at but does not free it.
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

void SetRpgInfoWindowOpen(bool open) {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    menus.infoOpen = open;
    menus.minimap.Clear();
    // Clear() empties only the marks and their count, so the picture reference is dropped here:
    // map 0 releases it and returns before any load.
    if (!open) SetMinimapPictureMap(menus.minimap, 0, nullptr, 0, 0);
    menus.window = RPG_INFO_WINDOW_STATE{};
}

MinimapMarkTable* GetFieldMinimap() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    return menus.infoOpen || IsMenuScreenOpen("rpg_info_window"_h) ? &menus.minimap : nullptr;
}

void SetRpgInfoMinimapFlag(uint8_t value) {
    if (MinimapMarkTable* minimap = GetFieldMinimap()) minimap->drawFlag = value;
}

void SetRpgInfoMinimapValue2(float value) {
    if (MinimapMarkTable* minimap = GetFieldMinimap()) minimap->value2 = value;
}

void SetMinimapPictureMap(MinimapMarkTable& minimap, uint32_t mapId, const char* mapCode, uint32_t area,
                          int32_t floor) {
    // Releasing and nulling come before every early return, so no path keeps a pointer to a
    // released picture.
    if (minimap.picture != nullptr) minimap.picture->DecRef();
    minimap.picture = nullptr;
    minimap.mapId = mapId;
    minimap.area = area;
    minimap.floor = floor;
    // A provisional state: the early returns below leave it standing, and only a successful
    // request moves it to loading.
    minimap.mapState = mapId == 0 ? kMinimapNoMap : kMinimapNoPicture;
    if (mapId == 0 || mapCode == nullptr || mapCode[0] == '\0') return;
    char path[256];
    const int length = std::snprintf(path, sizeof path, "#/menu/minimap/%s/mmp_%s_00.q7tx", mapCode, mapCode);
    // snprintf returns the untruncated length, here 28 plus twice the code's: "w01" gives 34,
    // while 114 characters give 256 and are refused.
    if (length <= 0 || length >= static_cast<int>(sizeof path)) return;
    // The first world map's picture follows the story: later phases show its later pictures.
    if (std::strcmp(mapCode, "w01") == 0) GetMinimapW01TexturePath(path, sizeof path);
    minimap.picture = varo::RequestTextureLoad(varo::kAreaConstant, path, false);
    if (minimap.picture == nullptr) return;
    minimap.picture->AddRef();
    minimap.mapState = kMinimapLoading;
    // A picture that is already loaded becomes ready within this call.
    QueryMinimapState(minimap);
}

bool IsMinimapPictureLoading(const MinimapMarkTable& minimap) {
    return minimap.picture != nullptr && !minimap.picture->IsLoaded() && minimap.picture->IsLoadPending();
}

uint8_t QueryMinimapState(MinimapMarkTable& minimap) {
    // Only the loading state can change here. A read that ended without a loaded picture settles
    // as no picture.
    if (minimap.mapState == kMinimapLoading && !IsMinimapPictureLoading(minimap))
        minimap.mapState = minimap.picture != nullptr && minimap.picture->IsLoaded() ? kMinimapReady : kMinimapNoPicture;
    return minimap.mapState;
}

RPG_INFO_WINDOW_STATE* GetRpgInfoWindowState() {
    field_hud_menus_detail::Menus& menus = field_hud_menus_detail::Get();
    // Unlike GetFieldMinimap, an open menu screen alone does not count here.
    return menus.infoOpen ? &menus.window : nullptr;
}

}  // namespace vesk
