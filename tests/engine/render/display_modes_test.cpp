/*
 * Checks how the DX11 unit lists display modes, matches targets to outputs and monitors, and
 * changes mode, size, full-screen state and window placement. The fixture scripts the monitors and
 * adapter, starts the unit, then gives it one display target on window 77. Size requests are held
 * as pending values in the unit's display state until a Present applies them to the swap chain.
 * The tests therefore read results from three places: that state, the swap chain's event list and
 * the platform's window records.
 */
#include <gtest/gtest.h>

#include "engine/foundation/display_mode_list.h"
#include "engine/render/device/display_modes.h"
#include "tests/engine/render/device_test_support.h"

namespace varo {
namespace {

using plat::gfx::Format;
using plat::gfx::ModeDesc;
using plat::gfx::Rational;
using plat::gfx::SwapChainEventKind;

constexpr uint32_t kRgba = static_cast<uint32_t>(Format::kR8G8B8A8Unorm);

// Two monitors side by side, 1920x1080 (primary) and 2560x1440; the first output lists its
// modes at 60 and 144 Hz plus a 1920x1080 mode at 59.94 Hz and an interlaced one.
class DisplayModes : public test::DeviceUnitFixture {
protected:
    void SetUp() override {
        plat::os::DisplaySetting display;
        // A semicolon separates the monitors and a comma the sizes of one monitor, so the first
        // has two sizes and the second has one.
        ASSERT_TRUE(plat::os::ParseMonitorSetting("1920x1080*,1280x720;2560x1440*", &display));
        plat::os::SetDisplaySetting(display);
        plat::gfx::GfxSetting setting = plat::gfx::GetDefaultGfxSetting();
        plat::gfx::AdapterSetting adapter;
        // Outputs are listed by hand here because the first needs its own refresh rates and extra
        // modes.
        adapter.monitorsAsOutputs = false;
        plat::gfx::OutputSetting first;
        first.monitor = 0;
        first.refreshRates = {{60, 1}, {144, 1}};
        first.extraModes = {
            {1920, 1080, {59940, 1000}, Format::kUnknown, plat::gfx::ScanlineOrder::kProgressive},
            {1920, 1080, {60, 1}, Format::kUnknown, plat::gfx::ScanlineOrder::kUpperFieldFirst},
        };
        plat::gfx::OutputSetting second;
        second.monitor = 1;
        adapter.outputs = {first, second};
        setting.adapters = {adapter};
        plat::gfx::SetGfxSetting(setting);
        // The settings above must be installed by now, since Init reads them, and the target below
        // needs the started unit's factory to make its swap chain.
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(targets[0].Create(*unit, 77, 1280, 720));
        unit->SetDisplayTargets(&targets[0].target, 1);
    }
    RenderTarget* Target() { return &targets[0].target; }
};

TEST_F(DisplayModes, ListsProgressiveModesOncePerRefreshRate) {
    ModeSize sizes[16];
    // Two sizes at two rates make 4 entries and the 59.94 Hz mode makes 5. An entry holds a size
    // without its rate, so 1920x1080 appears three times, for 60, 144 and 59.94 Hz.
    const uint32_t count = unit->GetDisplayModes(0, kRgba, sizes, 16);
    // 1920x1080 and 1280x720 at two rates, plus the 59.94 Hz mode; the interlaced one is left out.
    ASSERT_EQ(count, 5u);
    uint32_t full = 0;
    for (uint32_t i = 0; i < count; ++i) full += sizes[i] == ModeSize{1920, 1080} ? 1 : 0;
    EXPECT_EQ(full, 3u);
    EXPECT_EQ(unit->GetDisplayModes(0, kRgba, sizes, 0), 0u);
    EXPECT_EQ(unit->GetDisplayModes(0, kRgba, nullptr, 4), 0u);
    // The result is the number of entries written, not the number available: room for 2 of the 5
    // modes gives 2.
    EXPECT_EQ(unit->GetDisplayModes(0, kRgba, sizes, 2), 2u);
    EXPECT_EQ(unit->GetDisplayModes(5, kRgba, sizes, 16), 0u);
    // One bit for each output found: bits 0 and 1 together give 0x3.
    EXPECT_EQ(unit->GetDisplayState().outputMask, 0x3u);
}

TEST_F(DisplayModes, MonitorsAndOutputs) {
    ModeSize size;
    ASSERT_TRUE(unit->GetMonitorSize(1, &size));
    EXPECT_EQ(size, (ModeSize{2560, 1440}));
    EXPECT_FALSE(unit->GetMonitorSize(-1, &size));
    EXPECT_EQ(unit->GetOutputMonitor(-1), 0u);
    EXPECT_EQ(unit->GetPrimaryOutput(0), 0);
    // The window covers 100 to 1380 across and 100 to 820 down, entirely on the first monitor, so
    // its output is 0.
    EXPECT_EQ(unit->GetTargetOutput(Target()), 0);
    EXPECT_EQ(unit->GetTargetOutput(nullptr), kOutputNone);
}

TEST_F(DisplayModes, ModeChangeTakesTheLargestRefreshNumerator) {
    // Format 0 stands for the target's own format, which is why the pending format below reads
    // kRgba. The choice among modes of the same size compares numerators without dividing: 59940
    // beats 144 although 59940/1000 is only 59.94 Hz.
    ASSERT_TRUE(unit->SetDisplayMode(Target(), 1920, 1080, 0));
    const auto& events = targets[0].chain()->GetEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, SwapChainEventKind::kResizeTarget);
    EXPECT_EQ(events.back().refresh, (Rational{59940, 1000}));  // beats 60/1 and 144/1
    EXPECT_EQ(unit->GetDisplayState().pendingWidth, 1920u);
    EXPECT_EQ(unit->GetDisplayState().pendingFormat, kRgba);
    // No listed mode of that size: still resized, at 60/1.
    ASSERT_TRUE(unit->SetDisplayMode(Target(), 1000, 700, 0));
    EXPECT_EQ(targets[0].chain()->GetEvents().back().refresh, (Rational{60, 1}));
    // A format no output lists: false.
    EXPECT_FALSE(unit->SetDisplayMode(Target(), 1920, 1080, static_cast<uint32_t>(Format::kR32Float)));
    EXPECT_FALSE(unit->SetDisplayMode(nullptr, 1920, 1080, 0));
}

TEST_F(DisplayModes, ResizeRequestsAndThePresentThatAppliesThem) {
    unit->RequestResize(999, 800, 600);  // no target owns this window
    EXPECT_EQ(unit->GetDisplayState().pendingTarget, nullptr);
    // A zero dimension is ignored and leaves no pending target. Windows reports such a size for a
    // minimised window.
    unit->RequestResize(77, 0, 600);
    EXPECT_EQ(unit->GetDisplayState().pendingTarget, nullptr);
    unit->RequestResize(77, 800, 600);
    EXPECT_EQ(unit->GetDisplayState().pendingTarget, Target());
    // No chain was queued, yet Present still applies the pending resize. It then clears the
    // pending target, so the same request is not applied again.
    unit->Present(0);
    EXPECT_EQ(unit->GetDisplayState().pendingTarget, nullptr);
    EXPECT_EQ(unit->GetDisplayState().resizedAtLastPresent, 1u);
    const auto& events = targets[0].chain()->GetEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, SwapChainEventKind::kResizeBuffers);
    EXPECT_EQ(events.back().width, 800u);
    EXPECT_EQ(events.back().height, 600u);
}

