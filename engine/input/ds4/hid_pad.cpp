// The DualShock 4 layer's handle side: the interface, the four handle slots with their rings of
// parsed reports, the states and information handed to the client, and the merge of motor and
// light requests into at most one request in flight and one pending per slot. The read path
// allocates nothing.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/input/ds4/hid_pad_internal.h"

namespace varo {
namespace hid_pad_detail {

// Never destroyed: the layer's threads may outlive the static destructors of a process that
// never terminated the layer.
HidPadLayerState& g_layer = *new HidPadLayerState();

void* DefaultAllocate(size_t size) {
    return std::malloc(size);
}
void DefaultRelease(void* block) {
    std::free(block);
}

constexpr HID_PAD_ALLOCATOR kDefaultHooks{&DefaultAllocate, &DefaultRelease};

// The handle lock when it exists; false means "cannot be taken".
class HandleLock {
public:
    // The flag is read once and kept, so the destructor unlocks exactly what this constructor
    // locked, even if locksCreated changes in between. Callers must test Held before they touch a
    // slot.
    HandleLock() : m_locked(g_layer.locksCreated.load()) {
        if (m_locked) g_layer.handleLock.lock();
    }
    ~HandleLock() {
        if (m_locked) g_layer.handleLock.unlock();
    }
    // A copy would unlock the same mutex a second time.
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    bool Held() const { return m_locked; }

private:
    bool m_locked;
};

HID_PAD_SLOT* SlotOfHandle(int32_t handle) {
    // A closed slot has handle 0, so without this test a handle of 0 would match a free slot. The
    // caller holds the handle lock while it uses the result.
    if (handle <= 0) return nullptr;
    for (HID_PAD_SLOT& slot : g_layer.slots) {
        if (slot.handle == handle) return &slot;
    }
    return nullptr;
}

HID_PAD_SLOT* ConnectedSlotOfDevice(int32_t deviceId) {
    for (HID_PAD_SLOT& slot : g_layer.slots) {
        // Device id 0 marks a slot with no device and is never matched.
        if (slot.connected != 0 && slot.deviceId == deviceId && deviceId != 0) return &slot;
    }
    return nullptr;
}

bool ValidUser(int32_t user, int32_t reserved1, int32_t reserved2) {
    return user >= 1 && user <= kHidPadUsers && reserved1 == 0 && reserved2 == 0;
}

// Writes a request at once on the calling thread (initial outputs and stop requests); the result
// is not used.
void WriteNow(const HID_PAD_SLOT& slot, uint8_t flags, const uint8_t* payload) {
    uint8_t request[kHidPadOutputSize] = {};
    request[0] = 0x05;
    request[1] = flags;
    // Flags 0x00 is the form used by the stop requests of HidPadClose and HidPadWriteStopRequests;
    // byte 2 is set for that form alone.
    if (flags == 0x00) request[2] = 3;
    if (flags == 0x01 && payload != nullptr) {
        request[4] = payload[0];
        request[5] = payload[1];
    }
    if (flags == 0x02 && payload != nullptr) std::memcpy(request + 6, payload, 3);
    (void)HidPadWriteOutput(slot.deviceId, request, kHidPadOutputSize);
}

// Stops both motors, then shows the slot's colour if a user has it open. Both go through WriteNow
// and leave inFlight and pending untouched.
void WriteInitialOutput(const HID_PAD_SLOT& slot) {
    if (slot.connected == 0) return;
    const uint8_t motors[2] = {0, 0};
    WriteNow(slot, 0x01, motors);
    if (slot.user != 0) {
        const uint8_t colour[3] = {slot.color.red, slot.color.green, slot.color.blue};
        WriteNow(slot, 0x02, colour);
    }
}

// The state of a ring entry as the client sees it.
void StateFromEntry(const HID_PAD_SLOT& slot, const HID_PAD_RING_ENTRY& e, HID_PAD_STATE* state) {
    *state = HidPadDefaultState();
    state->buttons = e.buttons;
    state->leftX = e.leftX;
    state->leftY = e.leftY;
    state->rightX = e.rightX;
    state->rightY = e.rightY;
    state->l2 = e.l2;
    state->r2 = e.r2;
    // Motion is copied only with a valid calibration and while bit 0x8 is set, the bit
    // HidPadSetMotionReporting changes. Otherwise the client keeps the default identity
    // orientation and the acceleration of 1 on the second axis.
    if (slot.calibration.valid == 1 && (slot.motionFlags & 0x8) != 0) {
        std::memcpy(state->orientation, e.orientation, sizeof state->orientation);
        std::memcpy(state->acceleration, e.acceleration, sizeof state->acceleration);
        std::memcpy(state->angularVelocity, e.angularVelocity, sizeof state->angularVelocity);
    }
    state->touchCount = e.touchCount < 2 ? e.touchCount : 2;
    // Both places are copied whatever touchCount says; unused ones are zero because
    // HidPadPushReport clears an entry before filling it.
    for (int t = 0; t < 2; ++t) {
        state->touches[t].x = e.touches[t].x;
        state->touches[t].y = e.touches[t].y;
        state->touches[t].id = e.touches[t].id;
    }
    state->connected = 1;
    // Taken from the slot at read time, so all states returned by one buffered read carry the same
    // count.
    state->connectionCount = slot.connectionCount;
    state->timestamp = e.timestamp;
    // The mask is applied on reading and the ring keeps the full buttons, so
    // HidPadAllowSystemButtons also affects reports that are already buffered.
    if (!g_layer.reportSystemButtons.load()) state->buttons &= ~(HID_PAD_SHARE | HID_PAD_PS);
}

// A motor (flags 0x01) or light (0x02) request: queued when nothing is in flight, otherwise merged
// into the pending buffer.
int32_t Request(HID_PAD_SLOT& slot, uint8_t flags, const uint8_t* payload) {
    // Writes only the bytes of its own kind, 4 and 5 for motors or 6 to 8 for light, so a merge
    // leaves the other kind's bytes in the buffer alone.
    auto fill = [&](uint8_t* buffer) {
        buffer[0] = 0x05;
        if (flags == 0x01) {
            buffer[4] = payload[0];
            buffer[5] = payload[1];
        } else {
            std::memcpy(buffer + 6, payload, 3);
        }
    };
    // inFlight and pending are indexes into the slot's two output buffers, and a negative value
    // means none. The caller holds the handle lock.
    if (slot.inFlight < 0) {
        slot.inFlight = 0;
        uint8_t* buffer = slot.output[0];
        std::memset(buffer, 0, kHidPadOutputSize);
        buffer[1] = flags;
        fill(buffer);
        const int32_t result = HidPadQueueOutput(slot.deviceId, buffer, kHidPadOutputSize, &HidPadOutputDone);
        if (result != 0) {
            // Nothing was queued: without this a failed queue would hold every later request back.
            slot.inFlight = -1;
            return kHidPadErrorFatal;
        }
        return 0;
    }
    // The pending request takes the buffer that is not in flight: with 0 in flight it is 1, and
    // the other way round. The buffer being sent is never modified.
    if (slot.pending < 0) slot.pending = static_cast<int8_t>(1 - slot.inFlight);
    uint8_t* buffer = slot.output[slot.pending];
    // Flags add up while payloads are overwritten: a light request (0x02) followed by a motor
    // request (0x01) leaves as one request with 0x03, and of two light requests the later colour
    // wins.
    buffer[1] = static_cast<uint8_t>(buffer[1] | flags);
    fill(buffer);
    return 0;
}

}  // namespace hid_pad_detail

using namespace hid_pad_detail;

HidPadLayerState& HidPadLayer() {
    return g_layer;
}

void* HidPadAllocate(size_t size) {
    // Without hooks, as before the first initialisation, malloc is used. A block must go back
    // through the hooks that were in force when it was allocated.
    return g_layer.hooks.allocate != nullptr ? g_layer.hooks.allocate(size) : DefaultAllocate(size);
}

void HidPadRelease(void* block) {
    // Null stops here, so a client's release hook is never handed one by this function.
    if (block == nullptr) return;
    if (g_layer.hooks.release != nullptr) {
        g_layer.hooks.release(block);
    } else {
        DefaultRelease(block);
    }
}

HID_PAD_STATE HidPadDefaultState() {
    HID_PAD_STATE s{};
    // 128 is the middle of the 0 to 255 stick range, and the orientation is the identity
    // quaternion. A pad that is not connected therefore reads as one at rest, with connected 0.
    s.leftX = s.leftY = s.rightX = s.rightY = 128;
    s.orientation[3] = 1.0f;
    s.acceleration[1] = 1.0f;
    return s;
}

HID_PAD_COLOR HidPadUserColor(int32_t user) {
    switch (user) {
        case 1: return {0, 0, 64};
        case 2: return {64, 0, 0};
        case 3: return {0, 64, 0};
        case 4: return {32, 0, 32};
        // User 0, a slot nobody has open, gets black.
        default: return {0, 0, 0};
    }
}

// ---- start and end ----

namespace hid_pad_detail {
void TerminateAtExit() {
    HidPadTerminate();
}

int32_t Initialize(const HID_PAD_ALLOCATOR& hooks) {
    // A second initialisation succeeds without doing anything: the hooks of the first one stay in
    // use and the new ones are ignored.
    if (g_layer.initialised.load()) return 0;
    // A fatal error ends the process through the exit handlers without the teardown; the threads
    // must stop before the platform layer's statics are destroyed under them. Handlers registered
    // now run before the destructors of every static built before main.
    static const bool exitHandler = std::atexit(&TerminateAtExit) == 0;
    (void)exitHandler;
    // Set before the layer starts, so that whatever start-up takes through HidPadAllocate already
    // comes from these hooks.
    g_layer.hooks = hooks;
    g_layer.timerPeriod = 1;  // the minimum period of the system timer; 1 ms here
    // A failed start is undone here directly, because HidPadTerminate does nothing while the
    // initialised flag is false. The flag stays false, so the call can be repeated.
    if (!HidPadStartLayer()) {
        HidPadStopLayer();
        return kHidPadErrorFatal;
    }
    g_layer.initialised.store(true);
    return 0;
}
}  // namespace hid_pad_detail

int32_t HidPadInitialize() {
    return Initialize(kDefaultHooks);
}

int32_t HidPadInitializeWithAllocator(const HID_PAD_ALLOCATOR* allocator) {
    // Both hooks are required, since memory from one allocator cannot be given back to another.
    if (allocator == nullptr || allocator->allocate == nullptr || allocator->release == nullptr)
        return kHidPadErrorInvalidArgument;
    return Initialize(*allocator);
}

void HidPadTerminate() {
    if (!g_layer.initialised.load()) return;
    // Cleared before the teardown, so that interface calls made from now on are turned away while
    // the layer stops.
    g_layer.initialised.store(false);
    HidPadStopLayer();
}

bool HidPadIsInitialized() {
    return g_layer.initialised.load();
}

void HidPadAllowSystemButtons(bool allow) {
    // Works before initialisation too, as it only stores a flag that is read when states are
    // built.
    g_layer.reportSystemButtons.store(allow);
}

// ---- interface ----

int32_t HidPadOpen(int32_t user, int32_t reserved1, int32_t reserved2) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (!ValidUser(user, reserved1, reserved2)) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    // A user can hold one slot only; the existing handle is available from HidPadGetHandle.
    for (const HID_PAD_SLOT& slot : g_layer.slots) {
        if (slot.user == user) return kHidPadErrorUserOpen;
    }
    HID_PAD_SLOT* chosen = nullptr;
    // A slot that already has a device is preferred.
    for (HID_PAD_SLOT& slot : g_layer.slots) {
        if (slot.deviceId != 0 && slot.handle == 0) {
            chosen = &slot;
            break;
        }
    }
    // Otherwise the first free slot is taken, so a user can open before a pad is connected.
    // HidPadRegisterDevice keeps the handle when a device arrives in that slot.
    for (HID_PAD_SLOT& slot : g_layer.slots) {
        if (chosen == nullptr && slot.handle == 0) chosen = &slot;
    }
    if (chosen == nullptr) return kHidPadErrorFatal;
    // The serial runs from 1 to 255 and skips 0, which keeps every handle positive. With serial 1,
    // user 2 gets 258; after closing and opening again with serial 2 it is 514, so the old handle
    // no longer matches.
    g_layer.serial = static_cast<uint8_t>(g_layer.serial == 255 ? 1 : g_layer.serial + 1);
    chosen->handle = g_layer.serial * 256 + user;
    chosen->user = user;
    chosen->motionFlags = kHidPadMotionFlagsDefault;
    chosen->color = HidPadUserColor(user);
    // Does nothing while no device is connected; registration writes the same output later.
    WriteInitialOutput(*chosen);
    return chosen->handle;
}

