// The process entry and the application run: the single-instance guard, then start-up, the
// paced frame loop, and the normal exit (quick: no exit handler or static destructor runs), or
// the teardown after a failed start-up. The stages that other parts of the shell own (start-up,
// teardown, the exit's physics and device steps) are installed as hooks. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr const char* kInstanceGuardName = "Quorvel2 Multi Boot App Mutex";

// The options' frame-rate settings, read every frame.
struct FrameRateSettings {
    bool limiting = true;
    uint8_t interval = 1;
};
FrameRateSettings GetFrameRateSettings();
void SetFrameRateSettings(const FrameRateSettings& settings);

// The options' display settings kept for the renderer: the texture quality level and the shadow
// setting (0..2). The system data's load sets them.
struct AppDisplaySettings {
    uint8_t textureQuality = 1;
    uint16_t shadowSetting = 1;
};
AppDisplaySettings GetAppDisplaySettings();
void SetAppDisplaySettings(const AppDisplaySettings& settings);

// Frame pacing on the performance counter: a wait sleeps through the clock source (one that
// cannot sleep spins) and spins only its last kSpinSeconds. AppMain never asks it to wait in a
// run whose stages say `unpaced`.
class CFramePacer {
public:
    static constexpr double kSpinSeconds = 0.002;
    // Marks the start of the first frame.
    void Start();
    // Measures the frame just ended, then waits when limiting asks for it. Returns the measured
    // frame time (the wait is not part of it; it counts in the next frame's time).
    double Pace(bool limiting, uint8_t interval);
    // Target of an interval: (interval - 1) * 0.016666668 + 0.015 s, in float.
    static float TargetSeconds(uint8_t interval);
    // A window's pacer until the device presents in step with the display: measures the frame
    // just ended as Pace does, then, when limiting, sleeps (never spins) until the next whole
    // display frame of the interval (interval / 60 s after the frame just ended was meant to
    // begin; a frame that ended later than that is not waited for). Returns the measured time.
    double PaceSleeping(bool limiting, uint8_t interval);
    static constexpr double kDisplayFrameSeconds = 1.0 / 60.0;
    double GetFrameTime() const { return m_frameTime; }

private:
    uint64_t m_previousStart = 0;
    uint64_t m_frameBegin = 0;  // the sleeping pacer: when the frame in flight was meant to begin
    double m_frameTime = 0.0;
    float m_previousWait = 0.0f;
    friend struct FramePacerPeek;  // read accessors only tests use
};

struct AppStages {
    bool (*init)() = nullptr;  // start-up; false = failed (no stage: success)
    void (*term)() = nullptr;  // teardown after a failed start-up
    void (*finishPhysics)() = nullptr;  // exit: finish a running simulation step
    void (*destroyDevice)() = nullptr;  // exit: destroy the render device
    void (*shutdownStore)() = nullptr;  // exit: shut the store platform down
    // The time of the next frame from the measured one (after the pacing wait); none: measured.
    // A headless run steps a fixed time and may wait here for work in flight.
    double (*frameTime)(double measured) = nullptr;
    // A run with no display (headless) never waits between frames, whatever the options say.
    bool unpaced = false;
    // A run with a real window paces with the sleeping pacer (PaceSleeping) while the device's
    // present does not wait for the display itself; `presentPaces` answers whether it does (null:
    // it does not).
    bool sleepingPacer = false;
    bool (*presentPaces)() = nullptr;
};
AppStages SetAppStages(const AppStages& stages);

// Start-up, frames until RunFrame answers false, then AppExit. 0 when the start-up failed (after
// the console key wait and the teardown); does not return after a normal run unless a test's
// exit hook lets AppExit return (then 0).
int32_t AppMain();
// Hides the window, finishes physics and the device frame, clears the run flag, destroys the
// device, shuts the store down and ends the process with exit code 0 at once.
void AppExit();
// Frames run by the last AppMain (tests).
uint32_t GetAppFrameCount();

// The process entry: takes the single-instance guard (a second copy reports the fatal
// "ErrorCode_PreInit_MultipleBootApp" and answers 1), registers its release, runs AppMain.
int32_t RunProcessEntry();

}  // namespace varo
