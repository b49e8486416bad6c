// Tag tables of the key assignment, option, menu and tutorial files: the loader of each table class
// walks its files with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetInputKeyAssignTagTable();
varo::TagDispatchTable& GetLeafBookConfigTagTable();
varo::TagDispatchTable& GetMapJumpLoadingPictConfigTagTable();
varo::TagDispatchTable& GetMenuAppearAreaConfigTagTable();
varo::TagDispatchTable& GetMenuBindConfigTagTable();
varo::TagDispatchTable& GetMenuCreateConfigTagTable();
varo::TagDispatchTable& GetMenuIconManagerConfigTagTable();
varo::TagDispatchTable& GetMenuKbGaijiConfigTagTable();
varo::TagDispatchTable& GetMenuMapConfigTagTable();
varo::TagDispatchTable& GetMinimapTypeConfigTagTable();
varo::TagDispatchTable& GetOptionConfigTagTable();
varo::TagDispatchTable& GetPictorialBookConfigTagTable();
varo::TagDispatchTable& GetPlayDataMemoryConfigTagTable();
varo::TagDispatchTable& GetTrophyConfigTagTable();
varo::TagDispatchTable& GetTutorialSettingConfigTagTable();

}  // namespace vesk