int32_t HidPadClose(int32_t handle) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    // Sent before the slot is given up. The device stays attached to the slot, so a later
    // HidPadOpen can choose it again.
    if (slot->connected != 0) WriteNow(*slot, 0x00, nullptr);
    slot->handle = 0;
    slot->user = 0;
    slot->connectionCount = 0;
    return 0;
}

int32_t HidPadGetHandle(int32_t user, int32_t reserved1, int32_t reserved2) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (!ValidUser(user, reserved1, reserved2)) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    for (const HID_PAD_SLOT& slot : g_layer.slots) {
        if (slot.user == user && slot.handle > 0) return slot.handle;
    }
    return kHidPadErrorNoHandle;
}

int32_t HidPadGetInfo(int32_t handle, HID_PAD_INFO* info) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (info == nullptr) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    const HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    std::memset(info, 0, sizeof *info);
    info->connectionCount = slot->connectionCount;
    // A device that is registered but has not delivered a report yet still counts as not connected
    // here; only connectionCount is filled in.
    if (slot->connected != 0 && slot->latest >= 0) {
        // The density is stored in hundredths: 4486 becomes 44.86.
        info->touchPadDensity = static_cast<float>(slot->density) / 100.0f;
        info->touchPadWidth = slot->width;
        info->touchPadHeight = slot->height;
        info->leftDeadZone = slot->leftDeadZone;
        info->rightDeadZone = slot->rightDeadZone;
        info->connectionType = 0;
        info->connected = 1;
    }
    return 0;
}

