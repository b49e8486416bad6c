// The common menu's background stack over the screens that own its requests (newest priority
// drawn, owners leaving pop the newest request, an ownerless request holding the older ones, the
// fifth request the last), and its new-marks dropped with a target that is not open.
#include "game/menu/common_menu.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/peek/game/menu/common_menu_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CommonMenuStack : public ::testing::Test {
protected:
    void SetUp() override {
        for (const uint32_t name : {"common_menu"_h, "owner_a"_h, "owner_b"_h}) ASSERT_TRUE(OpenMenuScreen(name, 1));
        common = GetCommonMenu();
        ASSERT_NE(common, nullptr);
        // The screen's menu data would bring its background layer.
        ASSERT_NE(common->AddLayerObject("cmn_bg"_h), nullptr);
        ASSERT_TRUE(SetMenuLayerOpen("owner_a"_h, "layer_a"_h, 0, true));
        ASSERT_TRUE(SetMenuLayerOpen("owner_b"_h, "layer_b"_h, 0, true));
        Frames(3);
        ASSERT_TRUE(varo::GetMenuObject("owner_a"_h)->IsRunning());
        ASSERT_TRUE(common->IsRunning());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scope.controller.StepAllMenus();
            scope.controller.PostStepAllMenus();
            scope.controller.DispatchEvents();
        }
    }
    int32_t TopPriority() const {
        const uint32_t count = vesk::CommonMenuPeek::GetBackgroundCount(*common);
        return count != 0 ? vesk::CommonMenuPeek::GetBackground(*common, count - 1).drawPriority : -1;
    }

    test::MenuControllerScope scope;
    CCommonMenu* common = nullptr;
};

TEST_F(CommonMenuStack, TheNewestRequestIsDrawnAndEachOwnerLeavingPopsTheNewest) {
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
    RequestCommonMenu("owner_a"_h, "layer_a"_h, 40);
    RequestCommonMenu("owner_b"_h, "layer_b"_h, 55);
    EXPECT_TRUE(IsCommonMenuBackgroundOpen());
    EXPECT_EQ(TopPriority(), 55);
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 2u);  // both owners still open

    SetMenuLayerOpen("owner_b"_h, "layer_b"_h, 0, false);
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(TopPriority(), 40);
    SetMenuLayerOpen("owner_a"_h, "layer_a"_h, 0, false);
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
    EXPECT_NE(common->FindLayerObject("cmn_bg"_h, 0), nullptr);  // closed, kept for the next push

    // An older owner leaving while the newer stays: the newest request goes first.
    SetMenuLayerOpen("owner_a"_h, "layer_a"_h, 0, true);
    SetMenuLayerOpen("owner_b"_h, "layer_b"_h, 0, true);
    Frames(2);
    RequestCommonMenu("owner_a"_h, "layer_a"_h, 40);
    RequestCommonMenu("owner_b"_h, "layer_b"_h, 55);
    EXPECT_TRUE(IsCommonMenuBackgroundOpen());
    SetMenuLayerOpen("owner_a"_h, "layer_a"_h, 0, false);
    Frames(1);
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackground(*common, 0).ownerScreen, "owner_a"_h);
    Frames(1);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
}

TEST_F(CommonMenuStack, AnOwnerlessRequestHoldsTheOlderOnesUntilPopped) {
    RequestCommonMenu("owner_a"_h, "layer_a"_h, 40);
    PushCommonBackground(29);
    RequestCommonMenu("owner_b"_h, "layer_b"_h, 55);
    SetMenuLayerOpen("owner_a"_h, "layer_a"_h, 0, false);
    SetMenuLayerOpen("owner_b"_h, "layer_b"_h, 0, false);
    Frames(3);
    ASSERT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common),
              2u);  // b's went; the ownerless one stops the check
    EXPECT_EQ(TopPriority(), 29);
    PopCommonBackground();
    EXPECT_EQ(TopPriority(), 40);
    Frames(1);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);  // a's owner had left

    // At most five requests; popping an empty stack does nothing.
    for (int i = 0; i < 6; ++i) PushCommonBackground(10 + i);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), CCommonMenu::kBackgroundCapacity);
    EXPECT_EQ(TopPriority(), 14);
    // Pushed and popped before the layer opened: its open is withdrawn.
    for (int i = 0; i < 6; ++i) PopCommonBackground();
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
    Frames(2);
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
}

TEST_F(CommonMenuStack, ARequestOwnedByAScreenAloneGoesWithTheScreen) {
    RequestCommonMenu("owner_a"_h, 0, 30);
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 1u);
    ASSERT_TRUE(CloseMenuScreen("owner_a"_h));
    Frames(2);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*common), 0u);
}

TEST_F(CommonMenuStack, NewMarksOfATargetThatIsNotOpenAreDroppedAndHidden) {
    varo::CMenuLayerObject* mark = common->AddLayerObject("cmn_new_icon"_h);
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(SetMenuLayerOpen("common_menu"_h, "cmn_new_icon"_h, 0, true));
    Frames(2);
    const auto hidden = [&] { return (mark->m_drawOffBits & CCommonMenu::kHideBit) != 0; };
    ASSERT_FALSE(hidden());

    common->SetNewMarkRequest("owner_b"_h, "layer_b"_h, 0, 12, 1, 4);
    Frames(2);
    EXPECT_TRUE(
        vesk::CommonMenuPeek::GetNewMarkRequest(*common).applied);  // its target is open: the marks stay
    EXPECT_FALSE(hidden());

    common->SetNewMarkRequest("missing_menu"_h, "layer_b"_h, 0, 12, 1, 4);
    Frames(1);
    EXPECT_EQ(vesk::CommonMenuPeek::GetNewMarkRequest(*common).targetScreen, 0u);
    EXPECT_TRUE(hidden());
}

TEST(CommonMenuAccess, WithoutTheScreenNothingIsOpen) {
    test::MenuControllerScope scope;
    PushCommonBackground(29);
    PopCommonBackground();
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
    EXPECT_EQ(GetCommonMenu(), nullptr);
    EXPECT_FALSE(IsGeneralWindowOpen());
    EXPECT_FALSE(OpenGeneralMessage("some_text"_h));
}

}  // namespace
}  // namespace vesk
