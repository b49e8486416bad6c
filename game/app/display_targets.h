// Display upkeep of every frame: the HDR switch (turning on waits for exclusive full screen and
// 0.5 s without a display change; a refused switch withdraws the request), the HDR output values,
// and after a back-buffer change the resizing of the screen-sized render targets, the pipeline's
// targets and the main camera's aspect ratio; also a changed shadow-map size. The device, the
// pipeline, the camera and the screen settings are reached through one host interface; the
// device host is the program's. A zero reference width or height skips the step that would
// divide by it. Also the display group's start-up and teardown steps.
#pragma once

#include <cstdint>

namespace vesk {

struct DisplayTargetSize {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t nominalWidth = 0;  // 0: the width
    uint16_t nominalHeight = 0;  // 0: the height
    uint8_t layout = 0;  // 1 or 2: stored twice as wide as shown (2: also twice as high)
};

// The screen settings' values this step reads and writes.
struct DisplayScreenValues {
    uint8_t requestedHdr = 0;
    uint8_t appliedHdr = 1;
    float hdrOutput[4] = {3.0f, 2.2f, 0.0f, 3.0f};
    uint16_t shadowMapSize = 0;
    uint8_t currentMode = 0;  // 0 window, otherwise full screen
    uint16_t fullScreenIndex = 0;
    uint16_t windowIndex = 0;
    const uint16_t (*fullScreenSizes)[2] = nullptr;
    uint32_t fullScreenCount = 0;
    const uint16_t (*windowSizes)[2] = nullptr;
    uint32_t windowCount = 0;
};

class IDisplayTargetHost {
public:
    virtual ~IDisplayTargetHost() = default;
    virtual DisplayScreenValues& Screen() = 0;
    virtual float UnclampedFrameTime() = 0;
    virtual bool IsHdrLocked() = 0;
    virtual bool IsDisplayChanged() = 0;
    virtual bool IsTargetExclusiveFullScreen(uint32_t target) = 0;
    virtual bool GetDeviceHdr() = 0;
    // True when the device's HDR state now equals `on`.
    virtual bool SetDeviceHdr(bool on) = 0;
    virtual void SetDeviceHdrOutput(const float values[4]) = 0;
    virtual DisplayTargetSize GetTarget(uint32_t target) = 0;
    virtual void ResizeTarget(uint32_t target, uint16_t width, uint16_t height) = 0;
    virtual void RecreatePipelineTargets() = 0;
    virtual void SetPipelineTargetsRebuilt() = 0;
    // The first camera of the camera list: its aspect ratio and aspect-changed flag.
    virtual void SetCameraAspect(float aspect) = 0;
    // The step's HDR outcome (a withdrawn request, the applied state) goes back to where the host
    // keeps its screen settings; a host that keeps them in Screen() itself has nothing to do.
    virtual void StoreScreen(const DisplayScreenValues& screen) { (void)screen; }
};

inline constexpr float kHdrSettleSeconds = 0.5f;

// The settle timer (for tests; it lives for the whole run).
float GetHdrSettleTimer();
void SetHdrSettleTimer(float seconds);

bool UpdateDisplayAndTargets(IDisplayTargetHost& host);
void ResizeScreenTargets(IDisplayTargetHost& host);
// w x W / ref to the nearest integer, as the resize computes it (single precision).
uint16_t ScaleTargetSide(uint32_t side, uint32_t width, uint32_t reference);

// The host the main component uses (null: the step does nothing).
IDisplayTargetHost* GetDisplayTargetHost();
IDisplayTargetHost* SetDisplayTargetHost(IDisplayTargetHost* host);  // returns the previous one

// The program's host: the current DX11 device unit (its display targets, HDR state and output
// values, the back-buffer re-creation of the last present), the screen settings' mode, indexes
// and size lists, the main component's pipeline (its target views, its reset request) and the
// first camera of the start-up's camera table. Without a device unit HDR counts as locked, no
// display change is seen and targets read as 0 x 0. The HDR request and state, the output values
// and the shadow-map size are the system options' ("isHdr" and the state kept in step with it,
// the four HDR output values, the render-target group size).
class CDeviceDisplayTargetHost final : public IDisplayTargetHost {
public:
    static constexpr uint32_t kSizeCapacity = 256;

    // Refreshed from the screen settings and the system options on every call.
    DisplayScreenValues& Screen() override;
    float UnclampedFrameTime() override;
    bool IsHdrLocked() override;
    bool IsDisplayChanged() override;
    bool IsTargetExclusiveFullScreen(uint32_t target) override;
    bool GetDeviceHdr() override;
    bool SetDeviceHdr(bool on) override;
    void SetDeviceHdrOutput(const float values[4]) override;
    DisplayTargetSize GetTarget(uint32_t target) override;
    void ResizeTarget(uint32_t target, uint16_t width, uint16_t height) override;
    // Makes the main render-target set and the pipeline's target views again over the targets.
    void RecreatePipelineTargets() override;
    void SetPipelineTargetsRebuilt() override;
    void SetCameraAspect(float aspect) override;
    void StoreScreen(const DisplayScreenValues& screen) override;

private:
    DisplayScreenValues m_screen;
    uint16_t m_fullScreenSizes[kSizeCapacity][2] = {};
    uint16_t m_windowSizes[kSizeCapacity][2] = {};
    uint32_t m_failedResizes = 0;
    friend struct DeviceDisplayTargetHostPeek;  // read accessors only tests use
};

CDeviceDisplayTargetHost& GetDeviceDisplayTargetHost();

// ---- The display group's parts of the start-up and teardown rows (FillDisplayStartup) ----
// "LetterBox": the letter-box object and component under the root object.
bool LetterBoxStartStep();
// "MapRenderTarget": the map menu's "RT_MAP" target, then the window-close hook that opens
// "end_window" (installed even when the target could not be made).
bool MapRenderTargetStartStep();
// "MainRenderTarget", once the engine made the device's "Main" set: the device host is
// installed (false, and nothing installed, without the set).
bool DisplayHostStartStep();
// "RenderTargetRecord": releases "RT_MAP" and removes the window-close hook.
void RenderTargetRecordTermStep();
// "RenderDevice", before the engine releases the "Main" set: removes the device host.
void DisplayHostTermStep();

}  // namespace vesk