int32_t HidPadReadBuffered(int32_t handle, HID_PAD_STATE* states, int32_t count) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (states == nullptr || count < 1 || count > kHidPadMaxBufferedStates) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    // With no device or no report yet the client still gets one state, the default with connected
    // 0. A connected pad with nothing new since the last read gives 0 states instead.
    if (slot->connected == 0 || slot->latest < 0) {
        states[0] = HidPadDefaultState();
        return 1;
    }
    const int32_t k = slot->ringCount < count ? slot->ringCount : count;
    // The k newest entries are returned, oldest first. The ring size is added because % of a
    // negative number is negative in C++: with ringWrite 1, k = 3 and N entries, first is N - 2,
    // and the entries read are N - 2, N - 1 and 0.
    const int32_t first = (slot->ringWrite - k + static_cast<int32_t>(kHidPadRingSize)) % static_cast<int32_t>(kHidPadRingSize);
    for (int32_t i = 0; i < k; ++i) StateFromEntry(*slot, slot->ring[(first + i) % kHidPadRingSize], &states[i]);
    // The whole ring counts as read, so when count is smaller than ringCount the older entries are
    // skipped for good.
    if (k > 0) {
        slot->ringRead = slot->ringWrite;
        slot->ringCount = 0;
    }
    return k;
}

