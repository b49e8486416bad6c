// The full teardown after a failed start-up: an ordered table of named release steps, each
// recorded in the StartupLog, from the physics step and the device frame down to the memory
// areas. Every step releases only what exists, so it is safe after a start-up that stopped at
// any point, and safe to run twice. A row's game part (a member of the game's record,
// app_game_hooks.h) runs before the engine's own release of the same row.
#pragma once

#include <cstdint>

#include "engine/app/app_game_hooks.h"

namespace varo {

struct AppTermRow {
    const char* name;
    AppTermFn defaultStep;  // the engine's own release, or null
    AppTermFn AppGameHooks::*gameStep;  // the game's part, or null
};

void AppTerm();

const AppTermRow* GetAppTermSteps(uint32_t* count);

}  // namespace varo
