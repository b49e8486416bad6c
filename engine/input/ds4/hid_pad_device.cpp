// The DualShock 4 layer's device side: discovery of pads and adaptors among the HID devices, the
// eight device slots, one reader per device (pads on a cable, and adaptors with a linked pad),
// aliases of one pad reached by cable and through an adaptor, and the writer of queued output
// requests. The layer's own threads run it; stepped (for tests) the same steps run on the caller.
// Every block the layer takes comes from the allocator hooks.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <new>
#include <thread>

#include "engine/input/ds4/hid_pad_internal.h"
#include "platform/input/hid_bus.h"

namespace varo {
namespace hid_pad_device_detail {

namespace hid = plat::input;

constexpr uint32_t kAliasEntries = 4;
constexpr uint32_t kFirstPassEntries = 4;
constexpr uint32_t kOutputNodes = 32;
constexpr uint32_t kReadBufferSize = 2048;
constexpr uint32_t kMaxKindSlots = 4;

struct HID_PAD_DEVICE {
    char16_t* path = nullptr;  // owned; none: the slot is free
    int32_t deviceId = 0;
    uint64_t file = 0;
    uint16_t vendor = 0, product = 0;
    int32_t version = 0;
    uint8_t throughAdaptor = 0;
    uint8_t address[6] = {};
    uint8_t hasAlias = 0;
    HID_PAD_FIRMWARE firmware{};
    std::atomic<int32_t> pins{0};  // writes in progress on the file
    std::atomic<bool> closing{false};
};

struct AliasEntry {
    uint8_t seen = 0;
    uint8_t address[6] = {};
    char16_t* path = nullptr;
};

struct FirstPassEntry {
    uint8_t used = 0;
    int32_t deviceId = 0;
};

struct RejectedNode {
    RejectedNode* next;
    char16_t* path;
};

struct OutputNode {
    int32_t deviceId = -1;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    void (*completion)(int32_t, uint32_t, int32_t) = nullptr;
    OutputNode* next = nullptr;
};

struct ReaderContext {
    int32_t deviceIndex = 0;
    bool adaptor = false;
    enum Stage : uint8_t { kSetup, kLoop } stage = kSetup;
    uint8_t* input = nullptr;
    uint32_t readSize = 0;
    uint8_t* feature = nullptr;
    uint32_t featureLength = 0;
    hid::HidValueCaps* valueCaps = nullptr;
    uint64_t previous = 0;
    bool hasPrevious = false;
    // Adaptors.
    bool waitingUnlink = false;
    int32_t padIndex = -1;
    bool inFirstPassList = false;
};

struct ReaderRecord {
    bool used = false;
    ReaderContext* context = nullptr;
    std::thread thread;
    std::atomic<bool> done{false};
};

struct DeviceLayer {
    HID_PAD_DEVICE devices[kHidPadDeviceSlots];
    ReaderRecord readers[kHidPadDeviceSlots];
    AliasEntry aliases[kAliasEntries];
    FirstPassEntry firstPass[kFirstPassEntries];
    bool firstPassWait = true;
    bool firstEnumeration = true;
    RejectedNode* rejected = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> enumerationRunning{false};
    std::atomic<bool> readersRunning{false};
    std::atomic<bool> writerRunning{false};
    std::thread enumeration;
    std::thread writer;
    std::mutex stopLock;  // the enumeration's wait between passes
    std::condition_variable stopWake;
    // The output pool.
    std::mutex queueLock;
    std::condition_variable queueWake;  // the writer's semaphore
    uint32_t queueSignals = 0;
    OutputNode nodes[kOutputNodes];
    OutputNode* pendingHead = nullptr;
    OutputNode* pendingTail = nullptr;
    OutputNode* freeHead = nullptr;
    // Settings.
    bool threaded = true;
    uint32_t periodMs = 500;
    uint32_t (*clock)() = nullptr;
};

// Never destroyed: threads of a layer nobody terminated may still run while the process exits.
DeviceLayer& g_dev = *new DeviceLayer();

uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t NowMs() {
    return g_dev.clock != nullptr ? g_dev.clock() : SteadyMilliseconds();
}

std::recursive_mutex& DeviceLock() {
    return HidPadLayer().deviceLock;
}

size_t PathLength(const char16_t* path) {
    size_t n = 0;
    while (path[n] != u'\0') ++n;
    return n;
}

char16_t* CopyPath(const char16_t* path) {
    const size_t n = PathLength(path);
    auto* copy = static_cast<char16_t*>(HidPadAllocate((n + 1) * sizeof(char16_t)));
    if (copy != nullptr) std::memcpy(copy, path, (n + 1) * sizeof(char16_t));
    return copy;
}

bool SamePath(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != u'\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool AddressIsZero(const uint8_t* address) {
    for (int i = 0; i < 6; ++i) {
        if (address[i] != 0) return false;
    }
    return true;
}

bool IsPadSlot(const HID_PAD_DEVICE& d) {
    return d.path != nullptr && HidPadIsPad(d.vendor, d.product, d.version);
}

bool IsAdaptorSlot(const HID_PAD_DEVICE& d) {
    return d.path != nullptr && HidPadIsAdaptor(d.vendor, d.product);
}

// ---- the rejected paths (an ordered list of path copies) ----

bool IsRejected(const char16_t* path) {
    for (const RejectedNode* n = g_dev.rejected; n != nullptr; n = n->next) {
        if (SamePath(n->path, path)) return true;
    }
    return false;
}

void Reject(const char16_t* path) {
    if (IsRejected(path)) return;
    auto* node = static_cast<RejectedNode*>(HidPadAllocate(sizeof(RejectedNode)));
    char16_t* copy = CopyPath(path);
    if (node == nullptr || copy == nullptr) {
        HidPadRelease(node);
        HidPadRelease(copy);
        return;  // not remembered: the path is tried again next pass
    }
    node->path = copy;
    node->next = g_dev.rejected;
    g_dev.rejected = node;
}

void ReleaseRejected() {
    while (RejectedNode* n = g_dev.rejected) {
        g_dev.rejected = n->next;
        HidPadRelease(n->path);
        HidPadRelease(n);
    }
}

// ---- device slots (under the device lock) ----

// The slot's file is closed (unless it is the adaptor's), its path released and its fields
// cleared; a write in progress on it ends first.
void DestroySlotLocked(HID_PAD_DEVICE& d) {
    d.closing.store(true);
    while (d.pins.load() != 0) std::this_thread::yield();
    if (d.file != 0 && d.throughAdaptor == 0) hid::HidCloseFile(d.file);
    HidPadRelease(d.path);
    d.path = nullptr;
    d.file = 0;
    d.vendor = d.product = 0;
    d.version = 0;
    d.throughAdaptor = 0;
    std::memset(d.address, 0, sizeof d.address);
    d.hasAlias = 0;
    d.firmware = {};
    d.closing.store(false);
}

void DestroySlot(int32_t index) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    DestroySlotLocked(g_dev.devices[index]);
}

struct DeviceRecord {
    uint64_t file = 0;
    uint16_t vendor = 0, product = 0;
    int32_t version = 0;
    uint8_t throughAdaptor = 0;
    uint8_t address[6] = {};
};

enum class AddResult { kAdded, kFull, kNoMemory };

AddResult AddDevice(const DeviceRecord& r, const char16_t* path, int32_t* index) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    const bool pad = HidPadIsPad(r.vendor, r.product, r.version);
    uint32_t same = 0;
    for (const HID_PAD_DEVICE& d : g_dev.devices) {
        if (pad ? IsPadSlot(d) : IsAdaptorSlot(d)) ++same;
    }
    if (same >= kMaxKindSlots) return AddResult::kFull;
    for (uint32_t i = 0; i < kHidPadDeviceSlots; ++i) {
        HID_PAD_DEVICE& d = g_dev.devices[i];
        if (d.path != nullptr) continue;
        char16_t* copy = CopyPath(path);
        if (copy == nullptr) return AddResult::kNoMemory;
        d.path = copy;
        d.file = r.file;
        d.vendor = r.vendor;
        d.product = r.product;
        d.version = r.version;
        d.throughAdaptor = r.throughAdaptor;
        std::memcpy(d.address, r.address, sizeof d.address);
        d.hasAlias = 0;
        *index = static_cast<int32_t>(i);
        return AddResult::kAdded;
    }
    return AddResult::kFull;
}

