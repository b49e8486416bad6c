// The shop road (data/input/shop_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game (whose purse is 500), the walk to the shopkeeper, the
// talk key in front of it (its talk ends in setting up the item shop and asking for the reception
// counter), the counter over the field, its buy command opening the shop's buy list over it, and
// the way back: cancel on the list, cancel on the counter, free movement. The road runs twice side
// by side: both must print the same road and write the same saves, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

class ShopRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>();
        for (const char* name : {"first", "second"}) {
            s_folder->Write(std::string(name) + "/.keep", std::string());
            s_runs->emplace_back(s_folder->Join(name),
                                 std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                          SourcePath() + "/data/input/shop_road.txt"});
        }
        RunAll(*s_runs);
    }
    static void TearDownTestSuite() {
        delete s_runs;
        delete s_folder;
    }
    static const ProgramRunResult& Run(size_t i) { return (*s_runs)[i].Result(); }
    static std::vector<char> SaveFile(size_t i, const char* file) {
        std::ifstream in(s_folder->Join(std::string(i == 0 ? "first" : "second") + "/save/" + file), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // From the field's start: its states, the talks and the menu scene's states.
    static std::vector<std::string> Road(const ProgramRunResult& r) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            field = field || line == "scene: SceneRpg started";
            if (!field) continue;
            if (line.rfind("scene: SceneRpg state ", 0) == 0 || line.rfind("scene: SceneMenu ", 0) == 0 ||
                line.rfind("talk: ", 0) == 0)
                road.push_back(line);
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
};

TEST_F(ShopRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.exitCode, 0) << r.text;
        EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
        EXPECT_TRUE(r.EndedInFreeMovement()) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: input script: 14 of 14 changes replayed"), nullptr) << r.text;
        EXPECT_EQ(r.FindLine("bad data"), nullptr) << *r.FindLine("bad data");
    }
}

// Into the field as the new game goes, the shopkeeper's talk in free movement, then the field's
// menu state (8) for the counter's menu scene, which ends once the counter has been left; free
// movement again.
TEST_F(ShopRoad, TheShopkeepersTalkOpensTheCounterAndLeavingItGivesTheFieldBack) {
    const std::vector<std::string> expected = {
        "scene: SceneRpg state 1",    "scene: SceneRpg state 6",    "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",    "scene: SceneRpg state 5",    "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",    "talk: ev_talk_shop opened",  "talk: ev_talk_shop closed",
        "scene: SceneRpg state 8",    "scene: SceneMenu started",   "scene: SceneMenu ready",
        "scene: SceneMenu state 1",   "scene: SceneMenu state 2",   "scene: SceneMenu state 4",
        "scene: SceneMenu ended",     "scene: SceneRpg state 3",
    };
    EXPECT_EQ(Road(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(Road(Run(1)), expected);
}

// The play data the road leaves: the leader in front of the shopkeeper (the menu scene keeps where
// it stood), the new game's purse whole (nothing bought), no goods held.
TEST_F(ShopRoad, ThePlayDataKeepsThePurseAndThePlace) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: field leader at (19.50, 0.00, 0.00), facing 1.57"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: field NPC 0x27382536 at (20.00, 0.00, 0.00)"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: money 500"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x0, 3001 x0"), nullptr) << r.text;
}

TEST_F(ShopRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSaves) {
    for (const char* file : {"AUTOSAVE/data.bin", "SYSTEM/data.bin"}) {
        SCOPED_TRACE(file);
        const std::vector<char> first = SaveFile(0, file);
        const std::vector<char> second = SaveFile(1, file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
    }
}

}  // namespace
}  // namespace varo::test
