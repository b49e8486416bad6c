// CMenuEndWindow: the screen "end_window", asking whether to quit the game. While it is shown the
// game stands still: the global time scale is held at 0, every input control but "MENU_CTRL" is
// switched off and the menu cursor is on, so the buttons can be clicked. The first button ends
// the application; the second, Back, or the screen closing for any other reason (a scene change,
// closing every registered menu) gives everything back as it was, unless the application is
// ending anyway. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace vesk {

class CMenuEndWindow : public CLuaMenuObject {
public:
    static constexpr uint32_t kSavedCapacity = 64;

    // One input control switched off by the pause, with the enable byte it had.
    struct INPUT_CTRL_PREV {
        uint32_t group = 0;
        uint8_t enabled = 0;
    };

    CMenuEndWindow() = default;

    // Chooses the message: the plain shutdown message when set, else the one that mentions saving.
    void SetNoSave(bool noSave) { m_noSave = noSave ? 1 : 0; }
    bool IsPaused() const { return m_paused != 0; }

    // Resumes first when still paused (and the application is not ending).
    void Term() override;
    void OnBack(uint32_t layerHash) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnOpenEndLayer(uint32_t layerHash, uint32_t instance) override;
    void OnChangeFocus(uint32_t layerHash, uint32_t a) override;
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;

    // The game held still: time scale, input controls and the cursor kept and switched.
    void Pause();
    // Everything Pause kept put back; nothing when not paused.
    void Resume();

private:
    void FillTexts(uint32_t layerHash, bool visible);

    INPUT_CTRL_PREV m_saved[kSavedCapacity];
    uint32_t m_savedCount = 0;
    float m_savedTimeScale = 1.0f;
    uint8_t m_noSave = 0;
    uint8_t m_savedCursor = 0;
    uint8_t m_paused = 0;
    friend struct MenuEndWindowPeek;  // read accessors only tests use
};

}  // namespace vesk
