// The menu 3D model keeper: while its keeper byte is set the models a menu shows in 3D are held
// over the menu's screen changes instead of being released with each screen. The menu scene sets
// the byte for a menu that asks for it and clears it when the menu ends. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MENU_MODEL_KEEPER {
    uint8_t keep = 0;  // 1: the menu's 3D models stay held
};

MENU_MODEL_KEEPER& GetMenuModelKeeper();

}  // namespace vesk
