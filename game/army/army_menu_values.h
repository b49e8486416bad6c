// The army menu value names ("ARMY_MENU_VAL_" names, passed to scripts as name hashes) with their
// numbers: constant {name hash, value} rows in their builder's order, searched by name hash.
#pragma once

#include <cstdint>

#include "engine/foundation/text/name_table.h"

namespace vesk {

inline constexpr uint16_t kArmyMenuValueNameCount = 4;
// The rows are constants made by the compiler, so they stand before any script runs; this hands
// out the first of them.
const varo::NameNumberRow<int32_t>* BuildArmyMenuValueNames();
// The value of nameHash, or fallback when no row has it.
int32_t FindArmyMenuValue(uint32_t nameHash, int32_t fallback);

}  // namespace vesk
