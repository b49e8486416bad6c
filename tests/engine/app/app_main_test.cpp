#include "engine/app/app_main.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/error_code.h"
#include "engine/runtime/thread_utility.h"
#include "platform/os/process.h"
#include "tests/engine/app/frame_loop_fixture.h"
#include "tests/support/peek/engine/app/app_main_peek.h"
#include "tests/support/temp_folder.h"

namespace varo {
namespace {

using test::FrameLoopTest;
using test::VirtualClock;

// With interval 2 a frame whose work took 10 ms is followed by a wait of about 21.7 ms; with
// interval 1 the target is 15 ms; a frame slower than the target, or limiting off, waits 0.
TEST_F(FrameLoopTest, PacingWaitsOnTheCounter) {
    EXPECT_EQ(CFramePacer::TargetSeconds(1), 0.015f);
    EXPECT_NEAR(CFramePacer::TargetSeconds(2), 0.031666f, 1e-6f);
    const struct {
        bool limiting;
        uint8_t interval;
        double work;
        double wait;
    } cases[] = {
        {true, 2, 0.010, 0.021667}, {true, 1, 0.010, 0.005}, {true, 1, 0.020, 0.0}, {false, 2, 0.010, 0.0}};
    for (const auto& c : cases) {
        CFramePacer pacer;
        pacer.Start();
        VirtualClock::Advance(c.work);
        const double frameTime = pacer.Pace(c.limiting, c.interval);
        EXPECT_NEAR(frameTime, c.work, 1e-4) << c.work;
        EXPECT_NEAR(varo::FramePacerPeek::GetPreviousWait(pacer), c.wait, 1e-4) << c.interval;
        // The wait counts in the next frame's time, and is taken off again.
        VirtualClock::Advance(c.work);
        const double next = pacer.Pace(c.limiting, c.interval);
        EXPECT_NEAR(next, c.work + c.wait, 1e-4);
        EXPECT_NEAR(varo::FramePacerPeek::GetPreviousWait(pacer), c.wait, 1e-4);
    }
}

// A wait sleeps through the clock source for all but its last kSpinSeconds and spins on the
// counter for the rest; the wait it reports, and so the next frame's time, keep the same rule.
// A source that cannot sleep spins the whole wait (as the test above does).
uint64_t g_sleptTicks = 0;
uint32_t g_sleeps = 0;
void VirtualSleep(uint64_t ticks) {
    g_sleptTicks += ticks;
    ++g_sleeps;
    VirtualClock::now += ticks;
}

TEST_F(FrameLoopTest, PacingSleepsForTheBulkOfTheWaitAndSpinsTheRest) {
    const ClockSource sleeping{&VirtualClock::Counter, &VirtualClock::Frequency, &VirtualClock::LocalTime,
                               &VirtualSleep};
    SetClockSource(&sleeping);
    g_sleptTicks = 0;
    g_sleeps = 0;
    CFramePacer pacer;
    pacer.Start();
    VirtualClock::Advance(0.010);
    EXPECT_NEAR(pacer.Pace(true, 2), 0.010, 1e-4);
    EXPECT_NEAR(varo::FramePacerPeek::GetPreviousWait(pacer), 0.021667, 1e-4);
    EXPECT_EQ(g_sleeps, 1u);
    EXPECT_NEAR(static_cast<double>(g_sleptTicks) * 1e-9, 0.021667 - CFramePacer::kSpinSeconds, 1e-4);
    VirtualClock::Advance(0.010);
    EXPECT_NEAR(pacer.Pace(true, 2), 0.031667, 1e-4);
    // A wait shorter than the spin stretch never sleeps.
    VirtualClock::Advance(0.0145);
    pacer.Pace(true, 1);
    EXPECT_EQ(g_sleeps, 2u);
    SetClockSource(&m_clock);
}

// The window's pacer sleeps, and only sleeps: every frame begins a whole display frame (1/60 s, or
// interval / 60 s) after the one before, a late sleep is made up by the next frame instead of
// drifting, a frame slower than its period is not waited for, and limiting off never sleeps.
uint32_t g_counterReads = 0;
uint64_t g_lateTicks = 0;  // each sleep ends this late
uint64_t CountedCounter() {
    ++g_counterReads;
    return VirtualClock::Counter();
}
void LateSleep(uint64_t ticks) {
    VirtualSleep(ticks);
    VirtualClock::now += g_lateTicks;
}

TEST_F(FrameLoopTest, SleepingPacerKeepsWholeDisplayFramesWithoutSpinning) {
    const ClockSource sleeping{&CountedCounter, &VirtualClock::Frequency, &VirtualClock::LocalTime, &LateSleep};
    SetClockSource(&sleeping);
    g_sleeps = 0;
    g_lateTicks = 300000;  // 0.3 ms
    CFramePacer pacer;
    pacer.Start();
    const uint64_t first = VirtualClock::now;
    const double work[] = {0.004, 0.006, 0.010, 0.004};
    for (const double w : work) {
        VirtualClock::Advance(w);
        g_counterReads = 0;
        pacer.PaceSleeping(true, 1);
        EXPECT_LE(g_counterReads, 2u);  // one read to measure, one to note the wait: no loop
    }
    EXPECT_EQ(g_sleeps, 4u);
    // The last sleep ended 0.3 ms late, but the frames before it kept to their deadlines.
    EXPECT_NEAR(static_cast<double>(VirtualClock::now - first) * 1e-9, 4.0 / 60.0 + 0.0003, 2e-5);
    // The measured time is the frame's work and the wait before it, as the pacer on the counter
    // measures it.
    const float lastWait = varo::FramePacerPeek::GetPreviousWait(pacer);
    EXPECT_NEAR(lastWait, 1.0 / 60.0 - 0.004, 2e-5);  // the late end of the sleep before it is made up
    // A frame slower than its period is not waited for.
    VirtualClock::Advance(0.030);
    EXPECT_NEAR(pacer.PaceSleeping(true, 1), 0.030 + lastWait, 2e-5);
    EXPECT_EQ(g_sleeps, 4u);
    EXPECT_EQ(varo::FramePacerPeek::GetPreviousWait(pacer), 0.0f);
    // Interval 2 paces to 1/30 s from there; limiting off never sleeps.
    g_lateTicks = 0;
    const uint64_t from = VirtualClock::now;
    VirtualClock::Advance(0.010);
    EXPECT_NEAR(pacer.PaceSleeping(true, 2), 0.010, 2e-5);
    EXPECT_NEAR(static_cast<double>(VirtualClock::now - from) * 1e-9, 2.0 / 60.0, 2e-5);
    VirtualClock::Advance(0.005);
    pacer.PaceSleeping(false, 1);
    EXPECT_EQ(g_sleeps, 5u);
    SetClockSource(&m_clock);
}

int g_quickExitCode = -1;
int g_termCalls = 0;
bool FailInit() {
    return false;
}
void CountTerm() {
    ++g_termCalls;
}
void RecordQuickExit(int code) {
    g_quickExitCode = code;
}

// Ends the game after three frames, as the end menu would.
class EndAfterThree : public test::RecordingServices {
public:
    void UpdateScenes() override {
        RecordingServices::UpdateScenes();
        if (++frames == 3) RequestAppEnd();
    }
    int frames = 0;
};

TEST_F(FrameLoopTest, AppMainRunsFramesThenExitsQuickly) {
    EndAfterThree services;
    SetFrameServices(&services);
    FrameRateSettings saved = GetFrameRateSettings();
    SetFrameRateSettings({true, 1});
    const AppStages previous = SetAppStages({});
    const plat::os::ProcessExitHooks hooks = plat::os::SetProcessExitHooks({&RecordQuickExit, nullptr});
    InitThreadSystem();
    g_quickExitCode = -1;
    VirtualClock::Advance(2.0);  // a slow start-up does not show in the first frame
    EXPECT_EQ(AppMain(), 0);
    EXPECT_EQ(g_quickExitCode, 0);
    EXPECT_FALSE(IsThreadSystemActive());  // the exit cleared the run flag
    ASSERT_EQ(services.soundTimes.size(), 3u);
    EXPECT_EQ(services.soundTimes[0], 0.016666668f);
    EXPECT_EQ(services.calls.back(), "present1");  // the exit finished the device frame
    EXPECT_EQ(GetAppFrameCount(), 3u);
    plat::os::SetProcessExitHooks(hooks);
    SetAppStages(previous);
    SetFrameRateSettings(saved);
    SetFrameServices(&m_services);
}

// A run whose stages say unpaced (headless) never waits between frames, even with limiting on in
// the options (a system save may turn it on): each frame's time is its own work.
TEST_F(FrameLoopTest, AppMainNeverPacesAnUnpacedRun) {
    EndAfterThree services;
    services.workSeconds = 0.004;
    SetFrameServices(&services);
    const FrameRateSettings saved = GetFrameRateSettings();
    SetFrameRateSettings({true, 1});
    AppStages unpaced;
    unpaced.unpaced = true;
    const AppStages previous = SetAppStages(unpaced);
    const plat::os::ProcessExitHooks hooks = plat::os::SetProcessExitHooks({&RecordQuickExit, nullptr});
    InitThreadSystem();
    EXPECT_EQ(AppMain(), 0);
    ASSERT_EQ(services.soundTimes.size(), 3u);
    EXPECT_NEAR(services.soundTimes[1], 0.004, 1e-4);
    EXPECT_NEAR(services.soundTimes[2], 0.004, 1e-4);
    // The same run paced: the wait shows in the next frame's time.
    EndAfterThree paced;
    paced.workSeconds = 0.004;
    SetFrameServices(&paced);
    SetAppStages({});
    ResetFrameLoopState();  // the first run's end request
    InitThreadSystem();
    EXPECT_EQ(AppMain(), 0);
    ASSERT_EQ(paced.soundTimes.size(), 3u);
    EXPECT_NEAR(paced.soundTimes[2], 0.015, 1e-4);
    plat::os::SetProcessExitHooks(hooks);
    SetAppStages(previous);
    SetFrameRateSettings(saved);
    SetFrameServices(&m_services);
}

TEST(AppMain, FailedStartUpTearsDownAndAnswersZero) {
    const AppStages previous = SetAppStages({&FailInit, &CountTerm});
    g_termCalls = 0;
    EXPECT_EQ(AppMain(), 0);  // stdin is no terminal under the test runner: no key wait
    EXPECT_EQ(g_termCalls, 1);
    SetAppStages(previous);
}

// The program beside this test binary (build/tests/<test> -> build/main/quorvel2).
std::string ProgramPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/'));
}

struct ChildResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ChildResult RunChild(const test::TempFolder& folder, const std::string& arguments) {
    const std::string build = ProgramPath();
    // The program's exit witness speaks (to tests only) when static destructors run.
    const std::string command = "QUORVEL2_EXIT_WITNESS=1 QUORVEL2_LOCK_DIR=" + folder.Path() + " " + build + "/main/quorvel2 --gfx record " +
                                arguments + " --data " + build + "/data >" + folder.Join("out.txt") + " 2>" +
                                folder.Join("err.txt") + " </dev/null";
    ChildResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(folder.Join("out.txt")), err(folder.Join("err.txt"));
    std::stringstream o, e;
    o << out.rdbuf();
    e << err.rdbuf();
    result.out = o.str();
    result.err = e.str();
    return result;
}

TEST(ProcessEntry, NormalRunExitsZeroWithoutStaticDestructors) {
    test::TempFolder folder;
    const ChildResult run = RunChild(folder, "--headless --frames 4");
    EXPECT_EQ(run.exitCode, 0);
    // The end is asked for after frame 4; a save or file load still running (the title writes a
    // missing system save) holds the quit for a few more frames.
    const size_t at = run.out.find("quorvel2: shut down after ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const unsigned frames = static_cast<unsigned>(std::strtoul(run.out.c_str() + at + 26, nullptr, 10));
    EXPECT_GE(frames, 4u);
    EXPECT_LE(frames, 64u);
    EXPECT_EQ(run.err.find("static destructors ran"), std::string::npos) << run.err;
}

TEST(ProcessEntry, SecondCopyShowsTheBoxAndExitsOne) {
    test::TempFolder folder;
    setenv("QUORVEL2_LOCK_DIR", folder.Path().c_str(), 1);
    ASSERT_TRUE(plat::os::AcquireInstanceGuard(kInstanceGuardName));  // the first copy
    const ChildResult second = RunChild(folder, "--headless");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("\"Quorvel Two\" is already running."), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("ERROR CODE E-01000010"), std::string::npos);
    EXPECT_TRUE(plat::os::HoldsInstanceGuard());  // the first copy is not disturbed
    plat::os::ReleaseInstanceGuard();
    EXPECT_EQ(RunChild(folder, "--headless --frames 1").exitCode, 0);
    unsetenv("QUORVEL2_LOCK_DIR");
}

// A fatal report from a worker thread ends the process with 1 after the fatal handlers, and no
// static destructor runs while the main thread is still busy.
TEST(ProcessEntry, FatalReportFromAnotherThreadStopsInOrder) {
    test::TempFolder folder;
    const std::string handlerMark = folder.Join("handler");
    const std::string destructorMark = folder.Join("destructor");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static std::string s_handler = handlerMark;
        struct Witness {
            std::string path;
            ~Witness() { std::ofstream(path) << "ran"; }
        };
        static Witness witness{destructorMark};
        plat::os::SetMessageBoxSink([](const char*, const char*, plat::os::BoxIcon) {});
        plat::os::AddFatalExitHandler([] { std::ofstream(s_handler) << "ran"; });
        InitThreadSystem();
        THREAD_INFO info;
        InitThreadInfo(&info);
        StartThread(
            &info, 0, [](void*) { ShowErrorCodeFatal(0xDEADBEEFu); }, nullptr);
        for (;;) YieldThread();  // the main thread is busy when the report comes
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(std::ifstream(handlerMark).good());
    EXPECT_FALSE(std::ifstream(destructorMark).good());
}

}  // namespace
}  // namespace varo
