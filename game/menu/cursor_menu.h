// The cursor menu's flag: "cursor_menu" takes the byte the player input state hands it each frame
// (whether the mouse cursor is in use), and 1 whatever it is given while "end_window" is open, so
// the cursor stays usable for the end window's choice. A write while "cursor_menu" is not open is
// lost; the flag reads 0 then. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// False (nothing stored) while "cursor_menu" is not open.
bool SetCursorMenuFlag(uint8_t flag = 1);
uint8_t GetCursorMenuFlag();

}  // namespace vesk
