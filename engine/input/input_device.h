// CInputDevice: the slots every input device shares, in the order the device classes keep them
// (0 destructor, 1 GetName, 2 Open, 3 Close, 4 Update). Keyboard, mouse and pads extend this
// table; the device set drives start, stop and update through these slots only.
#pragma once

#include <cstdint>

namespace varo {

class CInputDevice {
public:
    virtual ~CInputDevice() = default;
    virtual const char* GetName() const = 0;
    // Prepares the device; false when it cannot be used.
    virtual bool Open() { return true; }
    virtual void Close() {}
    // Reads the device for this frame; `seconds` is the frame time (0 while the window is away).
    virtual void Update(float seconds) { (void)seconds; }

    // The game's mark on the device (the boot sets the mouse's to 1 once it hid the cursor and
    // the keyboard's to 0); the device keeps it and reads nothing from it.
    void SetDeviceFlag(uint8_t flag) { m_deviceFlag = flag; }
    uint8_t GetDeviceFlag() const { return m_deviceFlag; }

private:
    uint8_t m_deviceFlag = 0;
};

}  // namespace varo
