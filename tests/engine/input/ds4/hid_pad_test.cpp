// The DualShock 4 layer over the virtual HID bus, stepped: handles and their errors, the rings and
// reads, motion warm-up, requests merged while one is in flight, hot-plug, the full pad table,
// adaptors linking and unlinking pads, aliases, the first pass, and one run on the real threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/input/ds4/ds4_test_support.h"

namespace varo {
namespace {

using plat::input::Ds4InputState;

// Steps the pad layer by hand and compares its two sides: device ids address what the reader and
// the enumeration pass see, handles address what a user reads and sends. Input goes from the
// virtual bus through a reader step into the state kept for the user, and output waits as a
// request until a writer step puts it on the bus. Since nothing runs between the steps, the tests
// can check each intermediate state and the exact number of writes. The adaptor tests add a pad
// that shares its adaptor's bus entry. The last test starts the real threads and has to poll
// against a deadline instead.
class HidPadTest : public test::Ds4LayerTest {};

TEST_F(HidPadTest, OpenCloseAndTheirErrors) {
    EXPECT_EQ(HidPadOpen(5, 0, 0), kHidPadErrorInvalidArgument);
    EXPECT_EQ(HidPadOpen(1, 1, 0), kHidPadErrorInvalidArgument);
    const int32_t handle = HidPadOpen(1, 0, 0);
    ASSERT_GT(handle, 0);
    // A handle is the open's serial times 256 plus the user number: serial 3 for user 1 would be
    // 769, and 769 % 256 gives back 1.
    EXPECT_EQ(handle % 256, 1);
    EXPECT_EQ(HidPadOpen(1, 0, 0), kHidPadErrorUserOpen);
    EXPECT_EQ(HidPadGetHandle(1, 0, 0), handle);
    EXPECT_EQ(HidPadGetHandle(2, 0, 0), kHidPadErrorNoHandle);
    // One component of 13 is enough to pass the darkness limit, whatever the other two are; three
    // components of 12 are not.
    const HID_PAD_COLOR dark{12, 12, 12}, red{13, 0, 0};
    EXPECT_EQ(HidPadSetLightBar(0, &dark), kHidPadErrorColorTooDark) << "tested before the handle";
    EXPECT_EQ(HidPadSetLightBar(handle, &red), 0);
    EXPECT_EQ(HidPadSetVibration(handle, nullptr), kHidPadErrorInvalidArgument);
    HID_PAD_STATE states[2];
    // The array holds only two states, so a count of 65 has to be refused before anything is
    // written to it.
    EXPECT_EQ(HidPadReadBuffered(handle, states, 65), kHidPadErrorInvalidArgument);
    EXPECT_EQ(HidPadReadBuffered(handle, states, 0), kHidPadErrorInvalidArgument);
    EXPECT_EQ(HidPadClose(handle), 0);
    EXPECT_EQ(HidPadClose(handle), kHidPadErrorInvalidHandle);
    EXPECT_EQ(HidPadReadState(0, states), kHidPadErrorInvalidHandle);

    // The serial grows with every open and wraps from 255 to 1, never 0.
    int32_t serial = HidPadOpen(1, 0, 0) / 256;
    // The division above dropped the user byte, so the handle is rebuilt from the serial and user
    // 1. It must be closed here because a user can have only one open handle.
    HidPadClose(serial * 256 + 1);
    // 300 opens are more than the 255 serials, so the loop crosses the wrap at least once wherever
    // it starts.
    for (int i = 0; i < 300; ++i) {
        const int32_t h = HidPadOpen(1, 0, 0);
        const int32_t next = serial == 255 ? 1 : serial + 1;
        ASSERT_EQ(h / 256, next);
        serial = next;
        HidPadClose(h);
    }

    HidPadTerminate();
    EXPECT_EQ(HidPadOpen(1, 0, 0), kHidPadErrorNotInitialized);
    EXPECT_EQ(HidPadInitialize(), 0);
    EXPECT_EQ(HidPadInitialize(), 0) << "a second start changes nothing";
    // The layer is running again at this point, and a plain start would return 0. The error
    // therefore shows that an allocate hook without a release hook is refused even then.
    const HID_PAD_ALLOCATOR partial{&test::Ds4Allocate, nullptr};
    EXPECT_EQ(HidPadInitializeWithAllocator(&partial), kHidPadErrorInvalidArgument);
}

TEST_F(HidPadTest, APadBeforeAnyOpenGoesToTheFirstSlotAndLightsInTheUsersColour) {
    uint32_t bus = 0;
    const int32_t device = ConnectPad(1, &bus);
    // Drops whatever connecting the pad wrote, so that the two writes counted below belong to the
    // open alone.
    plat::input::TakeHidWrites(bus);
    const int32_t handle = HidPadOpen(2, 0, 0);
    ASSERT_GT(handle, 0);
    const auto writes = plat::input::TakeHidWrites(bus);
    ASSERT_EQ(writes.size(), 2u) << "motors off, then the light, written at once";
    // Byte 1 says which parts a write carries: 0x01 the motors, 0x02 the light, and 0x03 both.
    EXPECT_EQ(writes[0][1], 0x01);
    EXPECT_EQ(writes[1][1], 0x02);
    EXPECT_EQ(writes[1][6], 64);  // user 2: red
    EXPECT_EQ(writes[1][8], 0);

    HID_PAD_INFO info;
    ASSERT_EQ(HidPadGetInfo(handle, &info), 0);
    EXPECT_EQ(info.connected, 0) << "no report yet";
    // The count rises when the pad is registered for the user, while the connected field waits for
    // the first report, so 1 and 0 together are a normal state.
    EXPECT_EQ(info.connectionCount, 1);
    Feed(bus, device, {Ds4InputState{}});
    ASSERT_EQ(HidPadGetInfo(handle, &info), 0);
    EXPECT_EQ(info.connected, 1);
    EXPECT_FLOAT_EQ(info.touchPadDensity, 44.86f);
    EXPECT_EQ(info.touchPadWidth, 1920);
    EXPECT_EQ(info.leftDeadZone, 13);
}

TEST_F(HidPadTest, BufferedReadsTakeWhatArrivedOldestFirst) {
    uint32_t bus = 0;
    const int32_t device = ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    std::vector<Ds4InputState> reports(3);
    for (int i = 0; i < 3; ++i) reports[i].leftX = static_cast<uint8_t>(i);
    Feed(bus, device, reports);  // one read of three reports, none read before: 4 ms apart
    HID_PAD_STATE states[kHidPadMaxBufferedStates];
    ASSERT_EQ(HidPadReadBuffered(handle, states, 1), 1);
    EXPECT_EQ(states[0].leftX, 2) << "the newest; the others are dropped";
    // The test clock counts milliseconds and timestamps count microseconds. The newest report of a
    // read gets the time of the read itself, here 1000 ms.
    EXPECT_EQ(states[0].timestamp, 1000u * 1000);
    EXPECT_EQ(HidPadReadBuffered(handle, states, 1), 0);

    test::g_ds4Now = 1010;
    Feed(bus, device, {reports[0], reports[1]});  // spread over the 10 ms since the last read
    ASSERT_EQ(HidPadReadBuffered(handle, states, 8), 2);
    // 10 ms shared by two reports gives steps of 5 ms: 1000 + 5 = 1005 ms, then 1010 ms, the
    // moment of the read.
    EXPECT_EQ(states[0].timestamp, 1005000u);
    EXPECT_EQ(states[1].timestamp, 1010000u);

    // 70 reports unread: the ring keeps the newest 64, oldest first.
    std::vector<Ds4InputState> many(35);
    for (int round = 0; round < 2; ++round) {
        // Numbers the reports 0 to 69 across both rounds, so a state's leftX tells its place in
        // the feed.
        for (int i = 0; i < 35; ++i) many[i].leftX = static_cast<uint8_t>(round * 35 + i);
        for (const Ds4InputState& s : many) plat::input::PushHidInput(bus, plat::input::MakeDs4InputReport(s));
        while (plat::input::GetHidQueuedReports(bus) != 0) ASSERT_TRUE(HidPadRunReaderIteration(device));
    }
    ASSERT_EQ(HidPadReadBuffered(handle, states, 64), 64);
    // 70 - 64 = 6, so the reports 0 to 5 were overwritten and number 6 is the oldest left.
    EXPECT_EQ(states[0].leftX, 6);
    EXPECT_EQ(states[63].leftX, 69);
    HID_PAD_STATE latest;
    ASSERT_EQ(HidPadReadState(handle, &latest), 0);
    EXPECT_EQ(latest.leftX, 69) << "the latest state stays readable";
}

TEST_F(HidPadTest, MotionWarmsUpThenReportsCalibratedValues) {
    uint32_t bus = 0;
    const int32_t device = ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    Ds4InputState moving;
    moving.gyro[0] = 8000;  // the pad's calibration: +8000 counts is the rate's reference
    moving.accel[1] = 8192;
    Feed(bus, device, std::vector<Ds4InputState>(12, moving));
    HID_PAD_STATE states[12];
    ASSERT_EQ(HidPadReadBuffered(handle, states, 12), 12);
    // The first ten reports give defaults instead of measurements: no rotation, an acceleration of
    // 1 on y and the identity orientation. Twelve reports are fed so that two fall after the
    // warm-up.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(states[i].angularVelocity[0], 0.0f) << i;
        EXPECT_EQ(states[i].acceleration[1], 1.0f) << i;
        EXPECT_EQ(states[i].orientation[3], 1.0f) << i;
    }
    // The reference rate is 540 degrees per second, and the factor turns it into radians: about
    // 9.42 rad/s.
    EXPECT_FLOAT_EQ(states[10].angularVelocity[0], 540.0f * 0.017453292f);
    // 8192 counts calibrate to the same 1.0 that the defaults carry, so it is the angular velocity
    // and the orientation that tell the two phases apart.
    EXPECT_FLOAT_EQ(states[10].acceleration[1], 1.0f);
    EXPECT_EQ(states[11].orientation[3], 0.0f) << "the layer integrates no orientation";

