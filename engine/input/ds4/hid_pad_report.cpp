// DualShock 4 report formats and motion processing: pure data handling, no I/O. Every read is
// bounded by the length it is given; motion values compute in 32-bit float.
#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/input/ds4/hid_pad_internal.h"

namespace varo {
namespace hid_pad_report_detail {

uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t LoadI16(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16(p));
}

// One touch of a packet: id byte, then x in the low 12 bits and y in the high 12 bits of 3 bytes.
HID_PAD_REPORT_TOUCH LoadTouch(const uint8_t* p) {
    HID_PAD_REPORT_TOUCH t;
    t.id = p[0];
    t.x = static_cast<uint16_t>(p[1] | ((p[2] & 0x0F) << 8));
    t.y = static_cast<uint16_t>((p[2] >> 4) | (p[3] << 4));
    return t;
}

constexpr uint32_t kHatBits[8] = {HID_PAD_UP,   HID_PAD_UP | HID_PAD_RIGHT,   HID_PAD_RIGHT, HID_PAD_RIGHT | HID_PAD_DOWN,
                                  HID_PAD_DOWN, HID_PAD_DOWN | HID_PAD_LEFT, HID_PAD_LEFT,  HID_PAD_LEFT | HID_PAD_UP};

}  // namespace hid_pad_report_detail

using namespace hid_pad_report_detail;

int32_t HidPadDecimalFromBcd(uint16_t bcd) {
    int32_t value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int32_t digit = (bcd >> shift) & 0xF;
        value = value * 10 + (digit > 9 ? 9 : digit);
    }
    return value;
}

bool HidPadIsPad(uint16_t vendor, uint16_t product, int32_t decimalVersion) {
    return vendor == kHidPadVendor && (product == kHidPadProduct || product == kHidPadProduct2) && decimalVersion > 22;
}

bool HidPadIsAdaptor(uint16_t vendor, uint16_t product) {
    return vendor == kHidPadVendor && product == kHidPadAdaptorProduct;
}

