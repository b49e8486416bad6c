// The fly height table of the game data: named ranges (a first index and a count) into one array
// of heights. A flying action without its own height takes one of the "middle" range at random.
// Invariant: a lookup never reads past the heights it was installed with; an index beyond them
// reads as height 0.
#pragma once

#include <cstdint>

namespace varo {
class IRand;
}

namespace vesk {

struct FLY_HEIGHT_RECORD {
    uint32_t nameHash;
    uint8_t first;  // index of the range's first height
    uint8_t count;
};

// Installs the records and the heights (null or count 0: none).
void SetFlyHeightTable(const FLY_HEIGHT_RECORD* records, uint32_t recordCount, const float* heights,
                       uint32_t heightCount);
// The record of that name, or null.
const FLY_HEIGHT_RECORD* FindFlyHeightRecord(uint32_t nameHash);
// The height at `index`; 0 past the installed heights.
float GetFlyHeightAt(uint32_t index);
// A height of the named range: first + a random offset below the count (none drawn for a count
// of 1 or less). 0 without the record, and 0 for an index past the heights.
float PickFlyHeight(uint32_t nameHash, varo::IRand* random);

}  // namespace vesk
