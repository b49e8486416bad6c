// EventPlayRecord: which of the four event data slots the running events have taken their data
// groups for (the five resources of a slot, memory area 35). Clearing it gives back one
// reference of each resource of every slot it took, so a field scene that ends leaves no event
// data held; a slot is taken at most once until it is cleared. Game system 11. Main thread.
#pragma once

#include <cstdint>

#include "engine/file/class_path_resources.h"

namespace vesk {

struct EventPlayRecord {
    uint32_t eventId = 0;  // the event whose data was last taken
    uint8_t slotMask = 0;  // bit n: slot n's data groups are held
};

// Null before the game systems are made and after they end.
EventPlayRecord* GetEventPlayRecord();
// Requests slot `slot`'s event data for the event and marks it held; a slot already held is not
// requested again. False without a record, for a slot above 3, or when a request was refused
// (the slot is then still marked, so its accepted references are given back by the clear).
bool TakeEventPlayData(uint32_t eventId, uint32_t slot, const varo::TextTagArgs* tags);
// Gives back the held slots' references and forgets them.
void ClearEventPlayRecord();

}  // namespace vesk
