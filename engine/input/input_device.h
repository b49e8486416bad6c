// CInputDevice: the slots every input device shares, in the order the device classes keep them
// (0 destructor, 1 GetName, 2 Open, 3 Close, 4 Update). Keyboard, mouse and pads extend this
// table; the device set drives start, stop and update through these slots only.
#pragma once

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
};

}  // namespace varo