    ASSERT_EQ(HidPadSetMotionReporting(handle, false), 0);
    Feed(bus, device, {moving, moving});
    ASSERT_EQ(HidPadReadBuffered(handle, states, 2), 2);
    EXPECT_EQ(states[1].angularVelocity[0], 0.0f) << "defaults while reporting is off";
    ASSERT_EQ(HidPadSetMotionReporting(handle, true), 0);
    Feed(bus, device, {moving});
    ASSERT_EQ(HidPadReadBuffered(handle, states, 1), 1);
    // One report after switching on again is enough for a measured value: the ten-report warm-up
    // is not repeated.
    EXPECT_GT(states[0].angularVelocity[0], 0.0f);
}

TEST_F(HidPadTest, SystemButtonsOnlyWhenAllowed) {
    uint32_t bus = 0;
    const int32_t device = ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    Ds4InputState s;
    s.buttons = plat::input::ds4_button::kShare | plat::input::ds4_button::kPs | plat::input::ds4_button::kCross;
    Feed(bus, device, {s});
    HID_PAD_STATE state;
    HidPadReadState(handle, &state);
    EXPECT_EQ(state.buttons, HID_PAD_CROSS);
    HidPadAllowSystemButtons(true);
    // No report arrives between the two reads, so the filter works when a state is read and the
    // stored state keeps the system buttons.
    HidPadReadState(handle, &state);
    EXPECT_EQ(state.buttons, HID_PAD_CROSS | HID_PAD_SHARE | HID_PAD_PS);
    // The switch takes no handle, so it acts on the layer and not on this one pad; it goes back to
    // the setting the first read relied on.
    HidPadAllowSystemButtons(false);
}

TEST_F(HidPadTest, RequestsMadeWhileOneIsInFlightTravelTogether) {
    uint32_t bus = 0;
    ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    plat::input::TakeHidWrites(bus);
    // The fields are large motor, then small motor, while the report has them the other way round,
    // in bytes 4 (small) and 5 (large).
    const HID_PAD_VIBRATION first{200, 100}, second{50, 60};
    const HID_PAD_COLOR colour{13, 14, 15};
    ASSERT_EQ(HidPadSetVibration(handle, &first), 0);
    // The first request is in flight from the moment it is queued, as no writer step has run. This
    // one and the light therefore share the single pending request: 0x01 | 0x02 = 0x03 below.
    ASSERT_EQ(HidPadSetVibration(handle, &second), 0);
    ASSERT_EQ(HidPadSetLightBar(handle, &colour), 0);
    EXPECT_EQ(HidPadRunWriter(), 2u) << "the first request, then the merged pending one";
    const auto writes = plat::input::TakeHidWrites(bus);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0][1], 0x01);
    EXPECT_EQ(writes[0][4], 100) << "small motor";
    EXPECT_EQ(writes[0][5], 200) << "large motor";
    EXPECT_EQ(writes[1][1], 0x03);
    EXPECT_EQ(writes[1][4], 60);
    EXPECT_EQ(writes[1][5], 50);
    EXPECT_EQ(writes[1][7], 14);
    EXPECT_EQ(HidPadRunWriter(), 0u);

    // A request that cannot be queued (no memory for its copy) fails and holds nothing back.
    HID_PAD_ALLOCATOR failing{[](size_t) -> void* { return nullptr; }, &test::Ds4Release};
    // Replaces the hooks on the running layer, so that the allocation fails while the handle stays
    // open.
    HidPadLayer().hooks = failing;
    EXPECT_EQ(HidPadSetVibration(handle, &first), kHidPadErrorFatal);
    HidPadLayer().hooks = {&test::Ds4Allocate, &test::Ds4Release};
    // If the failed request were still marked as in flight, this one would only be merged behind
    // it and the writer would send nothing.
    EXPECT_EQ(HidPadSetVibration(handle, &first), 0);
    EXPECT_EQ(HidPadRunWriter(), 1u);
}

