// CMenuCursor: the screen "cursor_menu", the game's own mouse pointer. Its layer "menu_cursor"
// follows the mouse every layer update and grows briefly when pulsed; each update also decides
// whether the system pointer or the menu pointer shows: the system one while the game window is
// not in front, or while the mouse is outside the game view with the menu pointer enabled; the
// menu one while the mouse is inside, the pointer enabled, not suppressed and the system one not
// wanted. A suppression hides the menu pointer for the next update only. The screen is left alone
// when every menu is deactivated or hidden, stays when its last layer closes, and a close at once
// leaves the pointer layer open. The enabled flag is the player input state's "cursor in use"
// byte, held at 1 while "end_window" is open so the end window's choice stays reachable. Without
// the screen the operations do nothing and the queries answer false. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint32_t kCursorMenuName = varo::ConstCrc32("cursor_menu");

class CMenuCursor final : public CLuaMenuObject {
public:
    static constexpr uint32_t kPointerLayer = varo::ConstCrc32("menu_cursor");
    static constexpr uint32_t kPulseBit = 0x1;
    static constexpr float kPulseTime = 0.2f;
    static constexpr float kPulseScale = 2.4f;
    static constexpr float kRestScale = 2.0f;
    static constexpr uint32_t kHideBit = 0x40;

    CMenuCursor();

    void Pulse();
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SuppressOnce() { m_suppressed = true; }

    // The base step; once open, the first step with the pointer layer shows its background node
    // "_230_ic_bg00" (hiding "_230_ic_bg01") and starts the pointer; then the scale follows the
    // pulse.
    void Step() override;
    // The base layer update, then (once started) the pointer update.
    void UpdateLayers() override;
    void OnSetupMenu() override;
    // A close at once leaves the pointer layer open: the pointer outlives every screen.
    void CloseAllLayersNow() override {}
    // The pointer layer's model runs on the unscaled frame time.
    void OnSetupLayer() override;

    float m_position[2] = {};
    float m_offset[2] = {};
    float m_scale = 1.0f;
    float m_pulseTime = 0.0f;
    uint32_t m_flags = 0;
    bool m_nodesSet = false;
    bool m_enabled = false;
    bool m_inside = false;
    bool m_suppressed = false;
    bool m_followMouse = true;
    bool m_started = false;
    // What the last update decided: the system pointer wanted, the menu pointer shown.
    bool m_systemPointerWanted = false;
    bool m_menuPointerShown = false;

private:
    void UpdateScale(float dt);
    void UpdatePointer();
};

// The open "cursor_menu" screen, or null.
CMenuCursor* GetCursorMenu();
// The named operations on the pointer (nothing without the screen).
void PulseMenuCursor();
void SuppressMenuCursorOnce();
bool IsMenuCursorEnabled();
// The flag, or 1 while "end_window" is open. False (nothing stored) without the screen.
bool SetMenuCursorEnabled(uint8_t flag = 1);

}  // namespace vesk
