// The virtual HID bus: devices, their open files, input queues and records under one lock; a
// condition variable wakes blocked reads when a report arrives or a read must fail.
#include "platform/input/hid_bus.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat::input {
namespace hid_bus_detail {

// One virtual device. The list entry outlives unplugging: only present turns false, so the
// recorded writes and featureSets can still be taken by id afterwards. The queue holds input
// reports, oldest at the front, that PushHidInput adds and HidReadFile consumes.
struct HidDevice {
    uint32_t id = 0;
    bool present = true;
    HidDeviceModel model;
    std::deque<std::vector<uint8_t>> queue;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<std::vector<uint8_t>> featureSets;
};

// An open file refers to its device by id and not by pointer, because g_hidDevices can reallocate
// when a device is added.
struct HidFile {
    uint64_t handle = 0;
    uint32_t device = 0;
    bool open = true;
};

// Paths are copied when the set is opened, so indexes stay valid while devices come and go.
struct HidDeviceSet {
    uint64_t handle = 0;
    std::vector<std::u16string> paths;
};

std::mutex g_hidLock;
// Shared by readers of all files and by ResetHidBus, hence notify_all throughout: waking a single
// waiter could pick one whose condition has not changed.
std::condition_variable g_hidWake;
std::vector<HidDevice> g_hidDevices;
std::vector<HidFile> g_hidFiles;
std::vector<HidDeviceSet> g_hidSets;
// Neither this counter nor g_hidNextHandle is rewound by ResetHidBus, so an id or handle kept from
// before a reset does not match something newer.
uint32_t g_hidNextDevice = 0;
uint64_t g_hidNextHandle = 0x4D10000;
bool g_hidEnumerationFails = false;
// Stays set until RearmHidReads or ResetHidBus clears it, so reads that start after a cancel fail
// as well.
bool g_hidReadsCancelled = false;
uint32_t g_hidBlockedReads = 0;

// Also finds unplugged devices, so callers that need a live one test present themselves. The
// caller holds g_hidLock, and the pointer is good only while the lock is held.
HidDevice* FindDevice(uint32_t id) {
    for (HidDevice& d : g_hidDevices) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

// The present device behind an open file, or null.
HidDevice* DeviceOfFile(uint64_t file) {
    for (HidFile& f : g_hidFiles) {
        if (f.handle != file || !f.open) continue;
        HidDevice* d = FindDevice(f.device);
        return d != nullptr && d->present ? d : nullptr;
    }
    return nullptr;
}

bool FileIsOpen(uint64_t file) {
    for (const HidFile& f : g_hidFiles) {
        if (f.handle == file) return f.open;
    }
    return false;
}

// Low byte first: 0x054C is stored as 4C 05. The vector must already reach at + 1, as nothing is
// resized.
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// 49 bytes are the id plus the 48 that the capability lists give for 0xA3 and 0xE1. Revision
// 0x3100 puts 0x00 in byte 35 and 0x31 in byte 36.
std::vector<uint8_t> FirmwareReport(uint8_t id, uint16_t revision) {
    std::vector<uint8_t> report(49, 0);
    report[0] = id;
    PutLe16(report, 35, revision);
    return report;
}

// Both inputs are six bytes, most significant first, and are stored reversed: 00 1A 2B 3C 4D 5E
// fills bytes 1 to 6 as 5E 4D 3C 2B 1A 00. The second address takes bytes 10 to 15, and bytes 7 to
// 9 stay zero.
std::vector<uint8_t> AddressReport(const uint8_t* address, const uint8_t* second) {
    std::vector<uint8_t> report(16, 0);
    report[0] = 0x12;
    for (int i = 0; i < 6; ++i) {
        report[1 + i] = address[5 - i];  // least significant byte first
        report[10 + i] = second[5 - i];
    }
    return report;
}

// Takes eighteen values in the direct order, where positive and negative references alternate from
// index 3. The grouped layout reorders only indexes 3 to 8: 8000, -8000, 8000, -8000, 8000, -8000
// becomes 8000 three times, then -8000 three times.
std::vector<uint8_t> CalibrationReport(const int16_t* c, bool grouped) {
    std::vector<uint8_t> report(37, 0);
    report[0] = 0x02;
    int16_t ordered[18];
    std::copy(c, c + 18, ordered);
    if (grouped) {
        // Bytes 7..17 hold the three positive references, then the three negative ones.
        const int16_t g[6] = {c[3], c[5], c[7], c[4], c[6], c[8]};
        std::copy(g, g + 6, ordered + 3);
    }
    // Value i lands at bytes 1 + 2i and 2 + 2i, so eighteen values fill bytes 1 to 36 exactly. The
    // cast keeps the two's complement bits: -8000 is 0xE0C0, stored as C0 E0.
    for (int i = 0; i < 18; ++i) PutLe16(report, 1 + 2 * i, static_cast<uint16_t>(ordered[i]));
    return report;
}

const uint8_t kAdaptorAddress[6] = {0x00, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
const uint8_t kHostAddress[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

}  // namespace hid_bus_detail

using namespace hid_bus_detail;

uint32_t AddHidDevice(const HidDeviceModel& model) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice d;
    // Incrementing first makes the first id 1, leaving 0 free to mean no device.
    d.id = ++g_hidNextDevice;
    d.model = model;
    g_hidDevices.push_back(std::move(d));
    return g_hidNextDevice;
}

// Queued reports are dropped, so a reader cannot drain them after the unplug. Files on the device
// stay open and counted by GetHidOpenFiles until they are closed.
void RemoveHidDevice(uint32_t id) {
    {
        std::lock_guard<std::mutex> lock(g_hidLock);
        if (HidDevice* d = FindDevice(id)) {
            d->present = false;
            d->queue.clear();
        }
    }
    g_hidWake.notify_all();
}

// Open files follow the device id, so they survive a change of path and see the new model on their
// next call.
bool UpdateHidDevice(uint32_t id, const HidDeviceModel& model) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice* d = FindDevice(id);
    if (d == nullptr || !d->present) return false;
    d->model = model;
    return true;
}

// Answers for an unplugged device too, with the last model it had.
bool GetHidDevice(uint32_t id, HidDeviceModel* out) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = FindDevice(id);
    if (d == nullptr || out == nullptr) return false;
    *out = d->model;
    return true;
}

