// plat::input HID bus: virtual HID devices found by interface path, in place of the device
// interface enumeration, the HID attribute, capability and feature calls and the file calls on a
// device path. A device is a model: attributes (vendor, product, BCD version), report lengths,
// the feature value capabilities, feature reports it answers, a queue of input reports that a
// blocking read drains (several whole reports per read when they fit) and a record of the
// features set and the output reports written. Unplugging a device, closing its file or cancelling
// all reads wakes blocked readers with a failure. Ready-made models give a DualShock 4 pad on a
// cable and the USB wireless adaptor, to which a pad can be linked and unlinked. Value
// capabilities are listed by the model, not derived from a report descriptor; there is no real
// USB timing and no real device. Thread-safe (one lock; reads block on a condition variable).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat::input {

struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;  // BCD
};

// Report lengths in bytes, the report id byte included.
struct HidCaps {
    uint16_t inputReportLength = 0;
    uint16_t outputReportLength = 0;
    uint16_t featureReportLength = 0;
};

struct HidValueCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t reportCount = 0;
    uint8_t reportId = 0;
};

struct HidDeviceModel {
    std::u16string path;
    HidAttributes attributes;
    HidCaps caps;
    std::vector<HidValueCaps> featureValueCaps;
    // Feature reports the device answers, by report id; byte 0 of each is the id.
    std::map<uint8_t, std::vector<uint8_t>> features;
    bool openFails = false;
    bool attributesFail = false;
    bool capsFail = false;
    bool writeFails = false;
    bool setFeatureFails = false;
};

// ---- test side ----
// Adds a device (present from the next enumeration); its bus id, never 0.
uint32_t AddHidDevice(const HidDeviceModel& model);
// Unplugs it: it leaves the enumeration, every call on its files fails and blocked reads wake.
void RemoveHidDevice(uint32_t id);
// Changes the model of a present device in place (its queue and records stay).
bool UpdateHidDevice(uint32_t id, const HidDeviceModel& model);
bool GetHidDevice(uint32_t id, HidDeviceModel* out);
// Queues one input report.
void PushHidInput(uint32_t id, const std::vector<uint8_t>& report);
uint32_t GetHidQueuedReports(uint32_t id);
// Files open on the device now.
uint32_t GetHidOpenFiles(uint32_t id);
// Reads waiting in a blocked read now (tests wait for a reader to block).
uint32_t GetHidBlockedReads();
std::vector<std::vector<uint8_t>> TakeHidWrites(uint32_t id);
std::vector<std::vector<uint8_t>> TakeHidFeatureSets(uint32_t id);
// Every device of the bus, unplugged, and every record dropped.
void ResetHidBus();

// ---- engine side: enumeration ----
// A snapshot of the interface paths present now; 0 while enumeration is made to fail.
uint64_t HidOpenDeviceSet();
void SetHidEnumerationFails(bool fails);
// False past the last interface of the set.
bool HidEnumInterface(uint64_t set, uint32_t index);
// The path of interface `index` with its terminator: *required gets the size in char16_t units;
// false when the buffer is null or smaller (the size query) or the index is past the end.
bool HidGetInterfacePath(uint64_t set, uint32_t index, char16_t* buffer, uint32_t capacity, uint32_t* required);
void HidCloseDeviceSet(uint64_t set);

// ---- engine side: files ----
// A file on the device at the path (read, write, shared), 0 when none answers.
uint64_t HidOpenFile(const char16_t* path);
void HidCloseFile(uint64_t file);
bool HidGetAttributes(uint64_t file, HidAttributes* out);
bool HidGetCaps(uint64_t file, HidCaps* out);
// The feature value capabilities: all of them are written when they fit (count in *count);
// false when the device cannot be read or `capacity` is too small.
bool HidGetFeatureValueCaps(uint64_t file, HidValueCaps* out, uint32_t capacity, uint32_t* count);
// buffer[0] names the report id; the report is copied (cut to length, the rest zeroed).
bool HidGetFeature(uint64_t file, uint8_t* buffer, uint32_t length);
bool HidSetFeature(uint64_t file, const uint8_t* buffer, uint32_t length);
// Blocks until at least one report is queued, then copies as many whole queued reports as fit in
// `size` (a first report larger than `size` is cut). False when the device is gone, the file
// closed or the reads cancelled.
bool HidReadFile(uint64_t file, uint8_t* buffer, uint32_t size, uint32_t* read);
bool HidWriteFile(uint64_t file, const uint8_t* buffer, uint32_t length, uint32_t* written);
// Wakes every blocked read with a failure; reads fail until the bus is reset or re-armed.
void CancelHidReads();
void RearmHidReads();