TEST_F(HidPadTest, UnpluggedPadComesBackWithAHigherConnectionCount) {
    uint32_t bus = 0;
    int32_t device = ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    Feed(bus, device, {Ds4InputState{}});
    plat::input::RemoveHidDevice(bus);
    EXPECT_FALSE(HidPadRunReaderIteration(device)) << "the read fails: the reader ends";
    HidPadDeviceView view;
    // A device id can still be looked up after its reader has ended; the used field tells whether
    // the slot is occupied.
    ASSERT_TRUE(HidPadGetDevice(device, &view));
    EXPECT_FALSE(view.used);
    HID_PAD_STATE state;
    // The report fed before the removal was never read, yet the read shows the disconnection: a
    // single state, not connected, with the stick at its centre of 128.
    ASSERT_EQ(HidPadReadBuffered(handle, &state, 1), 1);
    EXPECT_EQ(state.connected, 0);
    EXPECT_EQ(state.leftX, 128);

    device = ConnectPad(1, &bus);
    Feed(bus, device, {Ds4InputState{}});
    ASSERT_EQ(HidPadReadBuffered(handle, &state, 1), 1);
    EXPECT_EQ(state.connected, 1);
    EXPECT_EQ(state.connectionCount, 2) << "the same user gets the pad back";
}

