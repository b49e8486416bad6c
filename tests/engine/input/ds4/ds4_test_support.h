// The DualShock 4 layer stepped on the calling thread over the virtual HID bus: a fake clock,
// allocator hooks that count, and helpers that plug pads and adaptors and run the enumeration
// and the readers one step at a time.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/ds4/hid_pad.h"
#include "engine/input/ds4/hid_pad_internal.h"
#include "platform/input/hid_bus.h"
#include "tests/engine/input/input_test_support.h"

namespace varo::test {

inline std::atomic<uint32_t> g_ds4Now{1000};
inline std::atomic<int64_t> g_ds4Allocations{0};
inline std::atomic<int64_t> g_ds4Releases{0};

inline uint32_t Ds4Clock() {
    return g_ds4Now.load();
}
inline void* Ds4Allocate(size_t size) {
    ++g_ds4Allocations;
    return std::malloc(size);
}
inline void Ds4Release(void* block) {
    ++g_ds4Releases;
    std::free(block);
}

// Handles outlive the layer's stop (the layer keeps its slots): every test closes what it opened.
inline void CloseAllDs4Users() {
    for (int32_t user = 1; user <= kHidPadUsers; ++user) {
        const int32_t handle = HidPadGetHandle(user, 0, 0);
        if (handle > 0) HidPadClose(handle);
    }
}

class Ds4LayerTest : public InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        g_ds4Now = 1000;
        g_ds4Allocations = 0;
        g_ds4Releases = 0;
        HidPadSetThreaded(false);
        HidPadSetClock(&Ds4Clock);
        HidPadAllowSystemButtons(false);
        const HID_PAD_ALLOCATOR hooks{&Ds4Allocate, &Ds4Release};
        ASSERT_EQ(HidPadInitializeWithAllocator(&hooks), 0);
    }
    void TearDown() override {
        CloseAllDs4Users();
        HidPadTerminate();
        HidPadSetThreaded(true);
        HidPadSetClock(nullptr);
        EXPECT_EQ(g_ds4Allocations.load(), g_ds4Releases.load()) << "every block of the hooks went back";
        InputWindowTest::TearDown();
    }

    static std::u16string PadPath(int n) { return u"\\\\?\\hid#vid_054c&pid_05c4#" + std::u16string(1, char16_t(u'0' + n)); }
    static plat::input::Ds4PadIdentity Identity(uint8_t last) {
        plat::input::Ds4PadIdentity pad;
        pad.address[5] = last;
        return pad;
    }
    // Plugs a pad on a cable and runs the enumeration until it has a device slot; its device id.
    int32_t PlugPad(int n, uint32_t* busId = nullptr, uint8_t addressLast = 0) {
        const std::u16string path = PadPath(n);
        const uint32_t id = plat::input::AddHidDevice(plat::input::MakeDs4PadModel(path, Identity(addressLast ? addressLast : static_cast<uint8_t>(n))));
        if (busId != nullptr) *busId = id;
        HidPadRunEnumerationPass();
        if (HidPadFindDevice(path) == 0) HidPadRunEnumerationPass();  // the first pass takes adaptors only
        return HidPadFindDevice(path);
    }
    // Plugs a pad and sets its reader up (the pad registers to a handle slot).
    int32_t ConnectPad(int n, uint32_t* busId = nullptr) {
        const int32_t device = PlugPad(n, busId);
        EXPECT_NE(device, 0);
        EXPECT_TRUE(HidPadRunReaderIteration(device));
        return device;
    }
    // Queues reports and lets the reader read them in one read.
    static void Feed(uint32_t busId, int32_t device, const std::vector<plat::input::Ds4InputState>& states) {
        for (const plat::input::Ds4InputState& s : states) plat::input::PushHidInput(busId, plat::input::MakeDs4InputReport(s));
        EXPECT_TRUE(HidPadRunReaderIteration(device));
    }
};

}  // namespace varo::test
