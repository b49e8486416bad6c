// The battle road (data/input/battle_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game, then east into the ambush's area, whose trigger
// script files the sample encounter's battle; the field jumps to the battle map, hands over to the
// battle scene, which stands the encounter's two enemies (two kinds, each at its own level) before
// the party; the player's skill and attacks fell both (the four attacks alone deal 100 of the 130
// hit points: the skill's 40 must have landed), the battle is won, their experience raises the
// hero a level and the field comes back where the party stood. The road is run twice side by side: both
// must print the same road and write the same save files, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

std::vector<char> ReadBattleRoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BattleRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>();
        for (const char* name : {"first", "second"}) {
            s_folder->Write(std::string(name) + "/.keep", std::string());
            s_runs->emplace_back(s_folder->Join(name),
                                 std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                          SourcePath() + "/data/input/battle_road.txt"});
        }
        RunAll(*s_runs);
    }
    static void TearDownTestSuite() {
        delete s_runs;
        delete s_folder;
    }
    static const ProgramRunResult& Run(size_t i) { return (*s_runs)[i].Result(); }
    static std::string SaveFolder(size_t i) { return s_folder->Join(std::string(i == 0 ? "first" : "second") + "/save"); }
    // The lines from the field scene's start on that name a field state or a battle scene's step.
    static std::vector<std::string> Road(const ProgramRunResult& r) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            field = field || line == "scene: SceneRpg started";
            if (field && (line.rfind("scene: SceneRpg state ", 0) == 0 || line.rfind("scene: SceneBattle ", 0) == 0))
                road.push_back(line);
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
};

TEST_F(BattleRoad, TheRoadEndsAfterTheScriptWithStatusZero) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.exitCode, 0) << r.text;
        EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
        EXPECT_TRUE(r.EndedInFreeMovement()) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: input script: 18 of 18 changes replayed"), nullptr) << r.text;
        EXPECT_EQ(r.FindLine("bad data"), nullptr) << *r.FindLine("bad data");
    }
}

// Into the field as the new game goes, free movement on the sample map (3); the ambush's trigger
// files the encounter's map jump: the field's jump states (4, 5) take the party to the battle map
// and its battle state (9) starts the battle scene, which places the encounter (1) and runs the
// battle (2) until it is won: the victory (5) and the closing (7) end the scene, and the field
// jumps back (4, 5, 2) into free movement (3). Both runs pass the same road.
TEST_F(BattleRoad, TheAmbushsBattleIsWonAndTheFieldComesBack) {
    const std::vector<std::string> expected = {
        "scene: SceneRpg state 1",    "scene: SceneRpg state 6",   "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",    "scene: SceneRpg state 5",   "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",    "scene: SceneRpg state 4",   "scene: SceneRpg state 5",
        "scene: SceneRpg state 9",    "scene: SceneBattle started", "scene: SceneBattle ready",
        "scene: SceneBattle state 1", "scene: SceneBattle state 2", "scene: SceneBattle state 5",
        "scene: SceneBattle state 7", "scene: SceneBattle ended",  "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",    "scene: SceneRpg state 5",   "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",
    };
    EXPECT_EQ(Road(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(Road(Run(1)), Road(Run(0)));
    EXPECT_NE(Run(0).FindLine("quorvel2: field map: sample_map"), nullptr) << Run(0).text;
    EXPECT_NE(Run(0).FindLine("quorvel2: field leader at (8.60, 0.00, 0.00), facing 1.57"), nullptr) << Run(0).text;
}

// What the battle leaves: no enemy standing (both fell and were handed back); the hero gained the
// two enemies' experience, the slime's (level 3, factor 100: 1402) and the bat's (level 2, factor
// 80: 840): 2242, of which level 2 took 2201 (its hit points grew to 220 with it); the won
// encounter's flag (number 4 of the flag table) is set and the autosave of the way back holds the
// place the party came back to.
TEST_F(BattleRoad, TheVictoryLeavesTheExperienceTheLevelAndTheEncountersFlag) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: battle chara: party 0x4B3B12E8 level 2, hp 220 of 220"), nullptr) << r.text;
    EXPECT_EQ(r.FindLine("quorvel2: battle chara: enemy"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 level 2, experience 41"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 4"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (8.60, 0.00, 0.00), facing 1.57"), nullptr) << r.text;
}

// The saves the road leaves (the map jumps' automatic save and the system data) match byte for
// byte between the two runs.
TEST_F(BattleRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSaves) {
    for (const char* file : {"AUTOSAVE/data.bin", "SYSTEM/data.bin"}) {
        SCOPED_TRACE(file);
        const std::vector<char> first = ReadBattleRoadFile(SaveFolder(0) + "/" + file);
        const std::vector<char> second = ReadBattleRoadFile(SaveFolder(1) + "/" + file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
    }
}

}  // namespace
}  // namespace varo::test
