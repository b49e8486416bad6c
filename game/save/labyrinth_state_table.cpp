// The labyrinth state table's event queue and its per-floor entries.
#include "game/save/labyrinth_state_table.h"

namespace vesk {

// Keeps a small first-in, first-out queue of events beside a fixed set of entries, in one shared
// table. A full queue refuses new events, and taking one shifts the rest forward.
bool LabyrinthStateTable::PostEvent(uint32_t event) {
    if (eventCount >= kEventCapacity) return false;
    events[eventCount++] = event;
    return true;
}

uint32_t LabyrinthStateTable::TakeEvent() {
    // An empty queue gives 0, the same result as a posted 0.
    if (eventCount == 0) return 0;
    const uint32_t event = events[0];
    for (uint32_t i = 1; i < eventCount; ++i) events[i - 1] = events[i];
    events[--eventCount] = 0;
    return event;
}

// Queued events survive this reset.
void LabyrinthStateTable::Refresh() {
    for (Entry& entry : entries) entry = Entry();
    finished = 0;
}

void LabyrinthStateTable::SetUpEntry(uint32_t j, uint8_t flag, uint32_t value) {
    if (j >= kEntryCount) return;
    entries[j].flag = flag;
    entries[j].value = value;
    entries[j].finished = 0;
}

void LabyrinthStateTable::FinishEntry(uint32_t j) {
    if (j < kEntryCount) entries[j].finished = 1;
}

LabyrinthStateTable& GetLabyrinthStateTable() {
    static LabyrinthStateTable s_table;
    return s_table;
}

}  // namespace vesk
