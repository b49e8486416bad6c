// A random dungeon floor record of the test's own: installed as the manager's floor on a dungeon
// while the object lives, then taken out again and the manager constructed afresh (the record
// itself is never given to the manager's memory area).
#pragma once

#include <cstdint>

#include "game/map/dungeon/random_dungeon_state.h"

namespace vesk::test {

class ScopedDungeonFloor {
public:
    explicit ScopedDungeonFloor(uint32_t dungeonId, uint8_t floorNumber = 1) {
        floor.floorNumber = floorNumber;
        GetRandomDungeonState().dungeonId = dungeonId;
        GetRandomDungeonState().floor = &floor;
    }
    ~ScopedDungeonFloor() {
        GetRandomDungeonState().floor = nullptr;
        ConstructRandomDungeonManager();
    }
    ScopedDungeonFloor(const ScopedDungeonFloor&) = delete;
    ScopedDungeonFloor& operator=(const ScopedDungeonFloor&) = delete;

    RandomDungeonFloor floor;
};

}  // namespace vesk::test
