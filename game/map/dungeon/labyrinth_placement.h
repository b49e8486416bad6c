// Where the current labyrinth floor places an NPC: its position and facing angle. The random
// dungeon's floor layout gives these; until a floor is generated no NPC has a placement.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct LabyrinthNpcPlacement {
    varo::TVector3 position;
    float angle = 0.0f;
};

// The placement of the NPC id on the current floor, or null when it has none.
const LabyrinthNpcPlacement* FindLabyrinthNpcPlacement(uint32_t npcId);

}  // namespace vesk