TEST_F(DisplayModes, FullScreenToggleKeepsAnEarlierPendingSize) {
    unit->RequestResize(77, 800, 600);
    // The result is 1 when the state was switched, 0 when the switch is not available at the
    // moment, and -1 for any other failure or a null target.
    EXPECT_EQ(unit->ToggleFullScreen(Target(), 0), 1);
    EXPECT_TRUE(unit->IsFullScreen(Target()));
    EXPECT_EQ(unit->GetDisplayState().pendingWidth, 800u);
    EXPECT_EQ(unit->GetDisplayState().pendingHeight, 600u);
    // The scripted result covers a single toggle, so it has to be set again before the next
    // failing one.
    targets[0].chain()->ScriptFullscreenResult(plat::gfx::Result::kNotCurrentlyAvailable, 1);
    EXPECT_EQ(unit->ToggleFullScreen(Target(), kOutputNone), 0);
    targets[0].chain()->ScriptFullscreenResult(plat::gfx::Result::kFail, 1);
    EXPECT_EQ(unit->ToggleFullScreen(Target(), kOutputNone), -1);
    // Neither failed toggle changed the state, so the target is still full screen and the next
    // toggle leaves it.
    EXPECT_TRUE(unit->IsFullScreen(Target()));
    EXPECT_EQ(unit->ToggleFullScreen(Target(), kOutputNone), 1);
    EXPECT_FALSE(unit->IsFullScreen(Target()));
    EXPECT_EQ(unit->ToggleFullScreen(nullptr, 0), -1);
}

