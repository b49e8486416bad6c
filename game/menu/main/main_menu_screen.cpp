// The main menu screen's record (see main_menu_screen.h).
#include "game/menu/main/main_menu_screen.h"

namespace vesk {

namespace {
MAIN_MENU_SCREEN g_mainMenu;
}  // namespace

MAIN_MENU_SCREEN& GetMainMenuScreen() {
    return g_mainMenu;
}

}  // namespace vesk