TEST_F(HidPadTest, AFifthPadWaitsForAFreeSlot) {
    uint32_t buses[5] = {};
    int32_t devices[4] = {};
    // A slot is taken as soon as the pad is plugged and found; none of these four readers has run
    // yet.
    for (int i = 0; i < 4; ++i) devices[i] = PlugPad(i + 1, &buses[i]);
    EXPECT_EQ(PlugPad(5, &buses[4]), 0) << "four pad slots are taken";
    HidPadRunEnumerationPass();
    EXPECT_EQ(HidPadFindDevice(PadPath(5)), 0);
    plat::input::RemoveHidDevice(buses[0]);
    EXPECT_FALSE(HidPadRunReaderIteration(devices[0]));  // its set-up fails on the gone device
    // The reader of the removed pad has to end first; only then can a pass give its slot to the
    // fifth pad, which has stayed plugged in.
    HidPadRunEnumerationPass();
    EXPECT_NE(HidPadFindDevice(PadPath(5)), 0) << "taken once a slot freed";
}

// PlugAdaptor stores the bus id that AdaptorReport pushes to, so it has to come first. The id it
// returns addresses the adaptor's reader.
class HidPadAdaptorTest : public test::Ds4LayerTest {
protected:
    // Plugs the adaptor (taken in the first pass) and sets its reader up.
    int32_t PlugAdaptor() {
        adaptorBus = plat::input::AddHidDevice(plat::input::MakeDs4AdaptorModel(u"\\\\?\\hid#vid_054c&pid_0ba0#1"));
        HidPadRunEnumerationPass();
        const int32_t device = HidPadFindDevice(u"\\\\?\\hid#vid_054c&pid_0ba0#1");
        // Google Test's ASSERT macros need a function returning void, hence EXPECT in a helper
        // that returns the id.
        EXPECT_NE(device, 0);
        // This first step only sets the reader up; no report has been pushed for it to read.
        EXPECT_TRUE(HidPadRunReaderIteration(device));
        return device;
    }
    // The noPad flag changes only what the report says. Linking or unlinking the pad on the bus is
    // a separate call, and a test has to keep the two in agreement.
    void AdaptorReport(int32_t adaptor, bool noPad, uint8_t leftX = 128) {
        Ds4InputState s;
        s.adaptorNoPad = noPad;
        s.leftX = leftX;
        plat::input::PushHidInput(adaptorBus, plat::input::MakeDs4InputReport(s));
        EXPECT_TRUE(HidPadRunReaderIteration(adaptor));
    }
    uint32_t adaptorBus = 0;
};

