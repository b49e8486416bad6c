// CMenuLoading: the screen "loading_menu", shown while the screen is faded out and files load.
// At the start of a map jump it is given the destination and the map left and asks for the
// destination's picture (the table "MapJumpLoadingPictConfig" names it; the kingdom castle level
// fills its "<KLV>" tag and the "path_base" record gives the path around it), holding one
// reference until the screen ends or another picture replaces it. Its caption-allowed flag is the
// loading screen's flag byte: while it is false a caption not yet shown cannot appear. The screen
// is left alone when every menu is hidden. Each frame it shows the now-loading caption once files
// have been loading for half a second behind a fully faded-out screen (and a final image not
// fading), keeps it half a second
// after the last load, and shows the save icon while a save runs, for at least 1.5 seconds.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"

namespace varo {
class CResTexture;
}

namespace vesk {

inline constexpr uint32_t kLoadingMenuName = varo::ConstCrc32("loading_menu");

class CMenuLoading final : public CLuaMenuObject {
public:
    static constexpr uint8_t kPictureArea = 28;
    static constexpr uint32_t kPictureNameCapacity = 32;
    static constexpr uint32_t kPicturePathCapacity = 128;
    static constexpr float kCaptionDelay = 0.5f;
    static constexpr float kSaveIconMinimum = 1.5f;

    CMenuLoading() { m_hideExempt = 1; }
    ~CMenuLoading() override { ReleasePicture(); }

    // Releases the picture's reference, then the screen's scripts.
    void Term() override;
    // The caption's delays, the picture layer and the save icon (see above).
    void Step() override;
    // Every layer starts hidden.
    void OnSetupLayer() override;
    // The picture layer closed: the picture is taken off it and released.
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    // Asks for the picture of the destination; nothing when either id is 0, for a jump between
    // "k01" and "k03", or when the destination has no picture or the table no "path_base".
    void SetMapJumpPicture(uint32_t destinationMap, uint32_t currentMap);
    void SetCaptionAllowed(bool allowed) { m_captionAllowed = allowed; }

private:
    void ReleasePicture();
    // Step 3 of the frame: whether the caption should show now.
    bool DecideCaption(float dt);
    void StepSaveIcon(float dt);

    float m_showCountdown = 0.0f;
    float m_hideCountdown = 0.0f;
    bool m_captionShown = false;
    bool m_saveIconShown = false;
    float m_saveIconTime = 0.0f;
    bool m_captionAllowed = true;
    varo::CResTexture* m_picture = nullptr;  // one reference held
    friend struct MenuLoadingPeek;  // read accessors only tests use
};

// The open "loading_menu" screen, or null.
CMenuLoading* GetLoadingMenu();
// Sets the loading screen's flag byte (its caption-allowed flag); nothing without the screen.
void SetLoadingMenuFlag(bool flag);

}  // namespace vesk
