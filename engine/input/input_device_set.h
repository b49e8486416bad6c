// The process-wide input device set: one keyboard, one mouse, an optional further device and a
// table of pad arrays, started, updated each frame and stopped by the application shell, with
// free functions that reach them and forward a few operations. Main thread only. Invariant:
// outside InputDevicesStart .. InputDevicesStop every pointer is null and the count 0.
#pragma once

#include <cstdint>

namespace varo {

class CInputDevice;
class CKeyboard;
class CKeyboardWin;
class CMouse;
class CMouseWin;
class CPadArray;

// The devices InputDevicesStart installs. Null members are simply absent.
struct InputDeviceSetDesc {
    CKeyboard* keyboard = nullptr;
    CMouse* mouse = nullptr;
    CInputDevice* further = nullptr;
    CPadArray* const* padArrays = nullptr;
    uint8_t padArrayCount = 0;
};

// The process's own devices: the static keyboard, mouse and the one pad array. The platform
// start-up gives the pad array its pads (CPadArray::SetPads) before InputDevicesStart.
CKeyboardWin* GetStaticKeyboard();
CMouseWin* GetStaticMouse();
CPadArray* GetStaticPadArray();

// Replaces what InputDevicesStart installs (null = the static devices above, one pad array).
// Copied; the devices must outlive the set.
void SetInputDeviceSource(const InputDeviceSetDesc* desc);

// Installs the devices, then starts each pad array, the keyboard, the mouse and the further device
// in this order; false at the first start that fails (the later ones are not started).
bool InputDevicesStart();
// Stops each pad array, the keyboard, the further device and the mouse; clears every pointer.
void InputDevicesStop();
// Updates the keyboard, the further device, the mouse and each pad array, in this order.
void InputDevicesUpdate(float seconds);

// The controller-disconnected flag: set by the controller-presence step of the frame start,
// taken (read and cleared) by the frame loop, which then shows its warning.
void SetControllerDisconnected();
bool TakeControllerDisconnected();
// The DualShock 4 flag of this frame (written by the frame start, read by input and menus).
void SetDualShock4Active(bool active);
bool IsDualShock4Active();

CPadArray* GetFirstPadArray();
uint8_t GetPadArrayCount();
CKeyboard* GetKeyboard();
CMouse* GetMouse();
CInputDevice* GetInputDevice();  // the further device

// The first pad array whose kind (port number) equals `kind`, or null.
CPadArray* FindPadArray(uint8_t kind);
// Slots 9 (vibration levels), 11 (decide mask) and 13 (cancel mask) of the first pad array...
void PadArrayCall9(const float* levels);
void PadArrayCall11(uint32_t mask);
void PadArrayCall13(uint32_t mask);
// ... and of every pad array of that kind.
void PadArraysOfKindCall9(const float* levels, uint8_t kind);
void PadArraysOfKindCall11(uint32_t mask, uint8_t kind);
void PadArraysOfKindCall13(uint32_t mask, uint8_t kind);
// Slots 10 (decide mask) and 12 (cancel mask) of the first pad array; 0 without one.
uint32_t PadArrayQuery10();
uint32_t PadArrayQuery12();

// Mouse operations; without a mouse: nothing, ShowMouseCursor answers `show`, IsCursorShown false.
void SetCursorPosition(int16_t x, int16_t y);
bool ShowMouseCursor(bool show);
bool IsCursorShown();
void SetMouseMode(uint32_t value);

// The keyboard's layout (0 without a keyboard).
int32_t GetKeyboardLayoutIndex();
// The remapped key code: the scanned->logical table, or the logical->scanned one when
// `secondTable`; the code itself for an unmapped entry, a code outside the table or no keyboard.
int32_t MapKey(int32_t code, bool secondTable);
// Enables layouts 0..3, default layout 1, then detects and applies the layout.
void ResetKeyboardLayout();
// Detects (the argument is kept for the detection's callers; the Windows keyboard ignores it) and applies.
void DetectKeyboardLayout(uint32_t argument);

}  // namespace varo