TEST_F(HidPadAdaptorTest, LinkingRegistersThePadAndUnlinkingDisconnectsIt) {
    const int32_t adaptor = PlugAdaptor();
    const int32_t handle = HidPadOpen(1, 0, 0);
    AdaptorReport(adaptor, true);  // no pad: nothing registers
    HID_PAD_INFO info;
    HidPadGetInfo(handle, &info);
    EXPECT_EQ(info.connectionCount, 0);

    ASSERT_TRUE(plat::input::LinkDs4AdaptorPad(adaptorBus, Identity(7)));
    AdaptorReport(adaptor, false);  // the link step
    HidPadGetInfo(handle, &info);
    EXPECT_EQ(info.connectionCount, 1);
    // The link step was taken with a report whose leftX was 128, so a state showing 200 can only
    // come from this second one.
    AdaptorReport(adaptor, false, 200);
    HID_PAD_STATE state;
    ASSERT_EQ(HidPadReadBuffered(handle, &state, 1), 1);
    EXPECT_EQ(state.connected, 1);
    EXPECT_EQ(state.leftX, 200);
    const auto sets = plat::input::TakeHidFeatureSets(adaptorBus);
    EXPECT_TRUE(sets.empty()) << "a pad linked and registered needs no feature mode";

    plat::input::UnlinkDs4AdaptorPad(adaptorBus);
    AdaptorReport(adaptor, true);
    ASSERT_EQ(HidPadReadBuffered(handle, &state, 1), 1);
    EXPECT_EQ(state.connected, 0);
}

