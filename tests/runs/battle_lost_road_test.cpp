// The battle lost road (data/input/battle_lost_road.txt), run twice side by side from empty save
// folders: a new game, a save through the main menu into user slot 1, the walk into the ogre's
// area, its battle lost (the hero stands; the ogre's AI runs at him and smashes him down), the
// battle's game over and its menu's
// way back to the title, the load of slot 1 from the title's load screen, and a second save into
// user slot 2 after the load. The field comes back as it was saved, the encounter not fought,
// and the play data the load brought back (slot 2) is the one saved (slot 1), field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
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

// The hero stands and never strikes; the ogre runs at him before each smash (it starts 5.6 away,
// the smash reaches 1.5) and walks round him between smashes, each smash taking the 40 of its
// fixed damage less his 1% resistance to its element, 39, so that he goes down over four blows
// (the last takes the 3 left), not at one. The battle is lost when his hit points are gone.
TEST_F(BattleLostRoad, TheOgreComesAndWearsTheStandingHeroDown) {
    const uint32_t ogre = 0x0B23D1E6u, hero = 0x4B3B12E8u;
    const uint32_t smash = CalcNameHash("ogre_smash");
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<BattleBlow> blows = BattleBlows(Run(i).lines);
        ASSERT_EQ(blows.size(), 4u) << Run(i).text;
        long long left = 120;
        for (const BattleBlow& b : blows) {
            EXPECT_EQ(b.by, "enemy");
            EXPECT_EQ(b.attacker, ogre) << std::hex << b.attacker;
            EXPECT_EQ(b.side, "party");
            EXPECT_EQ(b.target, hero) << std::hex << b.target;
            EXPECT_EQ(b.command, smash) << std::hex << b.command;
            EXPECT_EQ(b.most, 120u);
            EXPECT_EQ(b.before, left);  // nothing else touched him between blows
            EXPECT_EQ(b.before - static_cast<long long>(b.after), std::min(left, 39LL));
            left = b.after;
        }
        EXPECT_EQ(left, 0);
        bool approached = false, circled = false;
        float firstDistance = -1.0f, nearest = 100.0f;
        for (const EnemyMove& m : EnemyMoves(Run(i).lines)) {
            if (m.chara != ogre || m.distance < 0.0f) continue;
            if (firstDistance < 0.0f) firstDistance = m.distance;
            nearest = std::min(nearest, m.distance);
            approached = approached || (m.move == CalcNameHash("move_attack_distance_run_near") && m.type == 1);
            circled = circled || (m.move == CalcNameHash("move_ogre_circle") && m.type == 12);
        }
        EXPECT_TRUE(approached) << Run(i).text;
        EXPECT_TRUE(circled);
        EXPECT_GT(firstDistance, 5.5f);
        EXPECT_LT(nearest, 4.0f);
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
