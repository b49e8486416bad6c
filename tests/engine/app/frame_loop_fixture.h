// Frame-loop test fixture: a virtual performance counter (each reading advances it by 1 us, so a
// busy wait ends without real time passing), a scripted message source, and frame services that
// record every call in order.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/foundation/clock.h"
#include "platform/os/message_queue.h"

namespace varo::test {

// The state is static because ClockSource takes plain function pointers, so it outlives a single
// test. SetUp resets now but not step; a test that changes step has to put it back.
struct VirtualClock {
    static inline uint64_t now = 0;
    static inline uint64_t step = 1000;  // ticks (ns) added by every reading
    // Adds before it returns: with now at 1000000000 the first reading is 1000001000.
    static uint64_t Counter() { return now += step; }
    static uint64_t Frequency() { return 1000000000ull; }
    static bool LocalTime(LocalDateTime* out) {
        *out = {2024, 1, 1, 0, 0, 0};
        return true;
    }
    // One tick is a nanosecond, so 0.5 adds 500000000. Seconds must not be negative, since that
    // conversion to unsigned is undefined.
    static void Advance(double seconds) { now += static_cast<uint64_t>(seconds * 1e9); }
};

class ScriptedMessages final : public plat::os::IMessageSource {
public:
    std::deque<plat::os::WindowMessage> script;
    // Counts attempts, including one that finds the script empty.
    int gets = 0;
    // Always reports nothing waiting, so scripted messages are delivered only through Get.
    bool Peek(plat::os::WindowMessage*) override { return false; }
    int32_t Get(plat::os::WindowMessage* out) override {
        ++gets;
        if (script.empty()) return -1;  // the script ran out: the wait fails instead of hanging
        *out = script.front();
        script.pop_front();
        // A quit message is still copied out and removed from the script before the 0 is returned.
        return out->kind == plat::os::kMsgQuit ? 0 : 1;
    }
};

class RecordingServices : public IFrameServices {
public:
    // Takes only the scene and device steps here; the other services have their own records. The
    // phase tests push their component hooks into the same list, which makes the order between
    // both checkable.
    std::vector<std::string> calls;
    bool fileLoadPending = false;
    bool saveBusy = false;
    bool foreground = true;
    bool controllerDisconnected = false;
    int32_t language = 1;
    double workSeconds = 0.0;  // virtual time each frame's scene step takes
    std::vector<float> soundTimes;
    std::vector<bool> focusChanges;
    ScreenState screen;
    bool useScreen = false;
    std::vector<ScreenSize> fullSizes, windowSizes, rebuiltFull, rebuiltWindow;
    bool exclusive = false;
    ScreenSize chain;
    // Used up front to back, and 0 once empty: with {3} the first apply gets 3 and the next gets
    // 0.
    std::deque<int32_t> applyAnswers;
    std::vector<std::string> applied;
    int32_t notified = -1;
    int writes = 0;

    bool IsFileLoadPending() override { return fileLoadPending; }
    bool IsSaveBusy() override { return saveBusy; }
    int32_t GetGameLanguage() override { return language; }
    bool IsGameWindowForeground() override { return foreground; }
    void OnFocusChanged(bool focused) override { focusChanges.push_back(focused); }
    void UpdateSound(float t) override { soundTimes.push_back(t); }
    void UpdateScenes() override {
        calls.push_back("scenes");
        // The time passes inside the scene step, so with workSeconds at 0.01 the next clock
        // reading is 10 ms and one step later.
        VirtualClock::Advance(workSeconds);
    }
    void DeviceFinishAndPresent(bool limiting) override {
        calls.push_back(limiting ? "present1" : "present0");
    }
    void DeviceBeginDraw() override { calls.push_back("begin"); }
    void DeviceAfterPhase20() override { calls.push_back("after20"); }
    void DeviceKick() override { calls.push_back("kick"); }
    // Reading clears the flag, so one disconnect is reported to a single caller.
    bool TakeControllerDisconnected() override {
        const bool was = controllerDisconnected;
        controllerDisconnected = false;
        return was;
    }
    // Null unless a test sets useScreen, which keeps the screen state out of the other tests.
    ScreenState* GetScreenState() override { return useScreen ? &screen : nullptr; }
    uint32_t GetScreenSizeCount(bool full) override {
        return static_cast<uint32_t>((full ? fullSizes : windowSizes).size());
    }
    // The index is not checked; it must be below GetScreenSizeCount for the same list.
    ScreenSize GetScreenSize(bool full, uint32_t i) override { return (full ? fullSizes : windowSizes)[i]; }
    void RebuildScreenSizeLists() override {
        fullSizes = rebuiltFull;
        windowSizes = rebuiltWindow;
    }
    bool IsSwapChainExclusive() override { return exclusive; }
    ScreenSize GetSwapChainSize() override { return chain; }
    // Mode 2 with index 0 is recorded as "2/0", or "2/0/same" when same is set.
    int32_t ApplyScreenRequest(uint8_t mode, int16_t index, bool same) override {
        applied.push_back(std::to_string(mode) + "/" + std::to_string(index) + (same ? "/same" : ""));
        if (applyAnswers.empty()) return 0;
        const int32_t a = applyAnswers.front();
        applyAnswers.pop_front();
        return a;
    }
    void WriteScreenSettings(uint8_t, ScreenSize, ScreenSize) override { ++writes; }
    void NotifyOptionScreen(int32_t value) override { notified = value; }
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameLoopState();
        VirtualClock::now = 1000000000ull;
        m_previousClock = SetClockSource(&m_clock);
        // Comes after the virtual source is installed, so that the performance clock starts from
        // it; TearDown repeats the call once the earlier source is back.
        InitPerformanceClock();
        m_previousSource = plat::os::SetMessageSource(&m_messages);
        plat::os::SetWindowState({true, true, false, true});
        m_previousServices = SetFrameServices(&m_services);
    }
    void TearDown() override {
        // The globals point at members of this fixture, so each earlier pointer must be restored
        // before the fixture is destroyed.
        SetFrameServices(m_previousServices);
        plat::os::SetMessageSource(m_previousSource);
        plat::os::SetWindowState({});
        plat::os::ClearWindowMessages();
        SetClockSource(m_previousClock);
        InitPerformanceClock();
        ResetFrameLoopState();
    }

    ClockSource m_clock{&VirtualClock::Counter, &VirtualClock::Frequency, &VirtualClock::LocalTime};
    const ClockSource* m_previousClock = nullptr;
    ScriptedMessages m_messages;
    plat::os::IMessageSource* m_previousSource = nullptr;
    RecordingServices m_services;
    IFrameServices* m_previousServices = nullptr;
};

}  // namespace varo::test
