// The menu state the game's screens share: the display byte a screen that takes over the display
// (the save and load screen) marks while it is open and gives back as it found it when it closes,
// and the shown flag of the shared 2D menu layer, which a list view sets while it is open when
// nobody else had set it. One record for the run; main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct SharedMenuState {
    uint8_t display = 0;
    uint8_t layer2DShown = 0;
};

SharedMenuState& GetSharedMenuState();

}  // namespace vesk