int32_t HidPadReadState(int32_t handle, HID_PAD_STATE* state) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (state == nullptr) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    const HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    *state = HidPadDefaultState();
    // Reads the newest report without consuming it: ringCount stays as it is, and latest remains
    // valid after a buffered read, so repeated calls give the same report until another arrives.
    if (slot->connected != 0 && slot->latest >= 0) StateFromEntry(*slot, slot->ring[slot->latest], state);
    return 0;
}

int32_t HidPadSetVibration(int32_t handle, const HID_PAD_VIBRATION* vibration) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (vibration == nullptr) return kHidPadErrorInvalidArgument;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    // Accepted but not remembered: a pad that connects later starts with its motors off.
    if (slot->connected == 0) return 0;
    const uint8_t payload[2] = {vibration->smallMotor, vibration->largeMotor};
    return Request(*slot, 0x01, payload);
}

namespace hid_pad_detail {
int32_t SetLight(HID_PAD_SLOT& slot, const HID_PAD_COLOR& color) {
    // Stored before the connection test, so a colour set while no pad is connected is written by
    // WriteInitialOutput when one arrives.
    slot.color = color;
    if (slot.connected == 0) return 0;
    const uint8_t payload[3] = {color.red, color.green, color.blue};
    return Request(slot, 0x02, payload);
}
}  // namespace hid_pad_detail

int32_t HidPadSetLightBar(int32_t handle, const HID_PAD_COLOR* color) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    if (color == nullptr) return kHidPadErrorInvalidArgument;
    // Refused only when all three parts are below 13: 12, 12, 12 is too dark, while 13, 0, 0 is
    // accepted.
    if (color->red < 13 && color->green < 13 && color->blue < 13) return kHidPadErrorColorTooDark;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    return SetLight(*slot, *color);
}

