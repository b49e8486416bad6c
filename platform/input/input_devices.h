// plat::input: our layer in place of the platform's input interfaces: the virtual keyboard and
// mouse (keyboard_mouse.h), XInput-style pads (xinput.h), DirectInput-style controllers with the
// PnP device query (direct_input.h), the virtual HID bus with DualShock 4 pad and adaptor models
// (hid_bus.h) and the scripted input file that replays changes into them (scripted_input.h). The
// store platform's controllers are plat::store's (platform/store/store_controller.h). Everything
// is headless: tests and the scripted input file set the state; nothing reads real hardware.
#pragma once

#include "platform/input/direct_input.h"
#include "platform/input/hid_bus.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/scripted_input.h"
#include "platform/input/xinput.h"

namespace plat::input {

// Every device of the layer back to its reset state (the HID bus empty).
void ResetInputDevices();

}  // namespace plat::input
