// The game's node-table hook: fills the second variant of a model's node table with the
// left-right mirror of the first ("l_" <-> "r_", also behind a leading "edit_"). A node whose
// partner is missing, or whose index is out of range, maps to itself.
#pragma once

#include <cstdint>

#include "engine/model/node_table_hook.h"

namespace vesk {

// 1 when it ran (the output table filled), 0 when the set-up's mode is not 0 (nothing written).
uint32_t BuildMirrorNodeTable(const varo::NODE_TABLE_SETUP& setup);

}  // namespace vesk
