// The loading screen's map-jump picture and flag byte (see menu_loading_screen.h).
#include "game/menu/windows/menu_loading_screen.h"

#include <cstdio>
#include <cstring>

#include "engine/app/frame_services.h"
#include "engine/foundation/text/language_code.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/pipeline/final_image_fade.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"
#include "engine/render/res_texture.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/menu/menu_controller.h"

namespace vesk {
namespace menu_loading_screen_detail {

using varo::operator""_h;

// Null until the root exists and the table has finished loading, so SetMapJumpPicture never
// searches a half-read table.
const GDSMapJumpLoadingPictConfig* LoadedPictureTable() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSMapJumpLoadingPictConfig>(GameDataSlot::MapJumpLoadingPictConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// `text` with every "<tag>" replaced by `value`, cut to `capacity` bytes with its terminator.
void ReplaceLoadingTag(const char* text, const char* tag, const char* value, char* out, size_t capacity) {
    // Holds the tag, its two brackets and the terminator, so a tag may have at most 21 characters;
    // a longer one would lose its closing bracket and match nothing.
    char marker[24];
    std::snprintf(marker, sizeof marker, "<%s>", tag);
    const size_t markerLength = std::strlen(marker);
    size_t used = 0;
    // Bytes that no longer fit are dropped, with one byte kept for the terminator written at the
    // end; capacity must therefore be at least 1.
    auto put = [&](const char* part, size_t length) {
        while (length-- != 0 && used + 1 < capacity) out[used++] = *part++;
    };
    while (*text != '\0') {
        // With tag "KLV" and value "007", "a<KLV>b" becomes "a007b". The inserted value is not
        // searched again, so a value holding the marker cannot loop.
        if (std::strncmp(text, marker, markerLength) == 0) {
            put(value, std::strlen(value));
            text += markerLength;
        } else {
            put(text, 1);
            ++text;
        }
    }
    out[used] = '\0';
}

constexpr uint32_t kCaptionLayer = "loading_menu"_h;
constexpr uint32_t kPictureLayer = "loading_pic_menu"_h;
constexpr uint32_t kSaveIconLayer = "save_icon"_h;
constexpr uint32_t kHideBit = 0x40;
constexpr uint32_t kLoopAnimation = "loop"_h;

// The layer shown or hidden by the switch bit; its model is drawn only while nothing hides it.
void ShowLoadingLayer(varo::CMenuLayerObject& layer, bool shown) {
    layer.SetHidden(shown, kHideBit);
}

}  // namespace menu_loading_screen_detail

void CMenuLoading::OnSetupLayer() {
    using namespace menu_loading_screen_detail;
    CLuaMenuObject::OnSetupLayer();
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        ShowLoadingLayer(layer, false);
        // Step opens the picture only while this is 0, so it has to start cleared.
        layer.m_open = 0;
    }
}

// Two countdowns smooth the answer. A pending file load keeps the hide countdown full, and once
// loading ends the caption may stay for one more kCaptionDelay. The show countdown runs down
// during the load and that tail, and holds the caption back until it is used up.
bool CMenuLoading::DecideCaption(float dt) {
    if (varo::GetFrameServices().IsFileLoadPending()) {
        m_hideCountdown = kCaptionDelay;
    } else if (m_hideCountdown > 0.0f) {
        m_hideCountdown -= dt;
    } else {
        // Refilled on every idle frame, so the next load has to wait out the whole delay again.
        m_showCountdown = kCaptionDelay;
        return false;
    }
    bool show = true;
    if (m_showCountdown > 0.0f) {
        m_showCountdown -= dt;
        show = false;
    }
    // Only behind a screen faded out all the way, and not while the final image still fades.
    if (varo::GetFadeAlpha(varo::GetFadeSlotSet(), 0) < 1.0f) show = false;
    if (!varo::GetFinalImageFade().IsIdle()) show = false;
    // The permission matters only for a caption about to appear; one already shown stays up when
    // it is withdrawn.
    if (show && !m_captionShown && !m_captionAllowed) show = false;
    return show;
}

void CMenuLoading::Step() {
    using namespace menu_loading_screen_detail;
    CLuaMenuObject::Step();
    varo::CMenuLayerObject* caption = FindLayerObject(kCaptionLayer, 0);
    varo::CMenuLayerObject* picture = FindLayerObject(kPictureLayer, 0);
    // Until both layers are loaded nothing below runs, the save icon's step included, and
    // m_captionShown keeps its value, so a change is picked up later.
    if (caption == nullptr || picture == nullptr || caption->IsLoading() || picture->IsLoading()) return;
    if (varo::GetFadeSlotSet() == nullptr) return;
    const float dt = varo::GetFrameTime();
    const bool show = DecideCaption(dt);
    // Only a change gets in here, so the animation starts and the caption picture is drawn once
    // per appearance, not every frame.
    if (show != m_captionShown) {
        if (show) {
            caption->PlayAnimation(kLoopAnimation, 1, 0);
            // One of six caption pictures, chosen anew each time.
            const uint32_t n = varo::NextInt(0, 6) + 1;
            char texture[32];
            // A draw of 2 gives n = 3 and the name "nowloading01_03".
            std::snprintf(texture, sizeof texture, "nowloading01_%02u", n);
            char pack[48];
            std::snprintf(pack, sizeof pack, "loading00_00_%s.q7tx",
                          varo::GetLanguageCode(varo::GetFrameServices().GetGameLanguage()));
            caption->SetTexture(varo::CalcNameHash(pack), varo::CalcNameHash(texture), "nowloading01_01"_h, 0, false);
        } else {
            caption->StopAnimation(caption->FindAnimationIndex(kLoopAnimation), 0);
            // The picture's reference is kept while its layer closes; OnCloseEndLayer drops it
            // when the close has ended.
            if (m_picture != nullptr) NotifyCloseLayer(*picture);
        }
        m_captionShown = show;
    }
    ShowLoadingLayer(*caption, m_captionShown);
    // Tested every frame and not just when the caption appears, since the picture may be set while
    // the caption is already up. Requiring a closed layer with m_open at 0 keeps an open or
    // closing one from being opened again.
    if (m_captionShown && m_picture != nullptr && picture->IsClosed() && picture->m_open == 0) {
        picture->SetMaterialTexture("dmy00"_h, m_picture, 0, false);
        ShowLoadingLayer(*picture, true);
        NotifyOpenLayer(*picture);
    }
    StepSaveIcon(dt);
}

void CMenuLoading::StepSaveIcon(float dt) {
    using namespace menu_loading_screen_detail;
    varo::CMenuLayerObject* icon = FindLayerObject(kSaveIconLayer, 0);
    if (icon == nullptr || icon->IsLoading()) return;
    const bool saving = varo::GetFrameServices().IsSaveBusy();
    if (m_saveIconShown) m_saveIconTime += dt;
    // A shown icon stays at least its minimum time, so a quick save never blinks.
    if (m_saveIconShown && m_saveIconTime < kSaveIconMinimum) return;
    // A save that ended within the minimum time is noticed here on the first frame after it. If
    // another save has begun by then, the icon just stays up without closing and reopening.
    if (saving == m_saveIconShown) return;
    m_saveIconShown = saving;
    m_saveIconTime = 0.0f;
    if (saving) {
        ShowLoadingLayer(*icon, true);
        NotifyOpenLayer(*icon);
    } else {
        NotifyCloseLayer(*icon);
    }
}

void CMenuLoading::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    using namespace menu_loading_screen_detail;
    // The layer gets another texture before ReleasePicture gives up the reference, so it is not
    // left showing one this screen no longer holds.
    if (layerHash == kPictureLayer && m_picture != nullptr) {
        if (varo::CMenuLayerObject* layer = FindLayerObject(kPictureLayer, 0))
            layer->SetTexture(varo::CalcNameHash("loading01_00.q7tx"), "dmy00"_h, "dmy00"_h, 0, false);
        ReleasePicture();
    }
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
}

