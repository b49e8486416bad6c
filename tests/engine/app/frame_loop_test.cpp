#include "engine/app/frame_loop.h"

#include <gtest/gtest.h>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "engine/render/device/device_unit.h"
#include "tests/engine/app/frame_loop_fixture.h"
#include "tests/support/error_capture.h"

namespace varo {
namespace {

using test::FrameLoopTest;
using test::RecordingServices;

RecordingServices* g_recording = nullptr;
bool g_preAnswer = true;

bool RecordPre(CComponentType* type, uint32_t phase) {
    EXPECT_EQ(GetCurrentPhase(), phase);
    char line[64];
    std::snprintf(line, sizeof line, "%s:%x", type->GetName(), phase);
    g_recording->calls.push_back(line);
    return g_preAnswer;
}
void RecordPost(CComponentType* type, uint32_t phase) {
    char line[64];
    std::snprintf(line, sizeof line, "post %s:%x", type->GetName(), phase);
    g_recording->calls.push_back(line);
}

class FrameLoopPhaseTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        g_recording = &m_services;
        g_preAnswer = true;
    }
};

// The nine phases in frame order, with the device's steps between them; types in name order
// within a phase; a type without components but run-when-empty still has its hooks called.
TEST_F(FrameLoopPhaseTest, PhasesAndDeviceStepsInFrameOrder) {
    CComponentType b("TypeB", 0x1FF, true, &RecordPre);
    CComponentType a("TypeA", 0x2 | 0x100, true, &RecordPre);
    CComponentType never("TypeNever", 0x1FF, false, &RecordPre);  // no components: never visited
    const uint32_t frames = GetFrameCounter();
    ASSERT_TRUE(RunFrame(0.016f, true));
    const std::vector<std::string> expected = {
        "scenes",   "TypeB:1", "TypeA:2",  "TypeB:2",  "TypeB:4",  "present1",  "TypeB:8",   "begin",
        "TypeB:20", "after20", "TypeB:10", "TypeB:40", "TypeB:80", "TypeA:100", "TypeB:100", "kick"};
    EXPECT_EQ(m_services.calls, expected);
    EXPECT_EQ(GetCurrentPhase(), 0u);
    EXPECT_EQ(GetFrameCounter(), frames + 1);  // the device unit's counter, once per frame
}

TEST_F(FrameLoopPhaseTest, PreRunRefusalSkipsThePostRunHook) {
    CComponentType t("TypeT", 0x1, true, &RecordPre);
    t.SetPostUpdate(&RecordPost);
    RunComponentPhase(0x1);
    g_preAnswer = false;
    RunComponentPhase(0x1);
    EXPECT_EQ(m_services.calls, (std::vector<std::string>{"TypeT:1", "post TypeT:1", "TypeT:1"}));
}

// A 0.5 s stall: every step takes 1/15 s, the play time the whole 0.5 s.
TEST_F(FrameLoopPhaseTest, StallIsClampedForComponentsNotForPlayTime) {
    CComponentType t("TypeT", 0x1, true, &RecordPre);
    t.SetTimeScale(0.5f);
    ASSERT_TRUE(RunFrame(0.5f));
    EXPECT_EQ(GetFrameTime(), kMaxFrameTime);
    EXPECT_EQ(GetUnclampedFrameTime(), 0.5f);
    EXPECT_EQ(m_services.soundTimes.at(0), kMaxFrameTime);
    EXPECT_EQ(t.GetDeltaTime(), kMaxFrameTime * 0.5f);
    EXPECT_DOUBLE_EQ(GetPlayTime(), 0.5);
    m_services.foreground = false;  // unfocused frames add no play time
    ASSERT_TRUE(RunFrame(0.5f));
    EXPECT_DOUBLE_EQ(GetPlayTime(), 0.5);
    EXPECT_TRUE(IsAppUnfocused());
    m_services.foreground = true;
    ASSERT_TRUE(RunFrame(0.25f));
    EXPECT_DOUBLE_EQ(GetPlayTime(), 0.75);
    EXPECT_EQ(m_services.focusChanges, (std::vector<bool>{false, true}));
}

TEST_F(FrameLoopTest, MinimisedWindowRunsOneFrameThenWaitsForMessages) {
    plat::os::SetWindowState({true, true, true, false});
    EXPECT_TRUE(RunFrame(0.016f));  // the first minimised frame runs
    EXPECT_TRUE(IsMinimisedWait());
    EXPECT_EQ(m_messages.gets, 0);
    m_messages.script = {{plat::os::kMsgNull}, {plat::os::kMsgRestore}};
    EXPECT_TRUE(RunFrame(0.016f));  // waits through both messages, then goes on
    EXPECT_EQ(m_messages.gets, 2);
    EXPECT_FALSE(IsMinimisedWait());
    EXPECT_EQ(m_services.calls.size(), 2u * 5u);  // scenes, present, begin, after20, kick twice

    const struct {
        std::deque<plat::os::WindowMessage> script;
        bool answer;
    } cases[] = {
        {{{plat::os::kMsgQuit}}, false},  // quit ends the game
        {{}, false},  // a failed wait ends it too
        {{{plat::os::kMsgNull}, {plat::os::kMsgHide}}, true},  // hidden: the frame goes on
    };
    for (const auto& c : cases) {
        plat::os::SetWindowState({true, true, true, false});
        ASSERT_TRUE(RunFrame(0.016f));
        m_messages.script = c.script;
        EXPECT_EQ(RunFrame(0.016f), c.answer);
        EXPECT_FALSE(IsMinimisedWait());
    }
}

