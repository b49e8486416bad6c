// The input device set: installs, starts, updates and stops the process's input devices and
// forwards the pad, mouse and keyboard operations other code asks for.
#include "engine/input/input_device_set.h"

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"

namespace varo {

namespace input_set_detail {

// Start fills a group of shared pointers, either from the static devices or from a supplied
// description; the update, the accessors and the forwarders work through those pointers, and stop
// clears them. Callers therefore need not know which source was used. Since a pointer can be null,
// forwarders test it first and otherwise do nothing or return a neutral value. The disconnected
// and DualShock flags are independent of start and stop.
CKeyboardWin g_staticKeyboard;
CMouseWin g_staticMouse;
CPadArray g_staticPadArray;
// A table of one, so the static array is reached through the same kind of table as supplied ones.
CPadArray* g_staticPadTable[1] = {&g_staticPadArray};

// Kept apart from g_source so that a description with only null members still replaces the static
// devices, with none.
bool g_sourceOverride = false;
InputDeviceSetDesc g_source;

CKeyboard* g_keyboard = nullptr;
CMouse* g_mouse = nullptr;
CInputDevice* g_further = nullptr;
CPadArray* const* g_padArrays = nullptr;
uint8_t g_padArrayCount = 0;
bool g_controllerDisconnected = false;
bool g_dualShock4 = false;

// The index is not checked, so callers keep it below g_padArrayCount. An entry of the table may
// itself be null.
CPadArray* PadArrayAt(uint8_t index) {
    return g_padArrays != nullptr ? g_padArrays[index] : nullptr;
}

}  // namespace input_set_detail

using namespace input_set_detail;

CKeyboardWin* GetStaticKeyboard() {
    return &g_staticKeyboard;
}
CMouseWin* GetStaticMouse() {
    return &g_staticMouse;
}
CPadArray* GetStaticPadArray() {
    return &g_staticPadArray;
}

void SetInputDeviceSource(const InputDeviceSetDesc* desc) {
    g_sourceOverride = desc != nullptr;
    // The copy is shallow: padArrays still points to the caller's table, which must live as long
    // as the devices. Devices already installed stay until the next InputDevicesStart.
    g_source = desc != nullptr ? *desc : InputDeviceSetDesc{};
}

bool InputDevicesStart() {
    if (g_sourceOverride) {
        g_keyboard = g_source.keyboard;
        g_mouse = g_source.mouse;
        g_further = g_source.further;
        g_padArrays = g_source.padArrays;
        // A null table forces the count to 0, whatever the description says, so the loops over the
        // arrays do not run.
        g_padArrayCount = g_source.padArrays != nullptr ? g_source.padArrayCount : 0;
    } else {
        g_keyboard = &g_staticKeyboard;
        g_mouse = &g_staticMouse;
        g_further = nullptr;
        g_padArrays = g_staticPadTable;
        g_padArrayCount = 1;
    }
    for (uint8_t i = 0; i < g_padArrayCount; ++i) {
        CPadArray* array = PadArrayAt(i);
        // An absent device is skipped, not a failure. After a failed Open the pointers stay
        // installed and the earlier devices stay open until InputDevicesStop, which also calls
        // Close on devices whose Open was never reached.
        if (array != nullptr && !array->Open()) return false;
    }
    if (g_keyboard != nullptr && !g_keyboard->Open()) return false;
    if (g_mouse != nullptr && !g_mouse->Open()) return false;
    if (g_further != nullptr && !g_further->Open()) return false;
    return true;
}

void InputDevicesStop() {
    for (uint8_t i = 0; i < g_padArrayCount; ++i) {
        if (CPadArray* array = PadArrayAt(i)) array->Close();
    }
    if (g_keyboard != nullptr) g_keyboard->Close();
    if (g_further != nullptr) g_further->Close();
    if (g_mouse != nullptr) g_mouse->Close();
    // Cleared only after the Close calls that need them; a second stop then finds nothing to do.
    // The chosen source is kept, so a later start installs the same devices.
    g_keyboard = nullptr;
    g_mouse = nullptr;
    g_further = nullptr;
    g_padArrays = nullptr;
    g_padArrayCount = 0;
}

void InputDevicesUpdate(float seconds) {
    if (g_keyboard != nullptr) g_keyboard->Update(seconds);
    if (g_further != nullptr) g_further->Update(seconds);
    if (g_mouse != nullptr) g_mouse->Update(seconds);
    for (uint8_t i = 0; i < g_padArrayCount; ++i) {
        if (CPadArray* array = PadArrayAt(i)) array->Update(seconds);
    }
}

void SetControllerDisconnected() {
    g_controllerDisconnected = true;
}
bool TakeControllerDisconnected() {
    const bool was = g_controllerDisconnected;
    // Clearing on read reports a disconnect once; several sets between two takes count as one.
    g_controllerDisconnected = false;
    return was;
}
void SetDualShock4Active(bool active) {
    g_dualShock4 = active;
}
bool IsDualShock4Active() {
    return g_dualShock4;
}

CPadArray* GetFirstPadArray() {
    // The count is tested first because PadArrayAt would read entry 0 of an empty table.
    return g_padArrayCount > 0 ? PadArrayAt(0) : nullptr;
}
uint8_t GetPadArrayCount() {
    return g_padArrayCount;
}
CKeyboard* GetKeyboard() {
    return g_keyboard;
}
CMouse* GetMouse() {
    return g_mouse;
}
CInputDevice* GetInputDevice() {
    return g_further;
}

CPadArray* FindPadArray(uint8_t kind) {
    for (uint8_t i = 0; i < g_padArrayCount; ++i) {
        CPadArray* array = PadArrayAt(i);
        if (array != nullptr && array->GetPortNumber() == kind) return array;
    }
    return nullptr;
}

void PadArrayCall9(const float* levels) {
    if (CPadArray* array = GetFirstPadArray()) array->SetVibration(levels);
}
void PadArrayCall11(uint32_t mask) {
    if (CPadArray* array = GetFirstPadArray()) array->SetDecideMask(mask);
}
void PadArrayCall13(uint32_t mask) {
    if (CPadArray* array = GetFirstPadArray()) array->SetCancelMask(mask);
}

namespace input_set_detail {
// Unlike FindPadArray it goes on after a match. The callback runs before the function returns, so
// the callers' lambdas may capture their arguments by reference.
template <typename Fn>
void ForEachPadArrayOfKind(uint8_t kind, Fn&& fn) {
    for (uint8_t i = 0; i < g_padArrayCount; ++i) {
        CPadArray* array = PadArrayAt(i);
        if (array != nullptr && array->GetPortNumber() == kind) fn(array);
    }
}
}  // namespace input_set_detail

void PadArraysOfKindCall9(const float* levels, uint8_t kind) {
    ForEachPadArrayOfKind(kind, [&](CPadArray* array) { array->SetVibration(levels); });
}
void PadArraysOfKindCall11(uint32_t mask, uint8_t kind) {
    ForEachPadArrayOfKind(kind, [&](CPadArray* array) { array->SetDecideMask(mask); });
}
void PadArraysOfKindCall13(uint32_t mask, uint8_t kind) {
    ForEachPadArrayOfKind(kind, [&](CPadArray* array) { array->SetCancelMask(mask); });
}

uint32_t PadArrayQuery10() {
    CPadArray* array = GetFirstPadArray();
    // A result of 0 can mean either no array or an array whose mask is 0.
    return array != nullptr ? array->GetDecideMask() : 0;
}
uint32_t PadArrayQuery12() {
    CPadArray* array = GetFirstPadArray();
    return array != nullptr ? array->GetCancelMask() : 0;
}

void SetCursorPosition(int16_t x, int16_t y) {
    if (g_mouse != nullptr) g_mouse->SetCursorPosition(x, y);
}
bool ShowMouseCursor(bool show) {
    return g_mouse != nullptr ? g_mouse->SetCursorVisible(show) : show;
}
bool IsCursorShown() {
    return g_mouse != nullptr && g_mouse->IsCursorVisible();
}
void SetMouseMode(uint32_t value) {
    if (g_mouse != nullptr) g_mouse->SetCenterLock(value);
}

int32_t GetKeyboardLayoutIndex() {
    return g_keyboard != nullptr ? g_keyboard->GetLayout() : 0;
}

int32_t MapKey(int32_t code, bool secondTable) {
    if (g_keyboard == nullptr) return code;
    return secondTable ? g_keyboard->ToPhysical(code) : g_keyboard->ToLogical(code);
}

void ResetKeyboardLayout() {
    if (g_keyboard == nullptr) return;
    // 15 is 0b1111, one bit for each of layouts 0 to 3. The enabled set and the default are in
    // place before detection runs, and applying comes last so that it follows the detection.
    g_keyboard->SetEnabledLayouts(15);
    CKeyboard::SetDefaultLayout(1);
    g_keyboard->DetectLayout();
    g_keyboard->ApplyLayout();
}

void DetectKeyboardLayout(uint32_t argument) {
    (void)argument;
    if (g_keyboard == nullptr) return;
    // The enabled set and the default layout stay as they are, unlike in ResetKeyboardLayout.
    g_keyboard->DetectLayout();
    g_keyboard->ApplyLayout();
}

}  // namespace varo
