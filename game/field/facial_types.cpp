// The FacialType name rows, written in their builder's order.
#include "game/field/facial_types.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace facial_types_detail {
// The search is linear, so the rows need not be sorted by hash.
constexpr varo::NameNumberRow<int32_t> kRows[kFacialTypeNameCount] = {
    {"FACIAL_TYPE_NORMAL"_h, 0}, {"FACIAL_TYPE_HAPPY"_h, 1},  {"FACIAL_TYPE_ANGRY"_h, 2},
    {"FACIAL_TYPE_SAD"_h, 3},    {"FACIAL_TYPE_RANDOM"_h, 4},
};
}  // namespace facial_types_detail

const varo::NameNumberRow<int32_t>* GetFacialTypeNames() {
    return facial_types_detail::kRows;
}

// 0 is a real value (FACIAL_TYPE_NORMAL), so a caller that must tell an unknown name from a known
// one needs a fallback outside 0 to 4.
int32_t FindFacialType(uint32_t nameHash, int32_t fallback) {
    const auto* row = varo::FindNameRowLinear(facial_types_detail::kRows, kFacialTypeNameCount, nameHash);
    return row != nullptr ? row->number : fallback;
}

}  // namespace vesk