void PushHidInput(uint32_t id, const std::vector<uint8_t>& report) {
    {
        std::lock_guard<std::mutex> lock(g_hidLock);
        HidDevice* d = FindDevice(id);
        // An empty report is refused because it would wake a reader and complete its read with
        // zero bytes. The length is not compared with the model's caps.
        if (d == nullptr || !d->present || report.empty()) return;
        d->queue.push_back(report);
    }
    g_hidWake.notify_all();
}

uint32_t GetHidQueuedReports(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = FindDevice(id);
    return d != nullptr ? static_cast<uint32_t>(d->queue.size()) : 0;
}

uint32_t GetHidOpenFiles(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    uint32_t n = 0;
    for (const HidFile& f : g_hidFiles) {
        if (f.device == id && f.open) ++n;
    }
    return n;
}

uint32_t GetHidBlockedReads() {
    std::lock_guard<std::mutex> lock(g_hidLock);
    return g_hidBlockedReads;
}

// Swapping hands over the records and leaves the device's list empty, so each write is returned
// once. TakeHidFeatureSets works the same way.
std::vector<std::vector<uint8_t>> TakeHidWrites(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    std::vector<std::vector<uint8_t>> out;
    if (HidDevice* d = FindDevice(id)) out.swap(d->writes);
    return out;
}

std::vector<std::vector<uint8_t>> TakeHidFeatureSets(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    std::vector<std::vector<uint8_t>> out;
    if (HidDevice* d = FindDevice(id)) out.swap(d->featureSets);
    return out;
}

