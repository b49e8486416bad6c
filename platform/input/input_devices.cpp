// The reset of the whole input layer.
#include "platform/input/input_devices.h"

namespace plat::input {

void ResetInputDevices() {
    ResetKeyboardMouse();
    ResetXInput();
    ResetDirectInput();
    ResetHidBus();
}

}  // namespace plat::input
