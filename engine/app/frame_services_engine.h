// The frame services over the engine's own units: the window unit's message pump, the file
// layer's frame step, the sound manager's step, the screen settings (state, size lists,
// display-mode rebuild, applying and saving a mode), the foreground test and the input layer's
// controller-disconnected flag. Subsystems outside the engine (sound, scenes, store) extend it
// by deriving. Main thread only.
#pragma once

#include "engine/app/frame_services.h"

namespace varo {

// The frame in flight finished on the current device unit (nothing without one): wait for the
// draw contexts, then present, with sync interval 1 when limiting (which measures the time since
// the last mark and sets a new one), else 0.
void FinishAndPresentFrame(bool limiting);

class CEngineFrameServices : public IFrameServices {
public:
    bool PumpMessages() override;
    // The store platform layer's per-frame step (its callback pump), while it is initialised.
    void StoreStep() override;
    // A running save request of the game holds the quit back.
    bool IsSaveBusy() override;
    // The file layer's per-frame step: asynchronous reads change state only here.
    void UpdateFileSystem() override;
    bool IsGameWindowForeground() override;
    // The game's scene requests (its start-up record's scene step; nothing without one).
    void UpdateScenes() override;
    // Losing the focus pauses every movie and queues a pause of every sound (kind 3); regaining
    // it resumes them (kind 4).
    void OnFocusChanged(bool focused) override;
    // The sound manager's per-frame step: its thread (when started) is woken for one update.
    void UpdateSound(float clampedFrameTime) override;
    // The render device's frame steps on the current device unit (nothing without one): the
    // previous frame's contexts finished and the present; the draw begun; the after-0x20 hook;
    // every context kicked, recorded and executed.
    void DeviceFinishAndPresent(bool limiting) override;
    void DeviceBeginDraw() override;
    void DeviceAfterPhase20() override;
    void DeviceKick() override;
    // The input layer's controller-disconnected flag (taken: read and cleared).
    bool TakeControllerDisconnected() override;
    ScreenState* GetScreenState() override;
    uint32_t GetScreenSizeCount(bool fullScreen) override;
    ScreenSize GetScreenSize(bool fullScreen, uint32_t index) override;
    void RebuildScreenSizeLists() override;
    // Draw window 0's swap chain: whether it is in exclusive full screen, and its buffers' size
    // (0 x 0 without one). The frame loop re-requests exclusive full screen when either says it
    // was lost, so these must answer what the swap chain holds.
    bool IsSwapChainExclusive() override;
    ScreenSize GetSwapChainSize() override;
    int32_t ApplyScreenRequest(uint8_t mode, int16_t sizeIndex, bool sameMode) override;
    void WriteScreenSettings(uint8_t mode, ScreenSize fullScreen, ScreenSize window) override;
    // The game's hook for the display change (its options screen).
    void NotifyOptionScreen(int32_t value) override;
};

}  // namespace varo