// Works in two phases: first everything is marked gone and the readers are woken, then the lists
// are cleared once no reader is left.
void ResetHidBus() {
    {
        std::lock_guard<std::mutex> lock(g_hidLock);
        for (HidDevice& d : g_hidDevices) d.present = false;
        for (HidFile& f : g_hidFiles) f.open = false;
        g_hidReadsCancelled = true;  // wakes anything still blocked
    }
    g_hidWake.notify_all();
    std::unique_lock<std::mutex> lock(g_hidLock);
    // The wait releases the lock so that woken readers can leave HidReadFile; the last one
    // notifies again. The cancel flag must stay set until then, or a reader could go back to
    // waiting.
    g_hidWake.wait(lock, [] { return g_hidBlockedReads == 0; });
    g_hidDevices.clear();
    g_hidFiles.clear();
    g_hidSets.clear();
    g_hidEnumerationFails = false;
    g_hidReadsCancelled = false;
}

uint64_t HidOpenDeviceSet() {
    std::lock_guard<std::mutex> lock(g_hidLock);
    if (g_hidEnumerationFails) return 0;
    HidDeviceSet set;
    set.handle = ++g_hidNextHandle;
    for (const HidDevice& d : g_hidDevices) {
        if (d.present) set.paths.push_back(d.model.path);
    }
    g_hidSets.push_back(std::move(set));
    return g_hidNextHandle;
}

void SetHidEnumerationFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    g_hidEnumerationFails = fails;
}

// Tells only whether the index exists, so a caller counts up from 0 until it gets false. An
// unknown or closed set also gives false.
bool HidEnumInterface(uint64_t set, uint32_t index) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    for (const HidDeviceSet& s : g_hidSets) {
        if (s.handle == set) return index < s.paths.size();
    }
    return false;
}

bool HidGetInterfacePath(uint64_t set, uint32_t index, char16_t* buffer, uint32_t capacity, uint32_t* required) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    for (const HidDeviceSet& s : g_hidSets) {
        if (s.handle != set) continue;
        if (index >= s.paths.size()) return false;
        const std::u16string& path = s.paths[index];
        const uint32_t need = static_cast<uint32_t>(path.size() + 1);
        // Written before the buffer check, so a size query returns false yet still reports the
        // size. A path of 10 units needs 11 with its terminator.
        if (required != nullptr) *required = need;
        if (buffer == nullptr || capacity < need) return false;
        std::copy(path.begin(), path.end(), buffer);
        buffer[path.size()] = u'\0';
        return true;
    }
    return false;
}

void HidCloseDeviceSet(uint64_t set) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    std::erase_if(g_hidSets, [set](const HidDeviceSet& s) { return s.handle == set; });
}

uint64_t HidOpenFile(const char16_t* path) {
    if (path == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_hidLock);
    const std::u16string wanted(path);
    for (const HidDevice& d : g_hidDevices) {
        // The path must match exactly, including case.
        if (!d.present || d.model.path != wanted) continue;
        // Ends the search: a later device with the same path is not tried.
        if (d.model.openFails) return 0;
        g_hidFiles.push_back({++g_hidNextHandle, d.id, true});
        return g_hidNextHandle;
    }
    return 0;
}

void HidCloseFile(uint64_t file) {
    {
        std::lock_guard<std::mutex> lock(g_hidLock);
        for (HidFile& f : g_hidFiles) {
            // Marked closed first, so a reader blocked on this file finds no device when woken and
            // returns false.
            if (f.handle == file) f.open = false;
        }
        // Closed files are forgotten once no read can be waiting on them.
        if (g_hidBlockedReads == 0) std::erase_if(g_hidFiles, [](const HidFile& f) { return !f.open; });
    }
    g_hidWake.notify_all();
}

bool HidGetAttributes(uint64_t file, HidAttributes* out) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = DeviceOfFile(file);
    if (d == nullptr || out == nullptr || d->model.attributesFail) return false;
    *out = d->model.attributes;
    return true;
}

