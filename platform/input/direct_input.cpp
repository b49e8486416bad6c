// The virtual DirectInput controllers, their device handles and the PnP query, under one lock.
#include "platform/input/direct_input.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/input/call_record.h"

namespace plat::input {
namespace direct_input_detail {

// Simulates joystick controllers and a small WMI device query in memory. Setup calls fill the
// controller table and the failure switches; a program then creates an interface, enumerates,
// creates a device, sets its data format, acquires it and reads its state. A device names its
// controller by instance number, looked up afresh when needed, so detaching takes effect at once.
// The PnP query runs from ComInitialize through a session to an enumerator. The public functions
// take g_diLock; the helpers expect it to be held.
struct DiController {
    DirectInputDeviceDesc desc;
    bool attached = true;
    bool rawAxes = false;  // the axes are -32768..32767, scaled to each device's ranges
};

constexpr uint32_t kDiAxes = 8;  // x, y, z, rx, ry, rz and the two sliders

struct DiDevice {
    uint64_t handle = 0;
    uint64_t instance = 0;
    bool formatSet = false;
    bool acquired = false;
    int32_t rangeMin[kDiAxes] = {};
    int32_t rangeMax[kDiAxes] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
};

// Maps an axis number to its field so that scaling can loop over them; the index is not checked
// and must be below kDiAxes.
int32_t* AxisOf(JoystickState& state, uint32_t axis) {
    int32_t* axes[kDiAxes] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz, &state.sliders[0],
                              &state.sliders[1]};
    return axes[axis];
}

struct DiWmiEnumerator {
    uint64_t handle = 0;
    size_t next = 0;
};

std::mutex g_diLock;
std::vector<DiController> g_diControllers;
std::vector<DiDevice> g_diDevices;
std::vector<std::string> g_diCalls;
bool g_diFails[static_cast<size_t>(DirectInputCall::kCount)] = {};
// One counter numbers interfaces, devices, sessions and enumerators, so no two kinds share a
// handle. It is incremented before use, making the first handle 0xD1001, and ResetDirectInput
// leaves it running, so a handle kept from before a reset matches nothing created later.
uint64_t g_diNextHandle = 0xD1000;
uint64_t g_diInterface = 0;

std::vector<std::string> g_diPnpIds;
bool g_diComFails = false;
bool g_diWmiFails = false;
int32_t g_diComInits = 0;
std::vector<DiWmiEnumerator> g_diEnumerators;
std::vector<uint64_t> g_diSessions;
uint32_t g_diLargestFetch = 0;

bool Fails(DirectInputCall call) {
    return g_diFails[static_cast<size_t>(call)];
}

// The pointer goes into the vector: it holds only under the lock and until a controller is added
// or the table is cleared.
DiController* FindController(uint64_t instance) {
    for (DiController& c : g_diControllers) {
        if (c.desc.instance == instance) return &c;
    }
    return nullptr;
}

DiDevice* FindDevice(uint64_t handle) {
    for (DiDevice& d : g_diDevices) {
        if (d.handle == handle && handle != 0) return &d;
    }
    return nullptr;
}

// The device and its controller when the controller is still attached.
DiController* AttachedControllerOf(uint64_t device, DiDevice** outDevice) {
    DiDevice* d = FindDevice(device);
    // Set even when the result is null, and may then be null itself. A non-null controller implies
    // a found device, so callers test the controller before they read the device.
    if (outDevice != nullptr) *outDevice = d;
    if (d == nullptr) return nullptr;
    DiController* c = FindController(d->instance);
    return c != nullptr && c->attached ? c : nullptr;
}

}  // namespace direct_input_detail

using namespace direct_input_detail;

void AddDirectInputDevice(const DirectInputDeviceDesc& desc) {
    std::lock_guard<std::mutex> lock(g_diLock);
    if (desc.instance == 0) return;
    // A known instance is overwritten in place and attached again, so instance numbers stay unique
    // and devices already open on it carry on.
    if (DiController* c = FindController(desc.instance)) {
        c->desc = desc;
        c->attached = true;
        return;
    }
    g_diControllers.push_back({desc, true});
}

void SetDirectInputAttached(uint64_t instance, bool attached) {
    std::lock_guard<std::mutex> lock(g_diLock);
    // Open devices keep their acquired flag while the controller is detached: reads fail meanwhile
    // and can succeed again after reattachment with no new Acquire.
    if (DiController* c = FindController(instance)) c->attached = attached;
}

void SetDirectInputState(uint64_t instance, const JoystickState& state) {
    std::lock_guard<std::mutex> lock(g_diLock);
    if (DiController* c = FindController(instance)) {
        c->desc.state = state;
        c->rawAxes = false;
    }
}

void SetDirectInputRawState(uint64_t instance, const JoystickState& state) {
    std::lock_guard<std::mutex> lock(g_diLock);
    if (DiController* c = FindController(instance)) {
        c->desc.state = state;
        c->rawAxes = true;
    }
}