// The index of the slot directly owning the path (not through an adaptor), -1 when none.
int32_t DirectOwnerLocked(const char16_t* path) {
    for (uint32_t i = 0; i < kHidPadDeviceSlots; ++i) {
        const HID_PAD_DEVICE& d = g_dev.devices[i];
        if (d.path != nullptr && d.throughAdaptor == 0 && SamePath(d.path, path)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t PadSlotWithAddressLocked(const uint8_t* address) {
    for (uint32_t i = 0; i < kHidPadDeviceSlots; ++i) {
        const HID_PAD_DEVICE& d = g_dev.devices[i];
        if (IsPadSlot(d) && std::memcmp(d.address, address, 6) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- HID helpers ----

// A feature report read into a hook-allocated buffer of `length` bytes; byte 0 the id.
bool ReadFeature(uint64_t file, uint8_t id, uint8_t* buffer, uint32_t length) {
    if (buffer == nullptr) return false;
    std::memset(buffer, 0, length);
    buffer[0] = id;
    return hid::HidGetFeature(file, buffer, length);
}

bool HasValueCaps(const hid::HidValueCaps* caps, uint32_t count, uint16_t page, uint16_t usage, uint16_t reportCount,
                  int32_t reportId) {
    for (uint32_t i = 0; i < count; ++i) {
        if (caps[i].usagePage == page && caps[i].usage == usage && caps[i].reportCount == reportCount &&
            (reportId < 0 || caps[i].reportId == reportId))
            return true;
    }
    return false;
}

// ---- readers ----

void StartReader(int32_t deviceIndex, bool adaptor);

void ReleaseReaderBuffers(ReaderContext& c) {
    HidPadRelease(c.input);
    HidPadRelease(c.feature);
    HidPadRelease(c.valueCaps);
    c.input = c.feature = nullptr;
    c.valueCaps = nullptr;
}

// Caps, value caps and buffers of a reader; false when the device does not fit.
bool SetUpBuffers(ReaderContext& c, uint64_t file, hid::HidCaps* caps, uint32_t* valueCount) {
    if (!hid::HidGetCaps(file, caps)) return false;
    uint32_t count = 0;
    hid::HidGetFeatureValueCaps(file, nullptr, 0, &count);
    c.valueCaps = static_cast<hid::HidValueCaps*>(HidPadAllocate(sizeof(hid::HidValueCaps) * (count + 1)));
    if (c.valueCaps == nullptr || !hid::HidGetFeatureValueCaps(file, c.valueCaps, count, &count)) return false;
    *valueCount = count;
    return true;
}

bool AllocateReadBuffers(ReaderContext& c, const hid::HidCaps& caps) {
    c.readSize = caps.inputReportLength == kHidPadInputReportSize ? kReadBufferSize : caps.inputReportLength;
    c.input = static_cast<uint8_t*>(HidPadAllocate(std::max(c.readSize, kReadBufferSize)));
    c.featureLength = std::max<uint32_t>(caps.featureReportLength, 64);
    c.feature = static_cast<uint8_t*>(HidPadAllocate(c.featureLength));
    return c.input != nullptr && c.feature != nullptr;
}

// Timestamps of the k reports of one read: spread over the time since the previous read, or
// `spacing` microseconds apart before the first.
uint64_t Stamp(const ReaderContext& c, uint64_t now, uint32_t i, uint32_t k, uint64_t spacing) {
    if (c.hasPrevious) return c.previous + (now - c.previous) * i / k;
    return now - uint64_t{k - i} * spacing;
}

bool SetUpPadReader(ReaderContext& c) {
    HID_PAD_DEVICE& d = g_dev.devices[c.deviceIndex];
    hid::HidCaps caps;
    uint32_t valueCount = 0;
    if (!SetUpBuffers(c, d.file, &caps, &valueCount)) return false;
    if (caps.inputReportLength < 64 || caps.featureReportLength < 53) return false;
    if (HasValueCaps(c.valueCaps, valueCount, 0xFF04, 0x27, 52, 6)) return false;  // the wireless layout
    if (!HasValueCaps(c.valueCaps, valueCount, 0xFF80, 0x43, 48, 0xA3)) return false;
    if (!AllocateReadBuffers(c, caps)) return false;
    if (!ReadFeature(d.file, 0xA3, c.feature, 49)) return false;
    HidPadParseFirmware(c.feature, 49, &d.firmware);
    if (d.firmware.Revision() < 0x3100) return false;
    if (HidPadSetFeatureMode(d.file, false) != 0) return false;
    if (!ReadFeature(d.file, 0x02, c.feature, 37)) return false;
    HID_PAD_CALIBRATION calibration{};
    HidPadParseCalibration(c.feature, 37, HidPadCalibrationLayout::kDirect, &calibration);
    if (HidPadRegisterDevice(d.deviceId, d.version, d.firmware, 0, calibration, true) != 0) return false;
    return HidPadIsInitialized();
}

// One read of a pad on a cable; false to leave the loop.
bool IteratePadReader(ReaderContext& c) {
    const HID_PAD_DEVICE& d = g_dev.devices[c.deviceIndex];
    uint32_t n = 0;
    if (!g_dev.readersRunning.load() || !hid::HidReadFile(d.file, c.input, c.readSize, &n)) return false;
    if (n >= kHidPadInputReportSize) {
        const uint32_t k = n % kHidPadInputReportSize == 0 ? n / kHidPadInputReportSize : 1;
        const uint64_t now = uint64_t{NowMs()} * 1000;
        for (uint32_t i = 1; i <= k; ++i) {
            HID_PAD_REPORT report{};
            report.timestamp = Stamp(c, now, i, k, 4000);
            if (HidPadParseInputReport(c.input + (i - 1) * kHidPadInputReportSize, kHidPadInputReportSize, &report))
                HidPadPushReport(d.deviceId, report);
        }
        c.previous = now;
        c.hasPrevious = true;
    }
    return HidPadIsInitialized();
}

void SwitchToAlias(int32_t padIndex);

void LeaveFirstPassList(ReaderContext& c) {
    if (!c.inFirstPassList) return;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    for (FirstPassEntry& e : g_dev.firstPass) {
        if (e.used != 0 && e.deviceId == g_dev.devices[c.deviceIndex].deviceId) e = {};
    }
    c.inFirstPassList = false;
}

bool SetUpAdaptorReader(ReaderContext& c) {
    HID_PAD_DEVICE& d = g_dev.devices[c.deviceIndex];
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        c.inFirstPassList = false;
        for (const FirstPassEntry& e : g_dev.firstPass) {
            if (g_dev.firstPassWait && e.used != 0 && e.deviceId == d.deviceId) c.inFirstPassList = true;
        }
    }
    hid::HidCaps caps;
    uint32_t valueCount = 0;
    if (!SetUpBuffers(c, d.file, &caps, &valueCount)) return false;
    if (caps.inputReportLength < 64 || caps.featureReportLength < 49) return false;
    const bool fits = HasValueCaps(c.valueCaps, valueCount, 0xFF80, 0x43, 48, 0xA3) &&
                      HasValueCaps(c.valueCaps, valueCount, 0xFF00, 0x24, 36, 0x02) &&
                      HasValueCaps(c.valueCaps, valueCount, 0xFF80, 0x57, 48, 0xE1) &&
                      HasValueCaps(c.valueCaps, valueCount, 0xFF02, 0x21, 15, 0x12) &&
                      HasValueCaps(c.valueCaps, valueCount, 0xFF80, 0x57, 4, 0xE3) &&
                      HasValueCaps(c.valueCaps, valueCount, 0xFF80, 0x57, 16, -1);
    if (!fits || !AllocateReadBuffers(c, caps)) return false;
    if (!ReadFeature(d.file, 0xE1, c.feature, 49)) return false;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    HidPadParseFirmware(c.feature, 49, &d.firmware);
    return true;
}

// The link step of an adaptor: false to give up.
bool LinkPad(ReaderContext& c) {
    HID_PAD_DEVICE& adaptor = g_dev.devices[c.deviceIndex];
    if (!ReadFeature(adaptor.file, 0xE3, c.feature, 5)) return false;
    DeviceRecord r;
    r.vendor = static_cast<uint16_t>(c.feature[1] | (c.feature[2] << 8));
    r.product = static_cast<uint16_t>(c.feature[3] | (c.feature[4] << 8));
    r.version = adaptor.version;
    r.file = adaptor.file;
    r.throughAdaptor = 1;
    if (!HidPadIsPad(r.vendor, r.product, r.version)) return false;
    if (!ReadFeature(adaptor.file, 0x12, c.feature, 16)) return false;
    for (int i = 0; i < 6; ++i) r.address[i] = c.feature[6 - i];
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        for (int i = 0; i < 6; ++i) adaptor.address[i] = c.feature[15 - i];
    }
    bool known = false;
    if (!AddressIsZero(r.address)) {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        known = PadSlotWithAddressLocked(r.address) >= 0;
    }
    int32_t index = -1;
    if (known || AddDevice(r, adaptor.path, &index) != AddResult::kAdded) {
        if (HidPadSetFeatureMode(adaptor.file, true) != 0) return false;
        c.waitingUnlink = true;
        return true;
    }
    c.padIndex = index;
    HID_PAD_DEVICE& pad = g_dev.devices[index];
    if (!ReadFeature(adaptor.file, 0xA3, c.feature, 49)) return false;
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        HidPadParseFirmware(c.feature, 49, &pad.firmware);
    }
    if (pad.firmware.Revision() < 0x3100) {
        (void)HidPadSetFeatureMode(adaptor.file, true);
        c.waitingUnlink = true;
        return true;
    }
    if (!ReadFeature(adaptor.file, 0x02, c.feature, 37)) return false;
    HID_PAD_CALIBRATION calibration{};
    HidPadParseCalibration(c.feature, 37, HidPadCalibrationLayout::kGrouped, &calibration);
    return HidPadRegisterDevice(pad.deviceId, pad.version, pad.firmware, 0, calibration, true) == 0;
}

// The pad slot of an adaptor leaves: to its cable path when it has one, else disconnected.
void DropAdaptorPad(ReaderContext& c) {
    if (c.padIndex < 0) return;
    bool alias = false;
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        alias = g_dev.devices[c.padIndex].hasAlias != 0;
        if (!alias) {
            HidPadMarkDisconnected(g_dev.devices[c.padIndex].deviceId);
            DestroySlotLocked(g_dev.devices[c.padIndex]);
        }
    }
    if (alias) SwitchToAlias(c.padIndex);
    c.padIndex = -1;
}

// One read of an adaptor; false to leave the loop.
bool IterateAdaptorReader(ReaderContext& c) {
    const HID_PAD_DEVICE& adaptor = g_dev.devices[c.deviceIndex];
    uint32_t n = 0;
    if (!HidPadIsInitialized() || !g_dev.readersRunning.load() || !hid::HidReadFile(adaptor.file, c.input, c.readSize, &n))
        return false;
    if (n < kHidPadInputReportSize) return true;  // ignored, without a pause
    const uint32_t k = n % kHidPadInputReportSize == 0 ? n / kHidPadInputReportSize : 1;
    const uint8_t* last = c.input + (k - 1) * kHidPadInputReportSize;
    const bool noPad = (last[31] & 0x04) != 0;
    if (c.waitingUnlink) {
        if (noPad) c.waitingUnlink = false;
        return true;
    }
    if (c.padIndex < 0 && !noPad) {
        if (!LinkPad(c)) return false;
    } else if (c.padIndex >= 0 && noPad) {
        DropAdaptorPad(c);
    } else if (c.padIndex >= 0) {
        const uint64_t now = uint64_t{NowMs()} * 1000;
        const int32_t padId = g_dev.devices[c.padIndex].deviceId;
        for (uint32_t i = 1; i <= k; ++i) {
            HID_PAD_REPORT report{};
            report.timestamp = Stamp(c, now, i, k, 8000);
            if (HidPadParseInputReport(c.input + (i - 1) * kHidPadInputReportSize, kHidPadInputReportSize, &report))
                HidPadPushReport(padId, report);
        }
        c.previous = now;
        c.hasPrevious = true;
    }
    if (!c.waitingUnlink) LeaveFirstPassList(c);
    return true;
}

void RemoveReaderRecord(int32_t deviceIndex);

// The reader's end: buffers released, the device disconnected and its slot freed.
void FinishReader(ReaderContext& c) {
    ReleaseReaderBuffers(c);
    if (c.adaptor) {
        LeaveFirstPassList(c);
        DropAdaptorPad(c);
        DestroySlot(c.deviceIndex);
    } else {
        HidPadMarkDisconnected(g_dev.devices[c.deviceIndex].deviceId);
        DestroySlot(c.deviceIndex);
    }
}

bool SetUpReader(ReaderContext& c) {
    return c.adaptor ? SetUpAdaptorReader(c) : SetUpPadReader(c);
}

bool IterateReader(ReaderContext& c) {
    return c.adaptor ? IterateAdaptorReader(c) : IteratePadReader(c);
}

void PauseBetweenReads() {
    // timeBeginPeriod / Sleep(2) / timeEndPeriod with the layer's timer period.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void ReaderThread(ReaderRecord* record) {
    ReaderContext& c = *record->context;
    if (SetUpReader(c)) {
        while (g_dev.readersRunning.load() && IterateReader(c)) PauseBetweenReads();
    }
    FinishReader(c);
    record->done.store(true);
}

void DeleteContext(ReaderContext* c) {
    if (c == nullptr) return;
    c->~ReaderContext();
    HidPadRelease(c);
}

// Joins and forgets the readers whose thread ended.
void ReapReaders() {
    for (ReaderRecord& r : g_dev.readers) {
        if (!r.used || !r.done.load()) continue;
        if (r.thread.joinable()) r.thread.join();
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        DeleteContext(r.context);
        r.context = nullptr;
        r.used = false;
        r.done.store(false);
    }
}

void StartReader(int32_t deviceIndex, bool adaptor) {
    ReaderRecord* record = nullptr;
    ReaderContext* context = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        for (ReaderRecord& r : g_dev.readers) {
            if (!r.used) {
                record = &r;
                break;
            }
        }
        void* memory = record != nullptr ? HidPadAllocate(sizeof(ReaderContext)) : nullptr;
        if (memory != nullptr) {
            context = ::new (memory) ReaderContext();
            context->deviceIndex = deviceIndex;
            context->adaptor = adaptor;
            record->used = true;
            record->context = context;
            record->done.store(false);
        }
    }
    if (context == nullptr) {
        // No reader can run: the slot is given back rather than held forever.
        if (adaptor) {
            DestroySlot(deviceIndex);
        } else {
            HidPadMarkDisconnected(g_dev.devices[deviceIndex].deviceId);
            DestroySlot(deviceIndex);
        }
        return;
    }
    if (g_dev.threaded) record->thread = std::thread(&ReaderThread, record);
}

ReaderRecord* FindReader(int32_t deviceIndex) {
    for (ReaderRecord& r : g_dev.readers) {
        if (r.used && r.context != nullptr && r.context->deviceIndex == deviceIndex) return &r;
    }
    return nullptr;
}

void SwitchToAlias(int32_t padIndex) {
    HID_PAD_DEVICE& d = g_dev.devices[padIndex];
    char16_t* aliasPath = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        if (!AddressIsZero(d.address)) {
            for (AliasEntry& a : g_dev.aliases) {
                if (a.path != nullptr && std::memcmp(a.address, d.address, 6) == 0) {
                    aliasPath = CopyPath(a.path);
                    break;
                }
            }
        }
    }
    const uint64_t file = aliasPath != nullptr ? hid::HidOpenFile(aliasPath) : 0;
    if (file == 0) {
        HidPadRelease(aliasPath);
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        if (d.throughAdaptor != 0) HidPadMarkDisconnected(d.deviceId);
        DestroySlotLocked(d);
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        d.closing.store(true);
        while (d.pins.load() != 0) std::this_thread::yield();
        if (d.file != 0 && d.throughAdaptor == 0) hid::HidCloseFile(d.file);
        HidPadRelease(d.path);
        d.path = aliasPath;
        d.file = file;
        d.throughAdaptor = 0;
        d.hasAlias = 0;
        d.closing.store(false);
    }
    if (g_dev.readersRunning.load()) {
        StartReader(padIndex, false);
    } else {
        DestroySlot(padIndex);
    }
}

