// The main menu's options and map road (data/input/menu_options_road.txt), run twice side by side
// from empty save folders: a new game, the main menu, its options screen (decide switches the pad
// vibration off, cancel keeps it in the system save and closes the screen), its map screen opened
// and closed, the main menu closed. Then the program starts again on the first run's save folder
// (data/input/menu_options_kept.txt) and finds the option as it was kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kMenuOptionsRoadInput[] = "menu_options_road.txt";

class MenuOptionsRoad : public RoadSuite<kMenuOptionsRoadInput> {
protected:
    static void SetUpTestSuite() {
        RoadSuite::SetUpTestSuite();
        // The start-up after the road, on a copy of the first run's save folder.
        std::filesystem::create_directories(s_folder->Join("again"));
        std::filesystem::copy(SaveFolder(0), s_folder->Join("again/save"), std::filesystem::copy_options::recursive);
        s_again = new std::vector<ProgramRun>(MakeRoadRuns(s_folder->Path(), "menu_options_kept.txt", {"again"}));
        RunAll(*s_again);
    }
    static void TearDownTestSuite() {
        delete s_again;
        s_again = nullptr;
        RoadSuite::TearDownTestSuite();
    }
    static std::vector<char> SystemSave(size_t i) { return SlotData(i, "SYSTEM"); }
    static inline std::vector<ProgramRun>* s_again = nullptr;
};

TEST_F(MenuOptionsRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(34), "") << r.text;
    }
}

// From the field's start: the main menu, the options screen over it and back, the map screen over
// it and back, the main menu closed, free movement again.
TEST_F(MenuOptionsRoad, TheRoadTraceGoesThroughTheOptionsAndTheMapScreens) {
    const std::vector<std::string> expected = {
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
        "menu option_menu opens",
        "menu option_menu closes",
        "menu map_menu opens",
        "menu map_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
    };
    for (size_t i = 0; i < 2; ++i) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : Run(i).RoadLines()) {
            field = field || line == "scene SceneRpg begins";
            if (field) road.push_back(line);
        }
        EXPECT_EQ(road, expected) << Run(i).text;
    }
}

// The switched option is in the system save file the run wrote (its "Vibration" field 0), the
// program's vibration table went still with it, and only the system save and the new game's
// autosave were written.
TEST_F(MenuOptionsRoad, TheVibrationSwitchedOffIsKeptInTheSystemSave) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: system save: vibration off, vibration off switch set"), nullptr) << r.text;
    const std::vector<SaveFieldItem> items = ReadSaveFieldItems(SystemSave(0));
    ASSERT_FALSE(items.empty());
    const SaveFieldItem* vibration = nullptr;
    for (const SaveFieldItem& item : items) {
        if (!item.names.empty() && item.names.back() == CalcNameHash("Vibration")) vibration = &item;
    }
    ASSERT_NE(vibration, nullptr);
    EXPECT_EQ(vibration->value, std::vector<char>{0}) << vibration->where;
    std::vector<std::string> slots;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder(0)))
        if (entry.is_directory()) slots.push_back(entry.path().filename().string());
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"AUTOSAVE", "SYSTEM"}));
}

// The next start-up on that folder loads the option as kept: off, and the pads kept still.
TEST_F(MenuOptionsRoad, TheNextStartUpLoadsTheKeptOption) {
    const ProgramRunResult& r = (*s_again)[0].Result();
    EXPECT_EQ(r.exitCode, 0) << r.text;
    EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: system save: vibration off, vibration off switch set"), nullptr) << r.text;
}

TEST_F(MenuOptionsRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