void SetDirectInputFails(DirectInputCall call, bool fails) {
    if (call >= DirectInputCall::kCount) return;
    std::lock_guard<std::mutex> lock(g_diLock);
    g_diFails[static_cast<size_t>(call)] = fails;
}

std::vector<std::string> TakeDirectInputCalls() {
    std::lock_guard<std::mutex> lock(g_diLock);
    std::vector<std::string> out;
    out.swap(g_diCalls);
    return out;
}

uint64_t DirectInputCreate(uint32_t version) {
    std::lock_guard<std::mutex> lock(g_diLock);
    // Recorded before the checks, as in the other recorded calls, so refused attempts show up too.
    AppendCallRecord(g_diCalls, "Create");
    if (Fails(DirectInputCall::kCreateInterface) || version != 0x0800) return 0;
    // Only the newest interface is current: a second Create makes the earlier handle useless for
    // enumeration and device creation, while devices already open go on working.
    g_diInterface = ++g_diNextHandle;
    return g_diInterface;
}

void ReleaseDirectInput(uint64_t directInput) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "ReleaseInterface");
    if (directInput == g_diInterface) g_diInterface = 0;
}

bool EnumGameControllers(uint64_t directInput, DirectInputEnumFn each, void* context) {
    // Copied under the lock and walked after it is released, since a callback that calls
    // CreateDirectInputDevice would otherwise lock the same non-recursive mutex again. Changes it
    // makes to the table do not affect this walk.
    std::vector<DirectInputInstance> instances;
    {
        std::lock_guard<std::mutex> lock(g_diLock);
        AppendCallRecord(g_diCalls, "EnumDevices");
        if (directInput == 0 || directInput != g_diInterface || each == nullptr) return false;
        for (const DiController& c : g_diControllers) {
            if (c.attached) instances.push_back({c.desc.instance, c.desc.product});
        }
    }
    for (const DirectInputInstance& instance : instances) {  // the callback runs without the lock
        if (!each(instance, context)) break;
    }
    return true;
}

uint64_t CreateDirectInputDevice(uint64_t directInput, uint64_t instance) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "CreateDevice");
    if (Fails(DirectInputCall::kCreateDevice) || directInput == 0 || directInput != g_diInterface) return 0;
    const DiController* c = FindController(instance);
    if (c == nullptr || !c->attached) return 0;
    DiDevice d;
    d.handle = ++g_diNextHandle;
    d.instance = instance;
    g_diDevices.push_back(d);
    return d.handle;
}

void ReleaseDirectInputDevice(uint64_t device) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "Release");
    std::erase_if(g_diDevices, [device](const DiDevice& d) { return d.handle == device; });
}

bool SetDeviceDataFormat(uint64_t device, uint32_t stateSize) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "SetDataFormat");
    DiDevice* d = FindDevice(device);
    // GetDeviceState fills a whole JoystickState, so that size is the one format accepted.
    if (d == nullptr || Fails(DirectInputCall::kSetDataFormat) || stateSize != sizeof(JoystickState)) return false;
    d->formatSet = true;
    return true;
}

bool SetDeviceCooperativeLevel(uint64_t device, uint64_t window, bool exclusive, bool background) {
    (void)exclusive;
    (void)background;
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "SetCooperativeLevel");
    return FindDevice(device) != nullptr && window != 0 && !Fails(DirectInputCall::kSetCooperativeLevel);
}

uint32_t GetDeviceAxisCount(uint64_t device) {
    std::lock_guard<std::mutex> lock(g_diLock);
    DiDevice* d = nullptr;
    const DiController* c = AttachedControllerOf(device, &d);
    return c != nullptr ? c->desc.axisCount : 0;
}

bool SetDeviceAxisRange(uint64_t device, uint32_t axis, int32_t minimum, int32_t maximum) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "SetRange");
    DiDevice* d = nullptr;
    const DiController* c = AttachedControllerOf(device, &d);
    if (c == nullptr || axis >= c->desc.axisCount || minimum >= maximum || Fails(DirectInputCall::kSetAxisRange))
        return false;
    if (axis < kDiAxes) {
        d->rangeMin[axis] = minimum;
        d->rangeMax[axis] = maximum;
    }
    return true;
}

bool AcquireDevice(uint64_t device) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "Acquire");
    DiDevice* d = nullptr;
    if (AttachedControllerOf(device, &d) == nullptr || !d->formatSet || Fails(DirectInputCall::kAcquire)) return false;
    d->acquired = true;
    return true;
}

bool PollDevice(uint64_t device) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "Poll");
    DiDevice* d = nullptr;
    // Polling refreshes nothing here; it only reports whether the device could be read.
    // GetDeviceState takes the controller's current state with or without it.
    return AttachedControllerOf(device, &d) != nullptr && d->acquired && !Fails(DirectInputCall::kPoll);
}

