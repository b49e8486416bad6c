// A scripted input file, as the headless program loads it: parsed, then replayed frame by frame
// into the virtual keyboard, mouse and pads (stepping straight to each frame a change is stamped
// with, since the frames between apply nothing), whose state is read back after each frame.
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/input/input_devices.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/scripted_input.h"
#include "platform/input/xinput.h"

namespace fuzz_scripted_input {

VARO_FUZZ_TARGET(scripted_input) {
    using namespace plat::input;
    varo::fuzz::SetUpEnvironment();
    ResetInputDevices();
    ScriptedInput script;
    std::string error;
    if (script.Parse(std::string(varo::fuzz::AsText(data, size)), &error)) {
        uint32_t last = 0;
        while (!script.IsFinished()) {
            const uint32_t frame = script.GetNextFrame();
            if (frame < last) __builtin_trap();  // frames only go on
            if (frame > 0 && script.ApplyUpTo(frame - 1) != 0) __builtin_trap();
            if (script.ApplyUpTo(frame) == 0) __builtin_trap();
            last = frame;
            for (uint32_t user = 0; user < kXInputUserCount; ++user) (void)GetXInputSlot(user);
            int32_t x = 0, y = 0;
            (void)GetCursorPos(&x, &y);
            (void)IsKeyDown(0x0D);
        }
        if (script.GetAppliedCount() != script.GetEventCount()) __builtin_trap();
        if (script.HasEnd() && script.GetEventCount() != 0 && last > script.GetEndFrame()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refused file says why
    }
    ResetInputDevices();
    return 0;
}

}  // namespace fuzz_scripted_input
