// The platform pads over the virtual input devices.
#include "engine/input/platform_pads.h"

#include "platform/input/input_devices.h"

namespace varo {

// Refreshes the connected flags of the platform pads from their virtual devices and stores the
// store pad's action handles. The polled state is dropped; only the success of the read counts.
// CPadWin must be bound through BindFirstDevice first, as instance 0 always reads as not
// connected.
void CPadWin::Update(float) {
    plat::input::PadState state;
    m_connected = m_instance != 0 && plat::input::GetDirectInputState(m_instance, &state) ? 1 : 0;
}

bool CPadWin::BindFirstDevice() {
    plat::input::DirectInputDevice first;
    // Room for one device is enough. With none found, the earlier binding is cleared too.
    if (plat::input::EnumerateDirectInputDevices(&first, 1) == 0) {
        m_instance = 0;
        return false;
    }
    m_instance = first.instance;
    return true;
}

void CPadXinputWin::Update(float) {
    plat::input::PadState state;
    m_connected = plat::input::GetXInputState(0, &state) ? 1 : 0;
}

bool CPadPS4ForWin::Open() {
    m_opened = 1;
    return true;
}

void CPadPS4ForWin::Update(float) {
    constexpr uint16_t kSonyVendor = 0x054C;
    m_connected = 0;
    for (const plat::input::HidDevice& device : plat::input::EnumerateHidDevices()) {
        // Only the vendor is compared, so one matching device of any product sets the flag.
        if (device.vendorId == kSonyVendor) m_connected = 1;
    }
}

bool CPadSteam::SetDigitalAction(uint32_t buttonIndex, uint64_t handle) {
    if (buttonIndex >= kDigitalActionSlots) return false;
    m_digital[buttonIndex] = handle;
    return true;
}

uint64_t CPadSteam::GetDigitalAction(uint32_t buttonIndex) const {
    // An index out of range gives 0, the same as an empty slot.
    return buttonIndex < kDigitalActionSlots ? m_digital[buttonIndex] : 0;
}

bool CPadSteam::SetAnalogAction(uint32_t index, uint64_t handle) {
    if (index >= kAnalogActions) return false;
    m_analog[index] = handle;
    return true;
}

uint64_t CPadSteam::GetAnalogAction(uint32_t index) const {
    return index < kAnalogActions ? m_analog[index] : 0;
}

}  // namespace varo
