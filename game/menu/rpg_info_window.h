// The field information window "rpg_info_window" as the random dungeon reaches it: the mode of
// its floor-info notice (0 while a dungeon's floor is shown, 1 after leaving it). The window's
// screen keeps the mode and reads it when it draws. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

void SetFloorInfoNotice(uint8_t mode);
uint8_t GetFloorInfoNoticeMode();

}  // namespace vesk