// ---- DualShock 4 models ----
inline constexpr uint16_t kDs4VendorId = 0x054C;
inline constexpr uint16_t kDs4PadProductId = 0x05C4;
inline constexpr uint16_t kDs4PadProductId2 = 0x09CC;
inline constexpr uint16_t kDs4AdaptorProductId = 0x0BA0;

// What identifies one pad: its address (most significant byte first), its firmware revision word
// and its motion calibration (the eighteen signed values in the calibration report's order).
struct Ds4PadIdentity {
    uint8_t address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    uint16_t firmwareRevision = 0x3100;
    int16_t calibration[18] = {0, 0, 0, 8000, -8000, 8000, -8000, 8000, -8000, 540, 540,
                               8192, -8192, 8192, -8192, 8192, -8192, 0};
    uint16_t productId = kDs4PadProductId;
};

// A pad on a cable: version BCD 0x0100, input 64 bytes, output 32, feature 64; the firmware
// (0xA3), calibration (0x02, direct layout) and address (0x12) features.
HidDeviceModel MakeDs4PadModel(const std::u16string& path, const Ds4PadIdentity& pad);
// The adaptor with no pad linked: input 64, output 32, feature 64, the six value capabilities
// and its own firmware feature (0xE1).
HidDeviceModel MakeDs4AdaptorModel(const std::u16string& path);
// Linking answers the linked pad's features through the adaptor (0xE3 vendor and product, 0x12
// address with the adaptor's own address second, 0xA3 firmware, 0x02 calibration in the grouped
// layout); unlinking removes them.
bool LinkDs4AdaptorPad(uint32_t adaptorId, const Ds4PadIdentity& pad);
bool UnlinkDs4AdaptorPad(uint32_t adaptorId);

// One input report of the USB layout, from named controls.
namespace ds4_button {
inline constexpr uint32_t kSquare = 1u << 0;
inline constexpr uint32_t kCross = 1u << 1;
inline constexpr uint32_t kCircle = 1u << 2;
inline constexpr uint32_t kTriangle = 1u << 3;
inline constexpr uint32_t kL1 = 1u << 4;
inline constexpr uint32_t kR1 = 1u << 5;
inline constexpr uint32_t kL2 = 1u << 6;
inline constexpr uint32_t kR2 = 1u << 7;
inline constexpr uint32_t kShare = 1u << 8;
inline constexpr uint32_t kOptions = 1u << 9;
inline constexpr uint32_t kL3 = 1u << 10;
inline constexpr uint32_t kR3 = 1u << 11;
inline constexpr uint32_t kPs = 1u << 12;
inline constexpr uint32_t kTouchClick = 1u << 13;
}  // namespace ds4_button

struct Ds4Touch {
    bool down = false;
    uint8_t finger = 0;  // 0..127
    uint16_t x = 0, y = 0;  // 12 bits each
};

struct Ds4InputState {
    uint8_t leftX = 128, leftY = 128, rightX = 128, rightY = 128;
    uint8_t hat = 8;  // 0 up, clockwise to 7; 8 none
    uint32_t buttons = 0;  // ds4_button bits
    uint8_t frameCounter = 0;  // 6 bits
    uint8_t l2 = 0, r2 = 0;
    uint16_t sensorTime = 0;
    int16_t gyro[3] = {};
    int16_t accel[3] = {};
    uint8_t status = 0;
    bool adaptorNoPad = false;  // the adaptor's "no pad linked" status bit (byte 31 bit 2)
    Ds4Touch touches[2];
};
std::vector<uint8_t> MakeDs4InputReport(const Ds4InputState& state);

}  // namespace plat::input
