// The character action kinds table: rows written in their listed order and sorted by the compiler.
#include "game/chara/action_kind.h"

#include "engine/foundation/hash.h"

namespace vesk {
namespace action_kind_detail {
using varo::operator""_h;
using Row = varo::NameNumberRow<uint8_t>;

// Maps hashed action names to small kind numbers through a table built and checked at compile
// time. FindActionKind looks up a hash and gives 0 for an unknown name. ResolveActionName builds
// on it, putting the kind in place of the hash and adding a flag for two special kinds. A row may
// therefore not use 0 as its number.
constexpr auto kActionKindRows = varo::MakeSortedNameRows<uint8_t, kActionKindCount>({{
    {"STAND"_h, 1},
    {"IDLE"_h, 2},
    {"WALK_IN"_h, 3},
    {"WALK"_h, 4},
    {"WALK_OUT"_h, 5},
    {"RUN_IN"_h, 6},
    {"RUN"_h, 7},
    {"RUN_OUT"_h, 8},
    {"RUN_TURN"_h, 9},
    {"TURN"_h, 10},
    {"CIRCLE"_h, 11},
    {"AVOID_MOVE"_h, 12},
    {"CLIMB_OVER_WALL"_h, 13},
    {"JUMP"_h, 16},
    {"JUMP_IN"_h, 17},
    {"JUMP_OUT"_h, 18},
    {"JUMP_WALK"_h, 19},
    {"JUMP_RUN"_h, 20},
    {"SLIDER"_h, 21},
    {"ATTACK"_h, 22},
    {"GUARD"_h, 23},
    {"DAMAGE"_h, 24},
    {"AVOID"_h, 25},
    {"DOWN"_h, 14},
    {"DOWN_OUT"_h, 15},
    {"RECOVERY"_h, 26},
    {"STATUS_IN"_h, 27},
    {"STATUS_OUT"_h, 28},
    {"GUARD_REACTION"_h, 29},
    {"GUARD_REACTION_REFLECT"_h, 30},
    {"WATER_PUSH"_h, 31},
    {"WIN"_h, 32},
    {"END_BATTLE"_h, 33},
    {"FREE"_h, 34},
}});
// Two names with the same hash could not be told apart by a lookup, so the build stops instead.
static_assert(varo::NameTableHashesUnique(kActionKindRows.data(), kActionKindCount));

// Compares each row with those after it, so a 0 or a number given twice fails the build.
consteval bool KindsUniqueAndNonZero() {
    for (uint32_t i = 0; i < kActionKindCount; ++i) {
        if (kActionKindRows[i].number == 0) return false;
        for (uint32_t j = i + 1; j < kActionKindCount; ++j) {
            if (kActionKindRows[i].number == kActionKindRows[j].number) return false;
        }
    }
    return true;
}
static_assert(KindsUniqueAndNonZero());

constexpr varo::NameNumberTable<uint8_t> kActionKindTable{kActionKindRows.data(), kActionKindCount, 0};
static_assert(varo::FindNameNumber(kActionKindTable, "CIRCLE"_h) == 11);
}  // namespace action_kind_detail

const varo::NameNumberTable<uint8_t>& GetActionKindTable() {
    return action_kind_detail::kActionKindTable;
}

uint8_t FindActionKind(uint32_t nameHash) {
    return varo::FindNameNumber(action_kind_detail::kActionKindTable, nameHash);
}

ActionNameResolution ResolveActionName(uint32_t nameHash) {
    ActionNameResolution result{nameHash, 0};
    const uint8_t kind = FindActionKind(nameHash);
    // An unlisted name goes back with its hash and no flags, whereas "WALK" gets 4 in firstField.
    if (kind == 0) return result;
    if (kind == kActionKindCircle) result.flags |= kActionFlagCircle;
    if (kind == kActionKindGuardReactionReflect) result.flags |= kActionFlagGuardReactionReflect;
    result.firstField = kind;
    return result;
}

}  // namespace vesk
