// plat::os on SDL2: the real form of the window layer, chosen at start-up by a windowed run. The
// game window becomes an SDL window (made for Vulkan, so the graphics layer can make its surface
// from GetNativeWindow) with the title, client size, position, frame and full-screen form the
// layer's records get; the monitors and their modes come from SDL's displays; SDL's window and
// system events become the messages the window procedures already handle (the close button as
// the system close command, minimise, restore, focus, resize, move, display changes, and a quit
// request asked as a session end, which a busy save refuses until it is done). Keyboard, mouse
// and controller events go to the input layer's sink (platform/input/sdl_input.h). The recording
// form stays the one state every caller reads; this form keeps the real window in step with it.
// Main thread only (SDL's video calls belong to the thread that started it).
#pragma once

#include <string>

union SDL_Event;

namespace plat::os {

// Starts SDL's video, controller and event subsystems, reads the monitors into the display
// setting and installs the event pump behind the message queue and the real window behind the
// game window. False, with why in *error, when there is no display to open (nothing is left
// installed then).
bool StartSdlWindowSystem(std::string* error);
// Destroys the real window and stops what StartSdlWindowSystem started (also run by the quick
// exit, so that a full-screen mode never outlives the process).
void StopSdlWindowSystem();
bool IsSdlWindowSystemStarted();

// The input layer's side of the events: keys, mouse and controllers (any other kind returns
// false). AfterPump runs once each pump, after the pending events.
class ISdlEventSink {
public:
    virtual ~ISdlEventSink() = default;
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    virtual void AfterPump() = 0;
};
void SetSdlEventSink(ISdlEventSink* sink);

// SDL's id of the game window's real window (0 without one), for events made for it.
uint32_t GetSdlWindowId();

// Reads the monitors and their modes from SDL into the display setting (the window's monitor and
// frame kept): at start-up and whenever SDL reports a display change.
void RefreshSdlDisplaySetting();

}  // namespace plat::os
