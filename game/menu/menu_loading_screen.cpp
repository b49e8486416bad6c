// The loading screen's map-jump picture and flag byte (see menu_loading_screen.h).
#include "game/menu/menu_loading_screen.h"

#include <cstdio>
#include <cstring>

#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/map_config.h"
#include "game/menu/menu_controller.h"

namespace vesk {
namespace menu_loading_screen_detail {

using varo::operator""_h;

// Gives null alike for no game data, no table and a table still unloaded, so the caller needs a
// single test.
const GDSMapJumpLoadingPictConfig* LoadedPictureTable() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSMapJumpLoadingPictConfig>(GameDataSlot::MapJumpLoadingPictConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// `text` with every "<tag>" replaced by `value`, cut to `capacity` bytes with its terminator.
void ReplaceLoadingTag(const char* text, const char* tag, const char* value, char* out, size_t capacity) {
    // The marker has room for a tag of 21 characters between its brackets, plus the terminator.
    char marker[24];
    std::snprintf(marker, sizeof marker, "<%s>", tag);
    const size_t markerLength = std::strlen(marker);
    size_t used = 0;
    // Bytes that don't fit are dropped silently, with one kept back for the terminator. `capacity`
    // must be at least 1, because the terminator is written in any case.
    auto put = [&](const char* part, size_t length) {
        while (length-- != 0 && used + 1 < capacity) out[used++] = *part++;
    };
    while (*text != '\0') {
        if (std::strncmp(text, marker, markerLength) == 0) {
            put(value, std::strlen(value));
            // Steps past the whole marker, so the inserted value is not searched for tags itself.
            text += markerLength;
        } else {
            put(text, 1);
            ++text;
        }
    }
    out[used] = '\0';
}

}  // namespace menu_loading_screen_detail

void CMenuLoading::ReleasePicture() {
    if (m_picture != nullptr) m_picture->DecRef();
    m_picture = nullptr;
}

void CMenuLoading::Term() {
    ReleasePicture();
    CLuaMenuObject::Term();
}

// Every early return keeps the picture already held; only the last steps replace it, once a new
// texture has been obtained.
void CMenuLoading::SetMapJumpPicture(uint32_t destinationMap, uint32_t currentMap) {
    using namespace menu_loading_screen_detail;
    static constexpr uint32_t kK01 = "k01"_h;
    static constexpr uint32_t kK03 = "k03"_h;
    if (destinationMap == 0 || currentMap == 0) return;
    // Between the two kingdom maps the picture already asked for stays.
    if ((currentMap == kK01 && destinationMap == kK03) || (currentMap == kK03 && destinationMap == kK01)) return;
    const GDSMapJumpLoadingPictConfig* table = LoadedPictureTable();
    if (table == nullptr) return;
    const MJ_LOADING_PICT_DATA* picture = table->FindPicture(destinationMap);
    if (picture == nullptr || picture->name == nullptr || picture->name[0] == '\0') return;
    char level[8];
    // Pads to three digits: level 7 becomes "007".
    std::snprintf(level, sizeof level, "%03u", static_cast<unsigned>(GetCastleLevel()));
    char name[kPictureNameCapacity];
    ReplaceLoadingTag(picture->name, "KLV", level, name, sizeof name);
    // The folder pattern is a row of the same table under its own key. The names nest: with level
    // 7, a picture "a_<KLV>" becomes "a_007", and a base "b/<TEXFILE>" then becomes "b/a_007".
    const MJ_LOADING_PICT_DATA* base = table->FindPicture("path_base"_h);
    if (base == nullptr || base->name == nullptr) return;
    char path[kPicturePathCapacity];
    ReplaceLoadingTag(base->name, "TEXFILE", name, path, sizeof path);
    varo::CResTexture* texture = varo::RequestTextureLoad(kPictureArea, path, false);
    if (texture == nullptr) return;
    // The new reference is taken before the old one is dropped. If the request returns the texture
    // already held, the reverse order could release its last reference.
    texture->AddRef();
    ReleasePicture();  // a picture asked for before and not yet shown gives way
    m_picture = texture;
}

CMenuLoading* GetLoadingMenu() {
    // The controller makes the screen of this name as this class.
    CMenuController* controller = GetMenuController();
    // The cast is unchecked and holds only while the controller makes the screen of this name as a
    // CMenuLoading.
    return controller != nullptr ? static_cast<CMenuLoading*>(controller->FindScreen(kLoadingMenuName)) : nullptr;
}

void SetLoadingMenuFlag(bool flag) {
    // Without a loading screen the flag is dropped, not remembered for one made later.
    if (CMenuLoading* loading = GetLoadingMenu()) loading->SetCaptionAllowed(flag);
}

}  // namespace vesk
