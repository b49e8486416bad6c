// The Funya manager's unit records.
#include "game/funya/funya_units.h"

namespace vesk {
namespace funya_units_detail {
FUNYA_UNIT g_units[kFunyaUnitCount];
}  // namespace funya_units_detail

FUNYA_UNIT* GetFunyaUnitRecord(uint32_t index) {
    return index < kFunyaUnitCount ? &funya_units_detail::g_units[index] : nullptr;
}

FUNYA_UNIT* GetFunyaUnit(uint32_t unitHandle) {
    if (unitHandle == 0) return nullptr;
    FUNYA_UNIT* unit = GetFunyaUnitRecord(unitHandle & 0xFFFFu);
    return unit != nullptr && unit->unitHandle == unitHandle ? unit : nullptr;
}

bool IsFunyaSquadMember(const FUNYA_UNIT& unit, uint32_t key) {
    return key != 0 && unit.unitHandle != 0 && unit.memberHandle == key;
}

void ClearFunyaUnits() {
    for (FUNYA_UNIT& unit : funya_units_detail::g_units) unit = FUNYA_UNIT{};
}

}  // namespace vesk
