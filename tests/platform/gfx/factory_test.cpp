/*
 * Checks the gfx layer's display side from the factory down: adapters, their outputs, the modes an
 * output lists, and swap chains. What a factory reports is steered by two process-wide settings,
 * one for gfx and one for the os display, so the tests put both in a known state before making
 * their first factory. An adapter that takes the monitors as its outputs reads the display setting
 * live, while adapters and scripted outputs are fixed when the factory is made. The swap chain
 * test adds a device and ends with its leak report, so references taken along the way have to be
 * given back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/display.h"
#include "tests/platform/gfx/gfx_test_support.h"

namespace plat::gfx {
namespace {

// Declared first in a test, so it is destroyed last, after the test's references have gone. The
// destructor also runs when an ASSERT returns early; without it a scripted setting would carry
// over into the next test in the process.
struct SettingScope {
    ~SettingScope() {
        ResetGfxSetting();
        os::ResetDisplaySetting();
    }
};

TEST(GfxFactory, DefaultIsOneAdapterWithTheDesktopMonitor) {
    SettingScope scope;
    ResetGfxSetting();
    os::ResetDisplaySetting();
    Ref<Factory> factory;
    ASSERT_EQ(CreateFactory(factory.Out()), Result::kOk);
    Ref<Adapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, adapter.Out()), Result::kOk);
    Ref<Adapter> none;
    EXPECT_EQ(factory->EnumAdapters(1, none.Out()), Result::kNotFound);
    AdapterDesc desc;
    ASSERT_EQ(adapter->GetDesc(&desc), Result::kOk);
    // Wrapped in a string so that the text is compared, not two pointers.
    EXPECT_EQ(std::u16string(desc.description), u"Virtual Adapter");
    EXPECT_GT(desc.dedicatedVideoMemory, 0u);
    Ref<Output> output;
    ASSERT_EQ(adapter->EnumOutputs(0, output.Out()), Result::kOk);
    Ref<Output> second;
    EXPECT_EQ(adapter->EnumOutputs(1, second.Out()), Result::kNotFound);
    OutputDesc od;
    ASSERT_EQ(output->GetDesc(&od), Result::kOk);
    EXPECT_TRUE(od.attachedToDesktop);
    EXPECT_EQ(od.desktopCoordinates, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(od.monitor, MonitorHandle{1});

    // Listing takes two calls: a null array asks just for the count, then an array of that size is
    // filled.
    uint32_t count = 0;
    ASSERT_EQ(output->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, nullptr), Result::kOk);
    ASSERT_EQ(count, 6u);
    std::vector<ModeDesc> modes(count);
    ASSERT_EQ(output->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, modes.data()), Result::kOk);
    const ModeDesc last = modes.back();
    EXPECT_EQ(last.width, 1920u);
    EXPECT_EQ(last.height, 1080u);
    EXPECT_EQ(last.refresh, (Rational{60, 1}));
    EXPECT_EQ(last.scanline, ScanlineOrder::kProgressive);
    EXPECT_EQ(last.scaling, ModeScaling::kUnspecified);
    // With room for two of the six modes the call answers kMoreData and leaves the count at 2, so
    // the count does not tell the caller how many there were.
    uint32_t room = 2;
    EXPECT_EQ(output->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &room, modes.data()), Result::kMoreData);
    EXPECT_EQ(room, 2u);
    // An unsuitable format is an empty list, not an error, so a caller has to check the count as
    // well as the result.
    EXPECT_EQ(output->GetDisplayModeList(Format::kR32Float, 0, &count, nullptr), Result::kOk);
    EXPECT_EQ(count, 0u);  // not a display format
}

// An adapter that takes the monitors as its outputs follows them as they come and go: a monitor
// plugged in after the factory was made is its next output, and an output whose monitor went
// answers not-found. Scripted outputs stay as they were listed.
TEST(GfxFactory, TheMonitorsOutputsFollowMonitorsPluggedInAndOut) {
    SettingScope scope;
    ResetGfxSetting();
    os::ResetDisplaySetting();
    Ref<Factory> factory;
    ASSERT_EQ(CreateFactory(factory.Out()), Result::kOk);
    Ref<Adapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, adapter.Out()), Result::kOk);
    // Held through both display changes below, to show that a surviving monitor's output keeps
    // working.
    Ref<Output> first;
    ASSERT_EQ(adapter->EnumOutputs(0, first.Out()), Result::kOk);

    os::DisplaySetting two;
    // Semicolons part the monitors and commas the modes of one monitor, so the second monitor has
    // two modes, which is the count expected further down.
    ASSERT_TRUE(os::ParseMonitorSetting("1920x1080*;1280x720*,800x600", &two));
    os::SetDisplaySetting(two);
    Ref<Output> second;
    // Asked of the adapter made before the change: no new factory is needed to see the new
    // monitor.
    ASSERT_EQ(adapter->EnumOutputs(1, second.Out()), Result::kOk);
    OutputDesc desc;
    ASSERT_EQ(second->GetDesc(&desc), Result::kOk);
    // Monitors are laid out left to right: the second starts at 1920 and ends at 1920 + 1280 =
    // 3200.
    EXPECT_EQ(desc.desktopCoordinates, (Rect{1920, 0, 3200, 720}));
    uint32_t count = 0;
    ASSERT_EQ(second->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, nullptr), Result::kOk);
    EXPECT_EQ(count, 2u);

    os::ResetDisplaySetting();  // the second monitor is unplugged
    Ref<Output> gone;
    EXPECT_EQ(adapter->EnumOutputs(1, gone.Out()), Result::kNotFound);
    // The reference is still held, so the object is alive; its calls report the missing monitor
    // instead of old values.
    EXPECT_EQ(second->GetDesc(&desc), Result::kNotFound);
    EXPECT_EQ(second->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, nullptr), Result::kNotFound);
    ASSERT_EQ(first->GetDesc(&desc), Result::kOk);
    EXPECT_EQ(desc.desktopCoordinates, (Rect{0, 0, 1920, 1080}));

    GfxSetting scripted = GetDefaultGfxSetting();
    scripted.adapters[0].outputs = {OutputSetting{}};  // one output, listed by the setting
    SetGfxSetting(scripted);
    Ref<Factory> fixed;
    ASSERT_EQ(CreateFactory(fixed.Out()), Result::kOk);
    Ref<Adapter> fixedAdapter;
    ASSERT_EQ(fixed->EnumAdapters(0, fixedAdapter.Out()), Result::kOk);
    // This factory was made with one monitor present. The same plug-in that gave the first adapter
    // an output 1 adds nothing here.
    os::SetDisplaySetting(two);
    Ref<Output> notListed;
    EXPECT_EQ(fixedAdapter->EnumOutputs(1, notListed.Out()), Result::kNotFound);
}

TEST(GfxFactory, ScriptedAdaptersOutputsAndModes) {
    SettingScope scope;
    os::DisplaySetting display;
    ASSERT_TRUE(os::ParseMonitorSetting("1920x1080*;2560x1440*", &display));
    // Counted from zero, so the second monitor is the primary one.
    display.primary = 1;
    os::SetDisplaySetting(display);
    GfxSetting setting;
    AdapterSetting integrated;
    integrated.description = u"Small";
    integrated.vendorId = 0x8086;
    integrated.dedicatedVideoMemory = 128u << 20;
    integrated.outputs = {};
    integrated.monitorsAsOutputs = false;  // no outputs at all
    AdapterSetting discrete;
    discrete.description = u"Large";
    discrete.vendorId = 0x1002;
    // Widened before the shift, since 8 << 30 does not fit in 32 bits.
    discrete.dedicatedVideoMemory = uint64_t{8} << 30;
    OutputSetting main;
    main.monitor = 0;
    main.refreshRates = {{60, 1}, {144, 1}};
    // Rates are fractions: 59940/1000 is 59.94 Hz. A mode with format kUnknown is listed under the
    // format the caller asks for, as the check on the last mode shows.
    main.extraModes = {{1920, 1080, {59940, 1000}, Format::kUnknown, ScanlineOrder::kProgressive},
                       {1920, 1080, {60, 1}, Format::kUnknown, ScanlineOrder::kUpperFieldFirst}};
    OutputSetting side;
    side.monitor = 1;
    side.attachedToDesktop = false;
    discrete.outputs = {main, side};
    AdapterSetting broken;
    // The adapter can still be enumerated; it is its GetDesc that fails.
    broken.failDesc = true;
    setting.adapters = {integrated, discrete, broken};
    SetGfxSetting(setting);

    Ref<Factory> factory;
    ASSERT_EQ(CreateFactory(factory.Out()), Result::kOk);
    Ref<Adapter> a0, a1, a2;
    ASSERT_EQ(factory->EnumAdapters(0, a0.Out()), Result::kOk);
    ASSERT_EQ(factory->EnumAdapters(1, a1.Out()), Result::kOk);
    ASSERT_EQ(factory->EnumAdapters(2, a2.Out()), Result::kOk);
    Ref<Output> o;
    EXPECT_EQ(a0->EnumOutputs(0, o.Out()), Result::kNotFound);
    AdapterDesc desc;
    EXPECT_EQ(a2->GetDesc(&desc), Result::kFail);
    ASSERT_EQ(a1->GetDesc(&desc), Result::kOk);
    EXPECT_EQ(desc.vendorId, 0x1002u);

    Ref<Output> first, second;
    ASSERT_EQ(a1->EnumOutputs(0, first.Out()), Result::kOk);
    ASSERT_EQ(a1->EnumOutputs(1, second.Out()), Result::kOk);
    OutputDesc od;
    ASSERT_EQ(second->GetDesc(&od), Result::kOk);
    // A detached output still reports its monitor's place, 1920 to 1920 + 2560 = 4480, and making
    // that monitor primary does not move the origin to it.
    EXPECT_FALSE(od.attachedToDesktop);
    EXPECT_EQ(od.desktopCoordinates, (Rect{1920, 0, 4480, 1440}));  // right of the first monitor
    EXPECT_EQ(os::GetPrimaryMonitor(), 1u);

    uint32_t count = 0;
    first->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, nullptr);
    std::vector<ModeDesc> modes(count);
    first->GetDisplayModeList(Format::kR8G8B8A8Unorm, 0, &count, modes.data());
    ASSERT_EQ(count, 4u);  // one size at two rates, then the two extra modes
    EXPECT_EQ(modes[1].refresh, (Rational{144, 1}));
    EXPECT_EQ(modes[2].refresh, (Rational{59940, 1000}));
    EXPECT_EQ(modes[3].scanline, ScanlineOrder::kUpperFieldFirst);
    EXPECT_EQ(modes[3].format, Format::kR8G8B8A8Unorm);

    // A factory keeps what it saw: later settings reach only later factories.
    ResetGfxSetting();
    // The default setting has one adapter, so finding index 2 shows that this factory still uses
    // the three it was made with.
    Ref<Adapter> still;
    EXPECT_EQ(factory->EnumAdapters(2, still.Out()), Result::kOk);

    GfxSetting failing = GetDefaultGfxSetting();
    failing.factoryResult = Result::kFail;
    SetGfxSetting(failing);
    Ref<Factory> none;
    EXPECT_EQ(CreateFactory(none.Out()), Result::kFail);
}

TEST(GfxFactory, SwapChainsRecordPresentResizeAndFullScreen) {
    SettingScope scope;
    ResetGfxSetting();
    os::ResetDisplaySetting();
    // Declared before the factory and chain references, so that they are released before the
    // device is destroyed.
    Device device;
    Ref<Factory> factory;
    ASSERT_EQ(CreateFactory(factory.Out()), Result::kOk);
    SwapChainDesc desc;
    desc.mode = {1280, 720, {60, 1}, Format::kR8G8B8A8Unorm};
    desc.window = 0x1234;
    desc.flags = swap_flags::kAllowModeSwitch;
    desc.mode.scaling = ModeScaling::kCentered;
    Ref<SwapChain> chain;
    // The bad descriptions are copies with one field changed, so a refusal can come from that
    // field alone.
    SwapChainDesc noWindow = desc;
    noWindow.window = 0;
    EXPECT_EQ(factory->CreateSwapChain(&device, noWindow, chain.Out()), Result::kInvalidArg);
    SwapChainDesc badFormat = desc;
    badFormat.mode.format = Format::kR32Float;
    EXPECT_EQ(factory->CreateSwapChain(&device, badFormat, chain.Out()), Result::kInvalidArg);
    ASSERT_EQ(factory->CreateSwapChain(&device, desc, chain.Out()), Result::kOk);
    EXPECT_EQ(factory->MakeWindowAssociation(
                  0x1234, window_association::kNoWindowChanges | window_association::kNoAltEnter),
              Result::kOk);
    EXPECT_EQ(factory->GetAssociationFlags(), 3u);

    Texture* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), Result::kOk);
    EXPECT_EQ(back->GetDesc().width, 1280u);
    Texture* other = nullptr;
    // The chain has a single buffer, and an index past it is kInvalidArg here, not the kNotFound
    // of the enumerations.
    EXPECT_EQ(chain->GetBuffer(1, &other), Result::kInvalidArg);
    RenderTargetView* view = nullptr;
    ASSERT_EQ(device.CreateRenderTargetView(back, nullptr, &view), Result::kOk);
    // Drops the reference GetBuffer gave, leaving the view as the outside holder that blocks the
    // resize.
    back->Release();
    // While a view holds the back buffer, the buffers cannot be resized.
    EXPECT_EQ(chain->ResizeBuffers(1, 1920, 1080, Format::kUnknown, swap_flags::kAllowModeSwitch),
              Result::kInvalidCall);
    view->Release();
    ASSERT_EQ(chain->ResizeBuffers(1, 1920, 1080, Format::kR10G10B10A2Unorm, swap_flags::kAllowModeSwitch),
              Result::kOk);
    // The buffer has to be fetched again after a resize; the earlier pointer was already released.
    ASSERT_EQ(chain->GetBuffer(0, &back), Result::kOk);
    EXPECT_EQ(back->GetDesc().format, Format::kR10G10B10A2Unorm);
    back->Release();

    EXPECT_EQ(chain->Present(1, 0), Result::kOk);
    EXPECT_EQ(chain->Present(0, 0), Result::kOk);
    // A refused present is left out of the present count but still goes into the event record.
    EXPECT_EQ(chain->Present(5, 0), Result::kInvalidCall);
    EXPECT_EQ(chain->GetPresentCount(), 2u);

    // Starts as true so that the check fails if the call writes nothing.
    bool fullscreen = true;
    chain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
    // Scripts one failure: the next switch is refused and leaves the state windowed, and the one
    // after succeeds.
    chain->ScriptFullscreenResult(Result::kNotCurrentlyAvailable, 1);
    EXPECT_EQ(chain->SetFullscreenState(true, nullptr), Result::kNotCurrentlyAvailable);
    chain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(chain->SetFullscreenState(true, nullptr), Result::kOk);
    chain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(chain->ResizeTarget({1920, 1080, {59940, 1000}, Format::kR8G8B8A8Unorm}), Result::kOk);

    const std::vector<SwapChainEvent>& events = chain->GetEvents();
    // Refused calls count too: two ResizeBuffers, three Present, two SetFullscreenState and one
    // ResizeTarget make eight, so index 2 is the first present and index 7 the ResizeTarget.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, SwapChainEventKind::kResizeBuffers);
    EXPECT_EQ(events[0].result, Result::kInvalidCall);
    EXPECT_EQ(events[2].syncInterval, 1u);
    EXPECT_EQ(events[7].refresh, (Rational{59940, 1000}));
    // A long run presents every frame: the record keeps only the latest events.
    for (uint32_t i = 0; i < 3 * SwapChain::kEventLimit; ++i) chain->Present(i % 2, 0);
    EXPECT_LE(chain->GetEvents().size(), SwapChain::kEventLimit);
    // The last i is 3 * kEventLimit - 1, whose parity was its sync interval. Finding it at the
    // back shows that old events are dropped, not new ones refused.
    EXPECT_EQ(chain->GetEvents().back().syncInterval, (3 * SwapChain::kEventLimit - 1) % 2);
    // Released by hand, because the chain's own destructor would run after the leak report is
    // taken.
    chain.Reset();
    EXPECT_TRUE(device.Shutdown().empty());  // the back buffer went with the swap chain
}

}  // namespace
}  // namespace plat::gfx
