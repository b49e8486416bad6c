// IInputHost: what the input devices need of the application shell and the render device, which
// sit above them: the game window, whether a window is the game's (its display output) or one of
// the application's, the display output's sizes and aspect factor, the side-bar flag and the
// window procedure's wheel count. The shell installs its host once at start-up; without one the
// input devices use a headless host on the os layer's main window (a 1920x1080 output, aspect 1,
// no wheel). Main thread only.
#pragma once

#include <cstdint>

namespace varo {

// The display output of a window: logical size, output size (0 = the logical size), layout mode.
struct InputDisplayOutput {
    uint16_t logicalWidth = 0;
    uint16_t logicalHeight = 0;
    uint16_t outputWidth = 0;
    uint16_t outputHeight = 0;
    uint8_t layoutMode = 0;
};

class IInputHost {
public:
    // The render device's window (0 when there is none).
    virtual uint64_t GetGameWindow() const = 0;
    // The display output of the render device that owns `window`; false when none does (the
    // foreground window then is not the game's).
    virtual bool FindOutputByWindow(uint64_t window, InputDisplayOutput* out) const = 0;
    // True when `window` is one of the application's windows.
    virtual bool IsApplicationWindow(uint64_t window) const = 0;
    // The output's aspect factor (greater than 1 when the image is wider than the output).
    virtual float CalcImageAspect(const InputDisplayOutput& output) const = 0;
    // Measures the mouse's side bars from the output size (true) or the logical size (false).
    virtual bool GetOutputFillFlag() const = 0;
    // Wheel notches counted by the game window since it was last (de)activated.
    virtual int32_t GetWheelCount() const = 0;

protected:
    ~IInputHost() = default;
};

// Installs the host (null: the headless host); returns the one it replaced.
IInputHost* SetInputHost(IInputHost* host);
IInputHost& GetInputHost();

// The game window is the foreground window (its output is found for the foreground window).
bool IsGameWindowInFront();
// The foreground window is one of the application's.
bool IsApplicationWindowInFront();

}  // namespace varo
