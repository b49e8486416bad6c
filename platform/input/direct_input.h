// plat::input DirectInput-style game controllers and the PnP device query. Controllers are added
// by tests (an instance id, the product word PID << 16 | VID, a name and a 272-byte extended
// joystick state); the engine creates the interface, enumerates attached controllers, creates
// devices, configures them (data format, cooperative level, axis ranges) and each frame acquires,
// polls, reads and unacquires. Every call is recorded by name and each kind can be made to fail.
// The PnP query answers the device id strings a test lists (COM and the WMI session can be made
// to fail). It cannot reach real devices or a real WMI service. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::input {

// The extended joystick state: six axes, two sliders, four hats (hundredths of a degree, 0xFFFFFFFF
// centred), 128 button bytes (0x80 = down), then the velocity, acceleration and force values.
struct JoystickState {
    int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    int32_t sliders[2] = {};
    uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t buttons[128] = {};
    int32_t extended[24] = {};
};
static_assert(sizeof(JoystickState) == 272);

struct DirectInputDeviceDesc {
    uint64_t instance = 0;  // non-zero
    uint32_t product = 0;  // PID << 16 | VID
    std::string name;
    uint32_t axisCount = 4;
    JoystickState state;
};

// Calls that can be made to fail.
enum class DirectInputCall : uint8_t {
    kCreateInterface,
    kCreateDevice,
    kSetDataFormat,
    kSetCooperativeLevel,
    kSetAxisRange,
    kAcquire,
    kPoll,
    kGetState,
    kCount
};

// ---- test side ----
void AddDirectInputDevice(const DirectInputDeviceDesc& desc);
// Unplugging detaches the controller: it leaves the enumeration and its device calls fail.
void SetDirectInputAttached(uint64_t instance, bool attached);
void SetDirectInputState(uint64_t instance, const JoystickState& state);
// A state whose six axes and two sliders are a real controller's, -32768 to 32767: each device
// made for the controller reads them scaled into the range the engine set for that axis (0 to
// 65535 until it sets one). The hats and buttons are read as given.
void SetDirectInputRawState(uint64_t instance, const JoystickState& state);
void SetDirectInputFails(DirectInputCall call, bool fails);
std::vector<std::string> TakeDirectInputCalls();

// ---- engine side ----
struct DirectInputInstance {
    uint64_t instance;
    uint32_t product;
};
// An interface handle (non-zero), 0 on failure.
uint64_t DirectInputCreate(uint32_t version);
void ReleaseDirectInput(uint64_t directInput);
// Calls `each` for every attached controller in the order they were added until it returns false.
using DirectInputEnumFn = bool (*)(const DirectInputInstance& instance, void* context);
bool EnumGameControllers(uint64_t directInput, DirectInputEnumFn each, void* context);
// A device handle (non-zero), 0 on failure or for an unknown instance.
uint64_t CreateDirectInputDevice(uint64_t directInput, uint64_t instance);
void ReleaseDirectInputDevice(uint64_t device);
bool SetDeviceDataFormat(uint64_t device, uint32_t stateSize);  // only 272 is accepted
bool SetDeviceCooperativeLevel(uint64_t device, uint64_t window, bool exclusive, bool background);
uint32_t GetDeviceAxisCount(uint64_t device);
bool SetDeviceAxisRange(uint64_t device, uint32_t axis, int32_t minimum, int32_t maximum);
bool AcquireDevice(uint64_t device);
bool PollDevice(uint64_t device);
bool GetDeviceState(uint64_t device, JoystickState* out);  // needs the device acquired
bool UnacquireDevice(uint64_t device);

// ---- COM and the PnP device query ----
void SetPnpDeviceIds(const std::vector<std::string>& ids);
void SetComFails(bool fails);
void SetWmiFails(bool fails);
bool ComInitialize();
void ComUninitialize();
int32_t GetComInitCount();  // initialisations not yet undone
// Session handle or 0; the namespace must be "\\.\root\cimv2".
uint64_t WmiConnect(const char* nameSpace);
// Enumerator of the instances of a class ("Win32_PNPEntity"), or 0.
uint64_t WmiQueryInstances(uint64_t session, const char* className);
// Up to `maximum` further DeviceID values into `out` (cleared first); false when none were left.
bool WmiNext(uint64_t enumerator, uint32_t maximum, uint32_t timeoutMs, std::vector<std::string>* out);
void WmiRelease(uint64_t handle);
// The largest fetch asked for (tests check the batch size).
uint32_t GetWmiLargestFetch();

void ResetDirectInput();

}  // namespace plat::input