// ---- aliases ----

void ClearAliasSeen() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    for (AliasEntry& a : g_dev.aliases) a.seen = 0;
}

void PurgeAliases() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    for (AliasEntry& a : g_dev.aliases) {
        if (a.path == nullptr || a.seen != 0) continue;
        if (!AddressIsZero(a.address)) {
            const int32_t pad = PadSlotWithAddressLocked(a.address);
            if (pad >= 0) g_dev.devices[pad].hasAlias = 0;
        }
        HidPadRelease(a.path);
        a = {};
    }
}

// ---- one path of the enumeration ----

void HandlePath(const char16_t* path) {
    {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        for (AliasEntry& a : g_dev.aliases) {
            if (!SamePath(a.path, path)) continue;
            if (DirectOwnerLocked(path) < 0) a.seen = 1;
            return;
        }
        if (DirectOwnerLocked(path) >= 0) return;
    }
    if (IsRejected(path)) return;
    const uint64_t file = hid::HidOpenFile(path);
    if (file == 0) return;  // tried again next pass
    hid::HidAttributes attributes;
    if (!hid::HidGetAttributes(file, &attributes)) {
        Reject(path);
        hid::HidCloseFile(file);
        return;
    }
    DeviceRecord r;
    r.file = file;
    r.vendor = attributes.vendorId;
    r.product = attributes.productId;
    r.version = HidPadDecimalFromBcd(attributes.versionNumber);
    const bool pad = HidPadIsPad(r.vendor, r.product, r.version);
    const bool adaptor = !pad && HidPadIsAdaptor(r.vendor, r.product);
    if (!pad && !adaptor) {
        Reject(path);
        hid::HidCloseFile(file);
        return;
    }
    if (pad) {
        if (g_dev.firstEnumeration || HidPadReadAddress(file, r.address) != 0) {
            hid::HidCloseFile(file);
            return;
        }
        if (!AddressIsZero(r.address)) {
            std::lock_guard<std::recursive_mutex> lock(DeviceLock());
            const int32_t owner = PadSlotWithAddressLocked(r.address);
            if (owner >= 0) {
                for (AliasEntry& a : g_dev.aliases) {
                    if (a.path != nullptr) continue;
                    a.path = CopyPath(path);
                    if (a.path == nullptr) break;
                    std::memcpy(a.address, r.address, 6);
                    a.seen = 1;
                    break;
                }
                hid::HidCloseFile(file);
                g_dev.devices[owner].hasAlias = 1;
                return;
            }
        }
    }
    int32_t index = -1;
    const AddResult added = AddDevice(r, path, &index);
    if (added != AddResult::kAdded) {
        // A full table does not reject the path: it is taken once a slot frees.
        hid::HidCloseFile(file);
        return;
    }
    if (adaptor && g_dev.firstEnumeration) {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        for (FirstPassEntry& e : g_dev.firstPass) {
            if (e.used == 0) {
                e = {1, g_dev.devices[index].deviceId};
                break;
            }
        }
    }
    if (!g_dev.readersRunning.load()) {
        Reject(path);
        DestroySlot(index);
        return;
    }
    StartReader(index, adaptor);
}