TEST_F(HidPadAdaptorTest, AnOldPadLinkedThroughTheAdaptorRegistersNothing) {
    const int32_t adaptor = PlugAdaptor();
    const int32_t handle = HidPadOpen(1, 0, 0);
    plat::input::Ds4PadIdentity old = Identity(7);
    // The firmware revision is the only difference from the identity linked at the end of the
    // test, so it alone decides that the pad is not registered.
    old.firmwareRevision = 0x3000;
    ASSERT_TRUE(plat::input::LinkDs4AdaptorPad(adaptorBus, old));
    AdaptorReport(adaptor, false);
    const auto sets = plat::input::TakeHidFeatureSets(adaptorBus);
    // A registered pad causes no feature set at all, while this one causes exactly one: 17 bytes
    // including the report id in byte 0.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0][0], 0xE2);
    EXPECT_EQ(sets[0].size(), 17u);
    AdaptorReport(adaptor, false);  // waiting for the unlink: still nothing
    HID_PAD_INFO info;
    HidPadGetInfo(handle, &info);
    EXPECT_EQ(info.connectionCount, 0);
    plat::input::UnlinkDs4AdaptorPad(adaptorBus);
    AdaptorReport(adaptor, true);  // ends the waiting
    AdaptorReport(adaptor, true);  // the unlink frees the pad slot
    ASSERT_TRUE(plat::input::LinkDs4AdaptorPad(adaptorBus, Identity(7)));
    AdaptorReport(adaptor, false);
    HidPadGetInfo(handle, &info);
    EXPECT_EQ(info.connectionCount, 1);
}

TEST_F(HidPadAdaptorTest, ACabledAliasTakesOverWhenTheLinkDrops) {
    const int32_t adaptor = PlugAdaptor();
    const int32_t handle = HidPadOpen(1, 0, 0);
    ASSERT_TRUE(plat::input::LinkDs4AdaptorPad(adaptorBus, Identity(9)));
    AdaptorReport(adaptor, false);
    int32_t padDevice = 0;
    // The test has no path by which to look the linked pad up, so it scans the ids for a used
    // device marked as reached through the adaptor.
    for (int32_t id = 1; id <= 8; ++id) {
        HidPadDeviceView view;
        if (HidPadGetDevice(id, &view) && view.used && view.throughAdaptor) padDevice = id;
    }
    ASSERT_NE(padDevice, 0);

    // The same pad on a cable: its path becomes an alias of the linked pad.
    const uint32_t cable = plat::input::AddHidDevice(plat::input::MakeDs4PadModel(PadPath(3), Identity(9)));
    HidPadRunEnumerationPass();
    // The layer recognises the pad by its identity, so the cable gets no device of its own and the
    // user does not see a second pad.
    EXPECT_EQ(HidPadFindDevice(PadPath(3)), 0);
    EXPECT_EQ(HidPadGetAliasCount(), 1u);
    HidPadDeviceView view;
    ASSERT_TRUE(HidPadGetDevice(padDevice, &view));
    EXPECT_TRUE(view.hasAlias);

    // The link drops: the pad keeps its device id on the cable path and its handle stays connected.
    plat::input::UnlinkDs4AdaptorPad(adaptorBus);
    AdaptorReport(adaptor, true);
    EXPECT_EQ(HidPadFindDevice(PadPath(3)), padDevice);
    ASSERT_TRUE(HidPadGetDevice(padDevice, &view));
    EXPECT_FALSE(view.throughAdaptor);
    EXPECT_TRUE(HidPadRunReaderIteration(padDevice));  // the cable reader registers again: an update
    Ds4InputState s;
    s.leftX = 77;
    Feed(cable, padDevice, {s});
    HID_PAD_STATE state;
    ASSERT_EQ(HidPadReadBuffered(handle, &state, 1), 1);
    EXPECT_EQ(state.connected, 1);
    EXPECT_EQ(state.leftX, 77);
    // A disconnection followed by a new registration would have raised the count to 2, as it does
    // for a pad plugged in again.
    EXPECT_EQ(state.connectionCount, 1) << "never disconnected";
    HidPadRunEnumerationPass();  // the path is a direct slot's now: not seen as an alias...
    HidPadRunEnumerationPass();  // ...so the next pass purges the entry
    EXPECT_EQ(HidPadGetAliasCount(), 0u);
}

