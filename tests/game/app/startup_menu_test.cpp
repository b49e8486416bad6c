// The menu group's start-up and teardown steps: the controller made in memory area 27 with the
// configured counts (64 and 512 by default), its manager type, the end window opening through
// it, and the releases (the controller, the keyboard glyph configuration) safe twice.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/runtime/system_config.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/peek/game/menu/menu_controller_peek.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace vesk {
bool MenuControllerStartStep();
void MenuControllerTermStep();
void KbGlyphConfigTermStep();

namespace {

class MenuStartup : public ::testing::Test {
protected:
    void SetUp() override { varo::ResetSystemConfig(); }
    void TearDown() override {
        MenuControllerTermStep();
        varo::DestroyManagerComponentTypes();
        varo::ResetSystemConfig();
        EXPECT_EQ(objectArea.LiveBlocks(), 0u);
        EXPECT_EQ(workArea.LiveBlocks(), 0u);
        EXPECT_EQ(objectArea.BadFrees() + workArea.BadFrees(), 0u);
    }
    void Configure(const std::vector<std::pair<const char*, int32_t>>& keys) {
        ASSERT_TRUE(varo::test::ParseSystemConfigKeys(keys));
    }
    varo::test::TestAllocator objectArea{"MENU"};
    varo::test::TestAllocator workArea{"MENU_WORK"};
    varo::test::AllocatorTableScope areas{{27, &objectArea}, {29, &workArea}};
};

TEST_F(MenuStartup, DefaultsMakeTheControllerInItsAreaWithItsType) {
    ASSERT_TRUE(MenuControllerStartStep());
    CMenuController* controller = GetMenuController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(objectArea.LiveBlocks(), 2u);  // the controller and its timer list
    // The slots, the screens' places, the closed screens' places, the requests, the input
    // registrations, the records, the menu cache, the pointer's layer list.
    EXPECT_EQ(workArea.LiveBlocks(), 8u);
    EXPECT_EQ(controller->GetAreaId(), 27);
    EXPECT_EQ(vesk::MenuControllerPeek::GetWorkAreaId(*controller), 29);
    EXPECT_EQ(vesk::MenuControllerPeek::GetControllerCount(*controller), 64u);
    EXPECT_EQ(vesk::MenuControllerPeek::GetEventCapacity(*controller), 512u);
    const varo::CComponentType* type = varo::GetManagerComponentType(varo::ManagerType::kMenuController, 0);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetName(), "CMenuController");
    EXPECT_EQ(type->GetPhaseMask(), 0x4F);

    EXPECT_TRUE(OpenEndWindow(1));  // the window-close hook's screen opens in the controller
    EXPECT_TRUE(controller->IsScreenOpen(GetMenuOpenRequests()[0].nameHash));

    MenuControllerTermStep();
    MenuControllerTermStep();
    EXPECT_EQ(GetMenuController(), nullptr);
    EXPECT_EQ(objectArea.LiveBlocks(), 0u);
    EXPECT_EQ(workArea.LiveBlocks(), 0u);
    EXPECT_FALSE(OpenEndWindow(1));  // no controller, no screen
    EXPECT_EQ(GetMenuOpenRequestCount(), 0u);
}

TEST_F(MenuStartup, CountsComeFromTheConfigurationAndZeroMakesNone) {
    Configure({{"MENU_CTRL_NUM", 3}, {"MENU_CTRL_EVENT_NUM", 5}});
    ASSERT_TRUE(MenuControllerStartStep());
    ASSERT_NE(GetMenuController(), nullptr);
    EXPECT_EQ(vesk::MenuControllerPeek::GetControllerCount(*GetMenuController()), 3u);
    EXPECT_EQ(vesk::MenuControllerPeek::GetEventCapacity(*GetMenuController()), 5u);
    MenuControllerTermStep();

    for (int32_t bad : {0, -4}) {
        Configure({{"MENU_CTRL_NUM", bad}});
        EXPECT_FALSE(MenuControllerStartStep()) << bad;
        EXPECT_EQ(GetMenuController(), nullptr) << bad;
        EXPECT_EQ(objectArea.LiveBlocks() + workArea.LiveBlocks(), 0u) << bad;
    }
}

TEST_F(MenuStartup, TheGlyphConfigurationIsForgotten) {
    ASSERT_TRUE(GetMenuKbGaijiConfig().Set(0x41, 0x1234));
    KbGlyphConfigTermStep();
    KbGlyphConfigTermStep();
    EXPECT_EQ(GetMenuKbGaijiConfig().GetCount(), 0u);
    EXPECT_EQ(GetMenuKbGaijiConfig().Find(0x41), 0u);
}

}  // namespace
}  // namespace vesk
