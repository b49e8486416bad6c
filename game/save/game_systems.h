// The game systems made once at start-up by the game-data set-up: the fade slot set (bound to
// its colour overlays) and the screen-effect controller, both global, both taken from a memory
// area; the game-data reset returns the controller to its initial state. They take their places in the game-system registry (screen fade, screen effect),
// beside the game-data root and the save state.
#pragma once

#include <cstdint>

namespace vesk {

// Makes the fade slot set and the screen-effect controller on area `areaId` and installs them
// (a failed allocation leaves that global null), and points the controller's time rate at
// "overRate". False when either failed.
bool InitGameSystems(uint8_t areaId);
// Uninstalls and frees them (tests and shutdown).
void TermGameSystems();
// The controller back to its initial state.
void ResetScreenEffectState();

}  // namespace vesk
