// The battle road (data/input/battle_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game, then east into the ambush's area, whose trigger
// script files the sample encounter's battle; the field jumps to the battle map, hands over to the
// battle scene, which stands the encounter's two enemies (two kinds, each at its own level) before
// the party and runs the battle. The road is run twice side by side: both must print the same
// road and write the same save files, byte for byte.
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
        EXPECT_NE(r.FindLine("quorvel2: input script: 6 of 6 changes replayed"), nullptr) << r.text;
        EXPECT_EQ(r.FindLine("bad data"), nullptr) << *r.FindLine("bad data");
    }
}

// Into the field as the new game goes, free movement on the sample map (3); the ambush's trigger
// files the encounter's map jump: the field's jump states (4, 5) take the party to the battle map
// and its battle state (9) starts the battle scene, which places the encounter (1) and runs the
// battle (2). Both runs pass the same road.
TEST_F(BattleRoad, TheAmbushTakesTheFieldIntoTheBattleScene) {
    const std::vector<std::string> expected = {
        "scene: SceneRpg state 1",   "scene: SceneRpg state 6",  "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",   "scene: SceneRpg state 5",  "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",   "scene: SceneRpg state 4",  "scene: SceneRpg state 5",
        "scene: SceneRpg state 9",   "scene: SceneBattle started", "scene: SceneBattle ready",
        "scene: SceneBattle state 1", "scene: SceneBattle state 2",
    };
    EXPECT_EQ(Road(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(Road(Run(1)), Road(Run(0)));
    EXPECT_NE(Run(0).FindLine("quorvel2: field state: 9"), nullptr) << Run(0).text;
    EXPECT_NE(Run(0).FindLine("quorvel2: field map: b01"), nullptr) << Run(0).text;
}

// The battle holds the hero and the encounter's two enemies of two kinds, each at its encounter's
// level with the hit points its parameter row gives there (the slime's 30 to 3000 at level 3, the
// bat's 20 to 2000 at level 2); no hit has landed yet, and the hero is still at level 1 with no
// experience and no money.
TEST_F(BattleRoad, TheBattleStandsTheHeroAgainstBothEnemyKinds) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: battle chara: party 0x4B3B12E8 level 1, hp 120 of 120"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: battle chara: enemy 0x0C0325DD level 3, hp 90 of 90"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: battle chara: enemy 0x4085266C level 2, hp 40 of 40"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 level 1, experience 0"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: money 0"), nullptr) << r.text;
}

// The saves the road leaves (the map jump's automatic save and the system data) match byte for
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
