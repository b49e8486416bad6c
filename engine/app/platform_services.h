// Platform services start-up: in a fixed order the DX11 device unit, the three draw contexts, the
// game window, the screen settings, the frame's 26 display targets, the input devices with the
// pad list, the save services, the achievement controller, the store dialog and the store-client
// watch thread. Each failure reports its own fatal error code (the uniform-block builders' only
// answers false). Main thread, once, after the memory areas, job manager, store and file system.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class IStoreDialog;
struct RenderTarget;

inline constexpr const char* kGameWindowTitle = "Quorvel Two";
inline constexpr uint16_t kInitialClientWidth = 720;
inline constexpr uint16_t kInitialClientHeight = 480;
inline constexpr uint64_t kGameWindowIcon = 101;
inline constexpr int32_t kDrawWorkerPriority = 5;

// What the game gives the start-up (the engine never makes game objects itself).
struct PLATFORM_SERVICES_HOOKS {
    IStoreDialog* storeDialog = nullptr;  // published in step 15 when set
};
void SetPlatformServicesHooks(const PLATFORM_SERVICES_HOOKS& hooks);

// Step 12 installs the input host (the game window, its display output, the wheel count) and
// builds the pad list (engine/input/pad_list.h) before the input devices start.
bool StartPlatformServices();
// The teardown's part: stops the watch thread, ends the save services, releases the display
// targets and the draw-context records' builders, forgets the window (tests and teardown).
void StopPlatformServices();

// What the start-up made.
CDrawContext* GetPlatformDrawContexts();
RenderTarget* GetPlatformDisplayTargets();
bool IsHdrOutputOn();

// The store-client watch: started by StartPlatformServices; the stop flag is set and the thread
// joined by StopStoreClientWatch. True while the thread runs.
bool StartStoreClientWatch();
void StopStoreClientWatch();
bool IsStoreClientWatchRunning();
// The client process the watch waits on (0 until found, and when there is none).
uint32_t GetWatchedStoreClient();

}  // namespace varo