TEST_F(FrameLoopTest, EndRequestWaitsForSavesAndLoads) {
    m_services.saveBusy = true;
    RequestAppEnd();
    EXPECT_FALSE(plat::os::GetWindowState().visible);
    EXPECT_TRUE(RunFrame(0.016f));
    EXPECT_FALSE(CanEndNow());
    m_services.saveBusy = false;
    m_services.fileLoadPending = true;
    EXPECT_TRUE(RunFrame(0.016f));
    m_services.fileLoadPending = false;
    EXPECT_TRUE(CanEndNow());
    EXPECT_FALSE(RunFrame(0.016f));
    EXPECT_TRUE(IsAppEndRequested());
}

TEST_F(FrameLoopTest, QuitMessageEndsTheFrameAtOnce) {
    plat::os::SetMessageSource(nullptr);
    plat::os::PostWindowMessage({plat::os::kMsgQuit});
    EXPECT_FALSE(RunFrame(0.016f));
    EXPECT_TRUE(m_services.calls.empty());
    plat::os::SetMessageSource(&m_messages);
}

// Delay 1 s, duration 0.5 s: the scale holds its from value for 1 s and reaches the to value
// 0.5 s later (steps of 1/16 s are exact in float).
TEST_F(FrameLoopTest, TimeScaleFadeWithDelay) {
    TimeScaleFade fade{};
    SetTimeScaleFade(&fade, 1.0f, 0.0f, 0.5f, 1.0f, 0);
    TimeScaleFade* previous = SetTimeScaleFadeRecord(&fade);
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(RunFrame(0.0625f));
        EXPECT_EQ(GetGlobalTimeScale(), 1.0f) << i;
    }
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(RunFrame(0.0625f));
    EXPECT_NEAR(GetGlobalTimeScale(), 0.5f, 1e-4f);
    EXPECT_EQ(fade.interp.progress, 32767);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(RunFrame(0.0625f));
    EXPECT_EQ(GetGlobalTimeScale(), 0.0f);
    EXPECT_EQ(fade.interp.elapsed, 0.5f);
    ASSERT_TRUE(RunFrame(0.0625f));
    EXPECT_EQ(GetGlobalTimeScale(), 0.0f);
    SetTimeScaleFadeRecord(previous);
    SetGlobalTimeScale(1.0f);
    ASSERT_TRUE(RunFrame(0.0625f));  // no fade record: the scale is left alone
    EXPECT_EQ(GetGlobalTimeScale(), 1.0f);
}

TEST_F(FrameLoopTest, ControllerWarningAndRussianFlag) {
    using varo::operator""_h;
    test::ErrorCapture capture;
    m_services.controllerDisconnected = true;
    m_services.language = 12;
    EXPECT_TRUE(RunFrame(0.016f));
    EXPECT_TRUE(capture.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    EXPECT_TRUE(IsRussianText());
    EXPECT_EQ(m_services.calls.back(), "kick");  // the frame went on after the box
}

TEST_F(FrameLoopTest, DisplayChangeKeepsSizesThatAreStillOffered) {
    m_services.useScreen = true;
    m_services.fullSizes = {{1280, 720}, {1920, 1080}};
    m_services.windowSizes = {{1024, 576}, {1280, 720}};
    m_services.rebuiltFull = {{1920, 1080}, {2560, 1440}};
    m_services.rebuiltWindow = {{800, 600}, {1024, 576}, {1280, 720}};
    ScreenState& s = m_services.screen;
    s = {0, 3, 0, 1, -1, true, false};
    ASSERT_TRUE(RunFrame(0.016f));
    EXPECT_EQ(s.fullScreenIndex, 0);  // 1280x720 is gone: the old index stays
    EXPECT_EQ(s.windowIndex, 2);  // 1280x720 moved to 2
    EXPECT_FALSE(s.displayChanged);
    EXPECT_EQ(m_services.notified, 3);
    EXPECT_TRUE(m_services.applied.empty());
}

// Losing exclusive full screen re-requests mode 2 at the same size; when that apply fails the
// game changes to windowed mode and stores it.
TEST_F(FrameLoopTest, LostExclusiveFullScreenFallsBackToWindowed) {
    m_services.useScreen = true;
    m_services.fullSizes = {{1920, 1080}};
    m_services.windowSizes = {{1280, 720}};
    ScreenState& s = m_services.screen;
    s = {2, 3, 0, 0, -1, false, false};
    m_services.exclusive = false;
    m_services.applyAnswers = {3};
    EXPECT_TRUE(RunFrame(0.016f));
    EXPECT_EQ(m_services.applied, (std::vector<std::string>{"2/0"}));
    EXPECT_EQ(s.requestedMode, 0);
    EXPECT_EQ(s.requestedIndex, 0);
    EXPECT_TRUE(s.storeSettings);
    EXPECT_TRUE(m_services.calls.empty());  // the frame ended before the scenes
    EXPECT_TRUE(RunFrame(0.016f));  // windowed apply succeeds, settings are written
    EXPECT_EQ(s.currentMode, 0);
    EXPECT_EQ(s.requestedMode, 3);
    EXPECT_EQ(s.requestedIndex, -1);
    EXPECT_EQ(m_services.writes, 1);
    EXPECT_FALSE(s.storeSettings);
}

}  // namespace
}  // namespace varo