void EnumerationPass() {
    ReapReaders();
    if (!HidPadIsInitialized()) return;
    if (!g_dev.firstEnumeration) {
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        for (const FirstPassEntry& e : g_dev.firstPass) {
            if (e.used != 0) return;  // an adaptor of the first pass has not read yet
        }
        g_dev.firstPassWait = false;
    }
    const uint64_t set = hid::HidOpenDeviceSet();
    if (set == 0) return;
    if (!g_dev.firstEnumeration) {
        PurgeAliases();
        ClearAliasSeen();
    }
    for (uint32_t index = 0; g_dev.enumerationRunning.load() && hid::HidEnumInterface(set, index); ++index) {
        uint32_t required = 0;
        hid::HidGetInterfacePath(set, index, nullptr, 0, &required);
        auto* path = static_cast<char16_t*>(HidPadAllocate(size_t{required} * sizeof(char16_t)));
        if (path != nullptr && hid::HidGetInterfacePath(set, index, path, required, &required)) HandlePath(path);
        HidPadRelease(path);
    }
    hid::HidCloseDeviceSet(set);
    g_dev.firstEnumeration = false;
}

void EnumerationThread() {
    while (g_dev.enumerationRunning.load()) {
        EnumerationPass();
        std::unique_lock<std::mutex> lock(g_dev.stopLock);
        g_dev.stopWake.wait_for(lock, std::chrono::milliseconds(g_dev.periodMs),
                                [] { return !g_dev.enumerationRunning.load(); });
    }
    ClearAliasSeen();
    PurgeAliases();
    ReleaseRejected();
}

