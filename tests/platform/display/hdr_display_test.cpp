#include "platform/display/hdr_display.h"

#include <gtest/gtest.h>

namespace plat::display {
namespace {

// Resetting at both ends shields a test from what ran before it and still cleans up when an ASSERT
// returns early.
struct HdrScope {
    HdrScope() { ResetHdrDisplaySetting(); }
    ~HdrScope() { ResetHdrDisplaySetting(); }
};

TEST(HdrDisplay, DefaultIsNoHdrDisplay) {
    HdrScope scope;
    // Starts with three entries so that the empty check proves a refused open clears the caller's
    // vector; the count of 9 below does the same for EnumGpus.
    std::vector<ListedDevice> devices(3);
    EXPECT_EQ(OpenDisplayList(&devices), DisplayResult::kNotAvailable);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(SetListedDisplayMode(0, 0, {ListedMode::kHdr10}), DisplayResult::kNotAvailable);
    EXPECT_EQ(OpenGpuDisplays(), DisplayResult::kNotAvailable);
    uint32_t gpus[kMaxGpus];
    uint32_t count = 9;
    EXPECT_EQ(EnumGpus(gpus, kMaxGpus, &count), DisplayResult::kNotAvailable);
    EXPECT_EQ(count, 0u);
    ColorControl control{ColorCommand::kSet, kColorModeHdr10};
    EXPECT_EQ(ExchangeColorControl(1, &control), DisplayResult::kNotAvailable);
    const std::vector<HdrRecord> records = GetHdrRecords();
    // Refused calls are recorded too: the five calls above give five records in call order.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].call, HdrCall::kOpenDisplayList);
    EXPECT_EQ(records[4].call, HdrCall::kColorControlSet);
}

TEST(HdrDisplay, ScriptedDisplayListAndModeRequests) {
    HdrScope scope;
    HdrDisplaySetting setting;
    setting.displayListPresent = true;
    setting.listedDevices = {{{{0, 0.1f, 300.0f, 250.0f}, {kListedDisplayHdr10, 0.01f, 1000.0f, 600.0f}}}};
    SetHdrDisplaySetting(setting);
    std::vector<ListedDevice> devices;
    ASSERT_EQ(OpenDisplayList(&devices), DisplayResult::kOk);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].displays[1].flags & kListedDisplayHdr10, kListedDisplayHdr10);
    DisplayModeRequest request;
    request.mode = ListedMode::kHdr10;
    request.maxLuminance = devices[0].displays[1].maxLuminance;
    request.maxContentLightLevel = 1000.0f;
    request.maxFrameAverageLightLevel = 300.0f;
    EXPECT_EQ(SetListedDisplayMode(0, 1, request), DisplayResult::kOk);
    EXPECT_EQ(SetListedDisplayMode(0, 0, request), DisplayResult::kNotSupported);  // no HDR10 flag
    EXPECT_EQ(SetListedDisplayMode(0, 2, request), DisplayResult::kInvalidArg);
    // Record 0 is the open, so index 1 is the accepted request for display 1, not the refused ones
    // made after it.
    const HdrRecord last = GetHdrRecords()[1];
    EXPECT_EQ(last.call, HdrCall::kSetListedDisplayMode);
    EXPECT_EQ(last.mode, 1u);
    EXPECT_FLOAT_EQ(last.maxContentLightLevel, 1000.0f);
    setting.setModeResult = DisplayResult::kFailed;
    // Replacing the setting leaves the list open: the next request gets the scripted kFailed, and
    // kNotAvailable only after the close.
    SetHdrDisplaySetting(setting);
    EXPECT_EQ(SetListedDisplayMode(0, 1, request), DisplayResult::kFailed);
    CloseDisplayList();
    EXPECT_EQ(SetListedDisplayMode(0, 1, request), DisplayResult::kNotAvailable);
}

TEST(HdrDisplay, GpuDisplaysAndTheColorControlExchange) {
    HdrScope scope;
    HdrDisplaySetting setting;
    setting.gpuDisplaysPresent = true;
    // The first GPU has an ST2084 display and one without capabilities; the true on 0x200 makes
    // its capability query fail.
    setting.gpus = {{{0x100, kHdrCapST2084}, {0x101, 0}}, {{0x200, 0, true}}};
    SetHdrDisplaySetting(setting);
    ASSERT_EQ(OpenGpuDisplays(), DisplayResult::kOk);
    uint32_t gpus[kMaxGpus];
    uint32_t gpuCount = 0;
    ASSERT_EQ(EnumGpus(gpus, kMaxGpus, &gpuCount), DisplayResult::kOk);
    EXPECT_EQ(gpuCount, 2u);
    uint32_t ids[kMaxConnectedDisplays];
    uint32_t idCount = 0;
    ASSERT_EQ(GetConnectedDisplays(0, ids, kMaxConnectedDisplays, &idCount), DisplayResult::kOk);
    ASSERT_EQ(idCount, 2u);
    HdrCapabilities caps;
    ASSERT_EQ(GetHdrCapabilities(ids[0], &caps), DisplayResult::kOk);
    EXPECT_EQ(caps.flags & kHdrCapST2084, kHdrCapST2084);
    EXPECT_EQ(GetHdrCapabilities(0x200, &caps), DisplayResult::kFailed);
    uint32_t handle = 0;
    ASSERT_EQ(GetDisplayHandle(0, &handle), DisplayResult::kOk);
    EXPECT_EQ(handle, 0x100u);
    // Three displays are scripted over both GPUs, so index 3 is the first past the end.
    EXPECT_EQ(GetDisplayHandle(3, &handle), DisplayResult::kEnd);

    // Set then get: the get echoes the set mode.
    ColorControl control{ColorCommand::kSet, kColorModeHdr10};
    ASSERT_EQ(ExchangeColorControl(0x100, &control), DisplayResult::kOk);
    // Replaces the whole struct, so the mode checked below comes from the answer and not from the
    // earlier set.
    control = {ColorCommand::kGet};
    ASSERT_EQ(ExchangeColorControl(0x100, &control), DisplayResult::kOk);
    EXPECT_EQ(control.mode, kColorModeHdr10);
    EXPECT_EQ(GetColorMode(0x100), kColorModeHdr10);
    control = {ColorCommand::kSet, kColorModeHdr10};
    EXPECT_EQ(ExchangeColorControl(0x101, &control), DisplayResult::kNotSupported);
    // An unconfirmed switch: the get answers another mode.
    setting.colorGetMismatch = true;
    SetHdrDisplaySetting(setting);
    control = {ColorCommand::kSet, kColorModeOff};
    // The set still reports kOk under the mismatch; only the get that follows shows the mode was
    // not taken.
    ASSERT_EQ(ExchangeColorControl(0x100, &control), DisplayResult::kOk);
    control = {ColorCommand::kGet};
    ASSERT_EQ(ExchangeColorControl(0x100, &control), DisplayResult::kOk);
    EXPECT_EQ(control.mode, kColorModeHdr10);
    CloseGpuDisplays();
    EXPECT_EQ(ExchangeColorControl(0x100, &control), DisplayResult::kNotAvailable);
}

}  // namespace
}  // namespace plat::display
