// The random dungeon state other subsystems read: the id (name hash) of the current random
// dungeon, the number of its active floor and the pink souls picked up in it. The labyrinth code
// sets it when it enters a dungeon and a floor; 0 means none. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct RandomDungeonState {
    uint32_t dungeonId = 0;
    uint8_t floor = 0;  // the active floor, 1 and up; 0 when no floor is active
    uint32_t pinkSouls = 0;
};

RandomDungeonState& GetRandomDungeonState();
// The active floor's number, at least 1; 0 when no floor is active.
uint8_t GetRandomDungeonFloorNumber();
// Adds to the pink souls of the current dungeon; nothing while no dungeon is entered.
void AddRandomDungeonPinkSoul(uint32_t amount);

}  // namespace vesk
