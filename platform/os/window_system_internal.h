// The real window behind the os layer's game window. The layer's own records (window.h,
// window_place.h, message_queue.h) stay the one state every caller reads; when a window system is
// started (sdl_window_system.h), the main window also gets a real window, and each change a caller
// makes to the records is handed to it here. Changes that come from the window system itself
// (the player moved, minimised or closed the window) reach the records as messages and record
// updates that do not come back through this interface. Main thread only.
#pragma once

#include <cstdint>

#include "platform/os/window_place.h"

namespace plat::os::window_system_detail {

class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;
    // A real window for `window`, placed at `rect` (window coordinates, frame included) with the
    // style's form; false when the window system refuses (the window is then not made at all).
    virtual bool Create(uint64_t window, const char* title, const WindowRect& rect, uint32_t style) = 0;
    virtual void Destroy(uint64_t window) = 0;
    // A show command of window.h (hide, show, minimise, restore).
    virtual void Show(uint64_t window, int32_t command) = 0;
    virtual void Raise(uint64_t window) = 0;
    // The window's rectangle and style as the records now hold them.
    virtual void Place(uint64_t window, const WindowRect& rect, uint32_t style) = 0;
    // Exclusive full screen on the window's monitor at its client size, or back to a window.
    virtual void SetFullScreen(uint64_t window, bool on) = 0;
    virtual void* Native(uint64_t window) = 0;
};

// Null: no window system (the recording windows only).
IWindowBackend* GetWindowBackend();
void SetWindowBackend(IWindowBackend* backend);

// The records' own updates from the window system, bypassing the backend.
void UpdatePlacedRect(uint64_t window, const WindowRect& rect);

}  // namespace plat::os::window_system_detail
