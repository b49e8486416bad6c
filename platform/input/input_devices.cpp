// The virtual input devices under one lock (the input thread and tests may both touch them).
#include "platform/input/input_devices.h"

#include <bitset>
#include <mutex>

namespace plat::input {
namespace input_devices_detail {
std::mutex g_inputLock;
std::bitset<256> g_keys;
PadState g_xinput[kXInputSlots];
std::vector<Vibration> g_vibrations;
std::vector<DirectInputDevice> g_directInput;
std::vector<HidDevice> g_hid;
}  // namespace input_devices_detail

using namespace input_devices_detail;

void SetKeyDown(uint32_t virtualKey, bool down) {
    if (virtualKey >= 256) return;
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_keys.set(virtualKey, down);
}

int16_t GetAsyncKeyState(uint32_t virtualKey) {
    if (virtualKey >= 256) return 0;
    std::lock_guard<std::mutex> lock(g_inputLock);
    return g_keys.test(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

void SetXInputState(uint32_t slot, const PadState& state) {
    if (slot >= kXInputSlots) return;
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_xinput[slot] = state;
}

bool GetXInputState(uint32_t slot, PadState* out) {
    if (out == nullptr) return false;
    *out = {};
    if (slot >= kXInputSlots) return false;
    std::lock_guard<std::mutex> lock(g_inputLock);
    if (!g_xinput[slot].connected) return false;
    *out = g_xinput[slot];
    return true;
}

bool SetXInputVibration(uint32_t slot, uint16_t left, uint16_t right) {
    if (slot >= kXInputSlots) return false;
    std::lock_guard<std::mutex> lock(g_inputLock);
    if (!g_xinput[slot].connected) return false;
    g_vibrations.push_back({slot, left, right});
    return true;
}

std::vector<Vibration> TakeXInputVibrations() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    std::vector<Vibration> out;
    out.swap(g_vibrations);
    return out;
}

void AddDirectInputDevice(const DirectInputDevice& device) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_directInput.push_back(device);
}

uint32_t EnumerateDirectInputDevices(DirectInputDevice* out, uint32_t capacity) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    const auto count = static_cast<uint32_t>(g_directInput.size());
    for (uint32_t i = 0; out != nullptr && i < count && i < capacity; ++i) out[i] = g_directInput[i];
    return count;
}

bool GetDirectInputState(uint64_t instance, PadState* out) {
    if (out == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_inputLock);
    for (const DirectInputDevice& device : g_directInput) {
        if (device.instance == instance) {
            *out = device.state;
            return device.state.connected;
        }
    }
    *out = {};
    return false;
}

void AddHidDevice(const HidDevice& device) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_hid.push_back(device);
}

std::vector<HidDevice> EnumerateHidDevices() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    return g_hid;
}

void ResetInputDevices() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_keys.reset();
    for (PadState& pad : g_xinput) pad = {};
    g_vibrations.clear();
    g_directInput.clear();
    g_hid.clear();
}

}  // namespace plat::input
