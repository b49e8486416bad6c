// The letter box made at start-up under the root object (its component found by name, published,
// following its request in phase 0x8, unpublished when the root goes), and the open-screen table
// of the menu controller behind the end window.
#include <gtest/gtest.h>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/menu/draw_letter_box.h"
#include "game/menu/menu_access.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class LetterBox : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(CompleteDrawLetterBoxClass());
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {varo::kAreaConstant, varo::kAreaMenuObj}};
};

TEST_F(LetterBox, MadeUnderTheRootPublishedAndGoneWithIt) {
    EXPECT_EQ(CreateDrawLetterBox(nullptr), nullptr);
    varo::CObject* root = varo::CreateObjectInArea<varo::CObject>(7, "rootObject", nullptr, 0);
    ASSERT_NE(root, nullptr);
    CDrawLetterBox* box = CreateDrawLetterBox(root);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetDrawLetterBox(), box);
    varo::CObject* object = root->FindChild("CDrawLetterBox"_h);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->FindProperty("CDrawLetterBox"_h), box);
    EXPECT_EQ(box->GetComponentType()->GetPhaseMask(), 0x108);

    box->m_requested = true;
    EXPECT_FALSE(box->m_active);
    box->UpdatePhase08();
    EXPECT_TRUE(box->m_active);
    box->m_requested = false;
    box->UpdatePhase08();
    EXPECT_FALSE(box->m_active);

    varo::CObject::Delete(root);
    EXPECT_EQ(GetDrawLetterBox(), nullptr);
}

TEST(MenuAccess, EndWindowOpensOnceAndTheTableHasALimit) {
    test::MenuControllerScope menu;
    EXPECT_FALSE(IsMenuScreenOpen("end_window"_h));
    EXPECT_TRUE(OpenEndWindow(1));
    EXPECT_TRUE(OpenEndWindow(0));  // already open: its value stays
    ASSERT_EQ(GetMenuOpenRequestCount(), 1u);
    EXPECT_EQ(GetMenuOpenRequests()[0].nameHash, "end_window"_h);
    EXPECT_EQ(GetMenuOpenRequests()[0].value, 1);
    EXPECT_FALSE(OpenMenuScreen(0, 0));

    for (uint32_t i = 1; i < kMenuOpenCapacity; ++i) EXPECT_TRUE(OpenMenuScreen(1000 + i, 0));
    EXPECT_FALSE(OpenMenuScreen(0xABCD, 0));  // full
    EXPECT_TRUE(CloseMenuScreen("end_window"_h));
    EXPECT_FALSE(CloseMenuScreen("end_window"_h));
    EXPECT_EQ(GetMenuOpenRequests()[0].nameHash, 1001u);  // order kept
    EXPECT_TRUE(OpenMenuScreen(0xABCD, 0));
    ResetMenuOpenRequests();
    EXPECT_EQ(GetMenuOpenRequestCount(), 0u);
}

// Hiding every menu stops the update and drawing of each open screen but an exempt one; showing
// starts them again.
TEST(MenuAccess, HidingAllMenusLeavesExemptScreens) {
    test::MenuControllerScope menu;
    ASSERT_TRUE(OpenMenuScreen("item_menu"_h, 1));
    ASSERT_TRUE(OpenMenuScreen("loading_menu"_h, 1));
    varo::CMenuObject* item = varo::GetMenuObject("item_menu"_h);
    varo::CMenuObject* loading = varo::GetMenuObject("loading_menu"_h);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(loading, nullptr);
    loading->m_hideExempt = 1;
    HideAllMenus(true);
    EXPECT_EQ(item->m_active, 0);
    EXPECT_EQ(item->m_visible, 0);
    EXPECT_EQ(loading->m_active, 1);
    EXPECT_EQ(loading->m_visible, 1);
    HideAllMenus(false);
    EXPECT_EQ(item->m_active, 1);
    EXPECT_EQ(item->m_visible, 1);
    ResetMenuOpenRequests();
}

}  // namespace
}  // namespace vesk
