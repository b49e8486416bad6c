// plat::input on SDL2: the real keyboard, mouse and game controllers of a windowed run, fed into
// the same virtual devices the input Parts read. Keys become the virtual keys a US keyboard
// gives at the same places (the layout identifier says English), so the game's logical keys sit
// where its tables put them on any keyboard; Alt, Shift and Control also set their either-side
// keys, and every key passes the window layer's keyboard hooks on its way to the window's
// messages. The mouse sets the cursor (screen coordinates) and the button keys; the wheel comes
// as the window's wheel message; the game's cursor moves and hiding move and hide the real one.
// Every controller SDL's game-controller API knows is read as an
// XInput-style pad (the first free of the four slots, from its arrival to its removal), its
// rumble driven by the slot's motor speeds; but a PlayStation 4 pad is a DualShock 4 on the HID
// bus (hid_bus.h: its controls as input reports, the pad layer's output reports driving its motors
// and light bar), and a joystick SDL has no pad layout for is a DirectInput-style controller
// (direct_input.h: axes, hats and buttons, the axes in the range the engine sets). A windowed replay's changes go through SDL's own
// event queue (keys, buttons, cursor, the close button) and through virtual SDL controllers
// (pads), so they take the road a person's input takes. Needs the SDL window system
// (platform/os/sdl_window_system.h) started; main thread only.
#pragma once

#include <cstdint>

namespace plat::input {

// Installs the event sink, the rumble and the replay sink; false when the SDL window system is not
// started.
bool StartSdlInput();
void StopSdlInput();

// The virtual key a US keyboard gives for an SDL scan code (0: none the game knows), and back
// (0: none).
uint32_t VirtualKeyOfScancode(uint32_t scancode);
uint32_t ScancodeOfVirtualKey(uint32_t virtualKey);

}  // namespace plat::input
