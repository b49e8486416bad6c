// Private records of the DualShock 4 pad layer, shared by its report code (hid_pad_report.cpp),
// its handle layer (hid_pad.cpp) and its device side (hid_pad_device.cpp). Nothing outside
// engine/input/ds4 includes this file except the layer's own tests.
//
// Locks, always taken in this order: the device lock (device table, alias and first-pass lists,
// reader table), the handle lock (handle slots, rings, output buffers), the queue lock (output
// pool). Writes made at once pin their device slot instead of locking it, so a reader that frees
// the slot waits for the write to end and never closes a file in use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/input/ds4/hid_pad.h"

namespace varo {

// Internal codes between the layer's parts.
inline constexpr int32_t kHidPadLockUnavailable = static_cast<int32_t>(0x80010001u);
inline constexpr int32_t kHidPadBadArgument = static_cast<int32_t>(0x80010002u);
inline constexpr int32_t kHidPadNoMemory = static_cast<int32_t>(0x80010004u);
inline constexpr int32_t kHidPadBufferTooShort = static_cast<int32_t>(0x80010028u);
inline constexpr int32_t kHidPadCallFailed = static_cast<int32_t>(0x8001002Bu);
inline constexpr int32_t kHidPadNotFound = static_cast<int32_t>(0x8001002Du);
inline constexpr int32_t kHidPadThreadTable = static_cast<int32_t>(0x80010037u);

inline constexpr uint16_t kHidPadVendor = 0x054C;
inline constexpr uint16_t kHidPadProduct = 0x05C4;
inline constexpr uint16_t kHidPadProduct2 = 0x09CC;
inline constexpr uint16_t kHidPadAdaptorProduct = 0x0BA0;
inline constexpr uint32_t kHidPadRingSize = 64;
inline constexpr uint32_t kHidPadDeviceSlots = 8;
inline constexpr uint32_t kHidPadOutputSize = 32;
inline constexpr uint32_t kHidPadInputReportSize = 64;
inline constexpr uint32_t kHidPadMotionFlagsDefault = 9;
inline constexpr uint32_t kHidPadWarmUpReports = 10;

// ---- reports (hid_pad_report.cpp) ----

struct HID_PAD_REPORT_TOUCH {
    uint8_t id;  // bit 7 set: not touching; bits 0-6 the finger
    uint16_t x;
    uint16_t y;
};

struct HID_PAD_REPORT {
    uint64_t timestamp;
    uint8_t frameCounter;
    uint8_t status;
    uint32_t buttons;
    uint8_t leftX, leftY, rightX, rightY;
    uint8_t l2, r2;
    uint16_t sensorTime;
    int16_t gyro[3];
    int16_t accel[3];
    HID_PAD_REPORT_TOUCH touches[2];
};

// The calibration report's eighteen values in its order.
struct HID_PAD_CALIBRATION {
    int16_t gyroBias[3];
    int16_t gyroPosX, gyroNegX, gyroPosY, gyroNegY, gyroPosZ, gyroNegZ;
    int16_t ratePos, rateNeg;
    int16_t accelPosX, accelNegX, accelPosY, accelNegY, accelPosZ, accelNegZ;
    int16_t unused;
};
static_assert(sizeof(HID_PAD_CALIBRATION) == 36);

struct HID_PAD_CALIBRATION_RESULT {
    uint8_t valid;
    float gyroBias[3];
    float gyroScale[3];  // radians per second per count
    float accelOffset[3];
    float accelScale[3];  // g per count
};

struct HID_PAD_DRIFT {
    int32_t enabled;
    float unit[3];  // counts per degree per second
    float bias[3];
    int32_t mayUpdate;
    float maxStep[3];
    float spreadLimit[3];
    int32_t maximum[3];
    int32_t minimum[3];
    int32_t sum[3];
    uint16_t windowLength;
    uint16_t samples;
};

struct HID_PAD_FIRMWARE {
    uint8_t bytes[48];
    // The revision word: bytes 35-36 of the report, little-endian.
    uint16_t Revision() const { return static_cast<uint16_t>(bytes[34] | (bytes[35] << 8)); }
};

enum class HidPadCalibrationLayout : uint8_t { kDirect, kGrouped };

// The decimal value of a BCD version, nibbles above 9 counted as 9.
int32_t HidPadDecimalFromBcd(uint16_t bcd);
bool HidPadIsPad(uint16_t vendor, uint16_t product, int32_t decimalVersion);
bool HidPadIsAdaptor(uint16_t vendor, uint16_t product);
// IEEE 802.3 CRC-32 over the prefix byte and bytes[0 .. length - 4), stored little-endian in the
// last four bytes. Nothing for a length below 4.
void HidPadSealCrc(uint8_t prefix, uint8_t* bytes, uint32_t length);
// Parses one input report (at least 64 bytes from its id byte) into `out` (zero-filled first,
// the timestamp kept). False for a report shorter than 64 bytes.
bool HidPadParseInputReport(const uint8_t* report, uint32_t length, HID_PAD_REPORT* out);
// Feature 0x02 (37 bytes): the values from byte 1 in either layout.
bool HidPadParseCalibration(const uint8_t* report, uint32_t length, HidPadCalibrationLayout layout,
                            HID_PAD_CALIBRATION* out);
// Feature 0xA3 / 0xE1 (49 bytes): the 48 bytes after the id.
bool HidPadParseFirmware(const uint8_t* report, uint32_t length, HID_PAD_FIRMWARE* out);
// The bytes to write for a 32-byte request on a device with `reportLength`-byte output reports:
// `out` (reportLength bytes) gets them. kHidPadCallFailed for lengths from 33 to 77,
// kHidPadBufferTooShort when the report is shorter than the request, else 0.
int32_t HidPadBuildOutputReport(const uint8_t* request, uint32_t requestLength, uint8_t* out, uint32_t reportLength);
// 0, or kHidPadBadArgument (nothing valid) for a gyro or accelerometer span of 0.
int32_t HidPadCalibrate(const HID_PAD_CALIBRATION& calibration, HID_PAD_CALIBRATION_RESULT* out);
void HidPadSetUpDrift(HID_PAD_DRIFT* drift, const HID_PAD_CALIBRATION& calibration);
// One raw gyro sample into the window; true with the new bias when the window closed and moved it.
bool HidPadDriftStep(HID_PAD_DRIFT* drift, const int16_t* gyro, float* newBias);

// ---- handle slots (hid_pad.cpp) ----

struct HID_PAD_RING_ENTRY {
    uint64_t timestamp;
    uint32_t buttons;
    uint8_t leftX, leftY, rightX, rightY;
    uint8_t l2, r2;
    uint8_t frameCounter;
    uint8_t zero;
    uint8_t touchCount;
    struct {
        uint8_t id;
        uint16_t x;
        uint16_t y;
    } touches[2];
    uint16_t sensorTime;
    float angularVelocity[3];
    float acceleration[3];
    float orientation[4];
    uint8_t status;
};

struct HID_PAD_SLOT {
    uint8_t connected;
    uint8_t connectionCount;
    int32_t handle;
    int32_t deviceId;
    int32_t user;
    int32_t deviceVersion;
    HID_PAD_FIRMWARE firmware;
    int32_t connectionKind;
    int32_t motionFlags;
    HID_PAD_CALIBRATION_RESULT calibration;
    HID_PAD_DRIFT drift;
    float orientation[4];
    int32_t warmUp;
    int32_t density;  // x 100
    uint16_t width, height;
    uint8_t leftDeadZone, rightDeadZone;
    int32_t ringCount, ringRead, ringWrite;
    int32_t latest = -1;  // -1: none yet
    HID_PAD_RING_ENTRY ring[kHidPadRingSize];
    uint8_t output[2][kHidPadOutputSize];
    int8_t inFlight = -1;  // -1 none, else 0 or 1
    int8_t pending = -1;
    HID_PAD_COLOR color;
};

// The motion processing of one report pushed to a slot (warm-up, drift, conversion).
void HidPadProcessMotion(HID_PAD_SLOT* slot, const HID_PAD_REPORT& report, HID_PAD_RING_ENTRY* entry);

// For the readers and the writer (each takes the handle lock).
int32_t HidPadRegisterDevice(int32_t deviceId, int32_t version, const HID_PAD_FIRMWARE& firmware, int32_t kind,
                             const HID_PAD_CALIBRATION& calibration, bool calibrate);
void HidPadMarkDisconnected(int32_t deviceId);
void HidPadPushReport(int32_t deviceId, const HID_PAD_REPORT& report);
void HidPadOutputDone(int32_t result, uint32_t length, int32_t deviceId);
// Stop requests to every connected slot, under the handle lock (the layer's stop).
void HidPadWriteStopRequests();
// Motion flags 9, the user's colour and the initial output of every slot (the layer's start).
void HidPadResetSlotsForStart();
// The user's light colour (0 for a user outside 1..4).
HID_PAD_COLOR HidPadUserColor(int32_t user);

// ---- the layer's shared state ----

struct HidPadLayerState {
    std::atomic<bool> initialised{false};
    HID_PAD_ALLOCATOR hooks{};
    uint32_t timerPeriod = 1;
    HID_PAD_SLOT slots[kHidPadUsers] = {};
    uint8_t serial = 0;
    std::atomic<bool> reportSystemButtons{false};
    // The locks exist from the layer's start to its stop.
    std::atomic<bool> locksCreated{false};
    std::recursive_mutex handleLock;
    std::recursive_mutex deviceLock;
};
HidPadLayerState& HidPadLayer();

void* HidPadAllocate(size_t size);
void HidPadRelease(void* block);

// ---- the device side (hid_pad_device.cpp) ----

bool HidPadStartLayer();
void HidPadStopLayer();
int32_t HidPadQueueOutput(int32_t deviceId, const uint8_t* request, uint32_t length,
                          void (*completion)(int32_t result, uint32_t length, int32_t deviceId));
// The length on success, else an internal code.
int32_t HidPadWriteOutput(int32_t deviceId, const uint8_t* request, uint32_t length);
// Sends feature 0x14 (pad on a cable), 0xE2 (through the adaptor) or 0x08 (long input reports).
int32_t HidPadSetFeatureMode(uint64_t file, bool throughAdaptor);
// The pad's address, most significant byte first.
int32_t HidPadReadAddress(uint64_t file, uint8_t* address);

// ---- entry points for tests: the layer's threads one step at a time ----

// Threaded (the default): the start runs the enumeration, reader and writer threads. Stepped: it
// runs none, and the functions below do their work on the calling thread instead.
void HidPadSetThreaded(bool threaded);
// The enumeration period of the threaded layer (500 ms).
void HidPadSetEnumerationPeriod(uint32_t milliseconds);
// The millisecond clock readers stamp reports with (null: the steady clock).
void HidPadSetClock(uint32_t (*milliseconds)());
void HidPadRunEnumerationPass();
// Sets the reader of the device up (first call) or runs one read of it; false once the reader has
// ended (its slot freed). A read blocks until a report is queued or the device is gone.
bool HidPadRunReaderIteration(int32_t deviceId);
// Writes every queued output request; the number written.
uint32_t HidPadRunWriter();

// What tests may see of a device slot.
struct HidPadDeviceView {
    bool used;
    bool throughAdaptor;
    bool hasAlias;
    bool hasReader;
    uint16_t vendor, product;
    int32_t version;
    uint8_t address[6];
    std::u16string path;
};
bool HidPadGetDevice(int32_t deviceId, HidPadDeviceView* out);
// The device id whose slot holds the path (directly), 0 when none.
int32_t HidPadFindDevice(const std::u16string& path);
uint32_t HidPadGetAliasCount();

}  // namespace varo