bool HidGetCaps(uint64_t file, HidCaps* out) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = DeviceOfFile(file);
    if (d == nullptr || out == nullptr || d->model.capsFail) return false;
    *out = d->model.caps;
    return true;
}

// All or nothing: with six entries and a capacity of 4, *count becomes 6, nothing is copied and
// the result is false, so the caller can retry with a larger array.
bool HidGetFeatureValueCaps(uint64_t file, HidValueCaps* out, uint32_t capacity, uint32_t* count) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = DeviceOfFile(file);
    if (d == nullptr || d->model.capsFail) return false;
    const auto n = static_cast<uint32_t>(d->model.featureValueCaps.size());
    if (count != nullptr) *count = n;
    if (n > capacity || (out == nullptr && n != 0)) return false;
    std::copy(d->model.featureValueCaps.begin(), d->model.featureValueCaps.end(), out);
    return true;
}

bool HidGetFeature(uint64_t file, uint8_t* buffer, uint32_t length) {
    if (buffer == nullptr || length == 0) return false;
    std::lock_guard<std::mutex> lock(g_hidLock);
    const HidDevice* d = DeviceOfFile(file);
    if (d == nullptr) return false;
    // The id must be read before the copy below, which overwrites buffer[0] with the stored
    // report's first byte.
    const auto it = d->model.features.find(buffer[0]);
    if (it == d->model.features.end()) return false;
    const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(it->second.size()));
    std::memcpy(buffer, it->second.data(), n);
    // A 49-byte report read into 64 bytes leaves 15 to clear, so no old caller data is left behind
    // it. A shorter buffer gets a cut report and nothing to clear.
    std::memset(buffer + n, 0, length - n);
    return true;
}

bool HidSetFeature(uint64_t file, const uint8_t* buffer, uint32_t length) {
    if (buffer == nullptr || length == 0) return false;
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice* d = DeviceOfFile(file);
    if (d == nullptr || d->model.setFeatureFails) return false;
    d->featureSets.emplace_back(buffer, buffer + length);
    return true;
}

// Waits until there is data or a reason to fail, then drains under the same lock. Cancelling wins
// over queued data: the read fails and the reports stay queued.
bool HidReadFile(uint64_t file, uint8_t* buffer, uint32_t size, uint32_t* read) {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr || size == 0) return false;
    std::unique_lock<std::mutex> lock(g_hidLock);
    // The lock is given up only inside the wait, so other threads see this count include just the
    // reads that are really waiting.
    ++g_hidBlockedReads;
    HidDevice* d = nullptr;
    g_hidWake.wait(lock, [&] {
        // Looked up again on every wake, since the device list may have moved or the file may have
        // closed while the lock was released.
        d = DeviceOfFile(file);
        return g_hidReadsCancelled || d == nullptr || !d->queue.empty();
    });
    --g_hidBlockedReads;
    const bool ok = !g_hidReadsCancelled && d != nullptr && !d->queue.empty();
    uint32_t n = 0;
    if (ok) {
        // Whole reports while they fit; a first report that does not fit is cut.
        while (!d->queue.empty()) {
            const std::vector<uint8_t>& report = d->queue.front();
            // With three 64-byte reports and a size of 150, two are copied (n = 128) and the third
            // would reach 192, so it stays queued.
            if (n + report.size() > size) {
                if (n == 0) {
                    std::memcpy(buffer, report.data(), size);
                    n = size;
                    // The rest of a cut report is lost: a 64-byte report read with size 32 does
                    // not continue in the next read.
                    d->queue.pop_front();
                }
                break;
            }
            std::memcpy(buffer + n, report.data(), report.size());
            n += static_cast<uint32_t>(report.size());
            d->queue.pop_front();
        }
    }
    if (read != nullptr) *read = n;
    if (g_hidBlockedReads == 0) {
        // Removes the entries that HidCloseFile had to leave while reads were waiting.
        std::erase_if(g_hidFiles, [](const HidFile& f) { return !f.open; });
        lock.unlock();
        g_hidWake.notify_all();  // ResetHidBus waits for the last blocked read
    }
    return ok;
}

