// The main menu road (data/input/main_menu_road.txt), as the built program plays it on the built
// sample data from an empty save folder: a new game, the walk into the quest road's area and back
// through it (the story quest taken and advanced, the blade and a potion handed over), then the
// main menu's pages: the blade worn from the equipment page, the potion used from the item page,
// the quest log read. The road runs twice side by side: both must print the same road and write
// the same saves, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kMainMenuRoadInput[] = "main_menu_road.txt";

using MainMenuRoad = RoadSuite<kMainMenuRoadInput>;

TEST_F(MainMenuRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(62), "") << r.text;
    }
}

// Into the field as the new game goes; the area's notice of what was handed over; the main menu
// over the field: each page's list opening and closing with what it listed at the end (the one
// piece for the main weapon slot; the consumables, none left once the potion was used; the one
// quest taken), the use told in the general window; the menu scene ends and free movement comes
// back.
TEST_F(MainMenuRoad, TheMenuPagesOpenFromTheTopPageAndComeBackToIt) {
    const std::vector<std::string> expected = {
        "scene SceneRpg begins",
        "field state 1 (Init)",
        "field state 6 (PhaseUpdate)",
        "field state 3 (MoveMain)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
        "menu announce_log opens",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu main_menu page equip_list opens",
        "menu main_menu page equip_list closes, 1 listed",
        "menu main_menu page inventory_item_list opens",
        "menu general_window_ctrl opens",
        "window: message opened",
        "window: message closed with 0",
        "menu general_window_ctrl closes",
        "menu main_menu page inventory_item_list closes, 0 listed",
        "menu main_menu page quest_list opens",
        "menu main_menu page quest_list closes, 1 listed",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
    };
    EXPECT_EQ(FieldRoad(Run(0), true), expected) << Run(0).text;
    EXPECT_EQ(FieldRoad(Run(1), true), expected);
}

// The play data the road leaves: the hero wears the blade (before the menu it wore no main
// weapon), the potion is gone (used: the hero was at full HP, and stays there), the story quest
// stands at its second step (3) and the area's flag (5) is set; the leader just north of the area.
TEST_F(MainMenuRoad, ThePlayDataHoldsTheWeaponWornTheItemUsedAndTheQuestsStep) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 main weapon 3002"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x0, 1002 x0, 3001 x0"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: member 1 HP 120/120, MP 1/1"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: story quest 1002 step 3"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 5"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field leader at (-6.17, 0.00, 7.75), facing 0.00"), nullptr) << r.text;
    }
}

TEST_F(MainMenuRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