// ---- output ----

void ResetPool() {
    std::lock_guard<std::mutex> lock(g_dev.queueLock);
    g_dev.pendingHead = g_dev.pendingTail = nullptr;
    g_dev.freeHead = nullptr;
    for (uint32_t i = kOutputNodes; i-- > 0;) {
        g_dev.nodes[i] = {};
        g_dev.nodes[i].next = g_dev.freeHead;
        g_dev.freeHead = &g_dev.nodes[i];
    }
    g_dev.queueSignals = 0;
}

OutputNode* Unlink() {
    std::lock_guard<std::mutex> lock(g_dev.queueLock);
    OutputNode* node = g_dev.pendingHead;
    if (node != nullptr) {
        g_dev.pendingHead = node->next;
        if (g_dev.pendingHead == nullptr) g_dev.pendingTail = nullptr;
    }
    return node;
}

void WriteNode(OutputNode* node) {
    if (node->data != nullptr) {
        const int32_t result = HidPadWriteOutput(node->deviceId, node->data, node->length);
        if (node->completion != nullptr) node->completion(result, node->length, node->deviceId);
        HidPadRelease(node->data);
    }
    std::lock_guard<std::mutex> lock(g_dev.queueLock);
    *node = {};
    node->next = g_dev.freeHead;
    g_dev.freeHead = node;
}

