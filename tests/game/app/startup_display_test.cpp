// The display group's start-up and teardown steps: a title-bar close opens "end_window" through
// the hook the map-target step installs (and no longer after the teardown); "RT_MAP" made at the
// menu parameters' size in the menu areas; the "Main" set installing the device host; the swap
// renderer step refusing without shaders; each release safe twice. Also the store's install
// directory deciding whether a missing archive list is fatal.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/app/app_steps.h"
#include "engine/app/frame_loop.h"
#include "engine/app/window_proc.h"
#include "engine/foundation/hash.h"
#include "engine/render/main_render_target.h"
#include "engine/render/swap_down_sample.h"
#include "engine/render/device/window_unit.h"
#include "game/app/display_targets.h"
#include "game/app/startup_wiring.h"
#include "game/menu/map/map_render_target.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_global_params.h"
#include "platform/os/process_list.h"
#include "platform/os/window.h"
#include "platform/store/store.h"
#include "tests/support/test_allocator.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/game/menu/menu_controller_scope.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The "MainRenderTarget" row as the start-up runs it: the engine's "Main" set, then the game's
// display host from the display group's part of the record.
bool MainTargetRow() {
    varo::AppGameHooks hooks;
    FillDisplayStartup(&hooks);
    varo::SetAppGameHooks(hooks);
    uint32_t count = 0;
    const varo::AppStepRow* rows = varo::GetAppInitSteps(&count);
    bool ok = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, "MainRenderTarget") == 0) ok = varo::RunAppInitRow(rows[i]);
    }
    varo::SetAppGameHooks({});
    return ok;
}

// The display part of the "RenderDevice" release (the device unit itself stays the fixture's).
void DisplayRelease() {
    DisplayHostTermStep();
    varo::app_steps::DisplayTerm();
}

class WindowCloseStep : public ::testing::Test {
protected:
    void SetUp() override {
        plat::os::ResetWindowSystem();
        varo::ResetGameWindowProcState();
        varo::ResetFrameLoopState();
        ResetMenuOpenRequests();
    }
    void TearDown() override {
        RenderTargetRecordTermStep();
        varo::ResetGameWindowProcState();
        varo::ResetFrameLoopState();
        ResetMenuOpenRequests();
        plat::os::ResetWindowSystem();
    }
    uint64_t MakeGameWindow() {
        varo::WINDOW_DESC desc;
        desc.title = "Game";
        desc.width = 1280;
        desc.height = 720;
        desc.procedure = &varo::GameWindowProc;
        desc.style = 0x00C00000u | 0x00080000u | 0x00020000u | plat::os::window_style::kVisible;
        return varo::CreateWindowFromDesc(desc);
    }
    varo::CDeviceUnitDX11 unit;  // constructed only: the window unit the procedure reaches
    test::MenuControllerScope menu;  // owns the open screens
};

TEST_F(WindowCloseStep, TitleBarCloseOpensTheEndWindowUntilTheTeardown) {
    const uint64_t window = MakeGameWindow();
    EXPECT_FALSE(MapRenderTargetStartStep());  // no render device: no target, the hook all the same
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_TRUE(IsMenuScreenOpen("end_window"_h));
    ASSERT_EQ(GetMenuOpenRequestCount(), 1u);
    EXPECT_EQ(GetMenuOpenRequests()[0].value, 0);  // the close asks with the no-save flag clear
    EXPECT_FALSE(varo::IsAppEndRequested());
    EXPECT_TRUE(plat::os::IsWindowVisible(window));

    // A second title-bar close finds the window open already: still asking, still running.
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_EQ(GetMenuOpenRequestCount(), 1u);
    EXPECT_FALSE(varo::IsAppEndRequested());

    // After the teardown removed the hook, a title-bar close ends the game.
    RenderTargetRecordTermStep();
    RenderTargetRecordTermStep();
    ResetMenuOpenRequests();
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_FALSE(IsMenuScreenOpen("end_window"_h));
    EXPECT_TRUE(varo::IsAppEndRequested());
}

TEST_F(WindowCloseStep, TheTeardownLeavesAHookThatIsNotItsOwn) {
    static bool s_asked = false;
    varo::SetWindowCloseHook(+[] { return s_asked = true; });
    RenderTargetRecordTermStep();
    const uint64_t window = MakeGameWindow();
    plat::os::SendWindowMessage(window, plat::os::kMsgSysCommand, plat::os::kSysCommandClose, 0);
    EXPECT_TRUE(s_asked);
}

class DeviceSteps : public varo::test::DeviceUnitFixture {
protected:
    void TearDown() override {
        DisplayRelease();
        RenderTargetRecordTermStep();
        GetMenuGlobalParam().mapMenuRenderTargetWidth = 1920;
        GetMenuGlobalParam().mapMenuRenderTargetHeight = 1080;
        table.Release();
        varo::test::DeviceUnitFixture::TearDown();
    }
    // The fixture's areas and the menu areas.
    varo::test::AllocatorTableScope areasAndMenus{&allocator, {1, 2, 3, 7, 27, 29, 41, 42, 43, 44, 45, 46}};
    varo::test::DisplayTable table;
};