int32_t HidPadResetLightBar(int32_t handle) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    if (slot->user == 0) return kHidPadErrorFatal;
    // Goes to SetLight directly, without the darkness test of HidPadSetLightBar.
    return SetLight(*slot, HidPadUserColor(slot->user));
}

int32_t HidPadResetOrientation(int32_t handle) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    if (slot->connected != 0) {
        // Only the slot's running orientation goes back to identity. Entries already in the ring
        // hold their own copy and keep it.
        slot->orientation[0] = slot->orientation[1] = slot->orientation[2] = 0.0f;
        slot->orientation[3] = 1.0f;
    }
    return 0;
}

namespace hid_pad_detail {
int32_t SetFlag(int32_t handle, int32_t bit, bool on, bool warmUpWhenCleared) {
    if (!g_layer.initialised.load()) return kHidPadErrorNotInitialized;
    HandleLock lock;
    if (!lock.Held()) return kHidPadErrorFatal;
    HID_PAD_SLOT* slot = SlotOfHandle(handle);
    if (slot == nullptr) return kHidPadErrorInvalidHandle;
    if (on) {
        slot->motionFlags |= bit;
    } else {
        slot->motionFlags &= ~bit;
        // Puts the counter one short of kHidPadWarmUpReports, whereas registration with
        // calibration starts it at 0. This happens on every call that turns the bit off, even if
        // it was off already.
        if (warmUpWhenCleared) slot->warmUp = static_cast<int32_t>(kHidPadWarmUpReports) - 1;
    }
    return 0;
}
}  // namespace hid_pad_detail

int32_t HidPadSetMotionReporting(int32_t handle, bool on) {
    // The bit StateFromEntry tests before it copies motion, and the only one of the three whose
    // clearing changes warmUp.
    return SetFlag(handle, 0x8, on, true);
}
int32_t HidPadSetMotionFlag1(int32_t handle, bool on) {
    return SetFlag(handle, 0x2, on, false);
}
int32_t HidPadSetMotionFlag2(int32_t handle, bool on) {
    return SetFlag(handle, 0x4, on, false);
}

// ---- for the readers and the writer ----

