// The state table of the long labyrinth ("r11") as the labyrinth's floor code reads it: whether
// the table runs (active) and is held (paused), and the events posted to it, kept in order until
// the table's own step takes them (a full queue drops the new event). The gimmick marks A, B and
// C the floor's gimmick groups set live with the orb missions (orb_mission_state.h). One object
// for the run, not saved. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct LabyrinthStateTable {
    static constexpr uint32_t kEventCapacity = 8;
    // The event posted when every enemy of the floor has been defeated.
    static constexpr uint32_t kEventFloorEnemiesDefeated = 27;

    uint8_t active = 0;
    uint8_t paused = 0;
    uint32_t events[kEventCapacity] = {};
    uint32_t eventCount = 0;

    // Appends the event; false when the queue is full.
    bool PostEvent(uint32_t event);
    // Takes the oldest event; 0 when none waits.
    uint32_t TakeEvent();
    void Reset() { *this = LabyrinthStateTable{}; }
};

LabyrinthStateTable& GetLabyrinthStateTable();

}  // namespace vesk