bool HidWriteFile(uint64_t file, const uint8_t* buffer, uint32_t length, uint32_t* written) {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr || length == 0) return false;
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice* d = DeviceOfFile(file);
    if (d == nullptr || d->model.writeFails) return false;
    // Copies the bytes, so the caller may reuse its buffer. A write is recorded whole whatever its
    // length, as caps are not consulted.
    d->writes.emplace_back(buffer, buffer + length);
    if (written != nullptr) *written = length;
    return true;
}

void CancelHidReads() {
    {
        std::lock_guard<std::mutex> lock(g_hidLock);
        g_hidReadsCancelled = true;
    }
    g_hidWake.notify_all();
}

// No wake is needed, as clearing the flag gives no waiter a reason to return. A cancelled reader
// tests the flag only once it has the lock back, so let GetHidBlockedReads reach 0 before
// re-arming.
void RearmHidReads() {
    std::lock_guard<std::mutex> lock(g_hidLock);
    g_hidReadsCancelled = false;
}

HidDeviceModel MakeDs4PadModel(const std::u16string& path, const Ds4PadIdentity& pad) {
    HidDeviceModel model;
    model.path = path;
    model.attributes = {kDs4VendorId, pad.productId, 0x0100};
    model.caps = {64, 32, 64};
    // Each entry gives usage page, usage, byte count without the id, and report id. The counts
    // match the reports built below: 36 + 1 = 37 for 0x02 and 15 + 1 = 16 for 0x12.
    model.featureValueCaps = {{0xFF00, 0x24, 36, 0x02}, {0xFF80, 0x43, 48, 0xA3}, {0xFF02, 0x21, 15, 0x12}};
    model.features[0xA3] = FirmwareReport(0xA3, pad.firmwareRevision);
    model.features[0x02] = CalibrationReport(pad.calibration, false);
    model.features[0x12] = AddressReport(pad.address, kHostAddress);
    return model;
}

HidDeviceModel MakeDs4AdaptorModel(const std::u16string& path) {
    HidDeviceModel model;
    model.path = path;
    model.attributes = {kDs4VendorId, kDs4AdaptorProductId, 0x0100};
    model.caps = {64, 32, 64};
    // All six entries are listed with or without a pad. While none is linked, HidGetFeature fails
    // for the pad's reports, and only 0xE1 is answered.
    model.featureValueCaps = {{0xFF80, 0x43, 48, 0xA3}, {0xFF00, 0x24, 36, 0x02}, {0xFF80, 0x57, 48, 0xE1},
                              {0xFF02, 0x21, 15, 0x12}, {0xFF80, 0x57, 4, 0xE3},  {0xFF80, 0x57, 16, 0xE4}};
    model.features[0xE1] = FirmwareReport(0xE1, 0x0100);
    return model;
}

// Changes the model in place, so files already open on the adaptor see the pad at their next
// feature read. Linking again replaces the earlier pad's reports.
bool LinkDs4AdaptorPad(uint32_t adaptorId, const Ds4PadIdentity& pad) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice* d = FindDevice(adaptorId);
    if (d == nullptr || !d->present) return false;
    std::vector<uint8_t> ids(5, 0);
    ids[0] = 0xE3;
    // Vendor 0x054C and product 0x05C4 give the report E3 4C 05 C4 05.
    PutLe16(ids, 1, kDs4VendorId);
    PutLe16(ids, 3, pad.productId);
    d->model.features[0xE3] = ids;
    d->model.features[0x12] = AddressReport(pad.address, kAdaptorAddress);
    d->model.features[0xA3] = FirmwareReport(0xA3, pad.firmwareRevision);
    d->model.features[0x02] = CalibrationReport(pad.calibration, true);
    return true;
}