TEST_F(HidPadAdaptorTest, CabledPadsWaitUntilTheFirstPassAdaptorsHaveRead) {
    const uint32_t cable = plat::input::AddHidDevice(plat::input::MakeDs4PadModel(PadPath(1), Identity(1)));
    (void)cable;
    const int32_t adaptor = PlugAdaptor();
    // Two more passes change nothing: what ends the wait is a finished adaptor read, not a number
    // of passes. A report saying that no pad is linked counts as such a read.
    HidPadRunEnumerationPass();
    HidPadRunEnumerationPass();
    EXPECT_EQ(HidPadFindDevice(PadPath(1)), 0) << "the adaptor has not finished a read";
    AdaptorReport(adaptor, true);
    HidPadRunEnumerationPass();
    EXPECT_NE(HidPadFindDevice(PadPath(1)), 0);
}

TEST_F(HidPadTest, TheReadPathAllocatesNothing) {
    uint32_t bus = 0;
    const int32_t device = ConnectPad(1, &bus);
    const int32_t handle = HidPadOpen(1, 0, 0);
    // Sampled after connecting and opening, so that only the feed and the two reads lie between
    // the counts.
    const int64_t before = test::g_ds4Allocations.load();
    Feed(bus, device, std::vector<Ds4InputState>(32));
    HID_PAD_STATE states[kHidPadMaxBufferedStates];
    EXPECT_EQ(HidPadReadBuffered(handle, states, 64), 32);
    HidPadReadState(handle, states);
    EXPECT_EQ(test::g_ds4Allocations.load(), before);
}

// The base here is the window fixture, so the test starts the layer itself. The clean-up runs even
// after a failed ASSERT, and after a full run it terminates the layer a second time, which has to
// be harmless.
class HidPadThreadedTest : public test::InputWindowTest {
protected:
    void TearDown() override {
        test::CloseAllDs4Users();
        HidPadTerminate();
        InputWindowTest::TearDown();
    }
};

TEST_F(HidPadThreadedTest, TheLayersThreadsFindAndReadAPad) {
    // Shortened before the start, so the enumeration thread searches often from its first pass;
    // the end of the test sets 500 again once the threads have stopped.
    HidPadSetEnumerationPeriod(5);
    ASSERT_EQ(HidPadInitialize(), 0);
    const int32_t handle = HidPadOpen(1, 0, 0);
    const uint32_t bus = plat::input::AddHidDevice(
        plat::input::MakeDs4PadModel(u"\\\\?\\hid#threaded", plat::input::Ds4PadIdentity{}));
    // Cleared because the loop looks at the state even when a read fails.
    HID_PAD_STATE state{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Ds4InputState s;
    s.leftX = 33;
    while (std::chrono::steady_clock::now() < deadline) {
        plat::input::PushHidInput(bus, plat::input::MakeDs4InputReport(s));
        HidPadReadState(handle, &state);
        if (state.connected != 0 && state.leftX == 33) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(state.connected, 1);
    EXPECT_EQ(state.leftX, 33);
    const HID_PAD_VIBRATION motors{10, 20};
    EXPECT_EQ(HidPadSetVibration(handle, &motors), 0);
    bool motorsWritten = false;
    // Uses the deadline of the first loop, so both waits together are limited to ten seconds.
    while (!motorsWritten && std::chrono::steady_clock::now() < deadline) {
        // Switching the motors off also writes 0x01 in byte 1, so the large motor's level of 10 is
        // needed to recognise this request. The |= keeps a match found earlier in the same batch.
        for (const auto& w : plat::input::TakeHidWrites(bus)) motorsWritten |= w[1] == 0x01 && w[5] == 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(motorsWritten) << "the writer thread sent the request";
    HidPadClose(handle);
    HidPadTerminate();  // stops the threads, cancelling the blocked read
    HidPadSetEnumerationPeriod(500);
}

}  // namespace
}  // namespace varo
