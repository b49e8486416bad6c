// CCommonMenu: the screen "common_menu", which owns decoration other screens borrow instead of
// carrying their own. Its background layer "cmn_bg" sits behind other screens' windows: requests
// stack (at most five), the layer takes the draw priority of the newest one, and it closes with
// the last. A request names the screen and layer that asked for it; once that layer goes away the
// request goes with it (a request owned by a screen alone goes with the screen; an ownerless one
// stays until it is popped, and keeps the older ones below it). The new-marks, the copies of "cmn_new_icon", follow one target layer of another
// screen (its material, draw priority and screen alignment) and are hidden once the target goes.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

inline constexpr const char* kCommonMenuName = "common_menu";

class CCommonMenu : public CLuaMenuObject {
public:
    static constexpr uint32_t kBackgroundCapacity = 5;
    // The hide reason the background and the marks use.
    static constexpr uint32_t kHideBit = 0x40;

    struct BACKGROUND_ENTRY {
        uint32_t ownerScreen = 0;
        uint32_t ownerLayer = 0;
        int32_t drawPriority = 0;
        bool inUse = false;
    };
    struct NEW_MARK_REQUEST {
        uint32_t targetScreen = 0;
        uint32_t targetLayer = 0;
        uint32_t material = 0;
        int32_t drawPriority = 0;  // 0 keeps the marks' own
        int16_t vAlign = 0;
        int16_t hAlign = 0;
        bool applied = false;
    };

    CCommonMenu() = default;

    // A request for the background (owner 0, 0: ownerless). Ignored with five stacked or without
    // the layer "cmn_bg".
    void PushBackground(uint32_t ownerScreen, uint32_t ownerLayer, int32_t drawPriority);
    // The newest request removed; the last one closes "cmn_bg".
    void PopBackground();
    // Shows or hides "cmn_bg" by its hide reason; the requests stay.
    void SetBackgroundVisible(bool visible);
    // "cmn_bg" exists and is open or opening.
    bool IsBackgroundOpen() const;
    // The marks follow this target from the next step (the previous request is dropped and the
    // marks reset). Priority 0 keeps the marks' own priority.
    void SetNewMarkRequest(uint32_t targetScreen, uint32_t targetLayer, uint32_t material, int32_t drawPriority,
                           int16_t hAlign, int16_t vAlign);

    // The screen keeps its layers while none is open: it lives with the field.
    void OnSetupMenu() override;
    // The script step, then the owners' check and the marks' update.
    void Step() override;

    // A layer asked to open and not asked to close (also before its set-up ends), and a layer on
    // its way out.
    static bool IsLayerOpenOrOpening(const varo::CMenuLayerObject& layer);
    static bool IsLayerClosing(const varo::CMenuLayerObject& layer);

private:
    varo::CMenuLayerObject* FindBackgroundLayer();
    const varo::CMenuLayerObject* FindBackgroundLayer() const;
    void CheckBackgroundOwners();
    void UpdateNewMarks();
    void ResetNewMarks();
    // Opens or closes a layer of this screen through the controller's events (directly on a screen
    // without menu data, which hears no events).
    void OpenOwnLayer(varo::CMenuLayerObject& layer);
    void CloseOwnLayer(varo::CMenuLayerObject& layer);

    BACKGROUND_ENTRY m_backgrounds[kBackgroundCapacity];
    NEW_MARK_REQUEST m_newMark;
    uint16_t m_backgroundCount = 0;
    friend struct CommonMenuPeek;  // read accessors only tests use
};

// The screen "common_menu" when it is registered, else null.
CCommonMenu* GetCommonMenu();

}  // namespace vesk
