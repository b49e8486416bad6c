// The main menu screen ("main_menu") as the field reads and writes it while the screen is not
// shown: the time the map command has been held (free movement opens the map once it passes the
// main menu parameter "m_fMapMenuBtnPushTime") and the screen's closing step (the menu scene brings the field back once the step
// reaches kMainMenuCloseRestore). One record for the run; the screen's own code fills the rest.
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Closing steps: at kMainMenuCloseRestore the field behind the menu is restored, and the menu
// scene moves the step on to kMainMenuCloseRestored so it happens once.
inline constexpr uint8_t kMainMenuCloseRestore = 4;
inline constexpr uint8_t kMainMenuCloseRestored = 5;

struct MAIN_MENU_SCREEN {
    float mapHoldTime = 0.0f;  // seconds "CMD_MENU_MAP" has been held
    uint8_t closingStep = 0;  // 0 while the screen is not closing
};

MAIN_MENU_SCREEN& GetMainMenuScreen();

}  // namespace vesk
