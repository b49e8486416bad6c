// The Funya manager's unit records as the field code reads them: 105 records addressed by unit
// handles (slot in the low 16 bits, a generation that skips 0 above it; 0 = free), each with the
// member handle of its squad place ({member index, squad reference}; 0 = not in a squad). The
// manager's own Parts fill them. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kFunyaUnitCount = 105;

struct FUNYA_UNIT {
    uint32_t squadChara = 0;
    uint32_t unitHandle = 0;
    uint32_t memberHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t worldObject = 0;
};

// The record of unit number `index` (below 105), else null.
FUNYA_UNIT* GetFunyaUnitRecord(uint32_t index);
// The record holding the handle: null for 0, a number of 105 or more, or another handle there.
FUNYA_UNIT* GetFunyaUnit(uint32_t unitHandle);
// Whether the unit holds its squad place under the member handle `key` (0 never).
bool IsFunyaSquadMember(const FUNYA_UNIT& unit, uint32_t key);
// Every record free (tests and the manager's reset).
void ClearFunyaUnits();

}  // namespace vesk
