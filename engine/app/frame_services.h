// What one frame calls outside the shell: the file loader, the save storage, the store platform,
// sound, movies, scenes, the render device's frame steps and the screen settings. The subsystems
// (and tests) install one IFrameServices; every operation has a default that stands for "the
// subsystem does nothing", so a frame runs with none installed. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

// The screen-mode state the frame keeps in step (owned by the screen settings).
struct ScreenState {
    uint8_t currentMode = 0;  // 0 windowed, 1 full-screen window, 2 exclusive, 3 force a new apply
    uint8_t requestedMode = 3;  // 3: no request
    int16_t fullScreenIndex = -1;
    int16_t windowIndex = -1;
    int16_t requestedIndex = -1;  // negative: none
    bool displayChanged = false;
    bool storeSettings = false;
};

struct ScreenSize {
    uint16_t width = 0;
    uint16_t height = 0;
};

class IFrameServices {
public:
    virtual ~IFrameServices() = default;
    // Step 1: the render device's message pump; false when the quit message came. The default
    // drains plat::os messages, dispatching each.
    virtual bool PumpMessages();
    virtual bool IsFileLoadPending() { return false; }
    // Whether any of the four save-storage operations is in its busy state.
    virtual bool IsSaveBusy() { return false; }
    virtual void StoreStep() {}
    virtual int32_t GetGameLanguage() { return 1; }
    virtual void UpdateFileSystem() {}
    // The foreground window is one of the device's draw windows (default: the os layer's state).
    virtual bool IsGameWindowForeground();
    // Focus changes: movies pause/resume and sound requests of kind 3 (lost) and 4 (regained).
    virtual void OnFocusChanged(bool focused) { (void)focused; }
    virtual void UpdateSound(float clampedFrameTime) { (void)clampedFrameTime; }
    virtual void UpdateScenes() {}
    virtual void SetMenu2DDrawFactor(float factor) { (void)factor; }
    // The device's frame steps, in the order the frame calls them.
    virtual void DeviceFinishAndPresent(bool limiting) { (void)limiting; }
    virtual void DeviceBeginDraw() {}
    virtual void DeviceAfterPhase20() {}
    virtual void DeviceKick() {}
    // The input layer's controller-disconnected flag.
    virtual bool TakeControllerDisconnected() { return false; }

    // Screen settings.
    virtual ScreenState* GetScreenState() { return nullptr; }
    // Count of the full-screen (or window) size list; `out` gets entry `index` when asked.
    virtual uint32_t GetScreenSizeCount(bool fullScreen) {
        (void)fullScreen;
        return 0;
    }
    virtual ScreenSize GetScreenSize(bool fullScreen, uint32_t index) {
        (void)fullScreen;
        (void)index;
        return {};
    }
    virtual void RebuildScreenSizeLists() {}
    virtual bool IsSwapChainExclusive() { return false; }
    virtual ScreenSize GetSwapChainSize() { return {}; }
    // 0 done, 1 deferred (minimised: exclusive asked while in the background), 3 failed.
    virtual int32_t ApplyScreenRequest(uint8_t mode, int16_t sizeIndex, bool sameMode) {
        (void)mode;
        (void)sizeIndex;
        (void)sameMode;
        return 0;
    }
    virtual void WriteScreenSettings(uint8_t mode, ScreenSize fullScreen, ScreenSize window) {
        (void)mode;
        (void)fullScreen;
        (void)window;
    }
    // Tells the "option_menu" screen (when it exists) the display-change answer (0 or 3).
    virtual void NotifyOptionScreen(int32_t value) { (void)value; }
};

// Installs the services (null: the defaults) and returns the previous ones (null: defaults).
IFrameServices* SetFrameServices(IFrameServices* services);
IFrameServices& GetFrameServices();

}  // namespace varo