bool GetDeviceState(uint64_t device, JoystickState* out) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "GetDeviceState");
    DiDevice* d = nullptr;
    const DiController* c = AttachedControllerOf(device, &d);
    if (c == nullptr || out == nullptr || !d->acquired || Fails(DirectInputCall::kGetState)) return false;
    *out = c->desc.state;
    if (c->rawAxes) {
        for (uint32_t a = 0; a < kDiAxes; ++a) {
            int32_t* value = AxisOf(*out, a);
            // Raw -32768 maps to the minimum and 32767 to the maximum. With a range of -1000..1000
            // the span is 2000, and raw 0 gives -1000 + 32768 * 2000 / 65535 = -1000 + 1000 = 0,
            // the division dropping the fraction. The sums are in 64 bits because the span alone
            // can exceed int32_t. An axis whose range was never set uses 0..65535.
            const int64_t span = int64_t{d->rangeMax[a]} - d->rangeMin[a];
            *value = static_cast<int32_t>(d->rangeMin[a] + (int64_t{*value} + 32768) * span / 65535);
        }
    }
    return true;
}

bool UnacquireDevice(uint64_t device) {
    std::lock_guard<std::mutex> lock(g_diLock);
    AppendCallRecord(g_diCalls, "Unacquire");
    DiDevice* d = FindDevice(device);
    if (d == nullptr) return false;
    // Works for a detached controller too, as only the device handle is looked up. formatSet is
    // kept, so the device can be acquired again without setting the format anew.
    d->acquired = false;
    return true;
}

void SetPnpDeviceIds(const std::vector<std::string>& ids) {
    std::lock_guard<std::mutex> lock(g_diLock);
    g_diPnpIds = ids;
}

void SetComFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_diLock);
    g_diComFails = fails;
}

void SetWmiFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_diLock);
    g_diWmiFails = fails;
}

bool ComInitialize() {
    std::lock_guard<std::mutex> lock(g_diLock);
    if (g_diComFails) return false;
    ++g_diComInits;
    return true;
}

void ComUninitialize() {
    std::lock_guard<std::mutex> lock(g_diLock);
    --g_diComInits;
}

int32_t GetComInitCount() {
    std::lock_guard<std::mutex> lock(g_diLock);
    return g_diComInits;
}

uint64_t WmiConnect(const char* nameSpace) {
    std::lock_guard<std::mutex> lock(g_diLock);
    // ComInitialize must have succeeded more often than ComUninitialize was called. The namespace
    // is compared exactly, letter case included.
    if (g_diWmiFails || g_diComInits <= 0 || nameSpace == nullptr || std::strcmp(nameSpace, "\\\\.\\root\\cimv2") != 0)
        return 0;
    g_diSessions.push_back(++g_diNextHandle);
    return g_diNextHandle;
}

uint64_t WmiQueryInstances(uint64_t session, const char* className) {
    std::lock_guard<std::mutex> lock(g_diLock);
    if (std::find(g_diSessions.begin(), g_diSessions.end(), session) == g_diSessions.end() || className == nullptr ||
        std::strcmp(className, "Win32_PNPEntity") != 0)
        return 0;
    g_diEnumerators.push_back({++g_diNextHandle, 0});
    return g_diNextHandle;
}

bool WmiNext(uint64_t enumerator, uint32_t maximum, uint32_t timeoutMs, std::vector<std::string>* out) {
    (void)timeoutMs;
    std::lock_guard<std::mutex> lock(g_diLock);
    if (out == nullptr) return false;
    out->clear();
    // Noted before the handle is looked up, so a request on an unknown enumerator counts as well.
    g_diLargestFetch = std::max(g_diLargestFetch, maximum);
    for (DiWmiEnumerator& e : g_diEnumerators) {
        if (e.handle != enumerator) continue;
        while (e.next < g_diPnpIds.size() && out->size() < maximum) out->push_back(g_diPnpIds[e.next++]);
        // Five ids fetched two at a time come as 2, 2 and 1, and the fourth call finds none and
        // returns false. The ids are read from the live list, so SetPnpDeviceIds changes what an
        // open enumerator returns next.
        return !out->empty();
    }
    return false;
}

void WmiRelease(uint64_t handle) {
    std::lock_guard<std::mutex> lock(g_diLock);
    // The handle may be a session or an enumerator, so both lists are searched; an unknown one
    // removes nothing. Releasing a session leaves its enumerators usable.
    std::erase(g_diSessions, handle);
    std::erase_if(g_diEnumerators, [handle](const DiWmiEnumerator& e) { return e.handle == handle; });
}

uint32_t GetWmiLargestFetch() {
    std::lock_guard<std::mutex> lock(g_diLock);
    return g_diLargestFetch;
}

void ResetDirectInput() {
    std::lock_guard<std::mutex> lock(g_diLock);
    g_diControllers.clear();
    g_diDevices.clear();
    g_diCalls.clear();
    for (bool& f : g_diFails) f = false;
    g_diInterface = 0;
    g_diPnpIds.clear();
    g_diComFails = g_diWmiFails = false;
    g_diComInits = 0;
    g_diEnumerators.clear();
    g_diSessions.clear();
    g_diLargestFetch = 0;
}

}  // namespace plat::input
