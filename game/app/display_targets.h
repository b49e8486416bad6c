// Display upkeep of every frame: the HDR switch (turning on waits for exclusive full screen and
// 0.5 s without a display change; a refused switch withdraws the request), the HDR output values,
// and after a back-buffer change the resizing of the screen-sized render targets, the pipeline's
// targets and the main camera's aspect ratio; also a changed shadow-map size. The device, the
// pipeline, the camera and the screen settings are reached through one host interface. A zero
// reference width or height skips the step that would divide by it.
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

}  // namespace vesk