int32_t HidPadRegisterDevice(int32_t deviceId, int32_t version, const HID_PAD_FIRMWARE& firmware, int32_t kind,
                             const HID_PAD_CALIBRATION& calibration, bool calibrate) {
    HandleLock lock;
    if (!lock.Held()) return kHidPadLockUnavailable;
    // A device that is already registered keeps its ring, calibration and firmware data; only the
    // kind and version are renewed and the initial output is written again.
    if (HID_PAD_SLOT* known = ConnectedSlotOfDevice(deviceId)) {
        known->connectionKind = kind;
        known->deviceVersion = version;
        WriteInitialOutput(*known);
        return 0;
    }
    HID_PAD_SLOT* slot = nullptr;
    for (HID_PAD_SLOT& s : g_layer.slots) {
        if (s.connected == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return kHidPadNotFound;
    // What belongs to the user is saved across the reset of the slot below, so a handle opened
    // earlier stays valid and keeps its colour and motion flags when a pad connects.
    const int32_t handle = slot->handle, user = slot->user;
    const uint8_t count = slot->connectionCount;
    const HID_PAD_COLOR color = slot->color;
    const int32_t flags = slot->motionFlags;
    *slot = HID_PAD_SLOT{};
    slot->deviceId = deviceId;
    slot->deviceVersion = version;
    slot->firmware = firmware;
    slot->connectionKind = kind;
    // Without calibration data the slot keeps its default calibration, and StateFromEntry passes
    // motion on only when that is marked valid.
    if (calibrate) {
        slot->orientation[3] = 1.0f;
        slot->warmUp = 0;
        (void)HidPadCalibrate(calibration, &slot->calibration);  // a failure leaves it invalid
        slot->drift = {};
        HidPadSetUpDrift(&slot->drift, calibration);
    }
    slot->density = 4486;
    slot->width = 1920;
    slot->height = 942;
    slot->leftDeadZone = slot->rightDeadZone = 13;
    slot->handle = handle;
    slot->user = user;
    slot->color = color;
    slot->motionFlags = flags;
    // Lets a client notice a reconnection between two reads. The count is 8 bits wide and goes
    // from 255 to 0.
    slot->connectionCount = static_cast<uint8_t>(count + 1);
    // Must be set before the call below, because WriteInitialOutput returns at once for a slot
    // that is not connected.
    slot->connected = 1;
    WriteInitialOutput(*slot);
    return 0;
}

void HidPadMarkDisconnected(int32_t deviceId) {
    HandleLock lock;
    if (!lock.Held()) return;
    if (HID_PAD_SLOT* slot = ConnectedSlotOfDevice(deviceId)) {
        // Handle, user, colour and connection count stay for the next device. With the id cleared,
        // late reports and completions for this device find no slot and are ignored.
        slot->deviceId = 0;
        slot->connected = 0;
    }
}

void HidPadPushReport(int32_t deviceId, const HID_PAD_REPORT& report) {
    HandleLock lock;
    if (!lock.Held()) return;
    HID_PAD_SLOT* slot = ConnectedSlotOfDevice(deviceId);
    if (slot == nullptr) return;
    const int32_t at = slot->ringWrite;
    HID_PAD_RING_ENTRY& e = slot->ring[at];
    // Entries are reused as the ring wraps: touchCount has to start at 0 for the loop below, and
    // old touches must not show through.
    std::memset(&e, 0, sizeof e);
    e.timestamp = report.timestamp;
    e.buttons = report.buttons;
    e.leftX = report.leftX;
    e.leftY = report.leftY;
    e.rightX = report.rightX;
    e.rightY = report.rightY;
    e.l2 = report.l2;
    e.r2 = report.r2;
    e.frameCounter = report.frameCounter;
    e.status = report.status;
    for (const HID_PAD_REPORT_TOUCH& t : report.touches) {
        // Bit 7 of the id means no contact. Active touches are packed to the front: ids 0x85 and
        // 0x06 give one touch, stored at place 0 with id 6.
        if ((t.id & 0x80) != 0) continue;
        auto& out = e.touches[e.touchCount++];
        out.id = static_cast<uint8_t>(t.id & 0x7F);
        out.x = t.x;
        out.y = t.y;
    }
    HidPadProcessMotion(slot, report, &e);
    slot->ringWrite = (at + 1) % static_cast<int32_t>(kHidPadRingSize);
    // In a full ring the write position has just passed the oldest entry, so the read position
    // moves along with it and the count stays at the ring size.
    if (slot->ringCount < static_cast<int32_t>(kHidPadRingSize)) {
        ++slot->ringCount;
    } else {
        slot->ringRead = slot->ringWrite;  // the oldest entry is dropped
    }
    // Kept apart from the ring counters, so HidPadReadState still finds this entry after a
    // buffered read has emptied the ring.
    slot->latest = at;
}

void HidPadOutputDone(int32_t, uint32_t, int32_t deviceId) {
    HandleLock lock;
    if (!lock.Held()) return;
    HID_PAD_SLOT* slot = ConnectedSlotOfDevice(deviceId);
    // A completion for a device that has gone, or for a slot with nothing in flight, is ignored.
    if (slot == nullptr || slot->inFlight < 0) return;
    // Cleared because a later merge ORs its flags into this buffer; old flags would send an old
    // payload again.
    std::memset(slot->output[slot->inFlight], 0, kHidPadOutputSize);
    slot->inFlight = -1;
    if (slot->pending >= 0) {
        // Everything merged while the last request was under way now leaves as one request. If it
        // cannot be queued the slot becomes idle, so the next request is queued directly instead
        // of waiting for a completion that will not come.
        slot->inFlight = slot->pending;
        slot->pending = -1;
        if (HidPadQueueOutput(slot->deviceId, slot->output[slot->inFlight], kHidPadOutputSize, &HidPadOutputDone) != 0)
            slot->inFlight = -1;
    }
}

void HidPadWriteStopRequests() {
    HandleLock lock;
    if (!lock.Held()) return;
    for (const HID_PAD_SLOT& slot : g_layer.slots) {
        // Written on the calling thread, without waiting for queued output, and to each connected
        // pad whether or not a user has it open.
        if (slot.connected != 0) WriteNow(slot, 0x00, nullptr);
    }
}

void HidPadResetSlotsForStart() {
    HandleLock lock;
    for (HID_PAD_SLOT& slot : g_layer.slots) {
        // Handles and users are left as they are, but a colour or motion flag the client changed
        // earlier returns to its default.
        slot.motionFlags = kHidPadMotionFlagsDefault;
        slot.color = HidPadUserColor(slot.user);
        WriteInitialOutput(slot);
    }
}

}  // namespace varo