TEST_F(DeviceSteps, MapTargetAtTheMenuParametersSizeAndReleasedTwice) {
    ASSERT_TRUE(StartUnit());
    const uint64_t blocks = allocator.LiveBlocks();
    const uint32_t live = unit->GetDevice()->GetLiveCount();
    GetMenuGlobalParam().mapMenuRenderTargetWidth = 96;
    GetMenuGlobalParam().mapMenuRenderTargetHeight = 64;
    ASSERT_TRUE(MapRenderTargetStartStep());
    const varo::RenderTarget& target = GetMapRenderTarget();
    EXPECT_STREQ(target.name, "RT_MAP");
    EXPECT_EQ(target.width, 96);
    EXPECT_EQ(target.height, 64);
    EXPECT_EQ(target.allocatorId, 27);
    EXPECT_EQ(target.tag, 29);
    ASSERT_TRUE(IsMapRenderTargetReady());
    EXPECT_EQ(target.colors[0].texture->GetDesc().format, plat::gfx::Format::kR8G8B8A8Unorm);

    // Changing the parameters later does not resize it.
    GetMenuGlobalParam().mapMenuRenderTargetWidth = 128;
    EXPECT_EQ(GetMapRenderTarget().width, 96);

    RenderTargetRecordTermStep();
    EXPECT_FALSE(IsMapRenderTargetReady());
    EXPECT_EQ(unit->GetDevice()->GetLiveCount(), live);
    EXPECT_EQ(allocator.LiveBlocks(), blocks);
    RenderTargetRecordTermStep();
    EXPECT_EQ(allocator.LiveBlocks(), blocks);
}

TEST_F(DeviceSteps, MainTargetStepInstallsTheHostAndTheTeardownRemovesIt) {
    EXPECT_FALSE(MainTargetRow());  // no device
    EXPECT_EQ(GetDisplayTargetHost(), nullptr);
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(table.Create(*unit, 0x51, 640, 360));
    ASSERT_TRUE(MainTargetRow());
    EXPECT_EQ(GetDisplayTargetHost(), &GetDeviceDisplayTargetHost());
    EXPECT_NE(varo::GetMainRenderTarget(), nullptr);

    DisplayRelease();
    EXPECT_EQ(GetDisplayTargetHost(), nullptr);
    EXPECT_EQ(varo::GetMainRenderTarget(), nullptr);
    DisplayRelease();
}

TEST_F(DeviceSteps, SwapRendererStepNeedsTheLibraryShaders) {
    ASSERT_TRUE(StartUnit());
    varo::SetDrawKickAllowed(false);  // the device fixture allows kicks; the step must not
    EXPECT_FALSE(varo::app_steps::ShaderLibraryStep());  // an empty library names no shader
    EXPECT_FALSE(varo::IsDrawKickAllowed());
    EXPECT_FALSE(varo::IsSwapDownSampleRendererReady());
    EXPECT_FALSE(varo::GetParallelRecording());  // set only once the screen pass is ready
}

// A missing archive list is fatal only inside the store's install directory.
TEST(StoreInstallDirectory, DecidesWhetherAMissingArchiveListIsFatal) {
    uint32_t count = 0;
    const varo::AppStepRow* rows = varo::GetAppInitSteps(&count);
    varo::AppStepFn archiveStep = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, "ArchiveList") == 0) archiveStep = rows[i].defaultStep;
    }
    ASSERT_NE(archiveStep, nullptr);
    // The store platform layer keeps its callbacks on area 7.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7}};
    const struct {
        uint64_t appId;
        const char* install;
        const char* current;
        bool goesOn;
    } kCases[] = {
        {77, "/games/quorvel2", "/games/quorvel2/bin", false},
        {77, "/games/quorvel2", "/home/dev/quorvel2", true},
        {0, "/games/quorvel2", "/games/quorvel2/bin", true},  // no application id: directory unknown
        {77, "", "/games/quorvel2/bin", true},
    };
    for (const auto& c : kCases) {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.appId = c.appId;
        setting.installDirectory = c.install;
        plat::store::SetStoreSetting(setting);
        ASSERT_TRUE(varo::app_steps::StorePlatformStep());
        varo::SetArchiveListLoader(
            +[] { return false; }, c.current);
        EXPECT_EQ(archiveStep(), c.goesOn) << c.install << " in " << c.current;
    }
    varo::SetArchiveListLoader(nullptr);
    varo::SetStoreStartupInfo({});
    varo::app_steps::StoreShutdownTerm();
    plat::store::ResetStore();
    plat::os::ResetVirtualProcesses();
}

}  // namespace
}  // namespace vesk
