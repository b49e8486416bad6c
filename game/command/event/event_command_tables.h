// The two cutscene event command tables (87 and 92 "CMND_EV_" commands), sorted by hash
// before the program starts and installed for the event runner (game/event), which asks the
// first table, then the second when the first does not know the command. No Lua global exposes
// them.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk {

inline constexpr uint16_t kEventCommandCount1 = 87;
inline constexpr uint16_t kEventCommandCount2 = 92;
extern const varo::EventCommandTable gEventCommandTable1;
extern const varo::EventCommandTable gEventCommandTable2;
// The names in declaration order (the tables themselves are in hash order).
extern const char* const kEventCommandNames1[kEventCommandCount1];
extern const char* const kEventCommandNames2[kEventCommandCount2];

}  // namespace vesk
