// The battle lost road (data/input/battle_lost_road.txt), run twice side by side from empty save
// folders: a new game, a save through the main menu into user slot 1, the walk into the ogre's
// area, its battle lost (the ogre's AI smashes the hero), the battle's game over and its menu's
// way back to the title, the load of slot 1 from the title's load screen, and a second save into
// user slot 2 after the load. The field comes back as it was saved, the encounter not fought,
// and the play data the load brought back (slot 2) is the one saved (slot 1), field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kBattleLostRoadInput[] = "battle_lost_road.txt";

using BattleLostRoad = RoadSuite<kBattleLostRoadInput>;

TEST_F(BattleLostRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Run(i).RoadEndFault(62), "") << Run(i).text;
}

// The road's scenes, field states, battle, game over and the screens it passes through (the
// title's, the main menu's, the save screen's and the game over's): the new game, the save into
// slot 1, the jump into the ogre's battle, the battle lost and its game over with its menu over
// it, the title, its load screen, the loaded field (straight to the saved map), the second save.
TEST_F(BattleLostRoad, TheRoadGoesThroughTheLostBattleTheGameOverTheTitleAndTheLoad) {
    const std::vector<std::string> expected = {
        "scene SceneMain begins",
        "scene SceneTitle begins",
        "menu title_menu_win opens",
        "menu title_menu_win closes",
        "scene SceneTitle ends",
        "scene SceneRpg begins",
        "field state 1 (Init)",
        "field state 6 (PhaseUpdate)",
        "field state 3 (MoveMain)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu save_load_menu opens",
        "window yes/no asks text 0x6E85FDDC, focus on yes",
        "menu save_load_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 9 (Battle)",
        "scene SceneBattle begins",
        "battle begins",
        "battle ends lost",
        "game over begins",
        "scene SceneMenu begins",
        "menu gameover_menu opens",
        "menu gameover_menu closes",
        "scene SceneMenu ends",
        "game over ends: the title",
        "scene SceneBattle ends",
        "scene SceneRpg ends",
        "scene SceneTitle begins",
        "menu title_menu_win opens",
        "menu save_load_menu opens",
        "window yes/no asks text 0x1EEF0953, focus on yes",
        "menu save_load_menu closes",
        "menu title_menu_win closes",
        "scene SceneTitle ends",
        "scene SceneRpg begins",
        "field state 1 (Init)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu save_load_menu opens",
        "window yes/no asks text 0x6E85FDDC, focus on yes",
        "menu save_load_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
    };
    const std::vector<std::string> screens = {"menu title_menu_win ", "menu main_menu ", "menu save_load_menu ",
                                              "menu gameover_menu "};
    for (size_t i = 0; i < 2; ++i) {
        std::vector<std::string> road;
        for (const std::string& line : Run(i).RoadLines()) {
            const bool shown = line.rfind("menu ", 0) != 0 || std::any_of(screens.begin(), screens.end(), [&](const std::string& s) {
                                   return line.rfind(s, 0) == 0;
                               });
            if (shown) road.push_back(line);
        }
        EXPECT_EQ(road, expected) << Run(i).text;
    }
}

// The field after the load is the one saved at the entry point before the walk: the map, the leader's
// place and facing, the hero's hit points whole, no enemy defeated and no encounter won. Only the
// new game's automatic save and user slots 1 and 2 were written.
TEST_F(BattleLostRoad, TheLoadedFieldIsTheOneSaved) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: battle chara: party 0x4B3B12E8 level 1, hp 120 of 120"), nullptr) << r.text;
    EXPECT_EQ(r.FindLine("quorvel2: battle chara: enemy"), nullptr) << r.text;  // the ogre went with its battle
    EXPECT_NE(r.FindLine("quorvel2: field map: sample_map"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field leader at (0.00, 0.00, 0.00), facing 0.00"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (0.00, 0.00, 0.00), facing 0.00"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: member 1 HP 120/120"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 0 enemies defeated"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: none"), nullptr) << r.text;
    EXPECT_FALSE(SlotData(0, "AUTOSAVE").empty());
    EXPECT_TRUE(SlotData(0, "USERDATA00").empty());
    EXPECT_FALSE(SlotData(0, "USERDATA01").empty());
    EXPECT_FALSE(SlotData(0, "USERDATA02").empty());
}

// Slot 1 holds the play data saved before the walk, slot 2 the play data the load brought back
// (saved some hundred frames of free movement after the load): every field the same but the
// save's minute and second and the two clocks that ran meanwhile, the play time and the phase's
// game time.
TEST_F(BattleLostRoad, ThePlayDataAfterTheLoadIsThePlayDataSavedFieldByField) {
    const std::vector<char> saved = SlotData(0, "USERDATA01");
    const std::vector<char> loaded = SlotData(0, "USERDATA02");
    EXPECT_GT(ReadSaveFieldItems(saved).size(), 1000u);  // every part's fields, not a handful
    EXPECT_TRUE(SaveFieldsMatch(saved, loaded, SaveClockFields()));
}

TEST_F(BattleLostRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
