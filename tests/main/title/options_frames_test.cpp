// The options screen over the title: a change of the display handled by the frame loop reaches
// the options view while the screen is open, through the game's start-up hook.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app_game_hooks.h"
#include "engine/app/frame_services.h"
#include "engine/app/screen_settings.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/render_target.h"
#include "game/data/game_data_root.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_access.h"
#include "game/menu/options/menu_option_view.h"
#include "game/save/game_save_control.h"
#include "platform/gfx/gfx.h"
#include "platform/os/display.h"
#include "platform/os/window.h"
#include "tests/support/option_tables.h"
#include "tests/support/peek/engine/menu/menu_list_view_peek.h"
#include "tests/support/peek/game/menu/options/menu_option_view_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class OptionsFrames : public test::ProgramFrames {};

// A view whose list set-up is taken as done (the sample data has no options layout).
class SetUpOptionView final : public vesk::CMenuOptionView {
public:
    void MarkSetUp() { m_setUp = 1; }
};

TEST_F(OptionsFrames, ADisplayChangeReachesTheOpenOptionsView) {
    EXPECT_EQ(GetAppGameHooks().optionScreenMode, &vesk::NotifyOptionScreenMode);
    ASSERT_TRUE(vesk::OpenMenuScreen(vesk::CMenuOption::kName, 1));
    auto* screen = dynamic_cast<vesk::CMenuOption*>(GetMenuObject(vesk::CMenuOption::kName));
    ASSERT_NE(screen, nullptr);
    CMenuLayerObject* list = screen->FindLayerInstance("option_menu_list"_h, 0);
    if (list == nullptr) list = screen->AddLayerObject("option_menu_list"_h);
    ASSERT_NE(list, nullptr);

    vesk::CSystemSaveData* save = vesk::GetSystemSaveDataPart();
    ASSERT_NE(save, nullptr);
    const vesk::CSystemSaveData saveBefore = *save;
    {
        vesk::test::OptionTablesScope tables(*vesk::GetGameDataRoot(),
                                             {{"bind_screen_size", "ScreenSize", 0, 2, 0, 2},
                                              {"bind_resolution", "Resolution", 0, 0, 0, 255}});
        auto view = std::make_unique<SetUpOptionView>();
        view->SetupList(false);
        view->BuildItems(vesk::CMenuOptionView::kContextGame);
        vesk::OptionItem* mode = view->FindItemByBind(vesk::CMenuOptionView::kBindScreenSize);
        vesk::OptionItem* resolution = view->FindItemByBind(vesk::CMenuOptionView::kBindResolution);
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(resolution, nullptr);
        mode->value = mode->oldValue = 2;
        resolution->value = 200;  // no size of any list
        list->m_listView = view.get();

        vesk::NotifyOptionScreenMode(3);
        EXPECT_EQ(resolution->value, 200) << "a view that has not finished its set-up is left alone";
        view->MarkSetUp();
        // Out of exclusive full screen (the program starts in it unless its stored settings say
        // otherwise), as after switching to another window: a display change in exclusive full
        // screen asks for the windowed mode instead. The same frame takes the lost full screen back.
        CDeviceUnitDX11* unit = GetDeviceUnitDX11();
        ASSERT_NE(unit, nullptr);
        RenderTarget* target = unit->GetDisplayTarget(0);
        const bool exclusive = unit->IsFullScreen(target);
        if (exclusive) {
            FinishKickedDraws();  // the last frame's screen pass reads the display state
            ASSERT_EQ(unit->ToggleFullScreen(target, kOutputNone), 1);
        }
        GetScreenState().displayChanged = true;
        Frames(1);
        EXPECT_FALSE(GetScreenState().displayChanged);
        EXPECT_EQ(unit->IsFullScreen(target), exclusive);
        EXPECT_EQ(mode->value, 2) << "the display kept its mode";
        EXPECT_EQ(vesk::MenuOptionViewPeek::GetSizeCount(*view), GetScreenSizeCount(kScreenModeFullScreen));
        EXPECT_LT(resolution->value, vesk::MenuOptionViewPeek::GetSizeCount(*view))
            << "the size list was built again";
        EXPECT_TRUE(varo::MenuListViewPeek::IsRedrawForced(*view));

        list->m_listView = nullptr;
        view.reset();
    }
    *save = saveBefore;
    vesk::CloseMenuScreen(vesk::CMenuOption::kName);
    RunUntil([] { return GetMenuObject(vesk::CMenuOption::kName) == nullptr; }, "the options screen to close");
}

// A monitor plugged in while the program runs reaches the graphics outputs: the window's
// display-change message finds the outputs changed, the same monitors again change nothing, and
// unplugging it is a change again. (What the frame loop then does is the test above's.)
TEST_F(OptionsFrames, AMonitorPluggedInOrOutChangesTheGraphicsOutputs) {
    const uint64_t window = GetGameWindow();
    ASSERT_NE(window, 0u);
    const plat::os::DisplaySetting before = plat::os::GetDisplaySetting();
    plat::os::DisplaySetting more = before;
    plat::os::MonitorSetting extra;
    extra.desktop = {1280, 720};
    extra.modes = {{1280, 720}};
    more.monitors.push_back(extra);
    auto displayChange = [window] {
        GetScreenState().displayChanged = false;
        plat::os::SendWindowMessage(window, plat::os::kMsgDisplayChange, 0, 0);
        const bool changed = GetScreenState().displayChanged;
        GetScreenState().displayChanged = false;
        return changed;
    };
    plat::os::SetDisplaySetting(more);
    EXPECT_TRUE(displayChange());
    EXPECT_FALSE(displayChange());
    plat::os::SetDisplaySetting(before);
    EXPECT_TRUE(displayChange());
}

// A program in exclusive full screen stays in it from frame to frame: the frame loop asks the
// swap chain whether it lost the state, and one that answered "lost" every frame would be switched
// out and in again each frame (a real window pays a display-mode switch for each).
TEST_F(OptionsFrames, ExclusiveFullScreenIsNotSwitchedAgainEachFrame) {
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    ASSERT_NE(unit, nullptr);
    RenderTarget* target = unit->GetDisplayTarget(0);
    ASSERT_TRUE(target != nullptr && target->swap != nullptr && target->swap->swapChain != nullptr);
    if (GetScreenState().currentMode != kScreenModeFullScreen || !unit->IsFullScreen(target))
        GTEST_SKIP() << "the stored settings start this program windowed";
    plat::gfx::SwapChain* chain = target->swap->swapChain;
    chain->ClearEvents();
    Frames(3);
    for (const plat::gfx::SwapChainEvent& event : chain->GetEvents())
        EXPECT_NE(event.kind, plat::gfx::SwapChainEventKind::kSetFullscreen);
    EXPECT_TRUE(unit->IsFullScreen(target));
}

}  // namespace
}  // namespace varo
