// The army road (data/input/army_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game, the walk into the army camp's area, whose trigger
// script recruits the two soldiers who serve in the army, sets where the party comes back and
// takes the mission's jump link (the jump to the army map, here the sample map itself); the
// field's army battle state (10) runs the army battle scene, whose briefing is the main menu's
// briefing page; decide on its start command takes the mission with the soldiers' units in the
// player's group, the briefing's menu closes, the mission's two enemy troops come with a unit
// each and march on the player's troop, the fight beats both (their soldiers blown away blow by
// blow) and, with no enemy forces left on the field, the mission's trigger wins the battle long
// before its timer; the field takes over at the place the script set, with the mission's clear
// and its rewards. The road is run twice side by side: both must print the same road and write
// the same save files, byte for byte, and the heap stays flat over the last 600 frames.
#include <cstdio>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kArmyRoadInput[] = "army_road.txt";

class ArmyRoad : public RoadSuite<kArmyRoadInput> {
protected:
    // The road trace from the field scene's start on, with the main menu's lines (the briefing's
    // page) among the menus.
    static std::vector<std::string> ArmyRoadLines(const ProgramRunResult& r) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.RoadLines()) {
            field = field || line == "scene SceneRpg begins";
            if (!field || (line.rfind("menu ", 0) == 0 && line.rfind("menu main_menu ", 0) != 0)) continue;
            road.push_back(line);
        }
        return road;
    }
};

TEST_F(ArmyRoad, TheRoadEndsInTheFieldWithStatusZero) {
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Run(i).RoadEndFault(10), "") << Run(i).text;
}

// Into the field as the new game goes; the camp's area and its jump (before map jump, map jump,
// map init) into the army battle state and its scene; the army's machine starts in the briefing,
// whose menu scene shows the main menu's briefing page until decide on its start; then the
// start, the fight (the support key held in it orders both of the player's units to the military
// force's heal, and letting it go takes the order back), the end event of the won battle and the
// end; the field files the jump back
// and comes back to free movement.
TEST_F(ArmyRoad, TheFieldTheBriefingAndTheArmyBattleFollowInOrder) {
    const std::vector<std::string> expected = {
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
        "field state 10 (ArmyBattle)",
        "scene SceneArmyBattle begins",
        "army battle mi0100 begins",
        "army state 3 (Briefing)",
        "scene SceneMenu begins",
        "menu main_menu opens",
        "menu main_menu closes",
        "scene SceneMenu ends",
        "army state 1 (Start)",
        "army state 2 (Main)",
        "army player unit 0 takes the heal order",
        "army player unit 1 takes the heal order",
        "army player unit 0 leaves the heal order",
        "army player unit 1 leaves the heal order",
        "army state 7 (EndEvent)",
        "army state 8 (End)",
        "army state 0 (None)",
        "army battle mi0100 ends won",
        "scene SceneArmyBattle ends",
        "field state 3 (MoveMain)",
        "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",
        "field state 2 (MapInit)",
        "field state 3 (MoveMain)",
    };
    EXPECT_EQ(ArmyRoadLines(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(ArmyRoadLines(Run(1)), expected);
}

// The party comes back where the camp's script said, short of the camp and facing back, on the
// sample map.
TEST_F(ArmyRoad, TheFieldTakesOverAtThePlaceTheCampsScriptSet) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: field map: sample_map"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field leader at (-4.00, 0.00, -4.00), facing 0.00"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (-4.00, 0.00, -4.00), facing 0.00"), nullptr) << r.text;
}

// The won mission: one more mission won, its clear flag (number 100 of the flag table) and the
// two herbs its reward rank draws, granted once the party is back in the field.
TEST_F(ArmyRoad, TheWonMissionLeavesItsClearAndItsRewards) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: army missions won 1, mi0100 cleared: yes, herbs held 2"), nullptr)
            << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 100"), nullptr) << r.text;
    }
}

// The mission's two enemy troops came with their units: one each, both standing at the start of
// the fight.
TEST_F(ArmyRoad, TheEnemyTroopsStoodWithTheirUnits) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: army enemy units standing at most 2"), nullptr) << r.text;
    }
}

// The fight is no stand-off: the enemy troops seek the player's troop and march on it, their
// figures walking until the troops stand within the units' 4 m engagement reach (where they are
// beaten depends on how the fight goes; they came from tens of metres away).
TEST_F(ArmyRoad, TheEnemyTroopsMarchedOnThePlayersTroop) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        const std::string* line = r.FindLine("quorvel2: play data: army enemy troops came within ");
        ASSERT_NE(line, nullptr) << r.text;
        unsigned metres = 0;
        ASSERT_EQ(std::sscanf(line->c_str(), "quorvel2: play data: army enemy troops came within %u m", &metres), 1)
            << *line;
        EXPECT_LE(metres, 4u) << *line;
        // The soldiers carry their model's army hit part, so the units' engagement sensors find
        // their foes.
        EXPECT_NE(r.FindLine("quorvel2: play data: army units took targets"), nullptr) << r.text;
    }
}

// The player's group is led by the player's own character over its unit slots: both soldiers'
// units hold their places round it and find their foes, not only the first.
TEST_F(ArmyRoad, BothOfThePlayersUnitsFight) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: army player unit slots that took targets: 0 1"), nullptr) << r.text;
    }
}

// The fight lands: the soldiers' attack sensors touch their foes, their blows take the enemy
// units' hit points and blow away the soldiers of the lost steps, all twenty of the two enemy
// units, whose troops are beaten; the field then finds no enemy forces left (trigger 226), which
// wins the battle before the mission's sixty-second timer runs out.
TEST_F(ArmyRoad, TheFightBeatsTheEnemyTroopsAndWinsTheBattle) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        const std::string* lost = r.FindLine("quorvel2: play data: army soldiers lost: player's ");
        ASSERT_NE(lost, nullptr) << r.text;
        EXPECT_NE(lost->find(", enemy's 20; enemy troops beaten 2"), std::string::npos) << *lost;
        EXPECT_NE(r.FindLine("quorvel2: play data: army battle won by the fight: no enemy forces left before the timer "
                             "ran out"),
                  nullptr)
            << r.text;
    }
    // Both runs fought the same fight.
    EXPECT_EQ(*Run(0).FindLine("quorvel2: play data: army soldiers lost: "),
              *Run(1).FindLine("quorvel2: play data: army soldiers lost: "));
}

// The saves' date and time run with the frames in a headless run, so the two runs' files match;
// the heap stays flat over the last 600 frames (free movement after the battle).
TEST_F(ArmyRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSaves) {
    for (const char* file : {"AUTOSAVE/data.bin", "SYSTEM/data.bin"}) {
        SCOPED_TRACE(file);
        const std::vector<char> first = SaveBytes(0, file);
        const std::vector<char> second = SaveBytes(1, file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
    }
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