bool UnlinkDs4AdaptorPad(uint32_t adaptorId) {
    std::lock_guard<std::mutex> lock(g_hidLock);
    HidDevice* d = FindDevice(adaptorId);
    if (d == nullptr || !d->present) return false;
    // Erasing an absent id does nothing, so unlinking twice still returns true. The adaptor's own
    // 0xE1 remains.
    for (uint8_t id : {uint8_t{0xE3}, uint8_t{0x12}, uint8_t{0xA3}, uint8_t{0x02}}) d->model.features.erase(id);
    return true;
}

std::vector<uint8_t> MakeDs4InputReport(const Ds4InputState& s) {
    namespace b = ds4_button;
    std::vector<uint8_t> r(64, 0);
    r[0] = 0x01;
    r[1] = s.leftX;
    r[2] = s.leftY;
    r[3] = s.rightX;
    r[4] = s.rightY;
    // The hat takes the low four bits and the face buttons the high four: no direction (8) with
    // cross held gives 0x28.
    uint8_t faces = static_cast<uint8_t>(s.hat & 0x0F);
    if (s.buttons & b::kSquare) faces |= 0x10;
    if (s.buttons & b::kCross) faces |= 0x20;
    if (s.buttons & b::kCircle) faces |= 0x40;
    if (s.buttons & b::kTriangle) faces |= 0x80;
    r[5] = faces;
    // The array order sets the bit order: L1 is bit 0 and R3 bit 7, so L1 with Options gives 0x21.
    // The analogue l2 and r2 are separate, and a caller wanting both sets both.
    const uint32_t sixth[8] = {b::kL1, b::kR1, b::kL2, b::kR2, b::kShare, b::kOptions, b::kL3, b::kR3};
    for (int i = 0; i < 8; ++i) {
        if (s.buttons & sixth[i]) r[6] |= static_cast<uint8_t>(1u << i);
    }
    // The counter sits above the two button bits: 5 with kPs held gives 0x15. It wraps at 64 here,
    // while byte 34 takes all eight bits.
    r[7] = static_cast<uint8_t>((s.frameCounter & 0x3F) << 2);
    if (s.buttons & b::kPs) r[7] |= 0x01;
    if (s.buttons & b::kTouchClick) r[7] |= 0x02;
    r[8] = s.l2;
    r[9] = s.r2;
    PutLe16(r, 10, s.sensorTime);
    for (int i = 0; i < 3; ++i) {
        PutLe16(r, 13 + 2 * i, static_cast<uint16_t>(s.gyro[i]));
        PutLe16(r, 19 + 2 * i, static_cast<uint16_t>(s.accel[i]));
    }
    r[30] = s.status;
    if (s.adaptorNoPad) r[31] |= 0x04;
    r[33] = 1;  // one touch packet, at byte 34
    r[34] = s.frameCounter;
    for (int t = 0; t < 2; ++t) {
        const Ds4Touch& touch = s.touches[t];
        // Each touch takes four bytes: 35 to 38, then 39 to 42.
        const size_t at = 35 + 4 * static_cast<size_t>(t);
        // The top bit is set when the finger is not down, so a default touch reads as 0x80.
        r[at] = static_cast<uint8_t>((touch.finger & 0x7F) | (touch.down ? 0x00 : 0x80));
        r[at + 1] = static_cast<uint8_t>(touch.x & 0xFF);
        // Shared by both 12-bit coordinates: the high bits of x go low and the low bits of y go
        // high. For x = 1000 (0x3E8) and y = 500 (0x1F4) the three bytes are E8 43 1F.
        r[at + 2] = static_cast<uint8_t>(((touch.x >> 8) & 0x0F) | ((touch.y & 0x0F) << 4));
        r[at + 3] = static_cast<uint8_t>((touch.y >> 4) & 0xFF);
    }
    return r;
}

}  // namespace plat::input
