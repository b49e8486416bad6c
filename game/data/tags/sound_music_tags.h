// Tag tables of the sound and music configuration files: the loader of each table class walks its
// files with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetMapSoundConfigTagTable();
varo::TagDispatchTable& GetMotionSoundConfigTagTable();
varo::TagDispatchTable& GetMusicSettingConfigTagTable();
varo::TagDispatchTable& GetSoundConfigTagTable();

}  // namespace vesk