TEST_F(DisplayModes, FitWindowToTheMonitorHoldingItsCentre) {
    // The window straddles both monitors with its centre on the second.
    plat::os::PlacedWindow window;
    ASSERT_TRUE(plat::os::GetWindow(77, &window));
    // The centre is at x = (1500 + 2700) / 2 = 2100. The first monitor ends at 1920, so the second
    // one holds it and the window's left edge moves to 1920.
    window.rect = {1500, 100, 2700, 800};
    plat::os::RegisterWindow(window);
    ASSERT_TRUE(unit->FitWindowToMonitor(Target(), kOutputNone));
    ASSERT_TRUE(plat::os::GetWindow(77, &window));
    EXPECT_EQ(window.rect.left, 1920);
    EXPECT_EQ(window.rect.top, 0);
    EXPECT_TRUE(unit->IsBorderless(Target()));
    EXPECT_NE(window.style & plat::os::window_style::kVisible, 0u);  // visibility kept
    EXPECT_EQ(targets[0].chain()->GetEvents().back().width, 2560u);
    // With an output given only its monitor is considered.
    ASSERT_TRUE(unit->FitWindowToMonitor(Target(), 0));
    ASSERT_TRUE(plat::os::GetWindow(77, &window));
    EXPECT_EQ(window.rect.left, 0);
    EXPECT_FALSE(unit->FitWindowToMonitor(nullptr, 0));
}

TEST_F(DisplayModes, WindowPlacementCalls) {
    unit->SetWindowStyle(Target(), plat::os::window_style::kCaption | plat::os::window_style::kSysMenu);
    EXPECT_FALSE(unit->IsBorderless(Target()));
    plat::os::PlacedWindow window;
    ASSERT_TRUE(plat::os::GetWindow(77, &window));
    // Minimised beforehand so that BringToFront has to restore the window before raising it.
    window.minimised = true;
    plat::os::RegisterWindow(window);
    // Drops the calls recorded so far, so that the 5 counted below come from BringToFront alone.
    plat::os::ClearWindowCalls();
    unit->BringToFront(Target());
    const std::vector<plat::os::WindowCallRecord> calls = plat::os::GetWindowCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].call, plat::os::WindowCall::kRestore);
    // Making the window topmost and then taking that away raises it above the others without
    // pinning it there, so topMost must read false at the end.
    EXPECT_EQ(calls[1].call, plat::os::WindowCall::kSetTopMost);
    EXPECT_EQ(calls[2].call, plat::os::WindowCall::kClearTopMost);
    EXPECT_EQ(calls[4].call, plat::os::WindowCall::kForeground);
    ASSERT_TRUE(plat::os::GetWindow(77, &window));
    EXPECT_TRUE(window.foreground);
    EXPECT_FALSE(window.minimised);
    EXPECT_FALSE(window.topMost);
}

}  // namespace
}  // namespace varo
