// The labyrinth floor's placement kinds: the kind of each node-name tag (longer tags tested
// before their stems), the battle-range byte of "btlrange" names, and which kinds a floor's
// description leaves unbuilt.
#include "game/map/dungeon/map_floor_assembly.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapFloorAssembly, PlacementKindsAndBattleRanges) {
    struct Case {
        const char* name;
        uint16_t kind;
    } cases[] = {{"entr_01", 0},    {"entrboss_1", 15}, {"entrrest", 19}, {"door", 1},      {"doorboss", 16},
                 {"npel_a", 12},    {"npex", 11},       {"XXXX_3", 10},   {"btlrange_s5", 13}, {"enc_boss", 22},
                 {"escd", 14},      {"npc_boss", 18},   {"rock", kPlacementKindNone}, {"", kPlacementKindNone}};
    for (const Case& c : cases) EXPECT_EQ(FindPlacementKind(c.name), c.kind) << c.name;
    EXPECT_EQ(FindPlacementKind(nullptr), kPlacementKindNone);
    EXPECT_EQ(ParseBattleRange("btlrange_s5"), 5u);
    EXPECT_EQ(ParseBattleRange("btlrange_s12"), 12u);
    EXPECT_EQ(ParseBattleRange("btlrange_5"), 0u);  // no 's': the builder gets 0.0 in the yaw slot
    EXPECT_EQ(ParseBattleRange("btlrange"), 0u);
}

TEST(MapFloorAssembly, FloorsLeaveTheirKindsUnbuilt) {
    FloorFlags normal;
    FloorFlags rest;
    rest.bytes[2] = 1;
    FloorFlags boss;
    boss.bytes[10] = 1;
    FloorFlags tutorial;
    tutorial.bytes[11] = 1;
    for (uint32_t kind = 0; kind < kPlacementKindCount; ++kind) {
        EXPECT_EQ(IsPlacementKindSkipped(kind, normal, 0), kind >= 15 && kind <= 21) << kind;
        const bool restSkips = kind == 0 || kind == 1 || kind == 3 || kind == 14 || (kind >= 15 && kind <= 18);
        EXPECT_EQ(IsPlacementKindSkipped(kind, rest, 0), restSkips) << kind;
        const bool bossSkips = kind == 0 || kind == 1 || kind == 3 || kind == 8 || kind == 14 || (kind >= 19 && kind <= 21);
        EXPECT_EQ(IsPlacementKindSkipped(kind, boss, 0), bossSkips) << kind;
    }
    EXPECT_TRUE(IsPlacementKindSkipped(7, tutorial, 0));
    EXPECT_TRUE(IsPlacementKindSkipped(8, tutorial, 0));
    // The "r11" dungeon's last floor builds its entrance and special exit, not its exits.
    FloorFlags last;
    last.bytes[6] = 1;
    EXPECT_FALSE(IsPlacementKindSkipped(0, last, "r11"_h));
    EXPECT_FALSE(IsPlacementKindSkipped(14, last, "r11"_h));
    EXPECT_TRUE(IsPlacementKindSkipped(1, last, "r11"_h));
    EXPECT_TRUE(IsPlacementKindSkipped(16, last, "r11"_h));
    EXPECT_TRUE(IsPlacementKindSkipped(0, last, 0));
    FloorFlags exit;
    exit.bytes[12] = 1;
    EXPECT_TRUE(IsPlacementKindSkipped(1, exit, "r11"_h));
    EXPECT_FALSE(IsPlacementKindSkipped(1, exit, 0));
}

}  // namespace
}  // namespace vesk
