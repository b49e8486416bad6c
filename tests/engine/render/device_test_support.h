// Fixture pieces shared by the device-unit tests: every platform setting restored after a test,
// test allocators in the unit's memory areas, a DX11 unit started on the scripted adapters, and
// display targets that are nothing but a swap-chain entry on a window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/device/device_unit.h"
#include "engine/render/device/render_device.h"
#include "engine/render/render_target.h"
#include "engine/render/swap_down_sample.h"
#include "platform/display/hdr_display.h"
#include "platform/gfx/gfx.h"
#include "platform/os/display.h"
#include "platform/os/window_place.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

struct PlatformSettingScope {
    PlatformSettingScope() { Reset(); }
    ~PlatformSettingScope() { Reset(); }
    static void Reset() {
        plat::gfx::ResetGfxSetting();
        plat::os::ResetDisplaySetting();
        plat::display::ResetHdrDisplaySetting();
        plat::os::ResetWindows();
        SetRenderDeviceObjects({});
    }
};

// A display target that is only a swap chain on a registered window.
struct SwapTarget {
    RenderTarget target{};
    SWAP_ENTRY swap{};

    bool Create(CDeviceUnitDX11& unit, uint64_t window, uint16_t width, uint16_t height) {
        plat::os::PlacedWindow placed;
        placed.handle = window;
        placed.rect = {100, 100, 100 + width, 100 + height};
        placed.style = plat::os::window_style::kCaption | plat::os::window_style::kVisible;
        plat::os::RegisterWindow(placed);
        plat::gfx::SwapChainDesc desc;
        desc.mode.width = width;
        desc.mode.height = height;
        desc.mode.format = plat::gfx::Format::kR8G8B8A8Unorm;
        desc.window = window;
        plat::gfx::SwapChain* chain = nullptr;
        if (plat::gfx::Failed(unit.GetFactory()->CreateSwapChain(unit.GetDevice(), desc, &chain)))
            return false;
        swap.window = window;
        swap.swapChain = chain;
        swap.width = width;
        swap.height = height;
        swap.format = static_cast<uint32_t>(plat::gfx::Format::kR8G8B8A8Unorm);
        target.swap = &swap;
        target.width = width;
        target.height = height;
        return true;
    }
    void Destroy() {
        // A resize made a view of the new back buffer; it goes with the swap chain.
        if (swap.backBufferView != nullptr) swap.backBufferView->Release();
        swap.backBufferView = nullptr;
        if (swap.swapChain != nullptr) swap.swapChain->Release();
        swap.swapChain = nullptr;
    }
    plat::gfx::SwapChain* chain() const { return swap.swapChain; }
};

// The whole 26-slot display table made for a window registered at the given size (shadow maps
// small, since the device keeps every byte), handed to the unit, which becomes the current one;
// Release undoes all of it (safe twice).
struct DisplayTable {
    RenderTarget targets[kDisplayTargetCount] = {};
    CDeviceUnitDX11* owner = nullptr;

    bool Create(CDeviceUnitDX11& unit, uint64_t window, uint16_t width, uint16_t height,
                uint16_t shadow = 256) {
        plat::os::PlacedWindow placed;
        placed.handle = window;
        placed.rect = {100, 100, 100 + width, 100 + height};
        placed.style = plat::os::window_style::kCaption | plat::os::window_style::kVisible;
        plat::os::RegisterWindow(placed);
        DisplayTargetParams params{};
        params.width = width;
        params.height = height;
        params.window = window;
        params.shadowSize = shadow;
        owner = &unit;
        const bool made = SetupDisplayTargets(targets, params);
        unit.SetDisplayTargets(targets, static_cast<uint8_t>(kDisplayTargetCount));
        SetCurrentDeviceUnit(&unit);
        return made;
    }
    void Release() {
        if (owner == nullptr) return;
        ReleaseDisplayTargets(targets);
        owner->SetDisplayTargets(nullptr, 0);
        if (GetCurrentDeviceUnit() == owner) SetCurrentDeviceUnit(nullptr);
        owner = nullptr;
    }
};

// The start-up allows kicks once the swap renderer is ready; device tests start allowed.
struct DrawKickAllowedScope {
    DrawKickAllowedScope() { SetDrawKickAllowed(true); }
    ~DrawKickAllowedScope() { SetDrawKickAllowed(false); }
};

// A started DX11 unit with test allocators in areas 1-3; terminated (display targets detached
// first, since test targets own nothing) when the fixture ends.

class DeviceUnitFixture : public ::testing::Test {
protected:
    void TearDown() override { Terminate(); }

    bool StartUnit() {
        unit = std::make_unique<CDeviceUnitDX11>();
        return unit->Init(1, 2, 3, 0);
    }
    void Terminate() {
        for (SwapTarget& t : targets) t.Destroy();
        if (unit) {
            unit->SetDisplayTargets(nullptr, 0);
            unit->Term();
            unit.reset();
        }
    }

    PlatformSettingScope settings;
    DrawKickAllowedScope kickAllowed;
    TestAllocator allocator{"RENDER"};
    AllocatorTableScope areas{&allocator, {1, 2, 3, 7, 41, 42, 43, 44, 45, 46}};
    std::unique_ptr<CDeviceUnitDX11> unit;
    SwapTarget targets[4];
};

}  // namespace varo::test
