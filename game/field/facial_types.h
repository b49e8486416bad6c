// The facial type names ("FACIAL_TYPE_" names) with their values, used by the field's facial
// code: constant {name hash, value} rows in their builder's order, searched by name hash.
#pragma once

#include <cstdint>

#include "engine/foundation/text/name_table.h"

namespace vesk {

inline constexpr uint16_t kFacialTypeNameCount = 5;
const varo::NameNumberRow<int32_t>* GetFacialTypeNames();
// The value of nameHash, or fallback when no row has it.
int32_t FindFacialType(uint32_t nameHash, int32_t fallback);

}  // namespace vesk
