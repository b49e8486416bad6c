// Process entry and application run (see app_main.h). The first frame always gets exactly 1/60 s;
// later frames get the measured time before the pacing wait.
#include "engine/app/app_main.h"

#include <cstdlib>

#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/device_unit.h"
#include "engine/runtime/error_code.h"
#include "engine/runtime/thread_utility.h"
#include "platform/os/message_queue.h"
#include "platform/os/process.h"

namespace varo {
namespace app_main_detail {
using varo::operator""_h;

// Plain globals without a lock, so readers and writers have to stay on the main thread.
FrameRateSettings g_frameRate;
AppDisplaySettings g_display;
AppStages g_stages;
uint32_t g_appFrames = 0;

void ReleaseInstanceGuardAtExit() {
    plat::os::ReleaseInstanceGuard();
}
}  // namespace app_main_detail

FrameRateSettings GetFrameRateSettings() {
    return app_main_detail::g_frameRate;
}

void SetFrameRateSettings(const FrameRateSettings& settings) {
    app_main_detail::g_frameRate = settings;
}

AppDisplaySettings GetAppDisplaySettings() {
    return app_main_detail::g_display;
}

void SetAppDisplaySettings(const AppDisplaySettings& settings) {
    app_main_detail::g_display = settings;
}

// Must run before the first Pace or PaceSleeping; with m_previousStart still 0, the first measured
// time would span the counter's whole value.
void CFramePacer::Start() {
    m_previousStart = GetPerformanceCounter();
    m_previousWait = 0.0f;
}

// Interval 1 gives 0.015 s and interval 2 about 0.0317 s. Interval 0 would go negative, so Pace
// tests for at least 1 before calling.
float CFramePacer::TargetSeconds(uint8_t interval) {
    return static_cast<float>(interval - 1) * 0.016666668f + 0.015f;
}

double CFramePacer::Pace(bool limiting, uint8_t interval) {
    const uint64_t start = GetPerformanceCounter();
    m_frameTime = TicksToSeconds(m_previousStart, start);
    m_previousStart = start;
    if (limiting && interval >= 1) {
        const float target = TargetSeconds(interval);
        // The measured time runs from start to start and so contains the previous wait;
        // subtracting it leaves the work alone. With 0.0165 s measured and 0.010 s waited, 0.0065
        // s was work, and at interval 1 this call waits 0.0085 s.
        const float worked = static_cast<float>(m_frameTime) - m_previousWait;
        if (worked < target) {
            const float until = target - worked;
            // The bulk of the wait sleeps; only its last stretch spins on the counter, since a
            // sleep may end late by about a scheduler tick.
            double waited = 0.0;
            while ((waited = TicksToSeconds(start, GetPerformanceCounter())) < static_cast<double>(until)) {
                const double left = static_cast<double>(until) - waited;
                if (left > kSpinSeconds) SleepSeconds(left - kSpinSeconds);
            }
            m_previousWait = static_cast<float>(waited);
            return m_frameTime;
        }
    }
    // No wait took place, so the stored one is cleared; a stale value would make the next frame's
    // work look too short and its wait too long.
    m_previousWait = 0.0f;
    return m_frameTime;
}

double CFramePacer::PaceSleeping(bool limiting, uint8_t interval) {
    const uint64_t began = m_previousStart;
    const uint64_t start = GetPerformanceCounter();
    m_frameTime = TicksToSeconds(began, start);
    m_previousStart = start;
    m_previousWait = 0.0f;
    if (!limiting || interval < 1) {
        // Zero means no schedule. When limiting returns, the next call starts a new one from the
        // frame then ending.
        m_frameBegin = 0;
        return m_frameTime;
    }
    const uint64_t frequency = GetPerformanceFrequency();
    // Whole counter ticks, rounded to nearest: at 10,000,000 ticks per second, interval 1 gives
    // 166667.
    const auto period = static_cast<uint64_t>(static_cast<double>(frequency) * kDisplayFrameSeconds * interval + 0.5);
    // Frames are meant to begin whole periods apart, so a sleep that ends late is made up by the
    // next one instead of drifting; a frame that ends past its successor's time is not waited
    // for, and the frame beginning then is the new reference.
    if (m_frameBegin == 0) m_frameBegin = began;
    const uint64_t next = m_frameBegin + period;
    if (start >= next) {
        m_frameBegin = start;
        return m_frameTime;
    }
    // The planned time is stored, not the actual wake-up, which keeps a late sleep from shifting
    // later frames.
    m_frameBegin = next;
    SleepSeconds(TicksToSeconds(start, next));
    m_previousWait = static_cast<float>(TicksToSeconds(start, GetPerformanceCounter()));
    return m_frameTime;
}

// Replaces the whole set. To change one hook, take the returned set, edit it and install it again,
// as PhysXStep does.
AppStages SetAppStages(const AppStages& stages) {
    const AppStages previous = app_main_detail::g_stages;
    app_main_detail::g_stages = stages;
    return previous;
}

uint32_t GetAppFrameCount() {
    return app_main_detail::g_appFrames;
}

void AppExit() {
    // Read from the global at exit, so hooks installed during start-up, such as finishPhysics, are
    // seen here.
    const AppStages& stages = app_main_detail::g_stages;
    if (plat::os::GetWindowState().visible) plat::os::HideWindow();
    if (stages.finishPhysics != nullptr) stages.finishPhysics();
    GetFrameServices().DeviceFinishAndPresent(true);
    // Draw workers and the thread system stop before the device is destroyed, after the last
    // present.
    StopDrawWorkers();
    TermThreadSystem();
    if (stages.destroyDevice != nullptr) stages.destroyDevice();
    if (stages.shutdownStore != nullptr) stages.shutdownStore();
    plat::os::QuickExit(0);
}

int32_t AppMain() {
    using app_main_detail::g_appFrames;
    // A copy taken before init runs: changes start-up makes to the pacing or frameTime stages do
    // not reach this run's loop.
    const AppStages stages = app_main_detail::g_stages;
    g_appFrames = 0;
    if (stages.init != nullptr && !stages.init()) {
        plat::os::WaitConsoleKey();
        if (stages.term != nullptr) stages.term();
        return 0;
    }
    CFramePacer pacer;
    pacer.Start();
    FrameRateSettings rate = GetFrameRateSettings();
    bool running = RunFrame(kFirstFrameTime, rate.limiting);
    while (running) {
        // The first frame, run before the loop, is not counted: if the third RunFrame call answers
        // false, the count is 2.
        ++g_appFrames;
        rate = GetFrameRateSettings();
        double frameTime = 0.0;
        if (stages.sleepingPacer && !stages.unpaced) {
            const bool displayPaces = stages.presentPaces != nullptr && stages.presentPaces();
            // When the present already waits for the display, limiting is passed as false, so the
            // pacer only measures and the two waits do not add up.
            frameTime = pacer.PaceSleeping(rate.limiting && !displayPaces, rate.interval);
        } else {
            frameTime = pacer.Pace(rate.limiting && !stages.unpaced, rate.interval);
        }
        if (stages.frameTime != nullptr) frameTime = stages.frameTime(frameTime);
        running = RunFrame(static_cast<float>(frameTime), rate.limiting);
    }
    AppExit();
    return 0;
}

int32_t RunProcessEntry() {
    if (!plat::os::AcquireInstanceGuard(kInstanceGuardName)) {
        ShowErrorCodeFatal("ErrorCode_PreInit_MultipleBootApp"_h);
        return 1;
    }
    // Registered only once the guard is held, so a refused second copy returns without releasing
    // it. The fatal-exit registration covers ends that bypass atexit handlers.
    std::atexit(&app_main_detail::ReleaseInstanceGuardAtExit);
    plat::os::AddFatalExitHandler(&app_main_detail::ReleaseInstanceGuardAtExit);
    return AppMain();
}

}  // namespace varo
