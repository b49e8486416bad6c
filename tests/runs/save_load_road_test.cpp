// The save and load road (data/input/save_load_road.txt), run twice side by side from empty save
// folders: a new game to the guide's talk, a save through the main menu into user slot 1, the
// system menu's way back to the title, the load of slot 1 from the title's load screen, and a
// second save into user slot 2 after the load. The field comes back as it was saved, and the
// play data the load brought back (slot 2) is the one saved (slot 1), field by field, but for the
// clocks that ran between the two saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kSaveLoadRoadInput[] = "save_load_road.txt";

using SaveLoadRoad = RoadSuite<kSaveLoadRoadInput>;

TEST_F(SaveLoadRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(72), "") << r.text;
    }
}

// The road's scenes, field states, event, talk and the screens it passes through: the new game
// to the guide, the main menu's save screen, the system menu and the field's end, the title's
// load screen, the loaded field (straight to the saved map), the main menu's save screen again.
TEST_F(SaveLoadRoad, TheRoadTraceGoesThroughTheSaveTheTitleAndTheLoad) {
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
        "field state 7 (Event)",
        "scene SceneEvent begins",
        "event ev_gate begins",
        "event ev_gate_note follows",
        "event ev_gate ends",
        "scene SceneEvent ends",
        "field state 3 (MoveMain)",
        "talk ev_talk_guide begins",
        "talk ev_talk_guide ends",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu save_load_menu opens",
        "window yes/no asks text 0x6E85FDDC, focus on yes",
        "menu save_load_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu system_menu opens",
        "menu system_menu closes",
        "scene SceneMenu ends",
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
    for (size_t i = 0; i < 2; ++i) {
        std::vector<std::string> road;
        for (const std::string& line : Run(i).RoadLines()) {
            const bool screen = line.rfind("menu ", 0) == 0;
            if (!screen || line.rfind("menu title_menu_win ", 0) == 0 || line.rfind("menu main_menu ", 0) == 0 ||
                line.rfind("menu save_load_menu ", 0) == 0 || line.rfind("menu system_menu ", 0) == 0)
                road.push_back(line);
        }
        EXPECT_EQ(road, expected) << Run(i).text;
    }
}

// The field after the load is the one saved in front of the guide: the map, the leader's place
// and facing, the guide's flag and the talk heard. Only the second and third user slots were
// written. The place is the play road's: the chase camera turns the walk west round a quarter
// circle, and the leader comes along z = 0 and stops 0.53 units before the guide.
TEST_F(SaveLoadRoad, TheLoadedFieldIsTheOneSaved) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: field map: sample_map"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field leader at (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (-19.47, 0.00, 0.00), facing -1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 19 3"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 1 talks heard"), nullptr) << r.text;
    EXPECT_FALSE(std::filesystem::exists(SaveFolder(0) + "/USERDATA00"));
    EXPECT_FALSE(SlotData(0, "USERDATA01").empty());
    EXPECT_FALSE(SlotData(0, "USERDATA02").empty());
}

// Slot 1 holds the play data before the save, slot 2 the play data the load brought back (saved
// a few hundred frames of free movement later): every field the same but the save's minute and
// second and the two clocks that ran meanwhile, the play time and the phase's game time.
TEST_F(SaveLoadRoad, ThePlayDataAfterTheLoadIsThePlayDataSavedFieldByField) {
    const std::vector<char> saved = SlotData(0, "USERDATA01");
    const std::vector<char> loaded = SlotData(0, "USERDATA02");
    EXPECT_GT(ReadSaveFieldItems(saved).size(), 1000u);  // every part's fields, not a handful
    EXPECT_TRUE(SaveFieldsMatch(saved, loaded, SaveClockFields()));
}

TEST_F(SaveLoadRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
