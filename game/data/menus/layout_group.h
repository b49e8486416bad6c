// Layout groups of the game data: placement values shared by map arrangement rows. The game data
// keeps two layout tables; FindLayoutGroup looks in the first, then the second. Invariant: a
// lookup never reads beyond the counts the tables were installed with.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct LAYOUT_GROUP {
    uint32_t id1;
    uint32_t id2;
    uint8_t valid;  // 0: the group contributes nothing
    varo::TVector4 vector;
    int32_t values[3];
};

// One row of a layout table: the group id rows refer to, and its record.
struct LAYOUT_GROUP_ENTRY {
    int32_t groupId;
    LAYOUT_GROUP group;
};

// Installs the two layout tables (the game data owns them; null or count 0 = empty).
void SetLayoutGroupTables(const LAYOUT_GROUP_ENTRY* first, uint32_t firstCount,
                          const LAYOUT_GROUP_ENTRY* second, uint32_t secondCount);
// The layout group with id `groupId`, or null.
const LAYOUT_GROUP* FindLayoutGroup(int32_t groupId);

}  // namespace vesk
