// The game's record for the engine's start-up and teardown (engine/app/app_game_hooks.h): what
// only the game knows, gathered from the units that build it. Handed to the engine once, before
// AppInit, by the program.
#pragma once

#include "engine/app/app_game_hooks.h"

namespace vesk {

// The whole record (making it also gives the main component its set-up hooks).
varo::AppGameHooks GameStartupHooks();

// Each group fills its own members (called by GameStartupHooks).
void FillDisplayStartup(varo::AppGameHooks* hooks);  // display host, letter box, map target
void FillServiceStartup(varo::AppGameHooks* hooks);  // sound, effect controllers, physics filters
void FillMenuStartup(varo::AppGameHooks* hooks);  // the menu controller, the glyph configuration
void FillMainComponentStartup(varo::AppGameHooks* hooks);  // memory areas, scenes, tables, set-up

}  // namespace vesk
