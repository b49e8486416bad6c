// The menu name tables built before the main code: the menu events ("MEV_SYS_" names with their
// ids), the list commands ("LIST_CMD_" names with their numbers) and the menu input commands
// ("CMD_" names; a command is known by its hash, which is also its value). Each is constant data in
// the order its builder writes it: {name hash, value} rows, unsorted, searched by name hash.
#pragma once

#include <cstdint>

#include "engine/foundation/text/name_table.h"

namespace vesk {

inline constexpr uint16_t kMenuEventNameCount = 25;
inline constexpr uint16_t kListCommandNameCount = 4;
inline constexpr uint16_t kInputCommandNameCount = 17;

const varo::NameNumberRow<uint32_t>* GetMenuEventNames();
const varo::NameNumberRow<uint32_t>* GetListCommandNames();
const varo::NameNumberRow<uint32_t>* GetInputCommandNames();

// The value of the row with nameHash, or fallback when the table has none.
uint32_t FindMenuEventId(uint32_t nameHash, uint32_t fallback);
uint32_t FindListCommandNumber(uint32_t nameHash, uint32_t fallback);
bool IsInputCommandName(uint32_t nameHash);

}  // namespace vesk