void HidPadSealCrc(uint8_t prefix, uint8_t* bytes, uint32_t length) {
    if (bytes == nullptr || length < 4) return;
    uint32_t crc = CrcStep(0xFFFFFFFFu, prefix);
    for (uint32_t i = 0; i + 4 < length; ++i) crc = CrcStep(crc, bytes[i]);
    crc = ~crc;
    for (int i = 0; i < 4; ++i) bytes[length - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

bool HidPadParseInputReport(const uint8_t* r, uint32_t length, HID_PAD_REPORT* out) {
    if (r == nullptr || out == nullptr || length < kHidPadInputReportSize) return false;
    const uint64_t timestamp = out->timestamp;
    std::memset(out, 0, sizeof *out);
    out->timestamp = timestamp;
    out->leftX = r[1];
    out->leftY = r[2];
    out->rightX = r[3];
    out->rightY = r[4];
    uint32_t buttons = 0;
    const uint8_t hat = r[5] & 0x0F;
    if (hat < 8) buttons |= kHatBits[hat];
    if (r[5] & 0x10) buttons |= HID_PAD_SQUARE;
    if (r[5] & 0x20) buttons |= HID_PAD_CROSS;
    if (r[5] & 0x40) buttons |= HID_PAD_CIRCLE;
    if (r[5] & 0x80) buttons |= HID_PAD_TRIANGLE;
    constexpr uint32_t kSixth[8] = {HID_PAD_L1,    HID_PAD_R1,      HID_PAD_L2, HID_PAD_R2,
                                    HID_PAD_SHARE, HID_PAD_OPTIONS, HID_PAD_L3, HID_PAD_R3};
    for (int i = 0; i < 8; ++i) {
        if (r[6] & (1u << i)) buttons |= kSixth[i];
    }
    if (r[7] & 0x01) buttons |= HID_PAD_PS;
    if (r[7] & 0x02) buttons |= HID_PAD_TOUCH_PAD;
    out->buttons = buttons;
    out->frameCounter = static_cast<uint8_t>(r[7] >> 2);
    out->l2 = r[8];
    out->r2 = r[9];
    out->sensorTime = LoadU16(r + 10);
    for (int i = 0; i < 3; ++i) {
        out->gyro[i] = LoadI16(r + 13 + 2 * i);
        out->accel[i] = LoadI16(r + 19 + 2 * i);
    }
    out->status = static_cast<uint8_t>(r[30] & 0x7F);
    // Packet counts 2 and 3 name the second and third packet; anything else the first.
    const uint32_t packet = r[33] == 2 ? 43 : r[33] == 3 ? 52 : 34;
    out->touches[0] = LoadTouch(r + packet + 1);
    out->touches[1] = LoadTouch(r + packet + 5);
    return true;
}

bool HidPadParseCalibration(const uint8_t* r, uint32_t length, HidPadCalibrationLayout layout,
                            HID_PAD_CALIBRATION* out) {
    if (r == nullptr || out == nullptr || length < 37) return false;
    int16_t v[18];
    for (int i = 0; i < 18; ++i) v[i] = LoadI16(r + 1 + 2 * i);
    HID_PAD_CALIBRATION& c = *out;
    c.gyroBias[0] = v[0];
    c.gyroBias[1] = v[1];
    c.gyroBias[2] = v[2];
    if (layout == HidPadCalibrationLayout::kDirect) {
        c.gyroPosX = v[3];
        c.gyroNegX = v[4];
        c.gyroPosY = v[5];
        c.gyroNegY = v[6];
        c.gyroPosZ = v[7];
        c.gyroNegZ = v[8];
    } else {
        c.gyroPosX = v[3];
        c.gyroPosY = v[4];
        c.gyroPosZ = v[5];
        c.gyroNegX = v[6];
        c.gyroNegY = v[7];
        c.gyroNegZ = v[8];
    }
    c.ratePos = v[9];
    c.rateNeg = v[10];
    c.accelPosX = v[11];
    c.accelNegX = v[12];
    c.accelPosY = v[13];
    c.accelNegY = v[14];
    c.accelPosZ = v[15];
    c.accelNegZ = v[16];
    c.unused = v[17];
    return true;
}

bool HidPadParseFirmware(const uint8_t* r, uint32_t length, HID_PAD_FIRMWARE* out) {
    if (r == nullptr || out == nullptr || length < 49) return false;
    std::memcpy(out->bytes, r + 1, sizeof out->bytes);
    return true;
}

int32_t HidPadBuildOutputReport(const uint8_t* request, uint32_t requestLength, uint8_t* out, uint32_t reportLength) {
    if (request == nullptr || out == nullptr) return kHidPadBadArgument;
    std::memset(out, 0, reportLength);
    if (reportLength <= kHidPadOutputSize) {
        if (reportLength < requestLength) return kHidPadBufferTooShort;
        std::memcpy(out, request, requestLength);
        out[0] = 0x05;
        return 0;
    }
    if (reportLength < 78) return kHidPadCallFailed;
    // The long (wireless) layout: request byte n at byte n + 2, sealed over bytes 0-73.
    out[0] = 0x11;
    out[1] = 0xC0;
    out[2] = 0x00;
    for (uint32_t n = 1; n < requestLength && n < kHidPadOutputSize; ++n) out[n + 2] = request[n];
    HidPadSealCrc(0xA2, out, 78);
    return 0;
}

int32_t HidPadCalibrate(const HID_PAD_CALIBRATION& c, HID_PAD_CALIBRATION_RESULT* out) {
    out->valid = 0;
    const int32_t pos[3] = {c.gyroPosX, c.gyroPosY, c.gyroPosZ};
    const int32_t neg[3] = {c.gyroNegX, c.gyroNegY, c.gyroNegZ};
    int32_t gyroSpan[3];
    for (int i = 0; i < 3; ++i) {
        gyroSpan[i] = std::abs(pos[i] - c.gyroBias[i]) + std::abs(neg[i] - c.gyroBias[i]);
        if (gyroSpan[i] == 0) return kHidPadBadArgument;
    }
    const int32_t accelPos[3] = {c.accelPosX, c.accelPosY, c.accelPosZ};
    const int32_t accelNeg[3] = {c.accelNegX, c.accelNegY, c.accelNegZ};
    int32_t accelSpan[3];
    for (int i = 0; i < 3; ++i) {
        accelSpan[i] = std::abs(accelPos[i]) + std::abs(accelNeg[i]);
        if (accelSpan[i] == 0) return kHidPadBadArgument;  // 2 / 0 would give no usable scale
    }
    const float rate = static_cast<float>(c.ratePos + c.rateNeg) * 0.5f * 0.017453292f;
    for (int i = 0; i < 3; ++i) {
        out->gyroBias[i] = static_cast<float>(c.gyroBias[i]);
        out->gyroScale[i] = rate / (static_cast<float>(gyroSpan[i]) * 0.5f);
        const float span = static_cast<float>(accelSpan[i]);
        out->accelOffset[i] = static_cast<float>(accelPos[i]) - span * 0.5f;
        out->accelScale[i] = 2.0f / span;
    }
    out->valid = 1;
    return 0;
}

void HidPadSetUpDrift(HID_PAD_DRIFT* drift, const HID_PAD_CALIBRATION& c) {
    if (c.ratePos == 0 || c.rateNeg == 0) return;
    drift->mayUpdate = 1;
    const int32_t pos[3] = {c.gyroPosX, c.gyroPosY, c.gyroPosZ};
    for (int i = 0; i < 3; ++i) {
        drift->bias[i] = static_cast<float>(c.gyroBias[i]);
        drift->unit[i] = static_cast<float>(std::abs(pos[i] - c.gyroBias[i])) / static_cast<float>(c.ratePos);
        drift->maxStep[i] = 6.0f * drift->unit[i];
        drift->spreadLimit[i] = 2.0f * drift->unit[i] * drift->unit[i];
    }
    drift->enabled = 1;
    drift->windowLength = 250;
}

bool HidPadDriftStep(HID_PAD_DRIFT* d, const int16_t* gyro, float* newBias) {
    if (d->enabled == 0) return false;
    if (d->samples == 0) {
        for (int i = 0; i < 3; ++i) d->maximum[i] = d->minimum[i] = gyro[i];
    } else {
        for (int i = 0; i < 3; ++i) {
            if (gyro[i] > d->maximum[i]) d->maximum[i] = gyro[i];
            if (gyro[i] < d->minimum[i]) d->minimum[i] = gyro[i];
        }
    }
    ++d->samples;
    for (int i = 0; i < 3; ++i) d->sum[i] += gyro[i];
    if (d->samples < d->windowLength) return false;

    bool still = true;
    float mean[3];
    for (int i = 0; i < 3; ++i) {
        mean[i] = static_cast<float>(d->sum[i]) / static_cast<float>(d->samples);
        const float low = mean[i] - static_cast<float>(d->minimum[i]);
        const float high = static_cast<float>(d->maximum[i]) - mean[i];
        if (!(low * low + high * high < d->spreadLimit[i])) still = false;
    }
    bool moved = false;
    if (still && d->mayUpdate != 0) {
        for (int i = 0; i < 3; ++i) {
            float step = d->bias[i] - mean[i];
            if (step > d->maxStep[i]) step = d->maxStep[i];
            if (step < -d->maxStep[i]) step = -d->maxStep[i];
            d->bias[i] -= step;
            if (newBias != nullptr) newBias[i] = d->bias[i];
        }
        moved = true;
    }
    d->samples = 0;
    for (int i = 0; i < 3; ++i) d->maximum[i] = d->minimum[i] = d->sum[i] = 0;
    return moved;
}

void HidPadProcessMotion(HID_PAD_SLOT* slot, const HID_PAD_REPORT& report, HID_PAD_RING_ENTRY* entry) {
    if ((slot->motionFlags & 0x1) != 0 && slot->warmUp >= static_cast<int32_t>(kHidPadWarmUpReports)) {
        float bias[3];
        if (HidPadDriftStep(&slot->drift, report.gyro, bias)) {
            for (int i = 0; i < 3; ++i) slot->calibration.gyroBias[i] = bias[i];
        }
    }
    entry->sensorTime = report.sensorTime;
    if (slot->warmUp < static_cast<int32_t>(kHidPadWarmUpReports)) {
        for (int i = 0; i < 3; ++i) entry->angularVelocity[i] = 0.0f;
        entry->acceleration[0] = 0.0f;
        entry->acceleration[1] = 1.0f;
        entry->acceleration[2] = 0.0f;
        entry->orientation[0] = entry->orientation[1] = entry->orientation[2] = 0.0f;
        entry->orientation[3] = 1.0f;
        slot->orientation[0] = slot->orientation[1] = slot->orientation[2] = 0.0f;
        slot->orientation[3] = 1.0f;
        ++slot->warmUp;
        return;
    }
    const HID_PAD_CALIBRATION_RESULT& c = slot->calibration;
    for (int i = 0; i < 3; ++i) {
        entry->angularVelocity[i] = (static_cast<float>(report.gyro[i]) - c.gyroBias[i]) * c.gyroScale[i];
        entry->acceleration[i] = (static_cast<float>(report.accel[i]) - c.accelOffset[i]) * c.accelScale[i];
    }
}

}  // namespace varo
