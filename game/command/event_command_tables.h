// The two cutscene event command tables (87 and 92 "CMND_EV_" commands), sorted by hash
// before the program starts, and the dispatch the event runner uses: the first table, then the
// second when the first does not know the command. No Lua global exposes them.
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

// The event system's shared work object, handed to every handler as the context's player. The
// event system sets it once at start-up; null until then.
void SetEventCommandPlayer(void* player);
void* GetEventCommandPlayer();

// One table: the handler's result, or varo::kEventCommandUnknown (255) when the table lacks it.
uint8_t DispatchEventCommand1(const varo::EventCommandRecord* command, void* track, uint8_t skip);
uint8_t DispatchEventCommand2(const varo::EventCommandRecord* command, void* track, uint8_t skip);
// Both tables: the first, and the second when the first answers 255. 255 means no table knows
// the command (the runner passes over it); 2 means not finished; anything else finished.
uint8_t DispatchEventCommands(const varo::EventCommandRecord* command, void* track, uint8_t skip);

}  // namespace vesk
