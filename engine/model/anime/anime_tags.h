// The tag tables of the animation files: motion events, the menu simple animation settings
// and the dynamic animation settings.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"
#include "engine/physics/cloth/cloth_setting.h"  // GetDynamicAnimeTagTable

namespace varo {

// motion event files
TagDispatchTable& GetMotionEventTagTable();
// common/menu/config/menu_simple_anime_config.cfg.bin
TagDispatchTable& GetSimpleAnimeConfigTagTable();

}  // namespace varo