void CMenuLoading::ReleasePicture() {
    if (m_picture != nullptr) m_picture->DecRef();
    // Cleared so that a later call, such as the one from Term after the picture has closed, does
    // not drop the reference twice.
    m_picture = nullptr;
}

void CMenuLoading::Term() {
    ReleasePicture();
    CLuaMenuObject::Term();
}

void CMenuLoading::SetMapJumpPicture(uint32_t destinationMap, uint32_t currentMap) {
    using namespace menu_loading_screen_detail;
    static constexpr uint32_t kK01 = "k01"_h;
    static constexpr uint32_t kK03 = "k03"_h;
    // This and every other early return below leaves the picture asked for before in place.
    if (destinationMap == 0 || currentMap == 0) return;
    // Between the two kingdom maps the picture already asked for stays.
    if ((currentMap == kK01 && destinationMap == kK03) || (currentMap == kK03 && destinationMap == kK01)) return;
    const GDSMapJumpLoadingPictConfig* table = LoadedPictureTable();
    if (table == nullptr) return;
    const MJ_LOADING_PICT_DATA* picture = table->FindPicture(destinationMap);
    if (picture == nullptr || picture->name == nullptr || picture->name[0] == '\0') return;
    char level[8];
    // Padded to three digits, so level 7 fills the <KLV> tag as "007".
    std::snprintf(level, sizeof level, "%03u", static_cast<unsigned>(GetCastleLevel()));
    char name[kPictureNameCapacity];
    ReplaceLoadingTag(picture->name, "KLV", level, name, sizeof name);
    // The path pattern is a row of the same table, found under the name "path_base". The finished
    // picture name goes into its <TEXFILE> tag: a pattern "dir/<TEXFILE>" with the name "p007"
    // gives "dir/p007".
    const MJ_LOADING_PICT_DATA* base = table->FindPicture("path_base"_h);
    if (base == nullptr || base->name == nullptr) return;
    char path[kPicturePathCapacity];
    ReplaceLoadingTag(base->name, "TEXFILE", name, path, sizeof path);
    varo::CResTexture* texture = varo::RequestTextureLoad(kPictureArea, path, false);
    if (texture == nullptr) return;
    // Taken before the old picture is released: if the request returns the texture already held,
    // releasing first could drop its last reference.
    texture->AddRef();
    ReleasePicture();  // a picture asked for before and not yet shown gives way
    m_picture = texture;
}

CMenuLoading* GetLoadingMenu() {
    // The controller makes the screen of this name as this class.
    CMenuController* controller = GetMenuController();
    // The cast is unchecked and relies on the screen registered under kLoadingMenuName being a
    // CMenuLoading.
    return controller != nullptr ? static_cast<CMenuLoading*>(controller->FindScreen(kLoadingMenuName)) : nullptr;
}

void SetLoadingMenuFlag(bool flag) {
    // Without a loading screen the flag is dropped, not remembered, so it has to be set again once
    // the screen exists.
    if (CMenuLoading* loading = GetLoadingMenu()) loading->SetCaptionAllowed(flag);
}

}  // namespace vesk
