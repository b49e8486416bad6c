// The character action kinds table: rows written in their listed order and sorted by the compiler.
#include "game/data/chara/action_kind.h"
#include <array>
#include <cstddef>

#include "engine/foundation/hash.h"
#include "game/data/battle/act_cfg_internal.h"

namespace vesk {
namespace action_kind_detail {
using varo::operator""_h;
using Row = varo::NameNumberRow<uint8_t>;

// Turns name hashes into action kind numbers, and kinds or motion hashes back into printable text,
// from tables built and checked at compile time. The kind rows feed two layouts: the sorted table
// that GetActionKindTable hands out and the hashed one behind FindActionKind. ResolveActionName
// builds on FindActionKind to replace a standard name's hash by its number and flags.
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
// Lookups see only the hash, so two names with equal hashes would hide one row; the build stops
// instead.
static_assert(varo::NameTableHashesUnique(kActionKindRows.data(), kActionKindCount));

// Compares each row with the rows after it, so every pair is tested once. Zero must stay free
// because the lookups return it for an unknown name. A new kind must also continue the numbers
// without a gap, since kActionKindSymbols is indexed by kind - 1, and that is not tested here.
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

// The last member, 0, is what a lookup gives for a hash without a row.
constexpr varo::NameNumberTable<uint8_t> kActionKindTable{kActionKindRows.data(), kActionKindCount, 0};
static_assert(varo::FindNameNumber(kActionKindTable, "CIRCLE"_h) == 11);

// Symbolic names by kind: the kinds are dense (1..34), so the row of kind k is k - 1.
constexpr const char* kActionKindSymbols[kActionKindCount] = {
    "ACT_ID_STAND",           "ACT_ID_IDLE",       "ACT_ID_WALK_IN",         "ACT_ID_WALK",
    "ACT_ID_WALK_OUT",        "ACT_ID_RUN_IN",     "ACT_ID_RUN",             "ACT_ID_RUN_OUT",
    "ACT_ID_RUN_TURN",        "ACT_ID_TURN",       "ACT_ID_CIRCLE",          "ACT_ID_AVOID_MOVE",
    "ACT_ID_CLIMB_OVER_WALL", "ACT_ID_DOWN",       "ACT_ID_DOWN_OUT",        "ACT_ID_JUMP",
    "ACT_ID_JUMP_IN",         "ACT_ID_JUMP_OUT",   "ACT_ID_JUMP_WALK",       "ACT_ID_JUMP_RUN",
    "ACT_ID_SLIDER",          "ACT_ID_ATTACK",     "ACT_ID_GUARD",           "ACT_ID_DAMAGE",
    "ACT_ID_AVOID",           "ACT_ID_RECOVERY",   "ACT_ID_STATUS_IN",       "ACT_ID_STATUS_OUT",
    "ACT_ID_GUARD_REACTION",  "ACT_ID_GUARD_REACTION_REFLECT", "ACT_ID_WATER_PUSH", "ACT_ID_WIN",
    "ACT_ID_END_BATTLE",      "ACT_ID_FREE",
};

using MotionRow = varo::NameNumberRow<const char*>;
// Makes the key and the text from one literal, so a motion's hash cannot drift from the name
// printed for it. The ## joins the _h suffix to the argument, which therefore has to be a string
// literal.
#define VESK_MOTION_ROW(text) MotionRow{text##_h, text}
// The count of 52 is 13 standard names plus 39 battle motions and must change with the rows. The
// Japanese names are hashed from the bytes of their literals, so a different character encoding
// would change their keys.
constexpr auto kMotionNameRows = varo::MakeSortedNameRows<const char*, kMotionNameCount>({{
    VESK_MOTION_ROW("STAND"), VESK_MOTION_ROW("IDLE"), VESK_MOTION_ROW("WALK_IN"), VESK_MOTION_ROW("WALK"),
    VESK_MOTION_ROW("WALK_OUT"), VESK_MOTION_ROW("RUN_IN"), VESK_MOTION_ROW("RUN"), VESK_MOTION_ROW("RUN_OUT"),
    VESK_MOTION_ROW("RUN_TURN"), VESK_MOTION_ROW("TURN"), VESK_MOTION_ROW("CIRCLE"), VESK_MOTION_ROW("AVOID_MOVE"),
    VESK_MOTION_ROW("CLIMB_OVER_WALL"),
    VESK_MOTION_ROW("戦1遠隔攻撃1入"), VESK_MOTION_ROW("戦1溜め遠隔1L"), VESK_MOTION_ROW("戦1溜め遠隔攻撃1"),
    VESK_MOTION_ROW("戦1遠隔攻撃1戻"), VESK_MOTION_ROW("戦1溜め遠隔攻撃1戻"), VESK_MOTION_ROW("コンボ戦1攻撃1"),
    VESK_MOTION_ROW("コンボ戦1攻撃2"), VESK_MOTION_ROW("コンボ戦1攻撃3"), VESK_MOTION_ROW("コンボ戦1攻撃4"),
    VESK_MOTION_ROW("コンボ戦1遠隔攻撃1"), VESK_MOTION_ROW("戦1ステップ前1L"), VESK_MOTION_ROW("戦1出現1入"),
    VESK_MOTION_ROW("戦1魔法1入"), VESK_MOTION_ROW("戦1魔法1L"), VESK_MOTION_ROW("戦1魔法1戻"),
    VESK_MOTION_ROW("戦1技1入"), VESK_MOTION_ROW("戦1技1L"), VESK_MOTION_ROW("戦1技1戻"),
    VESK_MOTION_ROW("戦1技2入"), VESK_MOTION_ROW("戦1技2L"), VESK_MOTION_ROW("戦1技2戻"),
    VESK_MOTION_ROW("戦1技3入"), VESK_MOTION_ROW("戦1技3L"), VESK_MOTION_ROW("戦1技3戻"),
    VESK_MOTION_ROW("戦1技4入"), VESK_MOTION_ROW("戦1技4L"), VESK_MOTION_ROW("戦1技4戻"),
    VESK_MOTION_ROW("戦1技5入"), VESK_MOTION_ROW("戦1技5L"), VESK_MOTION_ROW("戦1技5戻"),
    VESK_MOTION_ROW("戦1技6入"), VESK_MOTION_ROW("戦1技6L"), VESK_MOTION_ROW("戦1技6戻"),
    VESK_MOTION_ROW("戦1技7入"), VESK_MOTION_ROW("戦1技7L"), VESK_MOTION_ROW("戦1技7戻"),
    VESK_MOTION_ROW("戦1技8入"), VESK_MOTION_ROW("戦1技8L"), VESK_MOTION_ROW("戦1技8戻"),
}});
#undef VESK_MOTION_ROW
static_assert(varo::NameTableHashesUnique(kMotionNameRows.data(), kMotionNameCount));
constexpr varo::NameNumberTable<const char*> kMotionNameTable{kMotionNameRows.data(), kMotionNameCount, nullptr};
}  // namespace action_kind_detail

const varo::NameNumberTable<uint8_t>& GetActionKindTable() {
    return action_kind_detail::kActionKindTable;
}

namespace action_kind_detail {
// The same names laid out by the low bits of the hash, for the look-up every action record of a
// file makes: one or two probes instead of a search whose branches a file's mixed names defeat.
consteval auto HashKindRows() {
    std::array<act_cfg_detail::ActNameValue<uint8_t>, kActionKindCount> rows{};
    // Copying from kActionKindRows keeps both layouts in step: a kind added there reaches both
    // lookups without a second list.
    for (size_t i = 0; i < kActionKindCount; ++i) rows[i] = {kActionKindRows[i].nameHash, kActionKindRows[i].number};
    return act_cfg_detail::HashActNames(rows);
}
constexpr auto kHashedActionKinds = HashKindRows();
// Runs the same test as on the sorted table, so a fault in the hashed layout also stops the build.
static_assert(act_cfg_detail::FindActName(kHashedActionKinds, "CIRCLE"_h, 0) == 11);
}  // namespace action_kind_detail

uint8_t FindActionKind(uint32_t nameHash) {
    return act_cfg_detail::FindActName(action_kind_detail::kHashedActionKinds, nameHash, uint8_t{0});
}

const char* ActIdToName(uint32_t id) {
    // Bits above the low byte are dropped: 0x107 gives 7 and "ACT_ID_RUN", while 0x100 gives 0 and
    // null.
    const uint32_t kind = id & 0xFFu;
    // Zero has to be refused before the index is formed, as kind - 1 is unsigned and would wrap;
    // 34 is the last valid kind and reads element 33.
    if (kind == 0 || kind > kActionKindCount) return nullptr;
    return action_kind_detail::kActionKindSymbols[kind - 1];
}

const char* MotionHashToName(uint32_t motionHash) {
    return varo::FindNameNumber(action_kind_detail::kMotionNameTable, motionHash);
}

// Starts from the hash with no flags and overwrites it only for a standard kind. "CIRCLE" gives
// {11, 0x400}, "RUN" gives {7, 0}, and an unknown hash comes back unchanged with flags 0.
ActionNameResolution ResolveActionName(uint32_t nameHash) {
    ActionNameResolution result{nameHash, 0};
    const uint8_t kind = FindActionKind(nameHash);
    if (kind == 0) return result;
    if (kind == kActionKindCircle) result.flags |= kActionFlagCircle;
    if (kind == kActionKindGuardReactionReflect) result.flags |= kActionFlagGuardReactionReflect;
    result.firstField = kind;
    return result;
}

}  // namespace vesk
