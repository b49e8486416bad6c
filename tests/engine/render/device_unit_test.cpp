/*
 * Exercises the DX11 device unit from adapter choice through the frame's node list to queued
 * presents, then the thread record used to start and join a thread. Init reads the scripted
 * platform settings, so a test that changes them installs them before StartUnit, which makes the
 * unit and runs Init in one go. Tear-down goes through Terminate, which also ends a unit whose
 * Init failed. The current-unit pointer is global state beside the fixture, and the tests that set
 * it put it back to null before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/peek/engine/render/device/device_unit_peek.h"

namespace varo {
namespace {

using plat::gfx::AdapterSetting;
using plat::gfx::GfxSetting;

// The start is left to the test body, unlike the node and present fixtures below, whose SetUp
// starts the unit: a test here can install its adapter list or failure result first.
class DeviceUnitStart : public test::DeviceUnitFixture {};

// Memory is given in megabytes and stored in bytes: 512 << 20 is 536870912. The parameter is 64
// bits wide because 8192 << 20 is 8589934592, which does not fit in 32 bits. With desktop false,
// the outputs derived from the monitors are switched off and replaced by a single one that is not
// attached to the desktop.
AdapterSetting MakeAdapter(const char16_t* name, uint64_t memoryMb, bool desktop = true) {
    AdapterSetting adapter;
    adapter.description = name;
    adapter.dedicatedVideoMemory = memoryMb << 20;
    if (!desktop) {
        adapter.monitorsAsOutputs = false;
        plat::gfx::OutputSetting output;
        output.attachedToDesktop = false;
        adapter.outputs = {output};
    }
    return adapter;
}

// Which adapter the device lands on for scripted adapter lists (index UINT32_MAX: the default
// adapter, taken from the device after creation).
TEST_F(DeviceUnitStart, AdapterChoice) {
    struct Case {
        const char* what;
        std::vector<AdapterSetting> adapters;
        uint32_t chosen;  // the unit's adapter index
    };
    // Two of these pin down the rule. With equal memory a later adapter has to be strictly larger
    // to win, so index 0 stays. In the fourth case B has 32 times A's memory, yet A is chosen
    // because B has no output on the desktop.
    const Case cases[] = {
        {"single adapter", {MakeAdapter(u"A", 512)}, 0},
        {"largest memory", {MakeAdapter(u"A", 512), MakeAdapter(u"B", 2048)}, 1},
        {"equal memory: lower index", {MakeAdapter(u"A", 1024), MakeAdapter(u"B", 1024)}, 0},
        {"no desktop output never chosen", {MakeAdapter(u"A", 256), MakeAdapter(u"B", 8192, false)}, 0},
        {"no dedicated memory: default adapter", {MakeAdapter(u"A", 0), MakeAdapter(u"B", 0)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
        setting.adapters = c.adapters;
        plat::gfx::SetGfxSetting(setting);
        ASSERT_TRUE(StartUnit());
        EXPECT_EQ(varo::DeviceUnitDX11Peek::GetAdapterIndex(*unit), c.chosen);
        ASSERT_NE(unit->GetFactory(), nullptr);  // from the adapter's parent when made on the default
        ASSERT_NE(unit->GetDevice(), nullptr);
        EXPECT_EQ(GetRenderDevice(), unit->GetDevice());
        // The cases share the fixture's one unit pointer, so this unit is terminated before the
        // next StartUnit replaces it. That also allows the check that the global render device
        // goes away with its unit.
        Terminate();
        EXPECT_EQ(GetRenderDevice(), nullptr);
    }
}

TEST_F(DeviceUnitStart, AdapterFailingItsDescriptionIsSkipped) {
    GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
    // The broken adapter comes first and has the most memory, so it would win if its failure were
    // ignored. The expected index 2 is the position in the full list, with the skipped adapter
    // still counted; among the other two, 512 MB beats 256 MB.
    AdapterSetting broken = MakeAdapter(u"Broken", 8192);
    broken.failDesc = true;
    setting.adapters = {broken, MakeAdapter(u"A", 256), MakeAdapter(u"B", 512)};
    plat::gfx::SetGfxSetting(setting);
    ASSERT_TRUE(StartUnit());
    EXPECT_EQ(varo::DeviceUnitDX11Peek::GetAdapterIndex(*unit), 2u);
}

TEST_F(DeviceUnitStart, DeviceCreationFailureFailsInit) {
    GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
    setting.deviceResult = plat::gfx::Result::kUnexpected;
    plat::gfx::SetGfxSetting(setting);
    EXPECT_FALSE(StartUnit());
    // StartUnit stores the unit before it calls Init, so the pointer is valid after a failed start
    // and its getters can still be asked.
    EXPECT_EQ(unit->GetDevice(), nullptr);
}

TEST_F(DeviceUnitStart, NoFactoryMeansTheDefaultAdapterWhichMustAnswer) {
    GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
    setting.factoryResult = plat::gfx::Result::kFail;
    plat::gfx::SetGfxSetting(setting);
    // The device is made on the default adapter, but asking it for its adapter fails: Init fails
    // and the partly made unit is left for Term.
    EXPECT_FALSE(StartUnit());
    EXPECT_NE(unit->GetDevice(), nullptr);
    EXPECT_EQ(unit->GetAdapter(), nullptr);
}

TEST_F(DeviceUnitStart, MultisampleProbeStopsAtFirstUnsupportedCount) {
    GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
    setting.device.maxSampleCount = 4;
    plat::gfx::SetGfxSetting(setting);
    ASSERT_TRUE(StartUnit());
    EXPECT_EQ(unit->GetMultisampleInfo()->maxCount, 4u);
    EXPECT_EQ(unit->GetMultisampleInfo()->maxQuality, 0u);
}

TEST_F(DeviceUnitStart, StartNeedsComputeAndDrawContexts) {
    ASSERT_TRUE(StartUnit());
    EXPECT_EQ(GetDeviceUnitInstance(), unit.get());
    EXPECT_EQ(GetDeviceUnitDX11(), unit.get());
    EXPECT_FALSE(StartDeviceUnit());  // no draw contexts yet
    EXPECT_EQ(GetCurrentDeviceUnit(), unit.get());
    EXPECT_EQ(static_cast<CComputeDeviceDX11*>(unit->GetComputeDevice())->GetContext(),
              unit->GetImmediateContext());
    // The unit is the current one even though StartDeviceUnit returned false. The fixture destroys
    // the unit after the test, so the global pointer is cleared first or it would dangle.
    SetCurrentDeviceUnit(nullptr);
}

uint32_t g_leakedObjects = 0;
// Adds to the total instead of assigning it, so several reports during one Term are all counted;
// the test zeroes the total before installing the hook.
void CountLeaks(const plat::gfx::LeakReport& report) {
    g_leakedObjects += static_cast<uint32_t>(report.objects.size());
}

TEST_F(DeviceUnitStart, TermLeavesNothingAlive) {
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(unit->SetupScreenPass(1, 2));
    ASSERT_TRUE(CreateGpuTimer(2));
    ReleaseGpuTimer();
    EXPECT_EQ(unit->GetDevice()->GetLiveCount(plat::gfx::ObjectType::kBuffer), 1u);  // the strip
    g_leakedObjects = 0;
    plat::gfx::SetLeakReportHook(&CountLeaks);
    // The strip buffer is still alive here, so Term has a real object to release. The fixture's
    // tear-down calls Term on the same unit again, so a second call has to be accepted.
    unit->Term();
    plat::gfx::SetLeakReportHook(nullptr);
    EXPECT_EQ(g_leakedObjects, 0u);
    EXPECT_EQ(unit->GetDevice(), nullptr);
    EXPECT_EQ(plat::gfx::GetLiveDisplayObjectCount(), 0u);
}

// ---- the frame node list ----

class DeviceUnitNodes : public test::DeviceUnitFixture {
protected:
    void SetUp() override { ASSERT_TRUE(StartUnit()); }
    static void Noop(CDrawContext*, uint64_t, uint64_t) {}
};

TEST_F(DeviceUnitNodes, NodesOnlyBetweenBeginAndEnd) {
    unit->AddDrawNode(&Noop, 1, 2);
    EXPECT_EQ(unit->GetNodeCount(), 0u);
    unit->BeginFrame();
    unit->AddDrawNode(&Noop, 1, 2);
    unit->AddDrawNode(&Noop, 3, 4);
    ASSERT_EQ(unit->GetNodeCount(), 2u);
    const DRAW_NODE* first = unit->GetFirstNode();
    EXPECT_EQ(first->tag, 0u);
    EXPECT_EQ(first->userData, 1u);
    EXPECT_EQ(first->parameter, 2u);
    EXPECT_EQ(first->extra, 0u);
    // With exactly two nodes the first's next is the last and the last's previous is the first,
    // which checks the links in both directions.
    EXPECT_EQ(first->next, unit->GetLastNode());
    EXPECT_EQ(unit->GetLastNode()->previous, first);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
}

TEST_F(DeviceUnitNodes, FailedAllocationDropsTheNode) {
    unit->BeginFrame();
    // The allocator fails for this one append and works again before tear-down. The list must stay
    // as it was, with a null first pointer and no half-linked node.
    allocator.SetFailing(true);
    unit->AddDrawNode(&Noop, 1, 2);
    allocator.SetFailing(false);
    EXPECT_EQ(unit->GetNodeCount(), 0u);
    EXPECT_EQ(unit->GetFirstNode(), nullptr);
}

// An empty kick differs from a refused one: without new nodes neither counter moves, while a
// waiting node with no context to take it raises the refused count and leaves the kick count at 0.
TEST_F(DeviceUnitNodes, KickWithoutContextsOrNewNodesUsesNone) {
    unit->BeginFrame();
    unit->KickDrawNodes();  // nothing appended
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 0u);
    EXPECT_EQ(varo::DeviceUnitPeek::GetRefusedKicks(*unit), 0u);
    unit->AddDrawNode(&Noop, 1, 2);
    unit->KickDrawNodes();  // no draw contexts: refused, not indexed past the array
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 0u);
    EXPECT_EQ(varo::DeviceUnitPeek::GetRefusedKicks(*unit), 1u);
}

TEST_F(DeviceUnitNodes, DisplayTargetIndexIsChecked) {
    RenderTarget table[2] = {};
    unit->SetDisplayTargets(table, 2);
    EXPECT_EQ(unit->GetDisplayTarget(1), &table[1]);
    EXPECT_EQ(unit->GetDisplayTarget(2), nullptr);
    // The table is local to this test and tear-down runs after it has gone out of scope, so the
    // unit must let go of it here.
    unit->SetDisplayTargets(nullptr, 0);
}

// ---- present ----

class DeviceUnitPresent : public test::DeviceUnitFixture {
protected:
    void SetUp() override { ASSERT_TRUE(StartUnit()); }
};

TEST_F(DeviceUnitPresent, OnlyTheFirstQueuedChainGetsTheSyncInterval) {
    ASSERT_TRUE(targets[0].Create(*unit, 11, 1280, 720));
    ASSERT_TRUE(targets[1].Create(*unit, 12, 640, 360));
    unit->QueuePresent(targets[0].chain());
    unit->QueuePresent(targets[1].chain());
    // An interval of 1 waits for a vertical blank. If both chains waited, one frame could take two
    // refreshes, so the second is presented with 0.
    unit->Present(1);
    ASSERT_EQ(targets[0].chain()->GetEvents().size(), 1u);
    EXPECT_EQ(targets[0].chain()->GetEvents()[0].syncInterval, 1u);
    ASSERT_EQ(targets[1].chain()->GetEvents().size(), 1u);
    EXPECT_EQ(targets[1].chain()->GetEvents()[0].syncInterval, 0u);
    EXPECT_EQ(unit->GetPresentQueue().count, 0u);
    unit->Present(1);  // nothing queued: nothing presented
    EXPECT_EQ(targets[0].chain()->GetPresentCount(), 1u);
}

TEST_F(DeviceUnitPresent, PresentFrameMeasuresTheGapBetweenPresents) {
    SetCurrentDeviceUnit(unit.get());
    // PresentFrame works on the current unit, and it takes two calls to have a gap to measure. The
    // gap may be 0 when both fall within one clock tick, hence the check for at least 0.
    PresentFrame(0);
    PresentFrame(0);
    EXPECT_GE(varo::DeviceUnitPeek::GetPresentSeconds(*unit), 0.0);
    SetCurrentDeviceUnit(nullptr);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// Atomic because the started thread writes it and the test's thread reads it.
std::atomic<uint32_t> g_threadRecordSeen{0};
void ReadRecordParams(void* argument) {
    const THREAD_INFO* record = static_cast<const THREAD_INFO*>(argument);
    uint32_t value = 0;
    // The start copies the parameters into the bytes of the record's name, so the first word found
    // there is params[0].
    std::memcpy(&value, record->name, sizeof(value));
    g_threadRecordSeen = value;
}

TEST(ThreadRecord, StartsWithItsParametersAndJoins) {
    THREAD_INFO record{};
    const uint32_t params[8] = {0xC0FFEE};
    // Clears the run flag whatever an earlier test left behind, so that the refused start below
    // does not depend on test order.
    TermThreadSystem();
    EXPECT_FALSE(ThreadRecordStart(&record, params, 5, &ReadRecordParams, nullptr));  // run flag clear
    ASSERT_TRUE(InitThreadSystem());
    g_threadRecordSeen = 0;
    ASSERT_TRUE(ThreadRecordStart(&record, params, 9, &ReadRecordParams, nullptr));
    // Asked before the join, while the record's thread handle is in use. The requested 9 comes
    // back as 6.
    EXPECT_EQ(QueryThreadPriority(record.handle), 6);  // clamped
    ThreadSpinJoin(&record);
    EXPECT_EQ(g_threadRecordSeen.load(), 0xC0FFEEu);
    // A second start joins the first thread before it copies the new parameters.
    const uint32_t more[8] = {7};
    ASSERT_TRUE(ThreadRecordStart(&record, more, 0, &ReadRecordParams, nullptr));
    ThreadRecordJoin(&record);
    EXPECT_EQ(g_threadRecordSeen.load(), 7u);
    EXPECT_EQ(record.handle, kNoThread);
    TermThreadSystem();
}

}  // namespace
}  // namespace varo
