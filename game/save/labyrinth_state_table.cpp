// The labyrinth state table's event queue.
#include "game/save/labyrinth_state_table.h"

namespace vesk {

bool LabyrinthStateTable::PostEvent(uint32_t event) {
    if (eventCount >= kEventCapacity) return false;
    events[eventCount++] = event;
    return true;
}

uint32_t LabyrinthStateTable::TakeEvent() {
    if (eventCount == 0) return 0;
    const uint32_t event = events[0];
    for (uint32_t i = 1; i < eventCount; ++i) events[i - 1] = events[i];
    events[--eventCount] = 0;
    return event;
}

LabyrinthStateTable& GetLabyrinthStateTable() {
    static LabyrinthStateTable s_table;
    return s_table;
}

}  // namespace vesk
