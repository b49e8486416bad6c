// DualShock 4 report handling: device classification, input reports from byte fixtures, the two
// calibration layouts, output reports of every length class with their CRC, calibration and the
// drift compensator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/input/ds4/hid_pad_internal.h"

namespace varo {
namespace {

TEST(HidPadReportTest, ClassificationByVendorProductAndBcdVersion) {
    EXPECT_EQ(HidPadDecimalFromBcd(0x0100), 100);
    EXPECT_EQ(HidPadDecimalFromBcd(0x0023), 23);
    EXPECT_EQ(HidPadDecimalFromBcd(0x00FA), 99);  // nibbles above 9 count as 9
    EXPECT_TRUE(HidPadIsPad(0x054C, 0x05C4, 23));
    EXPECT_TRUE(HidPadIsPad(0x054C, 0x09CC, 100));
    EXPECT_FALSE(HidPadIsPad(0x054C, 0x05C4, 22));
    EXPECT_FALSE(HidPadIsPad(0x054D, 0x05C4, 100));
    EXPECT_FALSE(HidPadIsPad(0x054C, 0x0BA0, 100));
    EXPECT_TRUE(HidPadIsAdaptor(0x054C, 0x0BA0));
    EXPECT_FALSE(HidPadIsAdaptor(0x054C, 0x05C4));
}

std::vector<uint8_t> InputReport() {
    std::vector<uint8_t> r(64, 0);
    r[0] = 0x01;
    r[1] = 10;   // left x
    r[2] = 245;  // left y
    r[3] = 128;
    r[4] = 0;
    r[5] = 0x0B | 0x40 | 0x80;  // hat 11 (none), circle, triangle
    r[6] = 0x01 | 0x10 | 0x80;  // L1, share, R3
    r[7] = 0x02 | (37 << 2);  // touch-pad click, frame 37
    r[8] = 200;
    r[9] = 7;
    r[10] = 0x34;
    r[11] = 0x12;  // sensor time 0x1234
    r[13] = 0xFE;
    r[14] = 0xFF;  // gyro x -2
    r[19] = 0x00;
    r[20] = 0x20;  // accel x 8192
    r[30] = 0x85;  // status, bit 7 dropped
    return r;
}

void PutTouchPacket(std::vector<uint8_t>& r, size_t at, uint8_t id1, uint16_t x1, uint16_t y1, uint8_t id2) {
    r[at + 1] = id1;
    r[at + 2] = static_cast<uint8_t>(x1 & 0xFF);
    r[at + 3] = static_cast<uint8_t>(((x1 >> 8) & 0x0F) | ((y1 & 0x0F) << 4));
    r[at + 4] = static_cast<uint8_t>(y1 >> 4);
    r[at + 5] = id2;
}

TEST(HidPadReportTest, InputReportFields) {
    std::vector<uint8_t> r = InputReport();
    HID_PAD_REPORT report{};
    report.timestamp = 99;
    ASSERT_TRUE(HidPadParseInputReport(r.data(), 64, &report));
    EXPECT_EQ(report.timestamp, 99u) << "the reader's timestamp stays";
    EXPECT_EQ(report.leftX, 10);
    EXPECT_EQ(report.leftY, 245);
    EXPECT_EQ(report.buttons, HID_PAD_CIRCLE | HID_PAD_TRIANGLE | HID_PAD_L1 | HID_PAD_SHARE | HID_PAD_R3 |
                                  HID_PAD_TOUCH_PAD);
    EXPECT_EQ(report.frameCounter, 37);
    EXPECT_EQ(report.l2, 200);
    EXPECT_EQ(report.sensorTime, 0x1234);
    EXPECT_EQ(report.gyro[0], -2);
    EXPECT_EQ(report.accel[0], 8192);
    EXPECT_EQ(report.status, 0x05);
    EXPECT_FALSE(HidPadParseInputReport(r.data(), 63, &report));

    const struct {
        uint8_t hat;
        uint32_t bits;
    } hats[] = {{0, HID_PAD_UP}, {3, HID_PAD_RIGHT | HID_PAD_DOWN}, {7, HID_PAD_LEFT | HID_PAD_UP}, {8, 0}, {15, 0}};
    for (const auto& h : hats) {
        r[5] = static_cast<uint8_t>(h.hat | 0x20);  // cross decodes whatever the hat
        ASSERT_TRUE(HidPadParseInputReport(r.data(), 64, &report));
        EXPECT_EQ(report.buttons & (HID_PAD_UP | HID_PAD_RIGHT | HID_PAD_DOWN | HID_PAD_LEFT | HID_PAD_CROSS),
                  h.bits | HID_PAD_CROSS)
            << int{h.hat};
    }
}

TEST(HidPadReportTest, TouchPacketChosenByTheCount) {
    std::vector<uint8_t> r = InputReport();
    PutTouchPacket(r, 34, 0x01, 100, 200, 0x80);
    PutTouchPacket(r, 43, 0x82, 300, 400, 0x05);
    PutTouchPacket(r, 52, 0x03, 4095, 4095, 0x84);
    const struct {
        uint8_t count;
        uint16_t x;
    } cases[] = {{0, 100}, {1, 100}, {4, 100}, {2, 300}, {3, 4095}};
    for (const auto& c : cases) {
        r[33] = c.count;
        HID_PAD_REPORT report{};
        ASSERT_TRUE(HidPadParseInputReport(r.data(), 64, &report));
        EXPECT_EQ(report.touches[0].x, c.x) << int{c.count};
    }
    r[33] = 0;
    HID_PAD_REPORT report{};
    HidPadParseInputReport(r.data(), 64, &report);
    EXPECT_EQ(report.touches[0].y, 200);
    EXPECT_EQ(report.touches[1].id, 0x80);
}

TEST(HidPadReportTest, CalibrationLayouts) {
    std::vector<uint8_t> r(37, 0);
    r[0] = 0x02;
    for (int i = 0; i < 18; ++i) {
        r[1 + 2 * i] = static_cast<uint8_t>(i + 1);  // value i + 1
    }
    HID_PAD_CALIBRATION direct{}, grouped{};
    ASSERT_TRUE(HidPadParseCalibration(r.data(), 37, HidPadCalibrationLayout::kDirect, &direct));
    ASSERT_TRUE(HidPadParseCalibration(r.data(), 37, HidPadCalibrationLayout::kGrouped, &grouped));
    EXPECT_EQ(direct.gyroBias[2], 3);
    EXPECT_EQ(direct.gyroNegX, 5);
    EXPECT_EQ(direct.gyroPosY, 6);
    EXPECT_EQ(grouped.gyroPosY, 5);
    EXPECT_EQ(grouped.gyroNegX, 7);
    EXPECT_EQ(grouped.gyroNegZ, 9);
    EXPECT_EQ(grouped.ratePos, 10);
    EXPECT_EQ(grouped.accelNegZ, 17);
    EXPECT_FALSE(HidPadParseCalibration(r.data(), 36, HidPadCalibrationLayout::kDirect, &direct));
}

uint32_t Crc(uint8_t prefix, const uint8_t* bytes, uint32_t n) {
    std::vector<uint8_t> all{prefix};
    all.insert(all.end(), bytes, bytes + n);
    uint32_t zero = 0, out = 0;
    CalcCrc32Buffer(&out, all.data(), static_cast<uint32_t>(all.size()), &zero);
    return out;
}

TEST(HidPadReportTest, OutputReportsOfEveryLength) {
    uint8_t request[32] = {0x05, 0x03};
    request[4] = 255;  // small motor
    request[5] = 255;  // large motor
    request[6] = 1;
    request[8] = 3;
    std::vector<uint8_t> out(100, 0xEE);
    ASSERT_EQ(HidPadBuildOutputReport(request, 32, out.data(), 32), 0);
    EXPECT_EQ(out[0], 0x05);
    EXPECT_EQ(out[4], 255);
    EXPECT_EQ(out[5], 255);
    EXPECT_EQ(HidPadBuildOutputReport(request, 32, out.data(), 16), kHidPadBufferTooShort);
    for (uint32_t length : {33u, 64u, 77u}) {
        EXPECT_EQ(HidPadBuildOutputReport(request, 32, out.data(), length), kHidPadCallFailed) << length;
    }
    ASSERT_EQ(HidPadBuildOutputReport(request, 32, out.data(), 78), 0);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0xC0);
    EXPECT_EQ(out[3], 0x03) << "request byte 1 at byte 3";
    EXPECT_EQ(out[6], 255);
    EXPECT_EQ(out[10], 3);
    const uint32_t crc = out[74] | (out[75] << 8) | (out[76] << 16) | (static_cast<uint32_t>(out[77]) << 24);
    EXPECT_EQ(crc, Crc(0xA2, out.data(), 74));
}

HID_PAD_CALIBRATION Calibration() {
    HID_PAD_CALIBRATION c{};
    c.gyroBias[0] = 10;
    c.gyroPosX = 8010;
    c.gyroNegX = -7990;  // span 16000
    c.gyroPosY = 8000;
    c.gyroNegY = -8000;
    c.gyroPosZ = 4000;
    c.gyroNegZ = -4000;
    c.ratePos = c.rateNeg = 540;
    c.accelPosX = c.accelPosY = c.accelPosZ = 8192;
    c.accelNegX = c.accelNegY = c.accelNegZ = -8192;
    return c;
}

TEST(HidPadReportTest, CalibrationScalesAndFailures) {
    HID_PAD_CALIBRATION_RESULT result{};
    ASSERT_EQ(HidPadCalibrate(Calibration(), &result), 0);
    EXPECT_EQ(result.valid, 1);
    const float rate = 540.0f * 0.017453292f;
    EXPECT_FLOAT_EQ(result.gyroScale[0], rate / 8000.0f);
    EXPECT_FLOAT_EQ(result.gyroScale[2], rate / 4000.0f);
    EXPECT_EQ(result.gyroBias[0], 10.0f);
    EXPECT_EQ(result.accelOffset[0], 0.0f);
    EXPECT_FLOAT_EQ(result.accelScale[0], 2.0f / 16384.0f);

    HID_PAD_CALIBRATION flat = Calibration();
    flat.gyroPosY = flat.gyroNegY = 0;  // both references at the bias: no span
    EXPECT_EQ(HidPadCalibrate(flat, &result), kHidPadBadArgument);
    EXPECT_EQ(result.valid, 0);
    HID_PAD_CALIBRATION still = Calibration();
    still.accelPosZ = still.accelNegZ = 0;
    EXPECT_EQ(HidPadCalibrate(still, &result), kHidPadBadArgument);
}

TEST(HidPadReportTest, DriftMovesTheBiasOfAStillPadBySixUnitsAtMost) {
    HID_PAD_DRIFT drift{};
    HidPadSetUpDrift(&drift, Calibration());
    ASSERT_EQ(drift.enabled, 1);
    EXPECT_EQ(drift.windowLength, 250);
    const float unit = 8000.0f / 540.0f;
    EXPECT_FLOAT_EQ(drift.unit[0], unit);
    EXPECT_FLOAT_EQ(drift.maxStep[1], 6.0f * unit);

    // A still pad reading 300 counts on x (bias 10): the bias moves toward 300 by at most 6 units.
    const int16_t still[3] = {300, 0, 5};
    float bias[3] = {};
    for (int i = 0; i < 249; ++i) EXPECT_FALSE(HidPadDriftStep(&drift, still, bias));
    ASSERT_TRUE(HidPadDriftStep(&drift, still, bias));
    EXPECT_FLOAT_EQ(bias[0], 10.0f + 6.0f * unit);
    EXPECT_FLOAT_EQ(bias[2], 5.0f) << "within the step: all the way";
    EXPECT_EQ(drift.samples, 0);

    // A moving pad (spread above the limit) keeps its bias; the window starts over anyway.
    for (int i = 0; i < 250; ++i) {
        const int16_t moving[3] = {static_cast<int16_t>(i % 2 ? 2000 : -2000), 0, 0};
        EXPECT_FALSE(HidPadDriftStep(&drift, moving, bias));
    }
    EXPECT_EQ(drift.samples, 0);

    HID_PAD_DRIFT none{};
    HID_PAD_CALIBRATION noRate = Calibration();
    noRate.rateNeg = 0;
    HidPadSetUpDrift(&none, noRate);
    EXPECT_EQ(none.enabled, 0);
    EXPECT_FALSE(HidPadDriftStep(&none, still, bias));
}

}  // namespace
}  // namespace varo
