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
#include "tests/support/temp_folder.h"

namespace varo::test {
namespace {

class MainMenuRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>(MakeRoadRuns(s_folder->Path(), "main_menu_road.txt"));
        RunAll(*s_runs);
    }
    static void TearDownTestSuite() {
        delete s_runs;
        delete s_folder;
    }
    static const ProgramRunResult& Run(size_t i) { return (*s_runs)[i].Result(); }
    static std::string SaveFolder(size_t i) { return s_folder->Join(std::string(i == 0 ? "first" : "second") + "/save"); }
    // From the field's start: the road's lines (without their prefix) and the general window's
    // lines, in order.
    static std::vector<std::string> Road(const ProgramRunResult& r) {
        const std::string prefix = "quorvel2: road: ";
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            const bool traced = line.rfind(prefix, 0) == 0;
            field = field || (traced && line == prefix + "scene SceneRpg begins");
            if (!field) continue;
            if (traced) road.push_back(line.substr(prefix.size()));
            else if (line.rfind("window: ", 0) == 0) road.push_back(line);
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
};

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
    EXPECT_EQ(Road(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(Road(Run(1)), expected);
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