void WriterThread() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(g_dev.queueLock);
            g_dev.queueWake.wait(lock, [] { return g_dev.queueSignals > 0; });
            --g_dev.queueSignals;
        }
        if (!g_dev.writerRunning.load()) break;
        if (OutputNode* node = Unlink()) WriteNode(node);
    }
}

void ReleasePendingOutput() {
    while (OutputNode* node = Unlink()) {
        HidPadRelease(node->data);
        std::lock_guard<std::mutex> lock(g_dev.queueLock);
        *node = {};
        node->next = g_dev.freeHead;
        g_dev.freeHead = node;
    }
}

}  // namespace hid_pad_device_detail

using namespace hid_pad_device_detail;

bool HidPadStartLayer() {
    if (g_dev.started.load()) return true;
    HidPadLayer().locksCreated.store(true);
    for (uint32_t i = 0; i < kHidPadDeviceSlots; ++i) g_dev.devices[i].deviceId = static_cast<int32_t>(i + 1);
    ResetPool();
    HidPadResetSlotsForStart();
    g_dev.firstEnumeration = true;
    g_dev.firstPassWait = true;
    g_dev.enumerationRunning.store(true);
    g_dev.readersRunning.store(true);
    g_dev.writerRunning.store(true);
    g_dev.started.store(true);
    hid::RearmHidReads();
    if (g_dev.threaded) {
        g_dev.enumeration = std::thread(&EnumerationThread);
        g_dev.writer = std::thread(&WriterThread);
    }
    return true;
}

