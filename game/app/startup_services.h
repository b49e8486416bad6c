// The game's service steps of the start-up and their releases: the game sound manager and the
// motion-sound list, and the game's effect controllers. Each start step answers whether its work
// succeeded (the step's row decides what a failure means); each release is safe on what was
// never created and safe twice. Exposed for tests; main thread only.
#pragma once

#include <cstdint>

namespace vesk::startup_services {

// "SoundManager": the game sound manager with {"SOUND_PLAY_NUM" (192), 64, 0, "RES_SOUND_NUM"
// (256), 8, 8}, then the motion-sound list with "OBJ_PLAY_ANIME_INFO_NUM" (4096) entries. Its
// release stops requests and the sound thread, the middleware, and releases the motion-sound list.
bool SoundManagerStep();
void SoundTerm();

// "EffectControllers": the game's locus, particle and line-effect controllers published (the
// engine's part of the row adds the particle work queues and the effect types).
bool EffectControllersStep();

}  // namespace vesk::startup_services
