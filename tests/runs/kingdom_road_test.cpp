// The kingdom road (data/input/kingdom_road.txt), as the built program plays it on the built
// sample data from an empty save folder: a new game, the walk south-east into the kingdom road's area
// (its trigger jumps to the kingdom's map, whose entry trigger makes the smith and the sage
// residents and grants kingdom points), the kingdom key in free movement there, and on the
// kingdom screen its three commands in turn, each opening the kingdom's lists on the page where
// the choice is made: the building list (the tower chosen: its construction and banner), the
// people list (the sage chosen to work there), the ability list (its charm's development chosen);
// then cancel leaves the screen. The road is run
// twice side by side: both must print the same road, leave the same kingdom and write the same
// save files, byte for byte, and keep their heap flat over their last 600 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

std::vector<char> ReadKingdomRoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name as the run's kingdom report prints it: its name hash in hex.
std::string KingdomRoadId(const char* name) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", varo::CalcNameHash(name));
    return text;
}

constexpr char kKingdomRoadInput[] = "kingdom_road.txt";

class KingdomRoad : public RoadSuite<kKingdomRoadInput> {
protected:
    static std::vector<std::string> KingdomSceneLines(const ProgramRunResult& r) {
        std::vector<std::string> lines;
        for (const std::string& line : r.lines) {
            if (line.rfind("scene: SceneKingdom ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(KingdomRoad, TheRoadEndsAfterTheScriptInFreeMovementOnTheKingdomsMap) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(34), "") << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field map: k01"), nullptr) << r.text;
    }
}

// The road the runs print: the start-up's resident menus, the title, into the field as the new
// game goes, the jump to the kingdom's map, then the kingdom state: the kingdom scene with its
// screen; the kingdom's lists on their building page, put away by the construction the choice
// starts, and the banner of the tower built; the lists on their people page (its chart drawn for
// the sage under the cursor, and again once the choice has set the sage to work) and on
// their ability page, each closed by its cancel; the screen closed by its cancel, the scene ended
// and free movement again.
TEST_F(KingdomRoad, TheRoadGoesFromTheFieldThroughTheKingdomScreenBackToTheField) {
    const std::vector<std::string> expected = {
        "scene SceneMain begins",
        "menu talk_window_subtitle opens",
        "menu popup_menu opens",
        "menu rpg_info_window opens",
        "menu common_menu opens",
        "menu cursor_menu opens",
        "scene SceneTitle begins",
        "menu general_window opens",
        "menu general_window closes",
        "menu general_window opens",
        "menu general_window closes",
        "menu title_menu_win opens",
        "menu save_message_menu opens",
        "menu save_message_menu closes",
        "menu general_window opens",
        "menu general_window closes",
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
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
        "field state 15 (Kingdom)",
        "scene SceneKingdom begins",
        "menu kingdom_menu opens",
        "menu kingdom_menu_list opens",
        "menu kingdom_menu_list closes",
        "menu kingdom_telop_comp_bld opens",
        "menu kingdom_telop_comp_bld closes",
        "menu kingdom_menu_list opens",
        // The people page's script draws the chart of the resident under the cursor (the sage,
        // listed first for the tower she suits) when the list has set up and when its cursor row
        // is first shown, and again when the choice has gathered the list anew.
        "kingdom chart: resident " + KingdomRoadId("para_kingdom_sage"),
        "kingdom chart: resident " + KingdomRoadId("para_kingdom_sage"),
        "kingdom chart: resident " + KingdomRoadId("para_kingdom_sage"),
        "menu kingdom_menu_list closes",
        "menu kingdom_menu_list opens",
        "menu kingdom_menu_list closes",
        "menu kingdom_menu closes",
        "scene SceneKingdom ends",
        "field state 3 (MoveMain)",
    };
    EXPECT_EQ(Run(0).RoadLines(), expected) << Run(0).text;
    EXPECT_EQ(Run(1).RoadLines(), expected);
}

// The kingdom scene's own states: set-up (1), main (2) while the screen is up, and end (3), which
// it keeps until it has gone.
TEST_F(KingdomRoad, TheKingdomSceneEndsFromItsEndState) {
    const std::vector<std::string> expected = {
        "scene: SceneKingdom started", "scene: SceneKingdom ready",   "scene: SceneKingdom state 1",
        "scene: SceneKingdom state 2", "scene: SceneKingdom state 3", "scene: SceneKingdom ended",
    };
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(KingdomSceneLines(Run(i)), expected) << Run(i).text;
}

// The kingdom the choices leave: the tower (the list's second row) at level 1, the sage working
// there and its charm in development; 500 points granted, 150 paid for the tower, 40 for the
// development. What was not chosen stays as it was: the laboratory vacant, the smith without work.
TEST_F(KingdomRoad, TheChosenBuildingIsBuiltStaffedAndDeveloping) {
    const std::string tower = KingdomRoadId("kbd_tower");
    const std::string sage = KingdomRoadId("para_kingdom_sage");
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom points 310"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom building " + tower + " level 1, workers: " + sage +
                             ", developing " + KingdomRoadId("kab_tower_charm")),
                  nullptr)
            << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom resident " + sage + " works at " + tower), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom building " + KingdomRoadId("kbd_lab") +
                             " level 0, workers: none, developing nothing"),
                  nullptr)
            << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom resident " + KingdomRoadId("para_kingdom_smith") +
                             " works at nothing"),
                  nullptr)
            << r.text;
    }
}

// The saves' date and time run with the frames in a headless run, so the two runs' files match;
// the road settles once the kingdom screen has closed, so its heap is flat over its last 600
// frames.
TEST_F(KingdomRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSavesAndKeepTheHeapFlat) {
    for (const char* file : {"AUTOSAVE/data.bin", "SYSTEM/data.bin"})
        EXPECT_FALSE(ReadKingdomRoadFile(SaveFolder(0) + "/" + file).empty()) << file;
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

// The kingdom's map entered a second time (as a load of a save made there enters it): its entry
// trigger runs again, but the treasury's grant came with the first entry and is not made twice.
TEST(KingdomReentry, TheEntryTriggersGrantComesOnce) {
    const TempFolder folder;
    ASSERT_TRUE(folder.Write("run/.keep", std::string()));
    std::vector<ProgramRun> runs;
    runs.emplace_back(folder.Join("run"), std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                                    TestDataDir() + "/input/kingdom_reentry.txt",
                                                                    "--map-jumps", "1"});
    RunAll(runs);
    const ProgramRunResult& r = runs[0].Result();
    EXPECT_EQ(r.exitCode, 0) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: heap in use after map jump 1"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field map: k01"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: kingdom points 500"), nullptr) << r.text;
}

}  // namespace
}  // namespace varo::test
