// Platform services start-up: in a fixed order the DX11 device unit, the three draw contexts, the
// game window, the screen settings, the frame's 26 display targets, the input devices with the
// pad list, the save services, the achievement controller, the store dialog and the store-client
// watch thread. Each failure reports its own fatal error code (the uniform-block builders' only
// answers false). Main thread, once, after the memory areas, job manager, store and file system.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CPad;
class CPadPS4ForWin;
class CPadSteam;
class CPadWin;
class CPadXinputWin;
class IStoreDialog;
struct RenderTarget;

inline constexpr const char* kGameWindowTitle = "Quorvel Two";
inline constexpr uint16_t kInitialClientWidth = 720;
inline constexpr uint16_t kInitialClientHeight = 480;
inline constexpr uint64_t kGameWindowIcon = 101;
inline constexpr int32_t kDrawWorkerPriority = 5;
inline constexpr uint32_t kPadListCapacity = 5;

// What the game gives the start-up (the engine never makes game objects itself).
struct PLATFORM_SERVICES_HOOKS {
    IStoreDialog* storeDialog = nullptr;  // published in step 15 when set
};
void SetPlatformServicesHooks(const PLATFORM_SERVICES_HOOKS& hooks);

bool StartPlatformServices();
// The teardown's part: stops the watch thread, ends the save services, releases the display
// targets and the draw-context records' builders, forgets the window (tests and teardown).
void StopPlatformServices();

// What the start-up made.
CDrawContext* GetPlatformDrawContexts();
RenderTarget* GetPlatformDisplayTargets();
CPad* const* GetPadList();
uint32_t GetPadListCount();
// The pads whose connected flags tell whether a controller is present, in the order the frame
// start looks at them (the store pad is null unless the store's controller interface started).
struct PLATFORM_PADS {
    CPadSteam* store;
    CPadPS4ForWin* dualShock4;
    CPadXinputWin* xinput;
    CPadWin* directInput;
};
PLATFORM_PADS GetPlatformPads();
// One of those pads is connected (as their last update saw it).
bool IsAnyControllerConnected();
// The store reports a PlayStation 4 controller as the active one and the store pad is connected,
// or else the DualShock 4 pad was opened and is connected.
bool IsDualShock4InUse();
bool IsHdrOutputOn();

// The store-client watch: started by StartPlatformServices; the stop flag is set and the thread
// joined by StopStoreClientWatch. True while the thread runs.
bool StartStoreClientWatch();
void StopStoreClientWatch();
bool IsStoreClientWatchRunning();
// The client process the watch waits on (0 until found, and when there is none).
uint32_t GetWatchedStoreClient();

}  // namespace varo
