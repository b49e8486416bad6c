// The state table of the long labyrinth ("r11") as the labyrinth's floor code reads it: whether
// the table runs (active) and is held (paused), and the events posted to it, kept in order until
// the table's own step takes them (a full queue drops the new event). The gimmick marks A, B and
// C the floor's gimmick groups set live with the orb missions (orb_mission_state.h). Each floor
// build (unless the table is locked) refreshes it and sets up its three entries from those marks.
// One object for the run, not saved. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct LabyrinthStateTable {
    static constexpr uint32_t kEventCapacity = 8;
    // The event posted when every enemy of the floor has been defeated.
    static constexpr uint32_t kEventFloorEnemiesDefeated = 27;

    static constexpr uint32_t kEntryCount = 3;
    struct Entry {
        uint8_t flag = 0;
        uint32_t value = 0;
        uint8_t finished = 0;
    };

    uint8_t active = 0;
    uint8_t paused = 0;
    uint8_t locked = 0;  // a floor build leaves the table as it is
    uint32_t events[kEventCapacity] = {};
    uint32_t eventCount = 0;
    Entry entries[kEntryCount];
    uint8_t finished = 0;  // the entries of the current floor are set up
    uint32_t counters[2] = {};

    // Appends the event; false when the queue is full.
    bool PostEvent(uint32_t event);
    // Takes the oldest event; 0 when none waits.
    uint32_t TakeEvent();
    void Reset() { *this = LabyrinthStateTable{}; }
    // A new floor: the entries and the finish mark cleared (events stay queued).
    void Refresh();
    // Entry j (0-2) takes the flag and the value; nothing for another j.
    void SetUpEntry(uint32_t j, uint8_t flag, uint32_t value);
    void FinishEntry(uint32_t j);
    void Finish() { finished = 1; }
};

LabyrinthStateTable& GetLabyrinthStateTable();

}  // namespace vesk
