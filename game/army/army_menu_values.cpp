// The ArmyMenuValue name rows, written in their builder's order.
#include "game/army/army_menu_values.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace army_menu_values_detail {
// Turns an army menu value name's hash into its number through one constant array that both
// functions read. kArmyMenuValueNameCount sizes the array and bounds the search, so a new row
// needs the count raised with it.
constexpr varo::NameNumberRow<int32_t> kRows[kArmyMenuValueNameCount] = {
    {"ARMY_MENU_VAL_NONE"_h, 0},
    {"ARMY_MENU_VAL_FLAG_UNIT_SKILL"_h, 1},
    {"ARMY_MENU_VAL_FLAG_DUSH_TENSION_UP"_h, 2},
    {"ARMY_MENU_VAL_FLAG_PLAYER_SP"_h, 3},
};
}  // namespace army_menu_values_detail

const varo::NameNumberRow<int32_t>* BuildArmyMenuValueNames() {
    return army_menu_values_detail::kRows;
}

int32_t FindArmyMenuValue(uint32_t nameHash, int32_t fallback) {
    const auto* row =
        varo::FindNameRowLinear(army_menu_values_detail::kRows, kArmyMenuValueNameCount, nameHash);
    // Number 0 belongs to a real row, so only a fallback outside 0..3 tells the caller that the
    // name is unknown.
    return row != nullptr ? row->number : fallback;
}

}  // namespace vesk
