// The program in its window (ctest runs this under xvfb-run with SDL's x11 driver; without
// QUORVEL2_WINDOW_TESTS it is skipped): the README's new game replayed through SDL's own event
// queue, then the field played from a virtual SDL controller, the close button and a second close.
// The same script replayed headless, into the virtual devices, runs beside it: both roads must
// agree, so the window's road is the one the headless checks already hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/road_line.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

class WindowRoad : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("QUORVEL2_WINDOW_TESTS") == nullptr) return;
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>();
        const std::string script = SourcePath() + "/tests/data/input/window_road.txt";
        for (const char* name : {"window", "headless"}) {
            const std::string folder = s_folder->Join(name);
            ASSERT_TRUE(s_folder->Write(std::string(name) + "/.keep", std::string()));
            std::vector<std::string> arguments = {"--data", BuildRootPath() + "/data", "--input", script};
            // The window draws on the recorder: the road checks the window, its keys and pads, and
            // the swap chain's presenting has its own test; every frame of the post passes drawn on
            // the CPU's Vulkan driver would take most of a CI machine for minutes.
            if (std::string(name) == "window")
                arguments.insert(arguments.begin(), {"--window", "--gfx", "record"});
            s_runs->emplace_back(folder, arguments);
        }
        RunAll(*s_runs);
    }
    static void TearDownTestSuite() {
        delete s_runs;
        delete s_folder;
        s_runs = nullptr;
        s_folder = nullptr;
    }
    void SetUp() override {
        if (s_runs == nullptr) GTEST_SKIP() << "needs a display (ctest's xvfb-run entry)";
    }
    static const ProgramRunResult& Window() { return (*s_runs)[0].Result(); }
    static const ProgramRunResult& Headless() { return (*s_runs)[1].Result(); }
    // The road lines with the frame each came in.
    static std::vector<std::string> FramedRoad(const ProgramRunResult& r) {
        std::vector<std::string> road;
        const std::string prefix = "quorvel2: road: ";
        for (const std::string& line : r.lines) {
            if (line.rfind(prefix, 0) == 0) road.push_back(line.substr(prefix.size()));
        }
        return road;
    }
    static inline TempFolder* s_folder = nullptr;
    static inline std::vector<ProgramRun>* s_runs = nullptr;
};

TEST_F(WindowRoad, TheWindowedRunEndsWellAfterEveryChange) {
    const ProgramRunResult& r = Window();
    EXPECT_EQ(r.RoadEndFault(9), "") << r.text;
    EXPECT_EQ(r.FindLine("no display can be opened"), nullptr);
    EXPECT_EQ(r.FindLine("cannot be opened"), nullptr);
}

// Every road line, frame numbers included, is the headless replay's: Enter answered the title's
// menu, the pad walked the leader in the field, the first close opened the end menu and the
// second did nothing, on the same frames.
TEST_F(WindowRoad, ItsRoadIsTheHeadlessReplaysFrameForFrame) {
    EXPECT_EQ(FramedRoad(Window()), FramedRoad(Headless()));
    const std::vector<std::string> road = Window().RoadLines();
    auto count = [&](const std::string& line) {
        uint32_t n = 0;
        for (const std::string& l : road) n += l == line ? 1u : 0u;
        return n;
    };
    EXPECT_EQ(count("scene SceneRpg begins"), 1u);
    EXPECT_EQ(count("menu end_window opens"), 1u);
    for (const char* line : {"quorvel2: field leader at ", "quorvel2: play data: saved position "}) {
        const std::string* window = Window().FindLine(line);
        const std::string* headless = Headless().FindLine(line);
        ASSERT_NE(window, nullptr) << line;
        ASSERT_NE(headless, nullptr) << line;
        EXPECT_EQ(*window, *headless);
    }
    // The pad's second of its stick pushed up walked the leader ahead (+z) from where the field
    // placed it (the origin: the road without the pad ends there).
    const std::string* leader = Window().FindLine("quorvel2: field leader at ");
    ASSERT_NE(leader, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(leader->c_str(), "quorvel2: field leader at (%f, %f, %f)", &x, &y, &z), 3) << *leader;
    EXPECT_GT(z, 3.0f) << *leader;
    EXPECT_EQ(x, 0.0f);
}

}  // namespace
}  // namespace varo::test