void HidPadStopLayer() {
    if (g_dev.started.load()) {
        HidPadWriteStopRequests();
        g_dev.enumerationRunning.store(false);
        g_dev.stopWake.notify_all();
        if (g_dev.enumeration.joinable()) g_dev.enumeration.join();
        g_dev.readersRunning.store(false);
        hid::CancelHidReads();  // readers blocked in a read end now
        for (ReaderRecord& r : g_dev.readers) {
            if (!r.used) continue;
            if (r.thread.joinable()) {
                r.thread.join();
            } else if (r.context != nullptr && !r.done.load()) {
                FinishReader(*r.context);  // a stepped reader ends here
            }
            DeleteContext(r.context);
            r.context = nullptr;
            r.used = false;
            r.done.store(false);
        }
        hid::RearmHidReads();
        g_dev.writerRunning.store(false);
        {
            std::lock_guard<std::mutex> lock(g_dev.queueLock);
            ++g_dev.queueSignals;
        }
        g_dev.queueWake.notify_all();
        if (g_dev.writer.joinable()) g_dev.writer.join();
        ReleasePendingOutput();
        if (!g_dev.threaded) {
            ClearAliasSeen();
            PurgeAliases();
            ReleaseRejected();
        }
        for (FirstPassEntry& e : g_dev.firstPass) e = {};
        HidPadLayer().locksCreated.store(false);
        g_dev.started.store(false);
    }
    HidPadLayer().hooks = {};
}

int32_t HidPadQueueOutput(int32_t deviceId, const uint8_t* request, uint32_t length,
                          void (*completion)(int32_t, uint32_t, int32_t)) {
    auto* copy = static_cast<uint8_t*>(HidPadAllocate(length));
    if (copy == nullptr) return kHidPadNoMemory;
    std::memcpy(copy, request, length);
    {
        std::lock_guard<std::mutex> lock(g_dev.queueLock);
        OutputNode* node = g_dev.freeHead;
        if (node == nullptr) {
            HidPadRelease(copy);
            return kHidPadNoMemory;
        }
        g_dev.freeHead = node->next;
        node->deviceId = deviceId;
        node->data = copy;
        node->length = length;
        node->completion = completion;
        node->next = nullptr;
        if (g_dev.pendingTail != nullptr) {
            g_dev.pendingTail->next = node;
        } else {
            g_dev.pendingHead = node;
        }
        g_dev.pendingTail = node;
        ++g_dev.queueSignals;
    }
    g_dev.queueWake.notify_one();
    return 0;
}

