// Tag tables of the item, shop and result files: the loader of each table class walks its files with
// its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetItemConfigTagTable();
varo::TagDispatchTable& GetItemTableConfigTagTable();
varo::TagDispatchTable& GetItemNoteConfigTagTable();
varo::TagDispatchTable& GetRareDropRateConfigTagTable();
varo::TagDispatchTable& GetResultDataTagTable();
varo::TagDispatchTable& GetShopConfigTagTable();

}  // namespace vesk
