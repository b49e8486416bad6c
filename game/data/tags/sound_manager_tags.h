// The tag table of the sound event files that the game sound manager reads (one file per
// event: events, their pages and the pages' parameters).
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace vesk {

// common/sound/event/<EVENT>.cfg.bin
varo::TagDispatchTable& GetSoundEventFileTagTable();

}  // namespace vesk
