// EventPlayRecord: which of the four event data slots the running events have taken their data
// groups for (the five resources of a slot, memory area 35), and which of those resources took a
// reference. Clearing it gives back exactly those references, so a field scene that ends leaves
// no event data held; a slot is taken at most once until it is cleared. Game system 11. Main
// thread.
#pragma once

#include <cstdint>

#include "engine/file/class_path_resources.h"

namespace vesk {

struct EventPlayRecord {
    uint32_t eventId = 0;  // the event whose data was last taken
    uint8_t slotMask = 0;  // bit n: slot n's data groups were taken
    uint8_t heldKinds[4] = {};  // per slot: the resources that took a reference (bit n: kind n)
    uint32_t slotEventIds[4] = {};  // per slot: the event whose data the slot holds
};

// Null before the game systems are made and after they end.
EventPlayRecord* GetEventPlayRecord();
// Requests slot `slot`'s event data for the event and marks it taken; a slot already taken for
// the same event is not requested again, one taken for another event gives back that event's
// references and is requested for this one (a second talk would otherwise play the first's data). False without a record or for a slot above 3. The references that were
// taken are given back by the clear, and only those.
bool TakeEventPlayData(uint32_t eventId, uint32_t slot, const varo::TextTagArgs* tags);
// Gives back the taken slots' references and forgets them.
void ClearEventPlayRecord();

}  // namespace vesk
