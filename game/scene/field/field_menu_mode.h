// The field held still under a menu and given back after it. PauseFieldForMenu stops, in this
// order: the game effects (group mask 8, state {1, 1, 0}, paused flag), the funya objects, the
// framework's field-running flag, the battle characters' objects (their stop bit) and the
// battle manager's sound (a pause request while it plays), the field scene's frame steps, one
// level of the render-settings stack (popped), the pipeline's draw setting (saved) and the drop
// items (menu state); it then stores the value in the framework's state word 2, raises the
// pipeline's refresh flag and marks the menu entered. ResumeFieldAfterMenu undoes it: the info
// window's floor from the leader's place, the field scene's steps, the battle objects and sound
// (stop bits cleared, a resume request), the effects ({1, 0, 0}), the funya objects and the
// running flag, a new render-settings level with only entries 0 and 7 on, the draw setting and
// the drop items, then the refresh flags and state word 1. Each step is skipped when its
// manager is missing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

void PauseFieldForMenu(uint32_t value);
void ResumeFieldAfterMenu();

}  // namespace vesk
