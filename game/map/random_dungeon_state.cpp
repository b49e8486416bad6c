// The global random dungeon state.
#include "game/map/random_dungeon_state.h"

namespace vesk {

// Holds the single random dungeon state, built on first use and handed out by reference, so
// callers share and change the same record.
RandomDungeonState& GetRandomDungeonState() {
    static RandomDungeonState s_state;
    return s_state;
}

uint8_t GetRandomDungeonFloorNumber() {
    return GetRandomDungeonState().floor;
}

void AddRandomDungeonPinkSoul(uint32_t amount) {
    RandomDungeonState& state = GetRandomDungeonState();
    if (state.dungeonId != 0) state.pinkSouls += amount;
}

}  // namespace vesk
