// NPC placements of the current labyrinth floor.
#include "game/map/dungeon/labyrinth_placement.h"

namespace vesk {

const LabyrinthNpcPlacement* FindLabyrinthNpcPlacement(uint32_t) {
    return nullptr;  // no floor is generated yet
}

}  // namespace vesk