int32_t HidPadWriteOutput(int32_t deviceId, const uint8_t* request, uint32_t length) {
    if (deviceId < 1 || deviceId > static_cast<int32_t>(kHidPadDeviceSlots)) return kHidPadNotFound;
    HID_PAD_DEVICE& d = g_dev.devices[deviceId - 1];
    d.pins.fetch_add(1);
    int32_t result = kHidPadNotFound;
    const uint64_t file = d.file;
    if (!d.closing.load() && d.path != nullptr && file != 0) {
        hid::HidCaps caps;
        if (!hid::HidGetCaps(file, &caps)) {
            result = kHidPadCallFailed;
        } else {
            auto* report = static_cast<uint8_t*>(HidPadAllocate(std::max<uint32_t>(caps.outputReportLength, 1)));
            if (report == nullptr) {
                result = kHidPadNoMemory;
            } else {
                result = HidPadBuildOutputReport(request, length, report, caps.outputReportLength);
                uint32_t written = 0;
                if (result == 0) {
                    result = hid::HidWriteFile(file, report, caps.outputReportLength, &written)
                                 ? static_cast<int32_t>(length)
                                 : kHidPadCallFailed;
                }
                HidPadRelease(report);
            }
        }
    }
    d.pins.fetch_sub(1);
    return result;
}

int32_t HidPadSetFeatureMode(uint64_t file, bool throughAdaptor) {
    hid::HidCaps caps;
    if (!hid::HidGetCaps(file, &caps)) return kHidPadCallFailed;
    const bool longInput = caps.inputReportLength > kHidPadInputReportSize;
    const uint32_t length = longInput ? 48 : 17;
    if (caps.featureReportLength < length) return kHidPadBufferTooShort;
    auto* report = static_cast<uint8_t*>(HidPadAllocate(length));
    if (report == nullptr) return kHidPadNoMemory;
    std::memset(report, 0, length);
    report[0] = longInput ? 0x08 : (throughAdaptor ? 0xE2 : 0x14);
    report[1] = 2;
    if (longInput) HidPadSealCrc(0x53, report, length);
    const bool ok = hid::HidSetFeature(file, report, length);
    HidPadRelease(report);
    return ok ? 0 : kHidPadCallFailed;
}

int32_t HidPadReadAddress(uint64_t file, uint8_t* address) {
    hid::HidCaps caps;
    if (!hid::HidGetCaps(file, &caps)) return kHidPadCallFailed;
    if (caps.featureReportLength < 16) return kHidPadBufferTooShort;
    if (caps.inputReportLength > kHidPadInputReportSize) {
        const uint8_t wireless[6] = {0xFF, 0, 0, 0, 0, 0};
        std::memcpy(address, wireless, 6);
        return 0;
    }
    auto* report = static_cast<uint8_t*>(HidPadAllocate(16));
    if (report == nullptr) return kHidPadNoMemory;
    const bool ok = ReadFeature(file, 0x12, report, 16);
    if (ok) {
        for (int i = 0; i < 6; ++i) address[i] = report[6 - i];
    }
    HidPadRelease(report);
    return ok ? 0 : kHidPadCallFailed;
}

void HidPadSetThreaded(bool threaded) {
    g_dev.threaded = threaded;
}

void HidPadSetEnumerationPeriod(uint32_t milliseconds) {
    g_dev.periodMs = milliseconds;
}

void HidPadSetClock(uint32_t (*milliseconds)()) {
    g_dev.clock = milliseconds;
}

void HidPadRunEnumerationPass() {
    if (g_dev.started.load()) EnumerationPass();
}

bool HidPadRunReaderIteration(int32_t deviceId) {
    if (deviceId < 1 || deviceId > static_cast<int32_t>(kHidPadDeviceSlots)) return false;
    ReaderRecord* record = FindReader(deviceId - 1);
    if (record == nullptr || record->thread.joinable() || record->done.load()) return false;
    ReaderContext& c = *record->context;
    bool alive = false;
    if (c.stage == ReaderContext::kSetup) {
        alive = SetUpReader(c);
        c.stage = ReaderContext::kLoop;
    } else {
        alive = g_dev.readersRunning.load() && IterateReader(c);
    }
    if (!alive) {
        FinishReader(c);
        record->done.store(true);
        ReapReaders();
    }
    return alive;
}

uint32_t HidPadRunWriter() {
    uint32_t written = 0;
    while (OutputNode* node = Unlink()) {
        WriteNode(node);
        ++written;
    }
    return written;
}

bool HidPadGetDevice(int32_t deviceId, HidPadDeviceView* out) {
    if (out == nullptr || deviceId < 1 || deviceId > static_cast<int32_t>(kHidPadDeviceSlots)) return false;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    const HID_PAD_DEVICE& d = g_dev.devices[deviceId - 1];
    out->used = d.path != nullptr;
    out->throughAdaptor = d.throughAdaptor != 0;
    out->hasAlias = d.hasAlias != 0;
    out->hasReader = FindReader(deviceId - 1) != nullptr;
    out->vendor = d.vendor;
    out->product = d.product;
    out->version = d.version;
    std::memcpy(out->address, d.address, 6);
    out->path = d.path != nullptr ? std::u16string(d.path) : std::u16string();
    return true;
}

int32_t HidPadFindDevice(const std::u16string& path) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    const int32_t index = DirectOwnerLocked(path.c_str());
    return index >= 0 ? index + 1 : 0;
}

uint32_t HidPadGetAliasCount() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    uint32_t n = 0;
    for (const AliasEntry& a : g_dev.aliases) n += a.path != nullptr ? 1 : 0;
    return n;
}

}  // namespace varo
