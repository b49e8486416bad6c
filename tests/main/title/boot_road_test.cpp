// The README's run, as the program itself runs it: the built program, headless on the built
// sample data, from an empty save folder, with the scripted input that takes the title into a new
// game. It must pass through the main scene, the title's start-up states and its menu into the
// field scene, one line per scene and state, report no bad data, keep the heap flat over the
// field frames and end with exit status 0 after the script's end line. A second run adds map
// round trips after the field frames, over which the heap stays flat too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runs/road_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo {
namespace {

std::string SourcePath() {
    const std::string tests = test::TestDataDir();  // <source>/tests/data
    return tests.substr(0, tests.rfind("/tests/data"));
}

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the program with its own save and lock folders; every line of its output, in order.
ProgramRun RunProgram(const std::string& saveFolder, const std::string& lockFolder,
                      const std::string& input = SourcePath() + "/data/input/new_game.txt",
                      const std::string& extra = "") {
    const std::string command = "QUORVEL2_LOCK_DIR='" + lockFolder + "' '" + test::BuildRootPath() +
                                "/main/quorvel2' --headless --gfx record --data '" + test::BuildRootPath() + "/data' --save '" + saveFolder +
                                "' --input '" + input + "' " + extra + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

std::vector<std::string> LinesStartingWith(const ProgramRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

class BootRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_save = new test::TempFolder();
        s_lock = new test::TempFolder();
        s_run = new ProgramRun(RunProgram(s_save->Path(), s_lock->Path(), SourcePath() + "/data/input/new_game.txt",
                                          "--frame-stats"));
    }
    static void TearDownTestSuite() {
        delete s_run;
        delete s_lock;
        delete s_save;
    }
    static inline test::TempFolder* s_save = nullptr;
    static inline test::TempFolder* s_lock = nullptr;
    static inline ProgramRun* s_run = nullptr;
};

TEST_F(BootRoad, TheProgramEndsAfterTheScriptWithStatusZero) {
    EXPECT_EQ(s_run->status, 0);
    EXPECT_EQ(test::NumberAfterLabel(s_run->lines, "quorvel2: shut down after "), 1600);
    EXPECT_EQ(LinesStartingWith(*s_run, "quorvel2: input script: 4 of 4 changes replayed").size(), 1u);
    EXPECT_TRUE(LinesStartingWith(*s_run, "bad data").empty()) << LinesStartingWith(*s_run, "bad data")[0];
}

// The road: the main scene, the title's start-up states and its menu (the new game), then the
// field: its start (1), the first phase (6, whose commands join the hero and ask for the jump),
// free movement (3), which takes the jump's request, the jump (4, 5) and the map's set-up (2),
// and free movement again, where the run ends.
TEST_F(BootRoad, TheScenesAndStatesFollowTheRoadIntoTheField) {
    const std::vector<std::string> expected = {
        "scene: SceneMain started",   "scene: SceneMain ready",     "scene: SceneTitle started",
        "scene: SceneTitle ready",    "scene: SceneTitle state 1",  "scene: SceneTitle state 2",
        "scene: SceneTitle state 10", "scene: SceneTitle state 13", "scene: SceneTitle state 3",
        "scene: SceneTitle state 6",  "scene: SceneTitle state 9",  "scene: SceneTitle ended",
        "scene: SceneRpg started",    "scene: SceneRpg ready",      "scene: SceneRpg state 1",
        "scene: SceneRpg state 6",    "scene: SceneRpg state 3",    "scene: SceneRpg state 4",
        "scene: SceneRpg state 5",    "scene: SceneRpg state 2",    "scene: SceneRpg state 3",
    };
    EXPECT_EQ(LinesStartingWith(*s_run, "scene: "), expected);
    EXPECT_EQ(test::NumberAfterLabel(s_run->lines, "quorvel2: field state: "), 3);
}

// The field world the run leaves: the sample map with its near block loaded, the hero placed and
// built, the three villagers built, and the trigger tables of the start-up, the map and the phase
// with their sequences.
TEST_F(BootRoad, TheMapsBlocksNpcsAndTriggersAreInTheFieldWorld) {
    const std::vector<std::string> expected = {
        "quorvel2: field map: sample_map, 2 blocks (1 loaded)",
        "quorvel2: field party: 1 placed, 1 built",
        "quorvel2: field NPCs: 3 built",
        "quorvel2: field triggers: common 2 rows, map 12 rows (sequence loaded), phase 1 rows (sequence loaded)",
    };
    for (const std::string& line : expected) EXPECT_EQ(LinesStartingWith(*s_run, line).size(), 1u) << line;
}

// The frame stats count from field frame 120 to the last field frame, and say from which field
// frame the field's villagers were all placed and loaded: before the window opened here.
TEST_F(BootRoad, FrameStatsCountTheFieldFramesAfterTheVillagersWereIn) {
    const long long fieldFrames = test::NumberAfterLabel(s_run->lines, "quorvel2: shut down after 1600 frames (");
    ASSERT_GT(fieldFrames, 120);
    EXPECT_EQ(test::NumberAfterLabel(s_run->lines, "quorvel2: frame stats: "), fieldFrames - 120);
    EXPECT_EQ(LinesStartingWith(*s_run, "quorvel2: frame stats: 3 NPCs at the last field frame (3 built)").size(), 1u);
    const long long settled = test::NumberAfterLabel(s_run->lines, "placed and loaded from field frame ");
    EXPECT_GT(settled, 0);
    EXPECT_LE(settled, 120);
}

TEST_F(BootRoad, TheHeapStaysFlatOverTheFieldFrames) {
    EXPECT_TRUE(test::HeapStaysFlat(s_run->lines, "heap in use at field frame 120: ", "heap in use at field frame 360: "));
    // Both probes ran: the field had its frames.
    EXPECT_GT(test::NumberAfterLabel(s_run->lines, "quorvel2: shut down after 1600 frames ("), 360);
}

// The same road with the map round trips after the heap probes: the field leaves the sample map
// for the sample map and settles in free movement, twice. The first trip makes what a map keeps;
// the second gives back everything it takes, so the heap stays where the first left it.
class BootRoadMapJumps : public BootRoad {
protected:
    static void SetUpTestSuite() {
        s_save = new test::TempFolder();
        s_lock = new test::TempFolder();
        s_run = new ProgramRun(RunProgram(s_save->Path(), s_lock->Path(), test::TestDataDir() + "/input/new_game_map_jumps.txt",
                                          "--map-jumps 3 --frame-stats"));
    }
};

TEST_F(BootRoadMapJumps, TheHeapStaysFlatOverMapRoundTrips) {
    EXPECT_EQ(s_run->status, 0);
    EXPECT_TRUE(LinesStartingWith(*s_run, "bad data").empty()) << LinesStartingWith(*s_run, "bad data")[0];
    EXPECT_TRUE(test::HeapStaysFlat(s_run->lines, "heap in use after map jump 1: ", "heap in use after map jump 2: "));
    EXPECT_TRUE(test::HeapStaysFlat(s_run->lines, "heap in use after map jump 2: ", "heap in use after map jump 3: "));
    EXPECT_EQ(test::NumberAfterLabel(s_run->lines, "quorvel2: field state: "), 3);
    // The villagers are placed again after each trip: the frame stats then date them from a frame
    // inside the window (a run a benchmark must not take as one with its NPCs in throughout).
    EXPECT_GT(test::NumberAfterLabel(s_run->lines, "placed and loaded from field frame "), 120);
}

}  // namespace
}  // namespace varo
