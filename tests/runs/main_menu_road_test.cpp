// The main menu road (data/input/main_menu_road.txt), as the built program plays it on the built
// sample data from an empty save folder: a new game, the walk into the quest road's area and back
// through it (the story quest taken and advanced, the blade and a potion handed over, the sample
// trap's sting taking some of the leader's hit points), then the main menu's pages: the blade
// worn from the equipment page, the potion used from the item page (it gives the hit points back)
// and its list switched to the next tab and back, the quest log read; then the main menu's
// options screen (decide switches the pad vibration off, cancel keeps it in the system save and
// closes the screen) and its map screen opened and closed;
// last the field's map key opens the main menu at its map page, and cancel closes it.
// The road runs twice side by side: both must print the same road and write the same saves, byte
// for byte. Then the program starts again on the first run's save folder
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

constexpr char kMainMenuRoadInput[] = "main_menu_road.txt";

class MainMenuRoad : public RoadSuite<kMainMenuRoadInput> {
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
    static inline std::vector<ProgramRun>* s_again = nullptr;
};

TEST_F(MainMenuRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(82), "") << r.text;
    }
}

// Into the field as the new game goes (what the new game hands over is told on the field info
// window's item line, not on the announce log); the main menu
// over the field: each page's list opening and closing with what it listed at the end (the one
// piece for the main weapon slot; the consumables, none left once the potion was used; the one
// quest taken), the potion's heal of the leader the trap stung (120 less the sting's 30 less the
// defence's 1, healed by 30 up to its maximum), the use told in the general window, the item list switched to its next tab (the
// main weapons: the blade worn) and back; the menu scene ends and free movement comes
// back. Then the main menu again, the options screen over it and back, the map screen over it and
// back, the main menu closed, free movement again. Last the map key: the main menu at its map page
// over the field, closed from it, and free movement. Both map views show the sample map
// (0xC30CFD0A), the map table's group of its entry and its one floor (0).
TEST_F(MainMenuRoad, TheMenuPagesAndScreensOpenFromTheTopPageAndComeBackToIt) {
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
        "menu main_menu page equip_list opens",
        "menu main_menu page equip_list closes, 1 listed",
        "menu main_menu page inventory_item_list opens",
        "item 1002 heals: hp 91 to 120 of 120",
        "menu general_window_ctrl opens",
        "window: message opened",
        "window: message closed with 0",
        "menu general_window_ctrl closes",
        "menu main_menu page inventory_item_list tab 1, 1 listed",
        "menu main_menu page inventory_item_list tab 0, 0 listed",
        "menu main_menu page inventory_item_list closes, 0 listed",
        "menu main_menu page quest_list opens",
        "menu main_menu page quest_list closes, 1 listed",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu option_menu opens",
        "menu option_menu closes",
        "menu map_menu opens",
        "menu map view: map 0xC30CFD0A, its group 0xC30CFD0A, floor 0",
        "menu map_menu closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
        "field state 8 (Menu)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu main_menu page map_title opens",
        "menu map view: map 0xC30CFD0A, its group 0xC30CFD0A, floor 0",
        "menu main_menu page map_title closes",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "field state 3 (MoveMain)",
    };
    EXPECT_EQ(FieldRoad(Run(0), true), expected) << Run(0).text;
    EXPECT_EQ(FieldRoad(Run(1), true), expected);
}

// The play data the road leaves: the hero wears the blade (before the menu it wore no main
// weapon), the potion is gone (used: it healed the hero back to full HP), the story quest
// stands at its second step (3) and the area's flag (5) is set; the leader just south-east of the
// area, where backing toward the chase camera took it.
TEST_F(MainMenuRoad, ThePlayDataHoldsTheWeaponWornTheItemUsedAndTheQuestsStep) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 main weapon 3002"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x0, 1002 x0, 3001 x0"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: member 1 HP 120/120, MP 1/1"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: story quest 1002 step 3"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 5"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field leader at (-4.33, 0.00, 3.79), facing 1.95"), nullptr) << r.text;
    }
}

// The switched option is in the system save file the run wrote (its "Vibration" field 0), the
// program's vibration table went still with it, and only the system save and the new game's
// autosave were written.
TEST_F(MainMenuRoad, TheVibrationSwitchedOffIsKeptInTheSystemSave) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: system save: vibration off, vibration off switch set"), nullptr) << r.text;
    const std::vector<SaveFieldItem> items = ReadSaveFieldItems(SlotData(0, "SYSTEM"));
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
TEST_F(MainMenuRoad, TheNextStartUpLoadsTheKeptOption) {
    const ProgramRunResult& r = (*s_again)[0].Result();
    EXPECT_EQ(r.exitCode, 0) << r.text;
    EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: system save: vibration off, vibration off switch set"), nullptr) << r.text;
}

TEST_F(MainMenuRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
