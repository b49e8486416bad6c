// The shop road (data/input/shop_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game (whose purse is 500), the walk to the shopkeeper, the
// talk key in front of it (its talk ends in setting up the item shop and asking for the reception
// counter), the counter over the field: a potion and a herb bought through the buy list and the
// general window's number choice, the potion sold back through the sell list; then the walk to
// the innkeeper, whose counter's stay pays the night and rests the party. The road runs twice side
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
    // From the field's start: its states, the talks, the menu scene's start and end and the
    // general window's questions.
    static std::vector<std::string> Road(const ProgramRunResult& r) {
        std::vector<std::string> road;
        bool field = false;
        for (const std::string& line : r.lines) {
            field = field || line == "scene: SceneRpg started";
            if (!field) continue;
            if (line.rfind("scene: SceneRpg state ", 0) == 0 || line == "scene: SceneMenu started" ||
                line == "scene: SceneMenu ended" || line.rfind("talk: ", 0) == 0 || line.rfind("window: ", 0) == 0)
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
        EXPECT_NE(r.FindLine("quorvel2: input script: 54 of 54 changes replayed"), nullptr) << r.text;
        EXPECT_EQ(r.FindLine("bad data"), nullptr) << *r.FindLine("bad data");
    }
}

// Into the field as the new game goes; the shopkeeper's talk in free movement, then the field's
// menu state (8) for the counter's menu scene: each purchase and the sale ask how many (1) and
// tell what changed hands; the scene ends once the counter has been left, free movement again.
// The innkeeper's talk opens the inn's counter the same way; the stay asks nothing.
TEST_F(ShopRoad, TheCountersOpenFromTheTalksAndTheirTradesAskInTheGeneralWindow) {
    const std::vector<std::string> trade = {"window: number opened", "window: number closed with 1",
                                            "window: message opened", "window: message closed with 0"};
    std::vector<std::string> expected = {
        "scene: SceneRpg state 1",   "scene: SceneRpg state 6",   "scene: SceneRpg state 3",
        "scene: SceneRpg state 4",   "scene: SceneRpg state 5",   "scene: SceneRpg state 2",
        "scene: SceneRpg state 3",   "talk: ev_talk_shop opened", "talk: ev_talk_shop closed",
        "scene: SceneRpg state 8",   "scene: SceneMenu started",
    };
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), trade.begin(), trade.end());
    for (const char* line : {"scene: SceneMenu ended", "scene: SceneRpg state 3", "talk: ev_talk_inn opened",
                             "talk: ev_talk_inn closed", "scene: SceneRpg state 8", "scene: SceneMenu started",
                             "scene: SceneMenu ended", "scene: SceneRpg state 3"})
        expected.emplace_back(line);
    EXPECT_EQ(Road(Run(0)), expected) << Run(0).text;
    EXPECT_EQ(Road(Run(1)), expected);
}

// The play data the road leaves: 500 - 30 (the potion) - 20 (the herb) + 15 (the potion sold
// back) - 50 (the night at the inn); the herb held, the potion gone; the party at full HP and MP;
// the leader in front of the innkeeper.
TEST_F(ShopRoad, ThePlayDataHoldsTheTradesAndTheNightPaid) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: money 415"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x1, 1002 x0, 3001 x0"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: member 1 HP 120/120, MP 1/1"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field leader at (1.34, 0.00, 19.12), facing 0.00"), nullptr) << r.text;
    }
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
